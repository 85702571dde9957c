/*
 * Runs NewsFeed's fetches against a local HTTP server, with the feed's host pointed at it and the
 * device's network state set by the test. An interactive fetch runs on the calling thread and
 * reports its outcome whatever it is; a background fetch has its own thread and reports added
 * items alone. A typical test sets an answer or status, fetches, then checks the list, the unread
 * count, the reports and the requests, and may load again to see what was saved. Where a fetch
 * dials, the test also moves the device's clock past the wait before the hang-up. The last tests
 * cover removing a listener.
 */
#include "phone/NewsFeed.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Clock.h"
#include "platform/device/NetworkService.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"
#include "support/ProgramPaths.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A background fetch reports on its own thread while the test reads on another, so the list is
// touched only under the lock.
class RecordingListener : public NewsListener {
public:
    void OnNewsUnchanged() override { Note("unchanged"); }
    void OnNewsAdded() override { Note("added"); }
    void OnNewsFailed() override { Note("failed"); }

    void Forget()
    {
        std::lock_guard guard(mutex_);
        heard_.clear();
    }
    // Returns a copy made under the lock; through a reference the caller could read the list while
    // a fetch adds to it.
    std::vector<std::string> heard() const
    {
        std::lock_guard guard(mutex_);
        return heard_;
    }

private:
    void Note(const char* what)
    {
        std::lock_guard guard(mutex_);
        heard_.push_back(what);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> heard_;
};

class NewsFetchTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        NewsFeed::Items().clear();
        NewsFeed::SetUnread(0);
        // Comes before any fetch and hands over the numbers 6, 10 and 293, which the request
        // carries as os, pid and v.
        NewsFeed::Load(kProgramSettings, 6, 10, 293);
        ASSERT_EQ(network().SetHost(NewsFeed::kHost, platform::ToUtf16(server_.endpoint())), ERROR_SUCCESS);
        // No dialling unless a test asks for it.
        ASSERT_EQ(network().SetDataAvailable(false), ERROR_SUCCESS);
    }

    void TearDown() override
    {
        // Joined before the base class tears down, because a fetch still running uses the device,
        // and the server and listener that are destroyed with the fixture.
        NewsFeed::JoinFetchThreads();
        DeviceTest::TearDown();
    }

    platform::NetworkService& network() { return device().network(); }

    // The fetch has ended and reported when this returns, so a test can check its results on the
    // next line. With a dialled connection it would block in the wait before the hang-up;
    // FetchInteractiveDialling is for that.
    void FetchInteractive(std::u16string_view mail = u"")
    {
        NewsFeed::StartFetchThread(&listener_, 1033, mail, false);
    }

    // The start returns while the fetch may still be running; the join makes the results ready to
    // check, and makes silence mean that no report is still to come.
    void FetchInBackground()
    {
        NewsFeed::StartFetchThread(&listener_, 1033, u"", true);
        NewsFeed::JoinFetchThreads();
    }

    // An interactive fetch beside the test, which moves the clock past the
    // wait before the data connection is hung up.
    void FetchInteractiveDialling()
    {
        // On this thread the fetch would block in its wait with nobody left to move the clock.
        BoundedThread thread([this] { FetchInteractive(); });
        // The clock may move only once the fetch is waiting; time that passed before would not
        // count towards the wait, and the join would find a fetch that does not end.
        ASSERT_TRUE(device().clock().AwaitWaiters(1)) << "the wait before the hang-up";
        AdvanceClock(100);
        thread.Join();
    }

    bool DataUp()
    {
        platform::DataConnectionState state;
        EXPECT_EQ(network().DataState(state), ERROR_SUCCESS);
        return state.up;
    }

    // Slashes keep empty fields visible: an item without a link reads "A/B/".
    static std::vector<std::u16string> Described()
    {
        std::vector<std::u16string> described;
        for (const NewsItem& item : NewsFeed::Items())
            described.push_back(item.title + u"/" + item.text + u"/" + item.link);
        return described;
    }

    TestHttpServer server_;
    RecordingListener listener_;
};

TEST_F(NewsFetchTest, TheRequestCarriesTheQueryAgentAcceptedTypeAndHeader)
{
    FetchInteractive();
    // A bare & would start another parameter and a bare # would end the query, so both are
    // escaped, as are the space and the percent sign. The u with two dots goes out as its two
    // UTF-8 bytes, %C3%BC, while @ stays as it is.
    FetchInteractive(u"a&b #c%\u00fc@x.org");
    FetchInteractive(u"john.doe-1_x~y@mail.example");
    const auto requests = server_.requests();
    // Stops the test here if a request is absent, since the lines below index up to 2.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/news?os=6&pid=10&v=293&l=1033&mail=");
    EXPECT_EQ(requests[0].headers.at("user-agent"), "Quillent News");
    EXPECT_EQ(requests[0].headers.at("accept"), "text/*");
    EXPECT_EQ(requests[0].headers.at("content-type"), "text/*");
    EXPECT_EQ(requests[0].headers.at("pragma"), "no-cache");
    EXPECT_EQ(requests[1].target, "/news?os=6&pid=10&v=293&l=1033&mail=a%26b%20%23c%25%C3%BC@x.org")
        << "an address cannot break the query";
    EXPECT_EQ(requests[2].target, "/news?os=6&pid=10&v=293&l=1033&mail=john.doe-1_x~y@mail.example")
        << "an ordinary address is unchanged";
}

TEST_F(NewsFetchTest, AnswersAddTheirWholeItemsInFrontOfTheStoredOnes)
{
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::u16string> items;
        DWORD unread;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {.name = "one item without a link",
         .answer = "A|B|link",
         .items = {u"A/B/", u"S/s/"},
         .unread = 2,
         .heard = {"added"}},
        {.name = "two items",
         .answer = "T1|x1|http://l1|T2|x2|link",
         .items = {u"T1/x1/http://l1", u"T2/x2/", u"S/s/"},
         .unread = 3,
         .heard = {"added"}},
        {.name = "two fields", .answer = "A|B", .items = {u"S/s/"}, .unread = 1, .heard = {"unchanged"}},
        {.name = "an empty middle field",
         .answer = "A||C",
         .items = {u"S/s/"},
         .unread = 1,
         .heard = {"unchanged"}},
        {.name = "nothing", .answer = "", .items = {u"S/s/"}, .unread = 1, .heard = {"unchanged"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one saved starting state, S with one unread, so the expected count is 1
        // plus the items added.
        NewsFeed::Items() = {NewsItem{.title = u"S", .text = u"s"}};
        NewsFeed::SetUnread(1);
        NewsFeed::Save();
        listener_.Forget();
        server_.SetAnswer(row.answer);
        FetchInteractive();
        EXPECT_EQ(Described(), row.items);
        EXPECT_EQ(NewsFeed::Unread(), row.unread);
        EXPECT_EQ(listener_.heard(), row.heard);
        // Emptying the list first makes the second comparison depend on what the fetch saved.
        NewsFeed::Items().clear();
        NewsFeed::Load(kProgramSettings, 6, 10, 293);
        EXPECT_EQ(Described(), row.items) << "as saved";
        EXPECT_EQ(NewsFeed::Unread(), row.unread);
    }
}

TEST_F(NewsFetchTest, NewsFetchedTenTimesIsHeldAndStoredOnce)
{
    // A comes twice in the answer and the answer is served ten times: of 30 items sent, 2 are new.
    server_.SetAnswer("A|a|link|B|b|http://b|A|a|link");
    for (int fetch = 0; fetch < 10; ++fetch)
        FetchInteractive();
    const std::vector<std::u16string> once = {u"A/a/", u"B/b/http://b"};
    EXPECT_EQ(Described(), once) << "an item the answer repeats counts once too";
    EXPECT_EQ(NewsFeed::Unread(), 2u);
    std::vector<std::string> heard(10, "unchanged");
    heard[0] = "added";
    EXPECT_EQ(listener_.heard(), heard);
    NewsFeed::Items().clear();
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    EXPECT_EQ(Described(), once) << "as stored";

    // A new item among the known ones goes in front of them.
    server_.SetAnswer("A|a|link|C|c|link|B|b|http://b");
    // A and B are known, so C alone is added. It goes to the front although it stands second in
    // the answer, and the unread count goes from 2 to 3.
    FetchInBackground();
    EXPECT_EQ(Described(), (std::vector<std::u16string>{u"C/c/", u"A/a/", u"B/b/http://b"}));
    EXPECT_EQ(NewsFeed::Unread(), 3u);
}

TEST_F(NewsFetchTest, NewItemsPushOutTheOldestPastTheMost)
{
    for (size_t i = 0; i < NewsFeed::kMostItems; ++i)
        NewsFeed::Items().push_back(NewsItem{.title = platform::ToUtf16(std::to_string(i)), .text = u"old"});
    // One below the limit, so that two new items would take the count one above it and it has to
    // be held back.
    NewsFeed::SetUnread(DWORD(NewsFeed::kMostItems) - 1);
    NewsFeed::Save();
    server_.SetAnswer("N1|new|link|N2|new|link");

    FetchInteractive();

    const auto check = [] {
        const auto& items = NewsFeed::Items();
        ASSERT_EQ(items.size(), NewsFeed::kMostItems);
        EXPECT_EQ(items[0].title, u"N1");
        EXPECT_EQ(items[1].title, u"N2");
        EXPECT_EQ(items[2].title, u"0");
        // The old titles ran from 0 to kMostItems - 1 and the two new items pushed out two of
        // them, which leaves kMostItems - 3 at the end.
        EXPECT_EQ(items.back().title, platform::ToUtf16(std::to_string(NewsFeed::kMostItems - 3)));
        EXPECT_EQ(NewsFeed::Unread(), NewsFeed::kMostItems) << "no more unread than items";
    };
    check();
    NewsFeed::Items().clear();
    NewsFeed::Load(kProgramSettings, 6, 10, 293);
    check();
}

TEST_F(NewsFetchTest, AnAnswerOfMoreItemsThanTheMostGivesItsNewestOnce)
{
    NewsFeed::Items() = {NewsItem{.title = u"S", .text = u"s"}};
    NewsFeed::Save();
    std::string answer;
    // The answer lists its newest item first, so T0 up to T(kMostItems - 1) are kept, and the last
    // 20 are left out along with the stored S.
    for (size_t i = 0; i < NewsFeed::kMostItems + 20; ++i)
        answer += (i ? "|T" : "T") + std::to_string(i) + "|x|link";
    server_.SetAnswer(answer);

    FetchInteractive();
    // The same answer again. The 20 items left out are not in the list, so a plain comparison with
    // the list would take them for new and report them at each fetch.
    FetchInteractive();

    const auto& items = NewsFeed::Items();
    ASSERT_EQ(items.size(), NewsFeed::kMostItems);
    EXPECT_EQ(items.front().title, u"T0");
    EXPECT_EQ(items.back().title, platform::ToUtf16("T" + std::to_string(NewsFeed::kMostItems - 1)));
    EXPECT_EQ(NewsFeed::Unread(), NewsFeed::kMostItems);
    EXPECT_EQ(listener_.heard(), (std::vector<std::string>{"added", "unchanged"}))
        << "what the first fetch left out is no news the second time";
}

TEST_F(NewsFetchTest, AnErrorOrARedirectStoresNothingAndKeepsTheStoredItems)
{
    const char* statuses[] = {"404 Not Found", "500 Internal Server Error", "302 Found",
                              "301 Moved Permanently"};
    NewsFeed::Items() = {NewsItem{.title = u"S", .text = u"s"}};
    NewsFeed::SetUnread(1);
    NewsFeed::Save();
    // The body is a well-formed item, so the status alone has to keep it out.
    server_.SetAnswer("Error|page|link");
    for (const char* status : statuses) {
        SCOPED_TRACE(status);
        server_.SetStatus(status);
        listener_.Forget();
        FetchInteractive();
        EXPECT_EQ(listener_.heard(), std::vector<std::string>{"failed"});
        EXPECT_EQ(Described(), std::vector<std::u16string>{u"S/s/"});
        EXPECT_EQ(NewsFeed::Unread(), 1u);
        NewsFeed::Items().clear();
        NewsFeed::Load(kProgramSettings, 6, 10, 293);
        EXPECT_EQ(Described(), std::vector<std::u16string>{u"S/s/"}) << "as stored";
    }
    // The same body under a success is stored, which shows that the failures above were not due to
    // its content.
    server_.SetStatus("200 OK");
    FetchInteractive();
    EXPECT_EQ(Described(), (std::vector<std::u16string>{u"Error/page/", u"S/s/"})) << "a success is taken";
}

TEST_F(NewsFetchTest, TheProgramsEndDoesNotWaitForAServerThatNeverAnswers)
{
    NewsFeed::Items() = {NewsItem{.title = u"S", .text = u"s"}};
    server_.NeverAnswer();
    NewsFeed::StartFetchThread(&listener_, 1033, u"", true);
    // Makes sure the fetch is in the middle of its request when the lock is deleted; otherwise the
    // end could come before the fetch had reached the server.
    ASSERT_TRUE(AwaitCondition([this] { return server_.requestCount() == 1; })) << "the request is sent";

    // The server stays silent throughout, so the join can succeed only if DeleteLock does not
    // depend on an answer.
    BoundedThread end([] { NewsFeed::DeleteLock(); });
    end.Join();

    EXPECT_EQ(Described(), std::vector<std::u16string>{u"S/s/"});
    EXPECT_TRUE(listener_.heard().empty()) << "a background failure is silent";
    // An interactive fetch would report any outcome, so a failure with the request count still at
    // 1 shows that it was turned away before it reached the server.
    NewsFeed::StartFetchThread(&listener_, 1033, u"", false);
    EXPECT_EQ(listener_.heard(), std::vector<std::string>{"failed"}) << "no fetch starts after the end";
    EXPECT_EQ(server_.requestCount(), 1u);
}

TEST_F(NewsFetchTest, ACharacterAcrossTheBlockBoundaryArrivesWhole)
{
    // "T|", 2046 two-byte characters and "x" fill 4095 bytes; the euro sign's
    // three bytes start at the last byte of the first block.
    std::string text;
    for (int i = 0; i < 2046; ++i)
        text += "\xC3\xA9";
    text += "x\xE2\x82\xAC";
    server_.SetAnswer("T|" + text + "|link");
    FetchInteractive();
    ASSERT_EQ(NewsFeed::Items().size(), 1u);
    // The expected text is converted from the same bytes in one piece, so a euro sign decoded in
    // two halves would not match.
    EXPECT_EQ(NewsFeed::Items()[0].text, platform::ToUtf16(text));
}

TEST_F(NewsFetchTest, AnAnswerCutByTheCapStoresNoCutItem)
{
    // The answer is 9013 bytes long and the cap falls among the e's. What is left of them still
    // looks like a complete third field, so counting fields is not enough to tell that the item of
    // C and D was cut.
    server_.SetAnswer("A|B|link|C|D|" + std::string(9000, 'e'));
    FetchInteractive();
    EXPECT_EQ(Described(), std::vector<std::u16string>{u"A/B/"});
    EXPECT_EQ(NewsFeed::Unread(), 1u);
}

TEST_F(NewsFetchTest, ABackgroundFetchNeverDialsAndTellsOnlyOfAddedItems)
{
    // A data connection could be dialled but none is up, so a missing request means that the fetch
    // chose not to dial.
    ASSERT_EQ(network().SetDataAvailable(true), ERROR_SUCCESS);
    ASSERT_EQ(network().SetOnline(false), ERROR_SUCCESS);
    server_.SetAnswer("A|B|link");
    FetchInBackground();
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_FALSE(DataUp()) << "not dialled";
    EXPECT_TRUE(listener_.heard().empty()) << "a failure is silent";

    ASSERT_EQ(network().SetOnline(true), ERROR_SUCCESS);
    // Now the request goes out, but two fields make no item, so the list stays unchanged and the
    // listener hears nothing.
    server_.SetAnswer("A|B");
    FetchInBackground();
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_TRUE(listener_.heard().empty()) << "so is an unchanged list";
    server_.SetAnswer("A|B|link");
    FetchInBackground();
    EXPECT_EQ(listener_.heard(), std::vector<std::string>{"added"});
}

TEST_F(NewsFetchTest, AnInteractiveFetchDialsTheDataConnectionAndHangsItUpOnEveryPath)
{
    ASSERT_EQ(network().SetDataAvailable(true), ERROR_SUCCESS);
    ASSERT_EQ(network().SetOnline(false), ERROR_SUCCESS);
    server_.SetAnswer("A|B|link");
    FetchInteractiveDialling();
    EXPECT_EQ(server_.requestCount(), 1u) << "over the data connection";
    EXPECT_FALSE(DataUp()) << "hung up after the answer";
    EXPECT_EQ(Described(), std::vector<std::u16string>{u"A/B/"});

    // Makes the request fail while dialling still works, to cover the hang-up on the failing path
    // as well.
    ASSERT_EQ(network().SetHost(NewsFeed::kHost, u""), ERROR_SUCCESS);
    FetchInteractiveDialling();
    EXPECT_FALSE(DataUp()) << "hung up after the request failed";
    EXPECT_EQ(listener_.heard(), (std::vector<std::string>{"added", "failed"}));
}

TEST_F(NewsFetchTest, ASecondFetchWaitsForTheFirst)
{
    ASSERT_EQ(network().SetDataAvailable(true), ERROR_SUCCESS);
    ASSERT_EQ(network().SetOnline(false), ERROR_SUCCESS);
    server_.SetAnswer("A|B|link");
    // Runs on its own thread because it will block in the wait before the hang-up until the clock
    // is moved below.
    BoundedThread first([this] { FetchInteractive(); });
    ASSERT_TRUE(device().clock().AwaitWaiters(1)) << "the first waits to hang up, holding the news lock";
    // Were it not held up, the second would find the connection still up.
    NewsFeed::StartFetchThread(&listener_, 1033, u"", true);
    AdvanceClock(100);
    first.Join();
    NewsFeed::JoinFetchThreads();
    // A background fetch does not dial. Had the second run during the wait, it would have used the
    // open connection and made the count 2; after the hang-up it finds none and sends nothing.
    EXPECT_EQ(server_.requestCount(), 1u) << "the second ran after the hang-up";
    EXPECT_EQ(Described(), std::vector<std::u16string>{u"A/B/"});
}

} // namespace

TEST_F(NewsFetchTest, AListenerThatStoppedListeningHearsNoLaterFetchAndAnotherKeepsListening)
{
    server_.SetAnswer("A|B|link");
    FetchInteractive();
    ASSERT_EQ(listener_.heard(), std::vector<std::string>{"added"});
    NewsFeed::StopListening(&listener_);
    server_.SetAnswer("C|D|link");
    // A fetch that the listener's own call did not start, such as the
    // frame's background fetch waiting for the news lock.
    BoundedThread([] { NewsFeed::FetchAndNotify(false); }).Join();
    // Shows that the fetch did run and store its item, so the silence checked next comes from the
    // stop and not from a fetch that failed.
    ASSERT_EQ(NewsFeed::Items().front().title, u"C");
    EXPECT_EQ(listener_.heard(), std::vector<std::string>{"added"}) << "a page that closed is told nothing";

    RecordingListener other;
    NewsFeed::StartFetchThread(&other, 1033, u"", false);
    // The listener stopped here is no longer the one being told, so the call must leave `other` in
    // place. Its first fetch met C again and reported unchanged; the next one brings E and has to
    // reach it too.
    NewsFeed::StopListening(&listener_);
    server_.SetAnswer("E|F|link");
    NewsFeed::StartFetchThread(&other, 1033, u"", true);
    NewsFeed::JoinFetchThreads();
    EXPECT_EQ(other.heard(), (std::vector<std::string>{"unchanged", "added"}));
}

TEST_F(NewsFetchTest, StoppingWaitsForAReportOnItsWay)
{
    // Told on the fetch's thread, it holds the report until released.
    class SlowListener : public NewsListener {
    public:
        void OnNewsUnchanged() override {}
        void OnNewsFailed() override {}
        void OnNewsAdded() override
        {
            inside = true;
            // Keeps the report open on the fetch's thread, so that the stop can be called while it
            // is under way.
            AwaitCondition([this] { return release.load(); });
            inside = false;
        }
        // Atomic, because the fetch's thread and the test's threads read and write these flags
        // without a lock.
        std::atomic<bool> inside = false;
        std::atomic<bool> release = false;
    } slow;
    server_.SetAnswer("A|B|link");
    NewsFeed::StartFetchThread(&slow, 1033, u"", true);
    ASSERT_TRUE(AwaitCondition([&] { return slow.inside.load(); }));
    // Whenever the stop returns, the report has ended.
    std::atomic<bool> insideWhenStopped = true;
    // On a thread of its own, because the stop waits for the report and the report waits for
    // `release`, which is set below; calling it from here would leave nobody to set it.
    BoundedThread stopper([&] {
        NewsFeed::StopListening(&slow);
        insideWhenStopped = slow.inside.load();
    });
    slow.release = true;
    // The join also makes `insideWhenStopped` final: it starts as true, so the check passes only
    // if the stopper stored false after the stop returned.
    stopper.Join();
    EXPECT_FALSE(insideWhenStopped);
    // The fetch's thread must be done before `slow`, a local object, goes out of scope.
    NewsFeed::JoinFetchThreads();
}
