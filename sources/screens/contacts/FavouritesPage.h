// The favourites tab of the main pages (page element 0). For now it lists
// nothing: the list shows its empty background, nothing is ever selected and
// its commands do nothing; the favourites themselves come with the contact
// screens.
#pragma once

#include "screens/common/PictureListScreen.h"

class ContactRecord;

class FavouritesPage : public PictureListScreen {
public:
    static constexpr int kElementId = 0;

    FavouritesPage(SettingsStore& settings, TabPageHost& host);

    // The selected favourite's contact and phone field.
    struct Selection {
        ContactRecord* contact = nullptr;
        int field = -1;
    };

    // The grid's row and column of the selection.
    int gridRow() const { return selectedIndex(); }
    int gridColumn() const { return 0; }

    void AddFavourite();
    bool CanMoveForward() const;
    Selection GetSelected() const;
    // Takes a contact's phone field (0 to 9) as a favourite at the selected
    // place.
    void InsertFavourite(ContactRecord* contact, int field);
    bool IsGridView() const;
    void MoveSelectedBack();
    void MoveSelectedForward();
    void OpenSelected();
    bool SelectedHasNumber() const;
    void SendSmsToSelected();
    void ToggleGridView();
    void ToggleLayoutOption();

    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemAction(TapPart part) override;
};
