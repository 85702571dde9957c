// The Today bar's favourites element: a panel of tiles of the contacts'
// favourite numbers, in the order of their favourite rank, each with the
// contact's photo or names, dialled with one tap. The favourites come from
// the favourites cache, read at the first opening and again only after the
// main program reported a change of the contacts (kTodayContactsChanged); without
// favourites the favourites page opens instead.
#pragma once

#include "today/TodayTileElement.h"

class FavouritesElement : public TodayTileElement {
public:
    FavouritesElement();

    void OnRefresh(UINT message) override;
    // TodayFavouritesPanelOnTap lets a tap open the panel; a hold then opens
    // the page.
    bool HasPanel(PanelRequest from) override;

    bool reloadPending() const { return reload_; }

protected:
    void LoadTiles() override;
    DWORD Lines() const override;

private:
    bool reload_ = true;
};
