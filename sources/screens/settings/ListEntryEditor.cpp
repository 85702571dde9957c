#include "screens/settings/ListEntryEditor.h"

#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "screens/settings/EntryTextField.h"
#include "screens/settings/ExampleLabel.h"
#include "screens/settings/InfoLabel.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/MakeMaskExample.h"
#include "ui/Skin.h"

#include <algorithm>

ListEntryEditor::ListEntryEditor(ListEntryOptionItem* entry, std::unique_ptr<InfoLabel> label, bool nameFlag)
    : SkinElement(kElementId), entry_(entry), nameFlag_(nameFlag)
{
    // The value text itself, not the row's text: going back without a change
    // must leave the entry as it was, and the row shows a placeholder for an
    // empty value and nothing for an entry that is off.
    const std::u16string start = nameFlag_ ? entry_->name() : entry_->valueText();
    field_ = AddChild(std::make_unique<EntryTextField>(*this, start));
    label_ = AddChild(std::move(label));
    if (label_)
        label_->SetText(start);
}

void ListEntryEditor::Apply()
{
    const std::u16string& text = field_->text();
    if (nameFlag_)
        entry_->SetName(text);
    else
        entry_->SetValueText(text);
    if (label_ && label_->id() == ExampleLabel::kElementId) {
        entry_->SetValueText(MakeMaskExample(text));
        label_->SetText(text);
    }
    Invalidate();
}

void ListEntryEditor::OnResize(int width, int height)
{
    const Skin* skin = SkinElement::skin();
    const int fieldHeight = skin ? int(skin->GetImageHeight(SkinImageId::ValueBox)) : 0;
    field_->SetRect({0, 0, width, fieldHeight});
    if (label_) {
        // In line with the field's text, which keeps clear of the box's ends.
        const int inset = std::min(width / 2, skin ? int(skin->GetImageWidth(SkinImageId::ValueBox)) / 3 : 0);
        const int top = std::min(height, fieldHeight + GetLayoutSpacings().large);
        label_->SetRect({inset, top, width - inset, height});
    }
}
