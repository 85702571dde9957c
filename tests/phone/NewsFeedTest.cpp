#include "support/DeviceTest.h"

#include "phone/NewsFeed.h"
#include "platform/base/errors.h"
#include "platform/registry/registry.h"

#include <string>
#include <vector>

namespace {

constexpr WCHAR kProgram[] = u"Software\\Quillent\\Tolvar 3";
constexpr WCHAR kNews[] = u"Software\\Quillent\\Tolvar 3\\News";

class NewsFeedTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        NewsFeed::Items().clear();
        NewsFeed::SetUnread(0);
    }

    static HKEY Create(LPCWSTR path)
    {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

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
        std::u16string text = u"<missing>";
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
        DWORD value = 0xdeadbeef;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kNews, 0, 0, &key) == ERROR_SUCCESS) {
            DWORD size = sizeof value;
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
            RegCloseKey(key);
        }
        return value;
    }

    static std::vector<std::u16string> Titles()
    {
        std::vector<std::u16string> titles;
        for (const NewsItem& item : NewsFeed::Items())
            titles.push_back(item.title);
        return titles;
    }
};

class RecordingListener : public NewsListener {
public:
    void OnNewsUnchanged() override { heard.push_back("unchanged"); }
    void OnNewsAdded() override { heard.push_back("added"); }
    void OnNewsFailed() override { heard.push_back("failed"); }
    std::vector<std::string> heard;
};

TEST_F(NewsFeedTest, StoredItemsLoadInOrderWithTheirFieldsAndUnreadCount)
{
    StoreText(u"00", u"Newest|First text|https://quillent.example/a");
    StoreText(u"01", u"Older|Second text|");
    StoreText(u"02", u"Oldest|A|B|C|D");
    StoreNumber(u"UnreadNews", 2);

    NewsFeed::Load(kProgram, 6, 10, 293);

    const auto& items = NewsFeed::Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, u"Newest");
    EXPECT_EQ(items[0].text, u"First text");
    EXPECT_EQ(items[0].link, u"https://quillent.example/a");
    EXPECT_EQ(items[1].title, u"Older");
    EXPECT_EQ(items[1].text, u"Second text");
    EXPECT_EQ(items[1].link, u"") << "a missing field stays empty";
    EXPECT_EQ(items[2].text, u"A") << "a text with separators splits; fields past the third are dropped";
    EXPECT_EQ(items[2].link, u"B");
    EXPECT_EQ(NewsFeed::Unread(), 2u);
}

TEST_F(NewsFeedTest, AnItemLongerThan1023CharactersAndTheItemsAfterItLoad)
{
    const std::u16string longText(5000, u'x');
    StoreText(u"00", u"First|short|");
    StoreText(u"01", u"Long|" + longText + u"|");
    StoreText(u"02", u"After|short|");

    NewsFeed::Load(kProgram, 6, 10, 293);

    ASSERT_EQ(Titles(), (std::vector<std::u16string>{u"First", u"Long", u"After"}));
    EXPECT_TRUE(NewsFeed::Items()[1].text == longText) << "the long text reads whole";
}

TEST_F(NewsFeedTest, AValueThatIsNotTextIsSkippedAndTheItemsAfterItLoad)
{
    StoreText(u"00", u"First|a|");
    StoreNumber(u"01", 7);
    StoreText(u"02", u"Third|c|");

    NewsFeed::Load(kProgram, 6, 10, 293);

    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"First", u"Third"}));
}

TEST_F(NewsFeedTest, LoadingStopsAtTheFirstMissingIndex)
{
    StoreText(u"00", u"First|a|");
    StoreText(u"02", u"Beyond the gap|c|");

    NewsFeed::Load(kProgram, 6, 10, 293);

    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"First"}));
    EXPECT_EQ(NewsFeed::Unread(), 0u) << "a missing unread count leaves it as it was";
}

TEST_F(NewsFeedTest, SaveWritesTheItemsBackInOrderAndDropsWhatWasStoredBeyondThem)
{
    const std::u16string longText(3000, u'y');
    StoreText(u"00", u"A|one|");
    StoreText(u"01", u"B|" + longText + u"|https://quillent.example/b");
    StoreText(u"05", u"Stale|left behind by an older list|");
    NewsFeed::Load(kProgram, 6, 10, 293);
    NewsFeed::Items().insert(NewsFeed::Items().begin(), NewsItem{u"New", u"fresh", u""});
    NewsFeed::SetUnread(1);

    NewsFeed::Save();

    EXPECT_EQ(StoredText(u"00"), u"New|fresh|");
    EXPECT_EQ(StoredText(u"01"), u"A|one|");
    EXPECT_TRUE(StoredText(u"02") == u"B|" + longText + u"|https://quillent.example/b");
    EXPECT_EQ(StoredText(u"03"), u"<missing>");
    EXPECT_EQ(StoredText(u"05"), u"<missing>");
    EXPECT_EQ(StoredNumber(u"UnreadNews"), 1u);
}

TEST_F(NewsFeedTest, IndexesPast99GetMoreDigitsAndLoadBack)
{
    NewsFeed::Load(kProgram, 6, 10, 293);
    for (int i = 0; i < 101; ++i)
        NewsFeed::Items().push_back(NewsItem{u"T" + std::u16string(1, char16_t(u'0' + i % 10)), u"x", u""});

    NewsFeed::Save();

    EXPECT_EQ(StoredText(u"09"), u"T9|x|");
    EXPECT_EQ(StoredText(u"100"), u"T0|x|");
    NewsFeed::Load(kProgram, 6, 10, 293);
    EXPECT_EQ(NewsFeed::Items().size(), 101u) << "loading again replaces the items held";
}

TEST_F(NewsFeedTest, WithoutADataConnectionAnInteractiveFetchFailsAndABackgroundOneTellsNobody)
{
    NewsFeed::Load(kProgram, 6, 10, 293);
    RecordingListener listener;

    NewsFeed::StartFetchThread(&listener, 0x409, u"", true);
    EXPECT_TRUE(listener.heard.empty());

    NewsFeed::StartFetchThread(&listener, 0x409, u"", false);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(NewsFeed::Items().empty());
}

TEST_F(NewsFeedTest, DeletingTheLockTwiceOrBeforeLoadIsHarmless)
{
    NewsFeed::DeleteLock();
    NewsFeed::Load(kProgram, 6, 10, 293);
    NewsFeed::DeleteLock();
    NewsFeed::DeleteLock();
    RecordingListener listener;
    NewsFeed::StartFetchThread(&listener, 0x409, u"", false);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"failed"}));
}

} // namespace
