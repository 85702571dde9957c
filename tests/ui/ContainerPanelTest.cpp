/*
 * Checks a panel that owns a stack of pages and slides them in on a push and out on a pop. Each
 * page writes its moves, hooks and deletion into a shared journal; the tests advance the clock
 * pass by pass and compare journal, rectangles, activity and pixels. An animated slide takes two
 * passes to prepare, then 300 ms of movement, then one more pass to complete. Tests that measure
 * places in mid-slide therefore run two passes first, and the journal is emptied before a step
 * whose entries are checked.
 */
#include "RecordingElement.h"
#include "UiTest.h"

#include "app/TickCounter.h"
#include "ui/ContainerPanel.h"
#include "ui/DirtyRegion.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

constexpr int kWidth = 200;
constexpr int kHeight = 300;
constexpr int kPanelPassMs = 10;

// A page that writes its moves, its panel hooks and its drawing into the
// journal and fills itself with its colour.
class Page : public Screen {
public:
    Page(Journal& journal, std::string name, SkinColor colour)
        : Screen(0), journal_(journal), name_(std::move(name)), colour_(colour)
    {
    }
    // Written from the destructor, so the journal shows when the panel lets a page go. The journal
    // has to outlive the pages for this.
    ~Page() override { journal_.Add(name_ + " deleted"); }

    int draws = 0;
    int passes = 0;
    // Runs in the page's pass, as a press the page acts on would.
    std::function<void()> onPass;

    void Process() override
    {
        ++passes;
        if (onPass)
            onPass();
    }
    void OnMove(int x, int) override { journal_.Add(name_ + " at " + std::to_string(x)); }
    void OnShownOnTop(Screen* below) override { journal_.Add(name_ + " on top over " + NameOf(below)); }
    void OnPageClosing(Screen* above) override { journal_.Add(name_ + " takes " + NameOf(above)); }
    void OnPageClosed(Screen* above) override { journal_.Add(name_ + " saw " + NameOf(above) + " close"); }
    void Draw(Surface& surface, int x, int y) override
    {
        // Counts real renderings: a frame of the slide that copies a snapshot does not come
        // through here.
        ++draws;
        surface.FillRect(x, y, width(), height(), colour_);
    }

private:
    // The cast holds because the tests push nothing but Page objects. The name is read from the
    // page itself, so a page handed to OnPageClosed must still be alive at that moment.
    static std::string NameOf(Screen* page) { return page ? static_cast<Page*>(page)->name_ : "none"; }

    Journal& journal_;
    std::string name_;
    SkinColor colour_;
};

using Box = std::array<LONG, 4>;

// RECT has no comparison of its own, while an array can be compared and printed on a failure. The
// last two numbers are the right and bottom edges, not a size.
Box BoxOf(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// 248 fills the five red bits and 252 the six green bits of a 565 pixel without loss, and the two
// colours share no channel, so a pixel tells which page it came from.
constexpr SkinColor kRed{.red = 248};
constexpr SkinColor kGreen{.green = 252};

class ContainerPanelTest : public DirectDrawUiTest {
protected:
    void SetUp() override
    {
        DirectDrawUiTest::SetUp();
        ForgetElementState();
        AdvanceClock(1000);
        UpdateTicks();
        panel_ = std::make_unique<ContainerPanel>(4);
        panel_->SetRect({0, 0, kWidth, kHeight});
        target_ = MakeSurface(kWidth, kHeight);
    }
    void TearDown() override
    {
        // The panel and its pages go first, while the journal they write to and the DirectDraw
        // fixture are still there.
        panel_.reset();
        target_.reset();
        ForgetElementState();
        DirectDrawUiTest::TearDown();
    }

    // The panel owns the page. The returned pointer is good until a pop of that page completes or
    // the panel is deleted.
    Page* Push(const char* name, SkinColor colour = kRed)
    {
        auto page = std::make_unique<Page>(journal_, name, colour);
        Page* pushed = page.get();
        panel_->PushPage(std::move(page));
        return pushed;
    }
    // Two pages with the slide of the second finished.
    std::pair<Page*, Page*> TwoPages()
    {
        Page* lower = Push("lower", kRed);
        Page* upper = Push("upper", kGreen);
        // At 100 ms a pass this takes six passes: two to prepare, three for the 300 ms and one to
        // complete. Emptying the journal afterwards leaves callers with just the entries of their
        // own steps.
        while (panel_->slide() != ContainerPanel::Slide::None)
            Pass(100);
        journal_.Take();
        return {lower, upper};
    }

    void Pass(uint32_t ms = kPanelPassMs)
    {
        AdvanceClock(ms);
        UpdateTicks();
        panel_->ProcessTree();
    }
    void Paint()
    {
        // With everything asked to be redrawn, a page's draw count tells how the panel drew it,
        // not whether its area happened to be dirty.
        SkinElement::RequestFullRedraw();
        DirtyRegion::BeginPaint();
        panel_->DrawTree(*target_, 0, 0);
    }

    // Declared before the panel and so destroyed after it, since deleted pages still write here.
    Journal journal_;
    std::unique_ptr<ContainerPanel> panel_;
    std::unique_ptr<Surface> target_;
};

TEST_F(ContainerPanelTest, TheFirstPageCoversThePanelWithoutASlideAndCannotBePopped)
{
    Page* page = Push("first");
    EXPECT_EQ(panel_->slide(), ContainerPanel::Slide::None);
    EXPECT_EQ(BoxOf(page->rect()), (Box{0, 0, kWidth, kHeight}));
    EXPECT_EQ(page->parent(), panel_.get());

    // The pass after the call gives a pop the chance to take effect; the only page has to stay on
    // top all the same.
    panel_->PopPage(ContainerPanel::Animation::On);
    Pass();
    EXPECT_EQ(panel_->slide(), ContainerPanel::Slide::None);
    EXPECT_EQ(panel_->pageCount(), 1u);
    EXPECT_EQ(panel_->topPage(), page);
}

TEST_F(ContainerPanelTest, APushSlidesTheNewPageInAlongTheCosineWithTheClockStartingOnTheSecondPass)
{
    Page* lower = Push("lower");
    Page* upper = Push("upper");
    EXPECT_EQ(panel_->slide(), ContainerPanel::Slide::Push);
    EXPECT_EQ(upper->visibility(), Visibility::Hidden);
    EXPECT_FALSE(lower->isActive());

    // The first two passes prepare the pages; however long they take, the
    // slide has not moved yet.
    Pass(500);
    EXPECT_TRUE(lower->isActive() && upper->isActive());
    Pass(500);
    EXPECT_FALSE(lower->isActive() || upper->isActive());
    EXPECT_EQ(lower->rect().left, 0);
    EXPECT_EQ(upper->rect().left, kWidth);

    // The lower page stands at -200 * (1 - cos(pi * t / 300)) / 2. At 100 ms the cosine is 0.5,
    // which gives -50; at 150 ms it is 0, which gives -100; at 300 ms it is -1, which gives -200.
    // The upper page keeps one panel width to its right.
    const struct {
        uint32_t elapsedMs;
        int lowerX;
    } steps[] = {{100, -50}, {150, -100}, {200, -150}, {300, -200}};
    uint32_t elapsed = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.elapsedMs);
        // The steps give times since the start of the slide, while Pass() wants the difference:
        // 100, 50, 50, 100.
        Pass(step.elapsedMs - elapsed);
        elapsed = step.elapsedMs;
        EXPECT_EQ(lower->rect().left, step.lowerX);
        EXPECT_EQ(upper->rect().left, step.lowerX + kWidth);
    }
    EXPECT_TRUE(panel_->isSlideDone());
    journal_.Take();

    // The pages have arrived, but the slide ends on this further pass, which also puts the lower
    // page back to 0, now hidden.
    Pass();
    EXPECT_EQ(panel_->slide(), ContainerPanel::Slide::None);
    EXPECT_THAT(journal_.Take(), ElementsAre("lower at 0", "upper on top over lower"));
    EXPECT_EQ(lower->visibility(), Visibility::Hidden);
    EXPECT_EQ(upper->visibility(), Visibility::Shown);
    EXPECT_TRUE(upper->isActive());
    EXPECT_FALSE(lower->isActive());
    EXPECT_EQ(BoxOf(upper->rect()), (Box{0, 0, kWidth, kHeight}));
}

TEST_F(ContainerPanelTest, APagePushedDuringAPassSitsOutTheRestOfThatPass)
{
    Page* lower = Push("lower");
    Page* upper = nullptr;
    // Runs while the panel is in the middle of its pass. The lower page is active again in the
    // next pass, so without the null check it would push another page.
    lower->onPass = [&] {
        if (upper == nullptr)
            upper = Push("upper");
    };
    Pass();
    ASSERT_NE(upper, nullptr);
    EXPECT_FALSE(upper->isActive());
    EXPECT_EQ(upper->passes, 0) << "the key press that pushed the page would reach it as well";

    Pass();
    EXPECT_EQ(upper->passes, 1);
}

// The pages run the push backwards: lower from -200 to 0, upper from 0 to 200, each 100 from its
// end at half time. The lower page hears of the pop twice, in the call itself and on the
// completing pass, there just before the upper page is deleted.
TEST_F(ContainerPanelTest, APopSlidesTheTopPageOutToTheRightAndDeletesItOnceTheSlideIsOver)
{
    auto [lower, upper] = TwoPages();
    panel_->PopPage(ContainerPanel::Animation::On);
    EXPECT_THAT(journal_.Take(), ElementsAre("lower takes upper"));
    EXPECT_TRUE(upper->isActive());
    EXPECT_FALSE(lower->isActive());

    Pass();
    Pass();
    journal_.Take();
    Pass(150);
    EXPECT_EQ(lower->rect().left, -100);
    EXPECT_EQ(upper->rect().left, 100);
    journal_.Take();
    Pass(150);
    EXPECT_THAT(journal_.Take(), ElementsAre("lower at 0", "upper at 200"));
    EXPECT_EQ(panel_->pageCount(), 2u) << "the popped page stays until the next pass";

    Pass();
    EXPECT_THAT(journal_.Take(), ElementsAre("lower saw upper close", "upper deleted"));
    EXPECT_EQ(panel_->pageCount(), 1u);
    EXPECT_EQ(panel_->topPage(), lower);
    EXPECT_EQ(lower->visibility(), Visibility::Shown);
    EXPECT_TRUE(lower->isActive());
}

// Without animation the preparing passes fall away: the first pass jumps to the end place and the
// second one completes the pop.
TEST_F(ContainerPanelTest, APopWithoutAnimationFinishesOnTheNextTwoPassesWithoutIntermediatePlaces)
{
    TwoPages();
    panel_->PopPage(ContainerPanel::Animation::Off);
    journal_.Take();

    // The page below stood at 0 all along, hidden.
    Pass();
    EXPECT_THAT(journal_.Take(), ElementsAre("upper at 200"));
    EXPECT_TRUE(panel_->isSlideDone());
    Pass();
    EXPECT_THAT(journal_.Take(), ElementsAre("lower saw upper close", "upper deleted"));
    EXPECT_EQ(panel_->slide(), ContainerPanel::Slide::None);
}

TEST_F(ContainerPanelTest, AResizeDuringASlidePutsThePagesAtTheirEndsAndTheNextPassCompletesIt)
{
    const struct {
        const char* name;
        ContainerPanel::Slide slide;
    } cases[] = {{"push", ContainerPanel::Slide::Push}, {"pop", ContainerPanel::Slide::Pop}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel brings back the 200 by 300 size, which the previous case changed.
        panel_ = std::make_unique<ContainerPanel>(4);
        panel_->SetRect({0, 0, kWidth, kHeight});
        Page* lower = nullptr;
        Page* upper = nullptr;
        if (c.slide == ContainerPanel::Slide::Push) {
            lower = Push("lower");
            upper = Push("upper");
        } else {
            std::tie(lower, upper) = TwoPages();
            panel_->PopPage(ContainerPanel::Animation::On);
        }
        Pass();
        Pass();
        Pass(100);
        journal_.Take();

        // The slide is 100 ms in and would have 200 ms to go. The places expected below use the
        // new width of 300, also for the parked page; in both directions the lower page waits at
        // the left until the next pass brings it to 0.
        panel_->Resize(300, 400);
        EXPECT_TRUE(panel_->isSlideDone());
        if (c.slide == ContainerPanel::Slide::Push) {
            EXPECT_EQ(BoxOf(upper->rect()), (Box{0, 0, 300, 400}));
            EXPECT_EQ(BoxOf(lower->rect()), (Box{-300, 0, 0, 400})) << "parked a panel to the left";
        } else {
            EXPECT_EQ(BoxOf(upper->rect()), (Box{300, 0, 600, 400}));
            EXPECT_EQ(BoxOf(lower->rect()), (Box{-300, 0, 0, 400}));
        }
        journal_.Take();

        Pass();
        EXPECT_EQ(panel_->slide(), ContainerPanel::Slide::None);
        if (c.slide == ContainerPanel::Slide::Push) {
            EXPECT_THAT(journal_.Take(), ElementsAre("lower at 0", "upper on top over lower"));
            EXPECT_EQ(panel_->pageCount(), 2u);
        } else {
            EXPECT_THAT(journal_.Take(), ElementsAre("lower at 0", "lower saw upper close", "upper deleted"));
            EXPECT_EQ(panel_->pageCount(), 1u);
            EXPECT_EQ(BoxOf(lower->rect()), (Box{0, 0, 300, 400}));
        }
        // Deletes the pages now, so that their last entries are dropped here and do not turn up in
        // the next case.
        panel_.reset();
        journal_.Take();
    }
}

// Five paints fall within the slide, two while it prepares and three while it moves, yet each page
// may draw itself just once.
TEST_F(ContainerPanelTest, DuringASlideEachPageIsRenderedOnceIntoItsSnapshotAndOnlyCopiedAfterwards)
{
    Page* lower = Push("lower", kRed);
    Page* upper = Push("upper", kGreen);
    Pass();
    Paint();
    Pass();
    Paint();
    for (int i = 0; i < 3; ++i) {
        Pass(50);
        Paint();
    }
    EXPECT_EQ(lower->draws, 1);
    EXPECT_EQ(upper->draws, 1);
    EXPECT_TRUE(panel_->hasSnapshots());

    // 150 ms in: each page covers half the panel.
    EXPECT_EQ(At(*target_, 0, 10), kRed.To565());
    EXPECT_EQ(At(*target_, kWidth / 2 - 1, 10), kRed.To565());
    EXPECT_EQ(At(*target_, kWidth / 2, 10), kGreen.To565());
    EXPECT_EQ(At(*target_, kWidth - 1, kHeight - 1), kGreen.To565());

    // Reaches 300 ms, and the pass after it completes the slide and lets the snapshots go, so the
    // next paint has to render the top page itself.
    Pass(150);
    Pass();
    EXPECT_FALSE(panel_->hasSnapshots());
    Paint();
    EXPECT_EQ(upper->draws, 2) << "the top page draws itself again";
    EXPECT_EQ(lower->draws, 1);
    EXPECT_EQ(At(*target_, 0, 10), kGreen.To565());
}

// The first slide is cut off 100 ms in. If its start time lived on, the 1000 ms of preparing
// passes would already use up the new slide; instead it stands halfway after 150 ms, at -100 and
// 100.
TEST_F(ContainerPanelTest, APanelDeletedDuringItsSlideLeavesTheNextSlideItsWholeTime)
{
    Push("lower");
    Push("upper");
    Pass();
    Pass();
    Pass(100);
    panel_ = std::make_unique<ContainerPanel>(4);
    panel_->SetRect({0, 0, kWidth, kHeight});
    journal_.Take();

    Page* lower = Push("next lower");
    Page* upper = Push("next upper");
    Pass(500);
    Pass(500);
    Pass(150);
    EXPECT_EQ(lower->rect().left, -kWidth / 2);
    EXPECT_EQ(upper->rect().left, kWidth / 2);
}

} // namespace
