#include "today/FavouritesElement.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "companion/TodayItemMessages.h"
#include "data/ContactsDatabase.h"
#include "today/TodayItemController.h"
#include "ui/BitmapImage.h"

#include <algorithm>
#include <vector>

namespace {

struct Favourite {
    const ContactRecord* contact;
    int phone;
    DWORD rank;
};

// Every favourite number of the contacts, by rank; equal ranks keep the
// contacts' order and, within a contact, the phones'.
std::vector<Favourite> ListFavourites()
{
    std::vector<Favourite> favourites;
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        for (int phone = 0; phone < kPhoneIndexCount; ++phone) {
            if (const DWORD rank = contact->favouriteSlots[size_t(phone)])
                favourites.push_back({contact.get(), phone, rank});
        }
    }
    std::ranges::stable_sort(favourites, {}, &Favourite::rank);
    return favourites;
}

} // namespace

FavouritesElement::FavouritesElement()
    : TodayTileElement(kTodayFavourites, SkinImageId::TodayBar, SkinImageId::TodayFavouritesOpen,
                       kFavouritesPageOffset)
{
}

void FavouritesElement::OnRefresh(UINT message)
{
    if (message == kTodayContactsChanged)
        reload_ = true;
}

bool FavouritesElement::HasPanel(PanelRequest from)
{
    const bool onTap = AppSettings::Instance().GetFlag(SettingsFlag::TodayFavouritesPanelOnTap);
    return from == PanelRequest::Tap ? onTap : !onTap;
}

void FavouritesElement::LoadTiles()
{
    if (!reload_)
        return;
    reload_ = false;
    tiles().clear();
    // The favourites cache, else its companion, read here rather than
    // through the program's start of the contacts, whose loading thread and
    // store readers the item does not carry.
    ContactsDatabase::ClearContacts();
    ContactsDatabase::SetDataFolder(GetAppFolder(kDataFolder));
    const ContactsDatabase::Paths& files = ContactsDatabase::Files();
    ContactsDatabase::LoadCache(FileExists(files.favouritesCache) ? files.favouritesCache
                                                                  : files.favouritesCacheCopy,
                                ContactsDatabase::CacheMode::Favourites, nullptr);
    const PhotoBox box =
        AppSettings::Instance().GetFlag(SettingsFlag::PictureFill) ? PhotoBox::Fill : PhotoBox::Fit;
    const int pictureSize = PictureSize();
    for (const Favourite& favourite : ListFavourites()) {
        const ContactRecord& contact = *favourite.contact;
        TodayTile& tile = tiles().emplace_back();
        if (pictureSize > 0)
            contact.LoadPhotoImage(uint32_t(pictureSize), box, &tile.picture, nullptr);
        tile.number = contact.GetPhone(favourite.phone);
        // Read like a recent call: the last name over the first; a contact
        // with a first name only shows that, one without names its number.
        const std::u16string name = contact.NameOrPlaceholder();
        tile.twoLines = !contact.lastName.empty();
        tile.upper = tile.twoLines ? contact.lastName.str() : name.empty() ? tile.number : name;
        tile.lower = tile.twoLines ? name : std::u16string();
    }
    // The item keeps the tiles, not the contacts.
    ContactsDatabase::ClearContacts();
}

DWORD FavouritesElement::Lines() const
{
    return AppSettings::Instance().GetFavoritesLines();
}
