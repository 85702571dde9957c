/*
 * Builds the list of item windows from the registry, stacks them under a given top and tracks
 * which one is selected. A rebuild tears the old items down, loads each enabled library, lets its
 * entry make a window under the host, sorts the items by their order value and then lays them out.
 * Each item's record is shared with its library: the item writes its height there when queried,
 * and Place reads it back. Item windows can vanish on their own, so the handles are tested with
 * IsWindow before they are used. selected_ is an index into items_ and is reset before the list is
 * emptied.
 */
#include "TodayItemList.h"

#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr char16_t kItemsKey[] = u"Software\\Microsoft\\Today\\Items";

// Gives the fallback when the value is missing, has another type or is larger than a DWORD, as the
// query then fails for lack of room.
DWORD ReadDword(HKEY key, LPCWSTR name, DWORD fallback)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return value;
}

// False when the value is missing, not a string or does not fit.
bool ReadString(HKEY key, LPCWSTR name, WCHAR (&text)[MAX_PATH])
{
    // One character is held back from the query. With the buffer zeroed first, the text stays
    // terminated even when the stored string has no null of its own.
    DWORD size = sizeof text - sizeof(WCHAR);
    DWORD type = 0;
    std::memset(text, 0, sizeof text);
    return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) ==
               ERROR_SUCCESS &&
           type == REG_SZ && text[0] != 0;
}

} // namespace

TodayItemList::~TodayItemList()
{
    DestroyAll();
}

void TodayItemList::Rebuild(int top)
{
    DestroyAll();
    Build();
    Layout(top);
}

void TodayItemList::DestroyAll()
{
    selected_ = -1;
    // Each item goes before its library: the window's procedure is in it.
    for (const auto& item : items_) {
        // The item may have destroyed its window already; its library is still loaded and has to
        // be released either way.
        if (IsWindow(item->record.hwndCustom))
            DestroyWindow(item->record.hwndCustom);
        FreeLibrary(item->record.hinstDLL);
    }
    items_.clear();
}

void TodayItemList::Build()
{
    HKEY items = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kItemsKey, 0, KEY_READ, &items) != ERROR_SUCCESS)
        return;
    // Collected apart and moved into items_ only at the end: the entries of the items run during
    // this loop, and a call they cause back into the list finds it empty, not half built or
    // unsorted.
    std::vector<std::unique_ptr<Item>> made;
    for (DWORD index = 0;; ++index) {
        WCHAR name[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (RegEnumKeyExW(items, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (auto item = Create(items, index))
            made.push_back(std::move(item));
    }
    RegCloseKey(items);
    // Items of equal order keep the sequence of the enumeration: orders 2, 0, 2 put the second
    // item first, then the first, then the third.
    std::stable_sort(made.begin(), made.end(),
                     [](const auto& a, const auto& b) { return a->record.dwOrder < b->record.dwOrder; });
    items_ = std::move(made);
}

std::unique_ptr<TodayItemList::Item> TodayItemList::Create(HKEY items, DWORD index)
{
    // Allocated on its own so that the address of the record, which the entry is given, stays the
    // same when the vector grows, is sorted or is moved.
    auto item = std::make_unique<Item>();
    item->key = index;
    TODAYLISTITEM& record = item->record;
    DWORD length = MAX_PATH;
    HKEY key = 0;
    if (RegEnumKeyExW(items, index, record.szName, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS ||
        RegOpenKeyExW(items, record.szName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    // An item without an Enabled value counts as off.
    record.fEnabled = ReadDword(key, u"Enabled", 0) != 0;
    record.tlit = ReadDword(key, u"Type", 0);
    record.dwOrder = ReadDword(key, u"Order", 0);
    const bool named = ReadString(key, u"DLL", record.szDLLPath);
    RegCloseKey(key);
    if (!record.fEnabled || record.tlit != tlitCustom || !named)
        return nullptr;

    record.hinstDLL = LoadLibraryW(record.szDLLPath);
    if (!record.hinstDLL)
        return nullptr;
    const auto entry = reinterpret_cast<PFNCUSTOMINITIALIZEITEM>(reinterpret_cast<void (*)()>(
        GetProcAddressW(record.hinstDLL, MAKEINTRESOURCEW(kTodayInitializeOrdinal))));
    // The record is the item's for as long as it lives: it sets its height
    // there.
    record.hwndCustom = entry ? entry(&record, host_) : 0;
    // Covers a library without the entry as well as an entry that made no window. The destructor
    // of Item does not release the library, so it is done here.
    if (!IsWindow(record.hwndCustom)) {
        FreeLibrary(record.hinstDLL);
        return nullptr;
    }
    ShowWindow(record.hwndCustom, SW_SHOW);
    return item;
}

void TodayItemList::Layout(int top)
{
    // The answers are ignored, because the windows are placed in any case.
    for (const auto& item : items_)
        Query(*item);
    Place(top);
}

void TodayItemList::Refresh(int top)
{
    bool changed = false;
    // Query stands on the left of the || so that it runs for every item; the other way round, the
    // first change would keep the later items from being asked.
    for (const auto& item : items_)
        changed = Query(*item) || changed;
    // An item that kept its height keeps its window as it made it: one with
    // a panel open has grown or moved it on its own.
    if (changed)
        Place(top);
}

bool TodayItemList::Query(Item& item)
{
    // The record keeps the height the item last set: the item answers true
    // only when it wants another.
    TODAYLISTITEM& record = item.record;
    return IsWindow(record.hwndCustom) && SendMessageW(record.hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0,
                                                       reinterpret_cast<LPARAM>(&record)) != FALSE;
}

void TodayItemList::Place(int top)
{
    RECT client{};
    GetClientRect(host_, &client);
    // With top 60 and heights 20 and 30 the windows begin at 60 and 80. An item whose window is
    // gone takes no space.
    int y = top;
    for (const auto& item : items_) {
        const TODAYLISTITEM& record = item->record;
        if (!IsWindow(record.hwndCustom))
            continue;
        MoveWindow(record.hwndCustom, 0, y, client.right - client.left, int(record.cyp), TRUE);
        y += int(record.cyp);
    }
}

int TodayItemList::IndexOf(HWND window) const
{
    if (!window)
        return -1;
    for (size_t index = 0; index < items_.size(); ++index) {
        if (items_[index]->record.hwndCustom == window)
            return int(index);
    }
    return -1;
}

void TodayItemList::TookSelection(HWND window)
{
    // A window that is not in the list gives -1, the same as the host's own area.
    const int taken = IndexOf(window);
    if (taken == selected_)
        return;
    // The new selection is stored before the old item is told, so code that runs inside that
    // message already sees the new state.
    const int previous = std::exchange(selected_, taken);
    if (previous >= 0 && IsWindow(items_[size_t(previous)]->record.hwndCustom))
        SendMessageW(items_[size_t(previous)]->record.hwndCustom, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0);
}

void TodayItemList::MoveSelection(int step, WPARAM key)
{
    const int count = int(items_.size());
    // With no selection, a step down starts at the first item and a step up at the last. With item
    // 1 of three selected, +1 asks item 2; if that one refuses, next becomes 3 and the search
    // ends.
    int next = selected_ < 0 ? (step > 0 ? 0 : count - 1) : selected_ + step;
    HWND taker = 0;
    for (; next >= 0 && next < count; next += step) {
        const HWND window = items_[size_t(next)]->record.hwndCustom;
        if (IsWindow(window) && SendMessageW(window, WM_TODAYCUSTOM_RECEIVEDSELECTION, key, 0)) {
            taker = window;
            break;
        }
    }
    // When no item accepted, taker is 0 and the old item still learns that it lost the selection.
    TookSelection(taker);
}

// True means that the message was sent; what the item answered is not passed on. A selected item
// whose window is gone counts as none.
bool TodayItemList::SendToSelected(UINT message, WPARAM key)
{
    if (selected_ < 0 || !IsWindow(items_[size_t(selected_)]->record.hwndCustom))
        return false;
    SendMessageW(items_[size_t(selected_)]->record.hwndCustom, message, key, 0);
    return true;
}
