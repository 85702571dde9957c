// The favourites tab of the main pages (page element 0): the favourite
// numbers, each one phone field of one contact, in the order of the ranks the
// contacts keep for them. By the settings the page is a list of contact rows
// or a grid of square tiles with the contacts' pictures, plain or in one of
// the skin's cover styles. A tap or the talk key dials the selected
// favourite; the action key, a long press on a tile or the picture part of a
// row opens the contact.
//
// The page follows the contacts through their listener. The favourites
// category of the platform's store also makes favourites: a member without
// one of its own becomes one on its default number when the categories load.
#pragma once

#include "data/CategoryListener.h"
#include "screens/common/PictureListScreen.h"
#include "ui/PicturePool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitmapImage;
class ContactRecord;
class MainPagesWindow;

class FavouritesPage : public PictureListScreen, public CategoryListener {
public:
    static constexpr int kElementId = 0;
    // The pages window's popup through which a favourite is added.
    static constexpr int kContactPickerId = 12;
    // The plain tiles' side, by the screen's resolution.
    static constexpr int kSmallTile = 72;
    static constexpr int kLargeTile = 144;

    FavouritesPage(SettingsStore& settings, TabPageHost& host);
    ~FavouritesPage() override;

    // The selected favourite's contact and phone field.
    struct Selection {
        ContactRecord* contact = nullptr;
        int field = -1;
    };
    // One favourite, with the rank it was put in with: a slot changed in
    // place does not move it until the contact's change is told.
    struct Entry {
        uint32_t rank = 0;
        ContactRecord* contact = nullptr;
        int field = 0;
    };

    // The grid's row and column of the selection.
    int gridRow() const { return selectedIndex(); }
    int gridColumn() const { return gridColumn_; }
    int gridColumns() const { return gridColumns_; }
    int tileSize() const { return tileSize_; }
    int pictureSize() const { return pictureSize_; }
    int tileGap() const { return tileGap_; }
    // In the order shown.
    const std::vector<Entry>& favourites() const { return favourites_; }
    PicturePool& pictures() { return pictures_; }
    // The favourite's place in the order; -1 for none.
    int SelectedPlace() const;
    // The place of the tile at column of the grid row, or of the list row;
    // -1 where no favourite is.
    int PlaceAt(int row, int column) const;

    void AddFavourite();
    bool CanMoveForward() const;
    Selection GetSelected() const;
    // Takes a contact's phone field (0 to 9) as a favourite right after the
    // selected one.
    void InsertFavourite(ContactRecord* contact, int field);
    bool IsGridView() const;
    void MoveSelectedBack();
    void MoveSelectedForward();
    void OpenSelected();
    bool SelectedHasNumber() const;
    void SendSmsToSelected();
    void ToggleGridView();
    void ToggleLayoutOption();
    void DialSelected();

    // The rows anew: one per favourite, or one per line of tiles.
    void Layout(bool resetScroll);

    void OnResize(int width, int height) override;
    bool Notify(NotifyCode code) override;
    void OnShow(bool shown) override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;
    bool OnItemPress(int index, int x, int yInItem) override;
    void OnSelectionChanged() override;
    void OnItemAction(TapPart part) override;

    void OnContactsReloaded() override;
    void OnContactAdded(ContactRecord& contact) override;
    void OnContactChanged(ContactRecord& contact) override;
    void OnContactDeleted(ContactRecord& contact) override;
    void OnCategoriesReloaded() override;

    // The page keeps its place when the phone window returns to it.
    void Reset() override {}

private:
    MainPagesWindow* Pages() const;
    bool IsCoverStyle() const;
    bool HasCaptions() const;
    // Puts the entry at its place in the order.
    void Insert(const Entry& entry);
    // Takes the contact's entries out; whether there were any.
    bool RemoveEntriesOf(const ContactRecord& contact);
    bool Contains(const ContactRecord& contact, int field) const;
    // The contact's qualifying favourites that are not listed yet; whether
    // any was added.
    bool InsertMissing(ContactRecord& contact);
    void SelectPlace(int place);
    void ClampColumn();
    // Swaps the selected favourite's rank with its neighbour's, by step -1 or
    // +1.
    void MoveSelected(int step);

    // Grid mode only: the contact's picture, or every favourite's while the
    // pool is empty.
    void MakeTilePictures(ContactRecord* contact);
    void LoadTilePicture(const ContactRecord& contact);
    const BitmapImage* Placeholder();
    const BitmapImage* CoverTint(bool dialing);

    void DrawListRow(Surface& surface, int y, int index, int height);
    void DrawLineGround(Surface& surface, Skin& skin, int y, int index, int height);
    void DrawPlainLine(Surface& surface, int y, int index, int height);
    void DrawCoverLine(Surface& surface, int y, int index, int height);
    // The tiles of a line stand this far below its top.
    int TileTop(int index) const;
    void DrawTileName(Surface& surface, const ContactRecord& contact, const RECT& rect, uint32_t colorSet,
                      bool wrap);
    // The number-kind badges' height; 0 without them.
    int BadgeSide();
    // The number-kind badge of a contact with several favourites, inside the
    // corner at (right, bottom).
    void DrawBadge(Surface& surface, const Entry& entry, int right, int bottom);

    std::vector<Entry> favourites_;
    int gridColumn_ = 0;
    int gridColumns_ = 1;
    int tileSize_ = kSmallTile;
    int pictureSize_ = kSmallTile;
    int tileGap_ = 0;
    int captionHeight_ = 0;
    // Frame, picture overlay, picture mask and empty picture of the cover
    // style.
    std::array<int, 4> coverImages_{};
    // The cover style the pool's pictures were masked for; -1 for plain.
    int picturesStyle_ = -1;
    PicturePool pictures_;
    std::unique_ptr<BitmapImage> placeholder_;
    std::array<std::unique_ptr<BitmapImage>, 2> coverTints_;
    // The previous tap on a tile, for taps that act only as a second tap.
    uint32_t lastTileTap_ = 0;
    std::array<std::u16string, 3> rowLines_;
};
