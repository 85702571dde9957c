// The Today screen's items: the libraries named under HKLM
// "Software\Microsoft\Today\Items" (platform/shell/today.h), each with the
// window its entry made, stacked below the screen's own date item. The list
// also keeps which item holds the selection.
//
// An item's library may broadcast the setting change that rebuilds the list
// from inside its entry or its window procedure (an item that turns itself
// off does): the host rebuilds from its message loop, never while an item's
// code is running.
#pragma once

#include "platform/shell/today.h"

#include <memory>
#include <vector>

class TodayItemList {
public:
    struct Item {
        TODAYLISTITEM record{};
        // The item's place among the subkeys of the items key, for tools.
        DWORD key = 0;
    };

    explicit TodayItemList(HWND host) : host_(host) {}
    ~TodayItemList();
    TodayItemList(const TodayItemList&) = delete;
    TodayItemList& operator=(const TodayItemList&) = delete;

    // Destroys every item (window, then library) and builds the list again
    // from the registry; laid out below top. Not while an item's code runs.
    void Rebuild(int top);
    // Asks every item for its height, then places them screen-wide below
    // top, one under the other.
    void Layout(int top);
    // Asks every item whether its height changed; places them again only
    // when one did.
    void Refresh(int top);

    // An item took the selection itself; 0 for the host's own area. The item
    // that had it is told it lost it.
    void TookSelection(HWND window);
    // Up (-1) or down (+1): the next item that takes the selection gets it,
    // the one that had it loses it. Past either end the selection goes back
    // to the host.
    void MoveSelection(int step, WPARAM key);
    // Hands a key to the selected item; false when none is selected.
    bool SendToSelected(UINT message, WPARAM key);

    const std::vector<std::unique_ptr<Item>>& items() const { return items_; }
    // -1 when the host holds the selection.
    int selected() const { return selected_; }

private:
    void Build();
    void DestroyAll();
    // Null when the item is off, not a library item, or its entry made no
    // window.
    std::unique_ptr<Item> Create(HKEY items, DWORD index);
    int IndexOf(HWND window) const;
    // True when the item set another height in its record.
    static bool Query(Item& item);
    void Place(int top);

    HWND host_ = 0;
    std::vector<std::unique_ptr<Item>> items_;
    int selected_ = -1;
};
