// One news item on the news page: its title as the name, its text as the
// value text, and the link it opens.
#pragma once

#include "screens/settings/OptionItem.h"

class NewsOptionItem : public OptionItem {
public:
    NewsOptionItem(OptionItem* parent, std::u16string_view title, std::u16string_view text, bool unread,
                   std::u16string_view link);

    // Never stored: news entries all have id 0, as the settings root has, so
    // a record of one would be read into the root and refuse the file.
    bool CollectForSave(bool& descend) const override;

    bool unread() const { return unread_; }
    const std::u16string& link() const { return link_; }

private:
    bool unread_;
    std::u16string link_;
};
