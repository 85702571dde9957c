/*
 * Exercises the incoming-call slider on its own in its three designs, and the SlideTrack that
 * moves its knob. Make builds and lays out one slider under root_; Press, Move and Lift feed
 * pointer input and run passes, Slide joins them into a stroke, and Settle runs the time a glide
 * needs. Results are read from the shown position, the track's ends and the words gathered in
 * reports_. Tests that loop over designs take the slider out of root_ before the next case.
 */
#include "screens/phone/incoming/IncomingCallTest.h"

#include "screens/common/SlideTrack.h"
#include "screens/phone/incoming/SlideListener.h"

#include <string>
#include <vector>

namespace {

using Design = IncomingCallSlider::Design;

// Keeps the reports as words in the order they came, so one comparison shows which came, how often
// and in what order.
class Reports : public SlideListener {
public:
    void OnSlideAnswer() override { said.push_back("answer"); }
    void OnSlideReject() override { said.push_back("reject"); }
    void OnSlideUnlock() override { said.push_back("unlock"); }

    std::vector<std::string> said;
};

// The slider alone, with images of chosen sizes: a track narrower than the
// screen, so that its ends differ from the screen's, and pieces half the
// screen wide.
class IncomingCallSliderTest : public IncomingCallTest {
protected:
    // Against the 240 pixel screen the track leaves a margin of 20 at both sides, and two thirds
    // of a piece are 80, which puts the ends of the pieces' travel 160 from rest.
    static constexpr int kTrackWidth = 200;
    static constexpr int kKnobWidth = 40;
    static constexpr int kTallKnobHeight = 50;
    static constexpr int kPieceWidth = 120;
    static constexpr int kRisingHeight = 150;
    static constexpr int kTop = 100;

    void SetUp() override
    {
        IncomingCallTest::SetUp();
        LoadIncomingSkin({}, {{SkinImageId::IncomingSliderTrack, {kTrackWidth, kTrackHeight}},
                              {SkinImageId::IncomingSliderKnob, {kKnobWidth, kKnobHeight}},
                              {SkinImageId::IncomingSliderTallKnob, {kWidth, kTallKnobHeight}},
                              {SkinImageId::IncomingSliderStartPiece, {kPieceWidth, kPieceHeight}},
                              {SkinImageId::IncomingSliderEndPiece, {kPieceWidth, kPieceHeight}}});
    }

    void TearDown() override
    {
        slider_ = nullptr;
        IncomingCallTest::TearDown();
    }

    // Each design as the view sets it up, its top at kTop.
    IncomingCallSlider& Make(Design design)
    {
        auto made = std::make_unique<IncomingCallSlider>(reports_);
        IncomingCallSlider::Images images;
        int height = 0;
        switch (design) {
        case Design::Sideways:
            images = {.knob = SkinImageId::IncomingSliderKnob,
                      .startOverlay = SkinImageId::IncomingSliderStartMark,
                      .endOverlay = SkinImageId::IncomingSliderEndMark,
                      .track = SkinImageId::IncomingSliderTrack};
            height = kTrackHeight;
            break;
        case Design::Rising:
            images.knob = SkinImageId::IncomingSliderTallKnob;
            height = kRisingHeight;
            break;
        case Design::Pieces:
            images = {.startOverlay = SkinImageId::IncomingSliderStartPiece,
                      .endOverlay = SkinImageId::IncomingSliderEndPiece};
            height = kPieceHeight;
            break;
        }
        // Design, parent and rectangle come before Setup, which works out the ends from the
        // slider's size and images; the test without room to slide calls Setup again after
        // changing the rectangle.
        made->Configure(design, images);
        slider_ = root_->AddChild(std::move(made));
        slider_->SetRect({0, kTop, kWidth, kTop + height});
        slider_->Setup();
        return *slider_;
    }

    void Press(int x, int y)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = x, .y = y});
        Pass();
    }
    // Passes until the knob stands still.
    void Move(int x, int y)
    {
        InputQueue::Instance().SetCurrentPoint(x, y);
        for (int pass = 0; pass < 20; ++pass)
            Pass();
    }
    void Lift(int x, int y)
    {
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = x, .y = y});
        Pass();
    }
    // A press at (x, y) drawn (dx, dy) along the slider's axis in moves it
    // takes, then let go unless told to hold.
    struct Stroke {
        int x;
        int y;
        int dx;
        int dy;
    };
    // Ten moves keep a step well under the quarter of the screen (60 pixels) that the slider
    // refuses to follow: the longest stroke here, 240, makes steps of 24. Multiplying before
    // dividing lands the last step exactly on the target. With lift false the finger stays down,
    // and the test has to call Lift itself.
    void Slide(const Stroke& stroke, bool lift = true)
    {
        Press(stroke.x, stroke.y);
        const int steps = 10;
        for (int step = 1; step <= steps; ++step)
            Move(stroke.x + stroke.dx * step / steps, stroke.y + stroke.dy * step / steps);
        if (lift)
            Lift(stroke.x + stroke.dx, stroke.y + stroke.dy);
    }
    // 400 ms in steps of 20, well over the 150 ms a glide takes.
    void Settle()
    {
        for (int pass = 0; pass < 20; ++pass)
            Pass(20);
    }

    Reports reports_;
    IncomingCallSlider* slider_ = nullptr;
};

TEST_F(IncomingCallSliderTest, SetupPlacesTheEndsTheRestAndTheSnapDistanceOfEachDesign)
{
    struct Case {
        const char* name;
        Design design;
        SlideTrack::Ends expected;
    };
    // With the sizes above, sideways gives start 40, far 201, rest 120 and snap 10 in screen x;
    // rising gives 25, 125, 125 and 25 from the slider's top; pieces give -160, 160, 0 and 30 as
    // offsets from rest.
    const int margin = (kWidth - kTrackWidth) / 2;
    const Case cases[] = {
        {"sideways: the knob's centre at the track's ends",
         Design::Sideways,
         {.start = margin + kKnobWidth / 2,
          .far = kWidth - kKnobWidth / 2 - margin + 1,
          .rest = kWidth / 2,
          .snap = kKnobWidth / 4}},
        {"rising: from the top to the bottom, resting at the bottom",
         Design::Rising,
         {.start = kTallKnobHeight / 2,
          .far = kRisingHeight - kTallKnobHeight / 2,
          .rest = kRisingHeight - kTallKnobHeight / 2,
          .snap = kTallKnobHeight / 2}},
        {"pieces: offsets from the edges, both ways",
         Design::Pieces,
         {.start = 2 * kPieceWidth / 3 - kWidth,
          .far = kWidth - 2 * kPieceWidth / 3,
          .rest = 0,
          .snap = kPieceWidth / 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IncomingCallSlider& slider = Make(c.design);
        const SlideTrack::Ends& ends = slider.track().ends();
        EXPECT_EQ(ends.start, c.expected.start);
        EXPECT_EQ(ends.far, c.expected.far);
        EXPECT_EQ(ends.rest, c.expected.rest);
        EXPECT_EQ(ends.snap, c.expected.snap);
        EXPECT_EQ(slider.shownPosition(), c.expected.rest);
        root_->RemoveChild(slider_);
    }
}

TEST_F(IncomingCallSliderTest, ALetGoAwayFromBothEndsGlidesBackIn150MsAndReportsNothing)
{
    IncomingCallSlider& slider = Make(Design::Sideways);
    const int rest = kWidth / 2;
    const int y = kTop + kTrackHeight / 2;
    // The knob is let go near 80, about 40 from the start at 40 and further still from the far
    // end, so the snap distance of 10 catches it at neither.
    Slide({rest, y, -40, 0});
    const int from = slider.shownPosition();
    EXPECT_LT(from, rest - 30) << "the knob followed the finger";
    Pass(75);
    EXPECT_GT(slider.shownPosition(), from);
    EXPECT_LT(slider.shownPosition(), rest) << "half way";
    // 75 and 74 make 149 ms, one short of the glide's end, so the next millisecond must bring the
    // knob home.
    Pass(74);
    EXPECT_NE(slider.shownPosition(), rest);
    Pass(1);
    EXPECT_EQ(slider.shownPosition(), rest) << "back after 150 ms";
    Settle();
    EXPECT_TRUE(reports_.said.empty());
    EXPECT_TRUE(slider.isActive());
}

TEST_F(IncomingCallSliderTest, ALetGoNearAnEndSettlesThereAndReportsOnce)
{
    struct Case {
        const char* name;
        Design design;
        Stroke stroke;
        // What the slider said, and where the knob ends.
        std::vector<std::string> said;
        // The same word sits at opposite ends by design: sideways answers at the start, on the
        // left, while the answer piece is drawn from the left edge to the far end.
        bool atStart;
    };
    const int middle = kWidth / 2;
    const int track = kTop + kTrackHeight / 2;
    const int knobStart = (kWidth - kTrackWidth) / 2 + kKnobWidth / 2;
    const int knobFar = kWidth - kKnobWidth / 2 - (kWidth - kTrackWidth) / 2 + 1;
    const int bottom = kTop + kRisingHeight - kTallKnobHeight / 2;
    const int pieces = kTop + kPieceHeight / 2;
    const int pieceFar = kWidth - 2 * kPieceWidth / 3;
    // Strokes stop inside the snap distance. Sideways to the left: 40 - 120 + 10 = -70, so the
    // knob is let go at 50, exactly 10 from its end at 40. Rising: -80 from 125 gives 45, 20 from
    // the top end at 25 where 25 is allowed. Pieces: 140 of 160, 20 short with 30 allowed. The
    // rising stroke of -20 stays within 25 of the bottom, which is the rest and reports nothing.
    const Case cases[] = {
        {"sideways, just short of the answer end",
         Design::Sideways,
         {middle, track, knobStart - middle + kKnobWidth / 4, 0},
         {"answer"},
         true},
        {"sideways, just short of the reject end",
         Design::Sideways,
         {middle, track, knobFar - middle - kKnobWidth / 4, 0},
         {"reject"},
         false},
        {"rising, near the top",
         Design::Rising,
         {middle, bottom, 0, -(kRisingHeight - kTallKnobHeight - 20)},
         {"unlock"},
         true},
        {"rising, back near the bottom: nothing", Design::Rising, {middle, bottom, 0, -20}, {}, false},
        {"the answer piece let go short of its end",
         Design::Pieces,
         {10, pieces, pieceFar - 20, 0},
         {"answer"},
         false},
        {"the reject piece let go short of its end",
         Design::Pieces,
         {kWidth - 10, pieces, -(pieceFar - 20), 0},
         {"reject"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.said.clear();
        IncomingCallSlider& slider = Make(c.design);
        Slide(c.stroke);
        EXPECT_TRUE(reports_.said.empty()) << "not before the knob gets there";
        Settle();
        const SlideTrack::Ends& ends = slider.track().ends();
        EXPECT_EQ(slider.shownPosition(), c.atStart ? ends.start : ends.far);
        EXPECT_EQ(reports_.said, c.said);
        EXPECT_EQ(slider.isActive(), c.said.empty()) << "a report makes the slider inactive";
        EXPECT_FALSE(slider.track().arrived() && c.said.empty()) << "the arrival at the bottom is forgotten";
        root_->RemoveChild(slider_);
    }
}

TEST_F(IncomingCallSliderTest, APieceDraggedAllTheWayReportsBeforeItIsLetGo)
{
    IncomingCallSlider& slider = Make(Design::Pieces);
    const int y = kTop + kPieceHeight / 2;
    // The stroke is 240 long and the travel ends at 160, so the piece is stopped at its end while
    // the finger is still down, and the report comes then. The lift afterwards must not add a
    // second one.
    Slide({kWidth - 10, y, -kWidth, 0}, false);
    EXPECT_EQ(slider.shownPosition(), slider.startEnd()) << "held at its end";
    EXPECT_EQ(reports_.said, std::vector<std::string>{"reject"});
    EXPECT_FALSE(slider.isActive());
    Lift(0, y);
    Settle();
    EXPECT_EQ(reports_.said.size(), 1u);
}

TEST_F(IncomingCallSliderTest, PiecesWithNoRoomToSlideAnswerNothingByThemselves)
{
    IncomingCallSlider& slider = Make(Design::Pieces);
    // As wide as two thirds of a piece: both ends are the rest.
    slider.SetRect({0, kTop, 2 * kPieceWidth / 3, kTop + kPieceHeight});
    // Start and far are now both 80 - 80 = 0, like the rest: a piece that stands at its end
    // without having been dragged must not count as an arrival.
    slider.Setup();
    Settle();
    EXPECT_TRUE(reports_.said.empty());
    EXPECT_TRUE(slider.isActive());
}

TEST_F(IncomingCallSliderTest, AJumpOfAQuarterScreenBetweenPassesIsNotFollowed)
{
    IncomingCallSlider& slider = Make(Design::Sideways);
    const int rest = kWidth / 2;
    const int y = kTop + kTrackHeight / 2;
    Press(rest, y);
    // 60 pixels in one move is refused. The next point, 50, is 10 from the refused one but 70 from
    // the press at 120, so it is refused as well; 90 is 30 from the press and is followed.
    Move(rest - kWidth / 4, y);
    EXPECT_EQ(slider.shownPosition(), rest) << "a quarter of the screen at once";
    Move(rest - kWidth / 4 - 10, y);
    EXPECT_EQ(slider.shownPosition(), rest) << "still measured from the last move taken";
    Move(rest - 30, y);
    EXPECT_EQ(slider.shownPosition(), rest - 30) << "a move that is short enough";
}

TEST_F(IncomingCallSliderTest, OnlyAPressOnTheKnobOrAPieceGrabs)
{
    struct Case {
        const char* name;
        Design design;
        int x;
        int y;
        bool grabs;
    };
    const int track = kTop + kTrackHeight / 2;
    const int pieces = kTop + kPieceHeight / 2;
    const int bottom = kTop + kRisingHeight - kTallKnobHeight / 2;
    // The pairs stand on either side of a limit: x 140 and 141 for the knob's half width of 20
    // around 120; y 175 and 174 for a knob height of 50 above its centre at 225; x 59 and 60 for a
    // strip half a piece wide. The last y, 130, is the first row below the slider.
    const Case cases[] = {
        {"sideways, on the knob's edge", Design::Sideways, kWidth / 2 + kKnobWidth / 2, track, true},
        {"sideways, beside the knob", Design::Sideways, kWidth / 2 + kKnobWidth / 2 + 1, track, false},
        {"rising, a knob's height above it", Design::Rising, 5, bottom - kTallKnobHeight, true},
        {"rising, higher", Design::Rising, 5, bottom - kTallKnobHeight - 1, false},
        {"pieces, the left strip", Design::Pieces, kPieceWidth / 2 - 1, pieces, true},
        {"pieces, between the strips", Design::Pieces, kPieceWidth / 2, pieces, false},
        {"pieces, the right strip", Design::Pieces, kWidth - kPieceWidth / 2, pieces, true},
        {"pieces, below the slider", Design::Pieces, 5, kTop + kPieceHeight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IncomingCallSlider& slider = Make(c.design);
        Press(c.x, c.y);
        EXPECT_EQ(slider.track().dragging(), c.grabs);
        Lift(c.x, c.y);
        Settle();
        root_->RemoveChild(slider_);
    }
}

TEST_F(IncomingCallSliderTest, EachDesignDrawsItsKnobWhereItIsShown)
{
    struct Case {
        const char* name;
        Design design;
        Stroke stroke;
        // A pixel of the moved knob, and one it left.
        POINT knob;
        POINT left;
        int image;
    };
    const int middle = kWidth / 2;
    const int track = kTop + kTrackHeight / 2;
    const int bottom = kTop + kRisingHeight - kTallKnobHeight / 2;
    const int pieces = kTop + kPieceHeight / 2;
    const Case cases[] = {
        {"sideways",
         Design::Sideways,
         {middle, track, -40, 0},
         {middle - 40, track},
         {middle + 15, track},
         SkinImageId::IncomingSliderKnob},
        {"rising",
         Design::Rising,
         {middle, bottom, 0, -60},
         {middle, bottom - 60},
         {middle, bottom + 15},
         SkinImageId::IncomingSliderTallKnob},
        {"pieces: the trail spreads behind the answer handle",
         Design::Pieces,
         {10, pieces, 60, 0},
         {30, pieces},
         {kWidth - 1, pieces},
         SkinImageId::IncomingSliderStartPiece},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.design);
        // The finger stays down so that the paint shows the knob where it was drawn to; letting go
        // would start a glide.
        Slide(c.stroke, false);
        Paint();
        const uint16_t knob = TestSkinPixel565(uint32_t(c.image));
        EXPECT_EQ(At(c.knob.x, c.knob.y), knob);
        EXPECT_NE(At(c.left.x, c.left.y), knob);
        Lift(c.stroke.x + c.stroke.dx, c.stroke.y + c.stroke.dy);
        Settle();
        root_->RemoveChild(slider_);
    }
}

// The knob closes 70% of its way to the finger each millisecond: how often
// the passes come changes only how often it is drawn.
TEST(SlideTrackTest, TheKnobFollowsTheFingerByTheClockWhateverThePaceOfThePasses)
{
    const SlideTrack::Ends ends{.start = 0, .far = 400, .rest = 0, .snap = 20};
    SlideTrack reference;
    reference.Setup(ends);
    reference.Press(true);
    reference.DragTo(300, 0, 400);
    int expected[31] = {};
    for (uint32_t ms = 1; ms <= 30; ++ms) {
        reference.Step(1000 + ms);
        expected[ms] = reference.shown();
    }
    // 70% of 300 is 210; of the 90 left, 63 go in the second millisecond, and so on until the knob
    // stands on 300.
    EXPECT_EQ(expected[1], 210);
    EXPECT_EQ(expected[30], 300);
    for (const uint32_t paceMs : {1u, 10u, 15u}) {
        SCOPED_TRACE(paceMs);
        SlideTrack track;
        track.Setup(ends);
        // A step long before the press: the 101 ms up to the first step of the drag must not be
        // counted as following, or the knob would already stand on 300 and not on 210.
        track.Step(900);
        track.Press(true);
        track.DragTo(300, 0, 400);
        // Paces of 10 and 15 look at milliseconds 1, 11, 21 and 1, 16; the positions must equal
        // those of the reference, which stepped one millisecond at a time.
        for (uint32_t ms = 1; ms <= 30; ms += paceMs) {
            track.Step(1000 + ms);
            EXPECT_EQ(track.shown(), expected[ms]) << ms << " ms";
        }
    }
}

} // namespace
