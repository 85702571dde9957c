/*
 * Checks how NewsFeed keeps its items and unread count in the registry: a test writes values under
 * the News key, calls Load and Save, and compares the list in memory and the stored values with
 * what it expects. The fixture's helpers go to the registry directly, so a mistake that Load and
 * Save share cannot hide itself. One test also counts the writes to the device's store file, and
 * the last one covers deleting the lock that fetches need.
 */
#include "support/DeviceTest.h"
#include "support/ProgramPaths.h"

#include "phone/NewsFeed.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/wstring.h"
#include "platform/device/NetworkService.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/registry/registry.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr WCHAR kNews[] = u"Software\\Quillent\\Tolvar 3\\News";

class NewsFeedTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // The base class goes first, then the feed's list and count are reset: both are static and
        // would carry over from an earlier test in the same process.
        DeviceTest::SetUp();
        NewsFeed::Items().clear();
        NewsFeed::SetUnread(0);
    }

    // Opens the key if it already exists, so the store helpers can be called again and again. The
    // caller owns the handle and has to close it.
    static HKEY Create(LPCWSTR path)
    {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // The size is in bytes and counts the terminator: "A|one|" has 6 characters and is stored as 7
    // units, 14 bytes. StoredText needs that terminator to find the end.
    static void StoreText(LPCWSTR name, const std::u16string& text)
    {
        const HKEY key = Create(kNews);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }

    static void StoreNumber(LPCWSTR name, DWORD value)
    {
        const HKEY key = Create(kNews);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    // The stored text, or "<missing>".
    static std::u16string StoredText(LPCWSTR name)
    {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kNews, 0, 0, &key) != ERROR_SUCCESS)
            return u"<missing>";
        DWORD size = 0;
        // Stays unless the first query succeeds, so a missing value reads the same as a missing
        // key.
        std::u16string text = u"<missing>";
        // The first query gets the size alone, in bytes, and the second fills a buffer of that
        // size. The terminator lands in the buffer too, so the text is cut at the first zero.
        if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
            text.assign(size / sizeof(WCHAR), u'\0');
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
            text.resize(text.find(u'\0'));
        }
        RegCloseKey(key);
        return text;
    }

    static DWORD StoredNumber(LPCWSTR name)
    {
        HKEY key = 0;
        // No test here stores this number, so a missing key or value shows as a mismatch and is
        // not taken for a stored 0.
        DWORD value = 0xdeadbeef;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kNews, 0, 0, &key) == ERROR_SUCCESS) {
            DWORD size = sizeof value;
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
            RegCloseKey(key);
        }
        return value;
    }

    // Comparing the whole list of titles checks count and order in one step.
    static std::vector<std::u16string> Titles()
    {
        std::vector<std::u16string> titles;
        for (const NewsItem& item : NewsFeed::Items())
            titles.push_back(item.title);
        return titles;
    }
};

// Counts the writes of the device's registry store, each of which replaces
// the store file whole, from its making on.
class StoreWriteCounter {
public:
    // Non-blocking, because Take reads until the queue is empty; a blocking read would hang there
    // instead of ending the loop.
    explicit StoreWriteCounter(const std::filesystem::path& stateFolder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        // Watches the folder and not the file, since a watch on the file would stay with the old
        // one once it is replaced. A rename into place reports IN_MOVED_TO, a write made straight
        // to the file IN_CLOSE_WRITE.
        EXPECT_GE(inotify_add_watch(fd_, stateFolder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }
    ~StoreWriteCounter() { close(fd_); }
    // The object owns the descriptor, and a copy would close it a second time.
    StoreWriteCounter(const StoreWriteCounter&) = delete;
    StoreWriteCounter& operator=(const StoreWriteCounter&) = delete;

    // The writes since the last call; the kernel has queued each event by
    // the time the write returned.
    int Take()
    {
        int writes = 0;
        // The kernel fills this with inotify_event records that are read in place, so the buffer
        // needs their alignment.
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == platform::LocalRegistry::kStoreFileName)
                    ++writes;
                // Records vary in length: a 16-byte header, then `len` bytes of padded name. With
                // a `len` of 32 the next record starts 48 bytes on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return writes;
    }

private:
    int fd_;
};

// Needs no lock where the fetch reports on the calling thread, as an interactive one does. The
// recorder in NewsFetchTest has one because it hears background fetches too.
class NewsRecorder : public NewsListener {
public:
    void OnNewsUnchanged() override { heard.push_back("unchanged"); }
    void OnNewsAdded() override { heard.push_back("added"); }
    void OnNewsFailed() override { heard.push_back("failed"); }
    std::vector<std::string> heard;
};

TEST_F(NewsFeedTest, StoredItemsLoadInOrderWithTheirFieldsAndUnreadCount)
{
    struct Case {
        std::u16string stored;
        NewsItem item;
    };
    const Case cases[] = {
        {u"Newest|First text|https://quillent.example/a",
         {u"Newest", u"First text", u"https://quillent.example/a"}},
        {u"Older|Second text|", {u"Older", u"Second text", u""}},
        {u"Title B||http://b", {u"Title B", u"", u"http://b"}},
        {u"|Untitled|http://c", {u"", u"Untitled", u"http://c"}},
        {u"Piped|A|B|C|http://d", {u"Piped", u"A|B|C", u"http://d"}},
        {u"Two fields|text", {u"Two fields", u"text", u""}},
        {u"Title only", {u"Title only", u"", u""}},
        {u"||", {u"", u"", u""}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        StoreText(platform::Format(u"%02d", int(i)).c_str(), cases[i].stored);
    // Two is below the eight items stored, so the rule of no more unread than items does not
    // change it.
    StoreNumber(u"UnreadNews", 2);

    NewsFeed::Load(kProgramSettings, 6, 10, 293);

    const auto& items = NewsFeed::Items();
    ASSERT_EQ(items.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(platform::ToUtf8(cases[i].stored));
        EXPECT_EQ(items[i].title, cases[i].item.title);
        EXPECT_EQ(items[i].text, cases[i].item.text);
        EXPECT_EQ(items[i].link, cases[i].item.link);
    }
    EXPECT_EQ(NewsFeed::Unread(), 2u);
}

TEST_F(NewsFeedTest, AnItemLongerThan1023CharactersAndTheItemsAfterItLoad)
{
    const std::u16string longText(5000, u'x');
    StoreText(u"00", u"First|short|");
    StoreText(u"01", u"Long|" + longText + u"|");
    StoreText(u"02", u"After|short|");

    NewsFeed::Load(kProgramSettings, 6, 10, 293);

    ASSERT_EQ(Titles(), (std::vector<std::u16string>{u"First", u"Long", u"After"}));
    // Compared inside EXPECT_TRUE so that a failure does not print 5000 characters.
    EXPECT_TRUE(NewsFeed::Items()[1].text == longText) << "the long text reads whole";
}

TEST_F(NewsFeedTest, AValueThatIsNotTextIsSkippedAndTheItemsAfterItLoad)
{
    StoreText(u"00", u"First|a|");
    // A number between two texts: the load must neither stop at it nor make an empty item of it.
    StoreNumber(u"01", 7);
    StoreText(u"02", u"Third|c|");

    NewsFeed::Load(kProgramSettings, 6, 10, 293);

    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"First", u"Third"}));
}

TEST_F(NewsFeedTest, ItemsAfterAGapLoadAndNamesOfAnotherFormAreNoItems)
{
    StoreText(u"00", u"First|a|");
    StoreText(u"02", u"Beyond the gap|c|");
    StoreText(u"10", u"Far beyond|d|");
    // An item's name is its number padded to two digits. 1 would be written 01 and 007 would be
    // written 07, so neither name has the items' form.
    StoreText(u"1", u"Short name|e|");
    StoreText(u"007", u"Padded name|f|");

    NewsFeed::Load(kProgramSettings, 6, 10, 293);

    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"First", u"Beyond the gap", u"Far beyond"}));
    EXPECT_EQ(NewsFeed::Unread(), 0u) << "a missing unread count leaves it as it was";
}

TEST_F(NewsFeedTest, LoadAndSaveLeaveEveryStoredValueAsItWas)
{
    const std::u16string longText(3000, u'y');
    // The texts already have the form Save writes, with both bars present even when the link is
    // empty, so saving what was loaded gives the same text again.
    const std::vector<std::pair<std::u16string, std::u16string>> texts = {
        {u"00", u"Title B||http://b"},       {u"02", u"Piped|A|B|http://p"},
        {u"05", u"Long|" + longText + u"|"}, {u"07", u"After the unreadable one|x|http://x"},
        {u"1", u"Not an item|y|"},
    };
    for (const auto& [name, text] : texts)
        StoreText(name.c_str(), text);
    StoreNumber(u"06", 7);
    // Four items load, from 00, 02, 05 and 07, so a count of 3 is within the limit and has to come
    // back as it was.
    StoreNumber(u"UnreadNews", 3);

    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    NewsFeed::Save();

    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(platform::ToUtf8(name));
        EXPECT_TRUE(StoredText(name.c_str()) == text);
    }
    EXPECT_EQ(StoredNumber(u"06"), 7u) << "a value the load could not read stays";
    // An item keeps the number it was loaded from and is not moved down to fill a gap.
    EXPECT_EQ(StoredText(u"01"), u"<missing>");
    EXPECT_EQ(StoredText(u"03"), u"<missing>");
    EXPECT_EQ(StoredNumber(u"UnreadNews"), 3u);
}

TEST_F(NewsFeedTest, SaveKeepsTheStoredNumbersInListOrderAndAddsOrDropsAtTheEnd)
{
    StoreNumber(u"00", 7);
    StoreText(u"01", u"A|one|");
    StoreText(u"03", u"B|two|http://b");
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    auto& items = NewsFeed::Items();
    // Load found A at 01 and B at 03. The list becomes New, A, B, Last: the first two items take
    // the known numbers 01 and 03, the other two go on after them at 04 and 05. The gap at 02
    // stays open.
    items.insert(items.begin(), NewsItem{u"New", u"fresh", u""});
    items.push_back(NewsItem{u"Last", u"end", u""});
    NewsFeed::SetUnread(1);

    NewsFeed::Save();

    EXPECT_EQ(StoredNumber(u"00"), 7u);
    EXPECT_EQ(StoredText(u"01"), u"New|fresh|");
    EXPECT_EQ(StoredText(u"02"), u"<missing>");
    EXPECT_EQ(StoredText(u"03"), u"A|one|");
    EXPECT_EQ(StoredText(u"04"), u"B|two|http://b");
    EXPECT_EQ(StoredText(u"05"), u"Last|end|");
    EXPECT_EQ(StoredNumber(u"UnreadNews"), 1u);

    // One item needs just the first number, 01. The values at 03, 04 and 05 have to go, or the
    // next load would bring their items back.
    items.resize(1);
    NewsFeed::Save();
    EXPECT_EQ(StoredText(u"01"), u"New|fresh|");
    for (const WCHAR* dropped : {u"03", u"04", u"05"})
        EXPECT_EQ(StoredText(dropped), u"<missing>") << platform::ToUtf8(dropped);
    EXPECT_EQ(StoredNumber(u"00"), 7u);

    items.clear();
    NewsFeed::Save();
    EXPECT_EQ(StoredText(u"01"), u"<missing>");
    // The save of the empty list gave up the last number, so this item starts from the lowest one.
    // 00 still holds the unreadable value, which must not be overwritten, so the item lands at 01.
    items.push_back(NewsItem{u"Only", u"one", u""});
    NewsFeed::Save();
    EXPECT_EQ(StoredNumber(u"00"), 7u) << "an added item passes over a number the load could not read";
    EXPECT_EQ(StoredText(u"01"), u"Only|one|");
}

TEST_F(NewsFeedTest, IndexesPast99GetMoreDigitsAndLoadBack)
{
    StoreText(u"05", u"Early|x|");
    StoreText(u"100", u"Late|y|");
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    // Two digits are the least width, not the most. The new item takes the number after the last
    // one held, 101, although many lower ones are free.
    NewsFeed::Items().push_back(NewsItem{u"Added", u"z", u""});

    NewsFeed::Save();

    EXPECT_EQ(StoredText(u"05"), u"Early|x|");
    EXPECT_EQ(StoredText(u"100"), u"Late|y|");
    EXPECT_EQ(StoredText(u"101"), u"Added|z|");
    // Emptied first, so that the titles checked next can have come only from the registry.
    NewsFeed::Items().clear();
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"Early", u"Late", u"Added"}));
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    EXPECT_EQ(NewsFeed::Items().size(), 3u) << "loading again replaces the items held";
}

TEST_F(NewsFeedTest, AGrownStoreLoadsEachItemOnceAndNoMoreThanTheMostAndSavesSo)
{
    // Items sent again and again, as fetches stored them once: 150 values of
    // 120 items.
    constexpr int kStored = 150;
    // Values 120 to 149 repeat T0 to T29. The distinct items must outnumber the limit; otherwise
    // dropping the repeats would be enough and the limit would go untested.
    constexpr int kDistinct = 120;
    static_assert(kDistinct > int(NewsFeed::kMostItems));
    for (int i = 0; i < kStored; ++i)
        StoreText(platform::Format(u"%02d", i).c_str(), platform::Format(u"T%d|x|", i % kDistinct));
    StoreNumber(u"UnreadNews", kStored);

    NewsFeed::Load(kProgramSettings, 6, 10, 293);

    const auto titles = Titles();
    ASSERT_EQ(titles.size(), NewsFeed::kMostItems);
    for (size_t i = 0; i < titles.size(); ++i)
        ASSERT_EQ(titles[i], platform::Format(u"T%d", int(i))) << "the newest, in order";
    EXPECT_EQ(NewsFeed::Unread(), NewsFeed::kMostItems) << "no more unread than items";

    NewsFeed::Save();
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    EXPECT_EQ(Titles(), titles);
    // After the save, the numbers below the limit hold their own titles and the rest are gone, so
    // the grown store has shrunk to the size of the list.
    for (int i = 0; i < kStored; ++i) {
        const std::u16string name = platform::Format(u"%02d", i);
        const std::u16string expected =
            i < int(NewsFeed::kMostItems) ? platform::Format(u"T%d|x|", i) : u"<missing>";
        ASSERT_EQ(StoredText(name.c_str()), expected) << platform::ToUtf8(name);
    }
}

TEST_F(NewsFeedTest, ASaveWritesTheRegistryStoreOnceWhateverItChanges)
{
    // An unreadable value in the way of the new items: T0 to T2 take 00 to 02, T3 goes to 04, and
    // the fortieth, T39, ends at 40.
    StoreNumber(u"03", 7);
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    // Made after the store and the load, so that the count starts with the save.
    StoreWriteCounter writes(device().stateFolder());
    auto& items = NewsFeed::Items();
    for (int i = 0; i < 40; ++i)
        items.push_back(NewsItem{platform::Format(u"T%d", i), u"text", u"http://link"});
    NewsFeed::SetUnread(40);

    NewsFeed::Save();
    EXPECT_EQ(writes.Take(), 1) << "forty items and the unread count";

    // The kept items sit at 00, 01, 02, 04 and 05, so 06 to 40 are deleted. Take has emptied the
    // queue, so the next count covers this save alone.
    items.resize(5);
    NewsFeed::SetUnread(0);
    NewsFeed::Save();
    EXPECT_EQ(writes.Take(), 1) << "five items kept, thirty-five deleted";
    EXPECT_EQ(StoredText(u"04"), u"T3|text|http://link");
    EXPECT_EQ(StoredText(u"05"), u"T4|text|http://link");
    EXPECT_EQ(StoredText(u"06"), u"<missing>");
    EXPECT_EQ(StoredNumber(u"03"), 7u);
    EXPECT_EQ(StoredNumber(u"UnreadNews"), 0u);
}

TEST_F(NewsFeedTest, DeletingTheLockTwiceOrBeforeLoadIsHarmless)
{
    NewsFeed::DeleteLock();
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    NewsFeed::DeleteLock();
    NewsFeed::DeleteLock();
    // A fetch without the lock: no server answers, and nothing is dialled.
    ASSERT_EQ(device().network().SetDataAvailable(false), ERROR_SUCCESS);
    NewsRecorder listener;
    // An interactive fetch reports before it returns, so the recorder can be read at once. Even
    // without the lock the listener has to hear an outcome.
    NewsFeed::StartFetchThread(&listener, 0x409, u"", false);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"failed"}));
}

} // namespace
