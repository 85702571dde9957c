/*
 * Builds a menu of four items in which only the first acts, ending the editor window through its
 * Finish, while the other three carry no text and are held disabled on each update.
 */
#include "screens/contacts/FieldDoneMenuBar.h"

#include "app/Resources.h"
#include "screens/contacts/FieldEditorWindow.h"

#include <memory>

FieldDoneMenuBar::FieldDoneMenuBar(int id, FieldEditorWindow& window) : MenuBar(id), window_(window)
{
    AddItem(items(), std::make_unique<MenuItem>(Done, MenuKind::Command, StringId::StatisticsBack,
                                                SkinImageId::StatisticsBackKey, kNoMenuId, kNoMenuId,
                                                SkinImageId::StatisticsBackKey + 1));
    for (const Command blank : {EmptyFirst, EmptySecond, EmptyThird})
        AddItem(items(), std::make_unique<MenuItem>(blank, MenuKind::Command));
    SetOwner(this, items());
}

void FieldDoneMenuBar::OnCommand(MenuItem* item)
{
    // A null item or one of the blank commands is ignored, so choosing an empty place leaves the
    // window open.
    if (item && item->command() == Done)
        window_.Finish();
}

void FieldDoneMenuBar::OnUpdateCommandUI(MenuItem* item)
{
    if (item && item->command() != Done && !item->Has(MenuState::Disabled))
        item->SetFlags(MenuState::Disabled);
    MenuBar::OnUpdateCommandUI(item);
}
