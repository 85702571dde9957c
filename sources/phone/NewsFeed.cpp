#include "phone/NewsFeed.h"

#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/TickCounter.h"
#include "phone/DataConnection.h"
#include "phone/NewsAnswer.h"
#include "phone/RadioState.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/wstring.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/registry/SetRegistryValues.h"
#include "platform/registry/registry.h"
#include "platform/wininet/wininet.h"

#include <algorithm>
#include <array>
#include <mutex>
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
    CRITICAL_SECTION lock{};
    bool lockCreated = false;
};

NewsState& State()
{
    static NewsState state;
    return state;
}

// What the latest StartFetchThread gave, which a fetch reads when it runs;
// kept apart from the news lock, which a running fetch holds.
struct FetchCaller {
    std::mutex mutex;
    // Held while a listener is told, so that one that stops listening knows
    // no report is on its way to it; taken again by a listener that starts
    // a fetch from its report.
    std::recursive_mutex reporting;
    NewsListener* listener = nullptr;
    DWORD language = 0;
    std::u16string mailAddress;
    // The background fetches' threads not yet seen to end.
    std::vector<HANDLE> threads;
    // Set at the program's end: no request starts, and the one in progress
    // (its handle here) is cancelled by closing it.
    bool stopping = false;
    std::vector<HINTERNET> requests;
};

FetchCaller& Caller()
{
    static FetchCaller caller;
    return caller;
}

platform::ProcessState::Holder g_callerReset([] {
    FetchCaller& caller = Caller();
    caller.listener = nullptr;
    caller.language = 0;
    caller.mailAddress.clear();
    caller.threads.clear();
    caller.stopping = false;
    caller.requests.clear();
});

NewsListener* CurrentListener()
{
    std::lock_guard guard(Caller().mutex);
    return Caller().listener;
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

platform::RegistryValue TextValue(std::u16string_view text)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    std::vector<BYTE> data(bytes, bytes + text.size() * sizeof(char16_t));
    data.resize(data.size() + sizeof(char16_t));
    return {.type = REG_SZ, .data = std::move(data)};
}

platform::RegistryValue DwordValue(DWORD value)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return {.type = REG_DWORD, .data = std::vector<BYTE>(bytes, bytes + sizeof value)};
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

// The address as UTF-8 with every byte but letters, digits and "-._~@"
// percent-encoded, so that no character of it can end its query value or
// start another; an ordinary address stays as it is.
std::u16string EncodeMailAddress(std::u16string_view address)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string encoded;
    for (const char byte : platform::ToUtf8(address)) {
        const auto value = static_cast<unsigned char>(byte);
        if ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') ||
            (value >= '0' && value <= '9') || value == '-' || value == '.' || value == '_' || value == '~' ||
            value == '@') {
            encoded += char16_t(value);
        } else {
            encoded += u'%';
            encoded += char16_t(kHex[value >> 4]);
            encoded += char16_t(kHex[value & 0xF]);
        }
    }
    return encoded;
}

// The handles of one request, closed in reverse order when it ends.
class RequestHandles {
public:
    ~RequestHandles()
    {
        for (auto handle = handles_.rbegin(); handle != handles_.rend(); ++handle)
            InternetCloseHandle(*handle);
    }
    HINTERNET Keep(HINTERNET handle)
    {
        if (handle)
            handles_.push_back(handle);
        return handle;
    }

private:
    std::vector<HINTERNET> handles_;
};

// A request in progress, which the program's end may cancel by closing its
// handle; whichever of the two comes first closes it.
class TrackedRequest {
public:
    explicit TrackedRequest(HINTERNET request) : request_(request)
    {
        std::lock_guard guard(Caller().mutex);
        if (Caller().stopping) {
            InternetCloseHandle(request_);
            return;
        }
        Caller().requests.push_back(request_);
        tracked_ = true;
    }
    ~TrackedRequest()
    {
        std::lock_guard guard(Caller().mutex);
        if (std::erase(Caller().requests, request_) != 0)
            InternetCloseHandle(request_);
    }
    TrackedRequest(const TrackedRequest&) = delete;
    TrackedRequest& operator=(const TrackedRequest&) = delete;

    // False when the program's end came first.
    bool tracked() const { return tracked_; }

private:
    HINTERNET request_;
    bool tracked_ = false;
};

void CancelRequests()
{
    std::lock_guard guard(Caller().mutex);
    Caller().stopping = true;
    for (const HINTERNET request : Caller().requests)
        InternetCloseHandle(request);
    Caller().requests.clear();
}

// Only a successful answer carries news: the body of an error or of a
// redirect is a page for people.
bool Succeeded(HINTERNET request)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    return HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                          nullptr) &&
           status >= 200 && status < 300;
}

// The answer to the request the URL names; nothing when a step failed, the
// server did not answer with success or the answer was cut short.
std::optional<NewsAnswer> Request(const std::u16string& url)
{
    constexpr DWORD kPartRoom = 4096;
    constexpr DWORD kBlockSize = 4096;
    std::vector<WCHAR> host(kPartRoom);
    std::vector<WCHAR> path(kPartRoom);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = kUrlComponentsSize;
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = kPartRoom;
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = kPartRoom;
    if (!InternetCrackUrlW(url.c_str(), 0, 0, &parts))
        return std::nullopt;
    RequestHandles handles;
    const HINTERNET session =
        handles.Keep(InternetOpenW(NewsFeed::kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session)
        return std::nullopt;
    const HINTERNET connection = handles.Keep(
        InternetConnectW(session, host.data(), parts.nPort, u"", u"", INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return std::nullopt;
    LPCWSTR acceptTypes[] = {u"text/*", nullptr};
    const HINTERNET request =
        HttpOpenRequestW(connection, u"GET", path.data(), nullptr, nullptr, acceptTypes,
                         INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                             INTERNET_FLAG_IGNORE_CERT_DATE_INVALID | INTERNET_FLAG_IGNORE_CERT_CN_INVALID |
                             INTERNET_FLAG_PRAGMA_NOCACHE,
                         0);
    if (!request)
        return std::nullopt;
    const TrackedRequest tracked(request);
    if (!tracked.tracked())
        return std::nullopt;
    constexpr WCHAR kHeaders[] = u"Content-Type: text/*\r\n";
    if (!HttpSendRequestW(request, kHeaders, DWORD(std::size(kHeaders) - 1), nullptr, 0) ||
        !Succeeded(request))
        return std::nullopt;
    NewsAnswer answer;
    std::vector<char> block(kBlockSize);
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, block.data(), kBlockSize, &read))
            return std::nullopt;
        if (read == 0 || !answer.Append(std::string_view(block.data(), read)))
            break;
    }
    answer.Finish();
    return answer;
}

bool Holds(const std::vector<NewsItem>& items, const NewsItem& item)
{
    return std::ranges::find(items, item) != items.end();
}

// Drops the oldest items past the most the list holds.
void KeepNewest(NewsState& state)
{
    if (state.items.size() > NewsFeed::kMostItems)
        state.items.resize(NewsFeed::kMostItems);
}

NewsFetchResult Fetch(bool interactive, DWORD language, const std::u16string& mailAddress)
{
    NewsState& state = State();
    const std::u16string url =
        platform::Format(u"http://%s/news?os=%d&pid=%d&v=%d&l=%d&mail=%s", NewsFeed::kHost, int(state.os),
                         int(state.pid), int(state.version), int(language), EncodeMailAddress(mailAddress));
    bool dialled = false;
    if (interactive) {
        if (GetRadioState(RadioKind::Data) == RadioState::Off) {
            DataConnection::EstablishSync();
            dialled = GetRadioState(RadioKind::Data) == RadioState::On;
        }
    } else if (InternetAttemptConnect(0) != ERROR_SUCCESS ||
               !InternetCheckConnectionW(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0)) {
        return NewsFetchResult::Failed;
    }
    const std::optional<NewsAnswer> answer = Request(url);
    if (dialled)
        DataConnection::Set(DataMode::Off);
    if (!answer)
        return NewsFetchResult::Failed;
    // A server sends what it has each time, the items already held among it.
    // Only an answer's newest items can stay in the list: taking more would
    // drop some to make room and take them again as new at the next fetch.
    std::vector<NewsItem> added;
    for (NewsItem& item : answer->Items()) {
        if (!Holds(added, item))
            added.push_back(std::move(item));
        if (added.size() == NewsFeed::kMostItems)
            break;
    }
    std::erase_if(added, [&](const NewsItem& item) { return Holds(state.items, item); });
    if (added.empty())
        return NewsFetchResult::Unchanged;
    state.items.insert(state.items.begin(), added.begin(), added.end());
    KeepNewest(state);
    state.unread = std::min<DWORD>(state.unread + DWORD(added.size()), DWORD(state.items.size()));
    NewsFeed::Save();
    return NewsFetchResult::Added;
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
    {
        std::lock_guard guard(Caller().mutex);
        Caller().stopping = false;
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
            if (!ReadText(newsKey, ValueName(number), stored)) {
                state.unreadableNumbers.push_back(number);
                continue;
            }
            // The number of an item left out is given to a later one, or its
            // value deleted, when the items are saved.
            state.itemNumbers.push_back(number);
            NewsItem item = ParseItem(stored);
            if (!Holds(state.items, item))
                state.items.push_back(std::move(item));
        }
        KeepNewest(state);
        ReadRegDword(newsKey, kUnreadValue, state.unread);
        state.unread = std::min<DWORD>(state.unread, DWORD(state.items.size()));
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
        std::vector<std::u16string> dropped;
        for (size_t index = state.items.size(); index < state.itemNumbers.size(); ++index)
            dropped.push_back(ValueName(state.itemNumbers[index]));
        // The values the load could not read keep their numbers, and the items
        // keep theirs in list order; items beyond take the next free numbers.
        std::vector<platform::NamedRegistryValue> values;
        std::vector<size_t> numbers;
        for (size_t index = 0; index < state.items.size(); ++index) {
            size_t number = numbers.empty() ? 0 : numbers.back() + 1;
            if (index < state.itemNumbers.size())
                number = state.itemNumbers[index];
            while (std::ranges::binary_search(state.unreadableNumbers, number))
                ++number;
            const NewsItem& item = state.items[index];
            values.push_back({ValueName(number),
                              TextValue(platform::Format(u"%s|%s|%s", item.title, item.text, item.link))});
            numbers.push_back(number);
        }
        values.push_back({kUnreadValue, DwordValue(state.unread)});
        // The numbers are those of the store only once it is written.
        if (platform::ChangeRegistryValues(newsKey, values, dropped) == ERROR_SUCCESS)
            state.itemNumbers = std::move(numbers);
        CloseRegKey(newsKey);
    }
    CloseRegKey(appKey);
}

void FetchAndNotify(bool interactive)
{
    try {
        NewsLock lock;
        DWORD language = 0;
        std::u16string mailAddress;
        {
            std::lock_guard guard(Caller().mutex);
            language = Caller().language;
            mailAddress = Caller().mailAddress;
        }
        const NewsFetchResult result = Fetch(interactive, language, mailAddress);
        std::lock_guard reporting(Caller().reporting);
        NewsListener* listener = CurrentListener();
        switch (result) {
        case NewsFetchResult::Failed:
            if (listener && interactive)
                listener->OnNewsFailed();
            return;
        case NewsFetchResult::Unchanged:
            if (listener && interactive)
                listener->OnNewsUnchanged();
            break;
        case NewsFetchResult::Added:
            if (listener && !State().items.empty())
                listener->OnNewsAdded();
            break;
        }
        UpdateTicks();
    } catch (...) {
        WriteLogWarning(u"NF: FAN");
    }
}

void StartFetchThread(NewsListener* listener, DWORD language, std::u16string_view mailAddress,
                      bool background)
{
    try {
        FetchCaller& caller = Caller();
        {
            std::lock_guard guard(caller.mutex);
            caller.listener = listener;
            caller.language = language;
            caller.mailAddress = mailAddress;
        }
        if (!background) {
            FetchAndNotify(true);
            return;
        }
        const HANDLE thread = CreateThread(nullptr, 0, &ThreadProc, nullptr, 0, nullptr);
        if (!thread)
            return;
        std::lock_guard guard(caller.mutex);
        std::erase_if(caller.threads, [](HANDLE ended) {
            if (WaitForSingleObject(ended, 0) != WAIT_OBJECT_0)
                return false;
            CloseHandle(ended);
            return true;
        });
        caller.threads.push_back(thread);
    } catch (...) {
        WriteLogWarning(u"NF: SFT");
    }
}

void StopListening(NewsListener* listener)
{
    FetchCaller& caller = Caller();
    std::lock_guard reporting(caller.reporting);
    std::lock_guard guard(caller.mutex);
    if (caller.listener == listener)
        caller.listener = nullptr;
}

DWORD ThreadProc(LPVOID)
{
    FetchAndNotify(false);
    return 0;
}

void JoinFetchThreads()
{
    std::vector<HANDLE> threads;
    {
        std::lock_guard guard(Caller().mutex);
        threads.swap(Caller().threads);
    }
    for (const HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

void DeleteLock()
{
    CancelRequests();
    JoinFetchThreads();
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
