// The maker's news items, kept in the registry below the program's key
// (subkey "News": one text value per item named "00", "01", ... in list
// order, each "title|text|link", and the unread count "UnreadNews"). The list
// is newest first. The news screens read and change the items and the unread
// count on the UI thread without the news lock; the lock serialises fetches,
// loads and saves.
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
};

// Told how a fetch it started went.
class NewsListener {
public:
    virtual ~NewsListener() = default;
    virtual void OnNewsUnchanged() = 0;
    virtual void OnNewsAdded() = 0;
    virtual void OnNewsFailed() = 0;
};

namespace NewsFeed {

// Creates the news lock, keeps the key path and the query values and reads
// the stored items in place of those held and the unread count (kept when
// none is stored). Every item value is read in the order of its number,
// whatever its length and whatever numbers are missing before it; a value
// that cannot be read (not text) is skipped. Empty fields stay in place: the
// first field is the title, the last the link, and a text keeps the "|" it
// holds.
void Load(std::u16string_view keyPath, DWORD os, DWORD pid, DWORD version);
// Writes all items in order and the unread count. Items keep the numbers the
// load found them under and added ones take the next free numbers; a value
// the load could not read stays as it is, and the values of items no longer
// held are deleted. Nothing before Load.
void Save();
// Keeps the listener, language and mail address of the fetch. Fetching needs
// the data connection, which this device does not have yet: no thread starts,
// and an interactive (not background) fetch tells the listener it failed.
void StartFetchThread(NewsListener* listener, DWORD language, std::u16string_view mailAddress,
                      bool background);
// Deletes the news lock; nothing when Load never made it.
void DeleteLock();

std::vector<NewsItem>& Items();
DWORD Unread();
void SetUnread(DWORD unread);

inline constexpr char16_t kSubkey[] = u"News";
inline constexpr char16_t kUnreadValue[] = u"UnreadNews";

} // namespace NewsFeed
