#include "phone/NewsFeed.h"

#include "app/RegistryHelpers.h"
#include "app/TokenList.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/kernel/sync.h"
#include "platform/registry/registry.h"

#include <iterator>

namespace {

struct NewsState {
    std::vector<NewsItem> items;
    DWORD unread = 0;
    std::u16string keyPath;
    DWORD os = 0;
    DWORD pid = 0;
    DWORD version = 0;
    DWORD language = 0;
    std::u16string mailAddress;
    NewsListener* listener = nullptr;
    CRITICAL_SECTION lock{};
    bool lockCreated = false;
};

NewsState& State()
{
    static NewsState state;
    return state;
}

std::u16string ValueName(size_t index)
{
    return platform::Format(u"%02d", int(index));
}

enum class ValueRead { Missing, Unreadable, Read };

// Asks the size first, so that a value of any length reads whole.
ValueRead ReadText(HKEY key, const std::u16string& name, std::u16string& text)
{
    DWORD type = 0;
    DWORD size = 0;
    const LONG queried = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (queried == ERROR_FILE_NOT_FOUND)
        return ValueRead::Missing;
    if (queried != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return ValueRead::Unreadable;
    std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
    DWORD room = DWORD(buffer.size() * sizeof(char16_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                         &room) != ERROR_SUCCESS)
        return ValueRead::Unreadable;
    text.assign(buffer.c_str());
    return ValueRead::Read;
}

NewsItem ParseItem(const std::u16string& stored)
{
    TokenList tokens;
    tokens.Split(stored, u"|");
    NewsItem item;
    std::u16string* fields[] = {&item.title, &item.text, &item.link};
    for (size_t i = 0; i < std::size(fields) && i < tokens.size(); ++i)
        *fields[i] = tokens[i];
    return item;
}

} // namespace

namespace NewsFeed {

void Load(std::u16string_view keyPath, DWORD os, DWORD pid, DWORD version)
{
    NewsState& state = State();
    if (!state.lockCreated) {
        InitializeCriticalSection(&state.lock);
        state.lockCreated = true;
    }
    state.keyPath = keyPath;
    state.items.clear();
    state.os = os;
    state.pid = pid;
    state.version = version;

    HKEY appKey = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, keyPath, appKey, true))
        return;
    HKEY newsKey = 0;
    if (OpenRegKey(appKey, kSubkey, newsKey, true)) {
        for (size_t index = 0;; ++index) {
            std::u16string stored;
            const ValueRead read = ReadText(newsKey, ValueName(index), stored);
            if (read == ValueRead::Missing)
                break;
            if (read == ValueRead::Read)
                state.items.push_back(ParseItem(stored));
        }
        ReadRegDword(newsKey, kUnreadValue, state.unread);
        CloseRegKey(newsKey);
    }
    CloseRegKey(appKey);
}

void Save()
{
    NewsState& state = State();
    if (state.keyPath.empty())
        return;
    HKEY appKey = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, state.keyPath, appKey, true))
        return;
    DeleteRegKeyTree(appKey, kSubkey);
    HKEY newsKey = 0;
    if (OpenRegKey(appKey, kSubkey, newsKey, true)) {
        for (size_t index = 0; index < state.items.size(); ++index) {
            const NewsItem& item = state.items[index];
            WriteRegString(newsKey, ValueName(index),
                           platform::Format(u"%s|%s|%s", item.title, item.text, item.link));
        }
        WriteRegDword(newsKey, kUnreadValue, state.unread);
        CloseRegKey(newsKey);
    }
    CloseRegKey(appKey);
}

void StartFetchThread(NewsListener* listener, DWORD language, std::u16string_view mailAddress,
                      bool background)
{
    NewsState& state = State();
    state.listener = listener;
    state.language = language;
    state.mailAddress = mailAddress;
    if (background || !state.listener)
        return;
    if (state.lockCreated)
        EnterCriticalSection(&state.lock);
    state.listener->OnNewsFailed();
    if (state.lockCreated)
        LeaveCriticalSection(&state.lock);
}

void DeleteLock()
{
    NewsState& state = State();
    if (!state.lockCreated)
        return;
    DeleteCriticalSection(&state.lock);
    state.lockCreated = false;
}

std::vector<NewsItem>& Items()
{
    return State().items;
}

DWORD Unread()
{
    return State().unread;
}

void SetUnread(DWORD unread)
{
    State().unread = unread;
}

} // namespace NewsFeed
