/*
 * Holds one file path, shows only its last part and stores the whole of it. Display and storage
 * both work on path_, so the shortened name never reaches the stream.
 */
#include "screens/settings/PathOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "screens/settings/OptionStreamFields.h"

PathOptionItem::PathOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                               std::u16string_view path)
    : OptionItem(OptionKind::Path, id, parent, name, u"", SkinImageId::CardRingToneIcon, nullptr), path_(path)
{
}

std::u16string PathOptionItem::GetDisplayText() const
{
    if (path_.empty())
        return GetLanguageString(StringId::NoneText);
    // "\Sounds\ring.wav" shows as "ring.wav"; a path without a backslash is shown whole.
    const size_t slash = path_.rfind(u'\\');
    return slash == std::u16string::npos ? path_ : path_.substr(slash + 1);
}

bool PathOptionItem::WriteValue(FileWriter& writer) const
{
    return writer.WriteString(path_);
}

bool PathOptionItem::ReadValue(FileReader& reader)
{
    return ReadOptionString(reader, path_);
}
