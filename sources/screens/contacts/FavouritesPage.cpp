#include "screens/contacts/FavouritesPage.h"

FavouritesPage::FavouritesPage(SettingsStore& settings, TabPageHost& host)
    : PictureListScreen(kElementId, settings, host)
{
}

void FavouritesPage::AddFavourite() {}

bool FavouritesPage::CanMoveForward() const
{
    return false;
}

FavouritesPage::Selection FavouritesPage::GetSelected() const
{
    return {};
}

void FavouritesPage::InsertFavourite(ContactRecord*, int) {}

bool FavouritesPage::IsGridView() const
{
    return false;
}

void FavouritesPage::MoveSelectedBack() {}

void FavouritesPage::MoveSelectedForward() {}

void FavouritesPage::OpenSelected() {}

bool FavouritesPage::SelectedHasNumber() const
{
    return false;
}

void FavouritesPage::SendSmsToSelected() {}

void FavouritesPage::ToggleGridView() {}

void FavouritesPage::ToggleLayoutOption() {}

void FavouritesPage::DrawItem(Surface& surface, int y, int index, int height)
{
    DrawRow(surface, y, index, height, {});
}

void FavouritesPage::OnItemAction(TapPart) {}
