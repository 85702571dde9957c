// The editor of one list entry on its own page: the entry's text in a text
// field and, below it, a label (the example of a display mask, or a line of
// information). Every change of the text goes into the entry at once.
#pragma once

#include "ui/SkinElement.h"

#include <memory>

class EntryTextField;
class InfoLabel;
class ListEntryOptionItem;

class ListEntryEditor : public SkinElement {
public:
    static constexpr int kElementId = 8;

    // With nameFlag the editor edits the entry's name, else its value text;
    // the label, when given, shows the starting text. The entry is not
    // owned.
    ListEntryEditor(ListEntryOptionItem* entry, std::unique_ptr<InfoLabel> label, bool nameFlag);

    // The field's text into the entry; under an example label the entry's
    // value text becomes the example of the text.
    void Apply();

    EntryTextField& field() const { return *field_; }
    InfoLabel* label() const { return label_; }

    // The field across the top at the value box's height, the label below.
    void OnResize(int width, int height) override;

private:
    ListEntryOptionItem* entry_;
    EntryTextField* field_;
    InfoLabel* label_;
    bool nameFlag_;
};
