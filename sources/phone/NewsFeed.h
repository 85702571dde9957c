// The maker's news items, kept in the registry below the program's key
// (subkey "News": one text value per item named "00", "01", ... in list
// order, each "title|text|link", and the unread count "UnreadNews"). The list
// is newest first. The news screens read and change the items and the unread
// count on the UI thread without the news lock; the lock serialises fetches,
// loads and saves. An item is held once, however often the server sends it,
// and the list holds at most kMostItems, the newest.
// NewsFeed is one state for the process.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>
#include <vector>

struct NewsItem {
    std::u16string title;
    std::u16string text;
    // Empty when the item has none.
    std::u16string link;

    friend bool operator==(const NewsItem&, const NewsItem&) = default;
};

// Told how a fetch it started went: unchanged and failed only for an
// interactive fetch, added for any fetch (on the fetch's thread, with the news
// lock held), until StopListening.
class NewsListener {
public:
    virtual ~NewsListener() = default;
    virtual void OnNewsUnchanged() = 0;
    virtual void OnNewsAdded() = 0;
    virtual void OnNewsFailed() = 0;
};

// Failed: no connection, a request step failed, or the server answered with
// another status than success (an error or a redirect); Unchanged: no new
// items, or a malformed answer; Added: at least one new item.
enum class NewsFetchResult : DWORD { Failed = 0, Unchanged = 1, Added = 2 };

namespace NewsFeed {

// Creates the news lock, keeps the key path and the query values and reads
// the stored items in place of those held and the unread count (kept when
// none is stored; never more than the items). An item stored again further on
// and the items past kMostItems are left out, and go from the store with the
// next save. Every item value is read in the order of its number,
// whatever its length and whatever numbers are missing before it; a value
// that cannot be read (not text) is skipped. Empty fields stay in place: the
// first field is the title, the last the link, and a text keeps the "|" it
// holds.
void Load(std::u16string_view keyPath, DWORD os, DWORD pid, DWORD version);
// Writes all items in order and the unread count. Items keep the numbers the
// load found them under and added ones take the next free numbers; a value
// the load could not read stays as it is, and the values of items no longer
// held are deleted. All of it is one change of the registry, which writes its
// store once. Nothing before Load.
void Save();
// Keeps the listener, language and mail address for the fetch and for later
// ones, then fetches new items from the news server: in the background on a
// thread of its own, which never dials the data connection, or on the calling
// thread, dialling the data connection when it is off but available and
// hanging it up again afterwards. New items (those not held yet) go in front
// of the held ones, raise the unread count and are saved; the oldest past
// kMostItems are dropped. Fetches run one after the other under the news lock.
void StartFetchThread(NewsListener* listener, DWORD language, std::u16string_view mailAddress,
                      bool background);
// The listener hears of no fetch from then on: a report being made to it is
// waited for. Another listener is left as it is.
void StopListening(NewsListener* listener);
// A background fetch's thread.
DWORD ThreadProc(LPVOID parameter);
// One fetch under the news lock, telling the listener how it went.
void FetchAndNotify(bool interactive);
// Waits for the background fetches still running to end.
void JoinFetchThreads();
// The program's end: cancels a request still waiting for the server, so
// that no fetch holds it up, lets no fetch start until the next Load, waits
// for the background fetches, then deletes the news lock (nothing when Load
// never made it).
void DeleteLock();

std::vector<NewsItem>& Items();
DWORD Unread();
void SetUnread(DWORD unread);

inline constexpr char16_t kSubkey[] = u"News";
// The news server.
inline constexpr char16_t kHost[] = u"news.quillent.example";
inline constexpr char16_t kAgent[] = u"Quillent News";
inline constexpr char16_t kUnreadValue[] = u"UnreadNews";
// The most items held and stored: a few screens of news, and a store that
// stays small however long the program runs.
inline constexpr size_t kMostItems = 100;

} // namespace NewsFeed
