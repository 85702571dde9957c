/*
 * Holds a typed text, formats it for its row and passes it to and from an option stream.
 */
#include "screens/settings/TextOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/FormatString.h"
#include "screens/settings/OptionStreamFields.h"

TextOptionItem::TextOptionItem(int32_t id, OptionItem* parent, std::u16string_view text,
                               std::u16string_view valueText, std::u16string_view pattern)
    : OptionItem(OptionKind::Text, id, parent, u"", valueText, kNoOptionIcon, nullptr), text_(text),
      pattern_(pattern)
{
}

// An empty text skips the pattern, so that the pattern's fixed words do not appear alone: with "%s
// digits", "7" gives "7 digits" and "" gives "".
std::u16string TextOptionItem::GetFormattedText() const
{
    return text_.empty() ? std::u16string() : FormatString(pattern_, text_);
}

bool TextOptionItem::WriteValue(FileWriter& writer) const
{
    return writer.WriteString(text_);
}

bool TextOptionItem::ReadValue(FileReader& reader)
{
    return ReadOptionString(reader, text_);
}
