/*
 * Builds a news row with id 0 and keeps it, and anything below it, out of a saved option stream.
 */
#include "screens/settings/NewsOptionItem.h"

NewsOptionItem::NewsOptionItem(OptionItem* parent, std::u16string_view title, std::u16string_view text,
                               bool unread, std::u16string_view link)
    : OptionItem(OptionKind::News, 0, parent, title, text, kNoOptionIcon, nullptr), unread_(unread),
      link_(link)
{
}

bool NewsOptionItem::CollectForSave(bool& descend) const
{
    descend = false;
    return false;
}
