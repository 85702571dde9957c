#include "phone/NewsFeed.h"

#include "app/RegistryHelpers.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/kernel/sync.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <optional>

namespace {

struct NewsState {
    std::vector<NewsItem> items;
    // The numbers the held items are stored under, in list order, and those of
    // the item values the load could not read, ascending.
    std::vector<size_t> itemNumbers;
    std::vector<size_t> unreadableNumbers;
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

// Holds the news lock for a scope; nothing while Load has not made it.
class NewsLock {
public:
    NewsLock() : held_(State().lockCreated)
    {
        if (held_)
            EnterCriticalSection(&State().lock);
    }
    ~NewsLock()
    {
        if (held_)
            LeaveCriticalSection(&State().lock);
    }
    NewsLock(const NewsLock&) = delete;
    NewsLock& operator=(const NewsLock&) = delete;

private:
    bool held_;
};

std::u16string ValueName(size_t index)
{
    return platform::Format(u"%02d", int(index));
}

// The number an item value's name stands for; names of another form ("1",
// "007", "UnreadNews") are no items.
std::optional<size_t> ItemNumber(std::u16string_view name)
{
    constexpr size_t kMostDigits = 9;
    if (name.empty() || name.size() > kMostDigits)
        return std::nullopt;
    size_t number = 0;
    for (const char16_t digit : name) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        number = number * 10 + size_t(digit - u'0');
    }
    if (ValueName(number) != name)
        return std::nullopt;
    return number;
}

// The item numbers the key holds values under, in ascending order.
std::vector<size_t> StoredNumbers(HKEY key)
{
    std::vector<size_t> numbers;
    for (DWORD index = 0;; ++index) {
        WCHAR name[MAX_PATH];
        DWORD nameSize = MAX_PATH;
        const LONG result = RegEnumValueW(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS)
            continue;
        if (const auto number = ItemNumber(std::u16string_view(name, nameSize)))
            numbers.push_back(*number);
    }
    std::ranges::sort(numbers);
    return numbers;
}

// Asks the size first, so that a value of any length reads whole; false for a
// value that is not text.
bool ReadText(HKEY key, const std::u16string& name, std::u16string& text)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
    DWORD room = DWORD(buffer.size() * sizeof(char16_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                         &room) != ERROR_SUCCESS)
        return false;
    text.assign(buffer.c_str());
    return true;
}

// The title is the first field and the link the last, so the text between
// keeps any separator it holds; a value of fewer fields fills title and text.
NewsItem ParseItem(std::u16string_view stored)
{
    NewsItem item;
    const size_t first = stored.find(u'|');
    item.title = stored.substr(0, first);
    if (first == std::u16string_view::npos)
        return item;
    const size_t last = stored.rfind(u'|');
    if (last == first) {
        item.text = stored.substr(first + 1);
        return item;
    }
    item.text = stored.substr(first + 1, last - first - 1);
    item.link = stored.substr(last + 1);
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
    NewsLock lock;
    state.keyPath = keyPath;
    state.items.clear();
    state.itemNumbers.clear();
    state.unreadableNumbers.clear();
    state.os = os;
    state.pid = pid;
    state.version = version;

    HKEY appKey = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, keyPath, appKey, true))
        return;
    HKEY newsKey = 0;
    if (OpenRegKey(appKey, kSubkey, newsKey, true)) {
        for (const size_t number : StoredNumbers(newsKey)) {
            std::u16string stored;
            if (ReadText(newsKey, ValueName(number), stored)) {
                state.items.push_back(ParseItem(stored));
                state.itemNumbers.push_back(number);
            } else {
                state.unreadableNumbers.push_back(number);
            }
        }
        ReadRegDword(newsKey, kUnreadValue, state.unread);
        CloseRegKey(newsKey);
    }
    CloseRegKey(appKey);
}

void Save()
{
    NewsState& state = State();
    NewsLock lock;
    if (state.keyPath.empty())
        return;
    HKEY appKey = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, state.keyPath, appKey, true))
        return;
    HKEY newsKey = 0;
    if (OpenRegKey(appKey, kSubkey, newsKey, true)) {
        for (size_t index = state.items.size(); index < state.itemNumbers.size(); ++index)
            DeleteRegValue(newsKey, ValueName(state.itemNumbers[index]));
        // The values the load could not read keep their numbers, and the items
        // keep theirs in list order; items beyond take the next free numbers.
        std::vector<size_t> numbers;
        for (size_t index = 0; index < state.items.size(); ++index) {
            size_t number = numbers.empty() ? 0 : numbers.back() + 1;
            if (index < state.itemNumbers.size())
                number = state.itemNumbers[index];
            while (std::ranges::binary_search(state.unreadableNumbers, number))
                ++number;
            const NewsItem& item = state.items[index];
            WriteRegString(newsKey, ValueName(number),
                           platform::Format(u"%s|%s|%s", item.title, item.text, item.link));
            numbers.push_back(number);
        }
        state.itemNumbers = std::move(numbers);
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
    NewsLock lock;
    state.listener->OnNewsFailed();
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
