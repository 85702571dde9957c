// The contacts tab of the main pages (page element 2). For now it lists no
// contact: the list shows its empty background, nothing is ever selected and
// its commands do nothing. It already keeps what the pages window lays out
// by: the letter filter, the search mode and its text, and the header bar
// that names the filter. Shown or restyled, it hands the caller-id match
// length to the number matching.
#pragma once

#include "screens/phone/PictureListScreen.h"
#include "ui/IndexBarListener.h"

#include <string>

class ContactRecord;
class SkinElement;

class ContactsPage : public PictureListScreen, public IndexBarListener {
public:
    static constexpr int kElementId = 2;

    explicit ContactsPage(SettingsStore& settings);

    // 0 when no letter filters the list.
    char16_t letterFilter() const { return letterFilter_; }
    bool searchMode() const { return searchMode_; }
    const std::u16string& searchText() const { return searchText_; }

    // The search bar opens or closes; the pages window lays itself out anew.
    void SetSearchMode(bool on);
    void AppendSearchChar(char16_t character);

    void AddSelectedToFavourites();
    void CreateAppointmentForSelected();
    void DeleteSelected();
    bool HasSelection() const;
    // Null without a selected row of a contact.
    ContactRecord* SelectedContact() const;
    void NewContact();
    void OpenFilterScreen();
    // Takes the filter chosen in the filter screen.
    void Reload(SkinElement* filterScreen);
    // The first row, when not searching and rows exist.
    void SelectFirstRow();
    bool SelectedHasDefaultNumber() const;
    void SendSmsToSelected();

    // Selects the first row as SelectFirstRow does.
    void Reset() override;
    // Clears the filter: the header goes with it.
    void OnHeaderTap() override;
    bool Notify(NotifyCode code) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemAction(TapPart part) override;

    void OnHold() override {}
    void OnPressChanged(bool, uint32_t) override {}
    void OnJump(int, char16_t) override {}

private:
    // The pages window places the search bar and the index bar by the
    // filter and the search mode.
    void RelayoutPages() const;

    std::u16string searchText_;
    char16_t letterFilter_ = 0;
    bool searchMode_ = false;
};
