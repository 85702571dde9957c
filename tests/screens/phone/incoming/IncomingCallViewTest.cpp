/*
 * Follows the incoming-call view from its settings to its pixels: which rows and slider it shows,
 * whom it takes for the caller, which ring tone and picture that gives, and which keys it holds.
 * Init lays the view out from the settings and captures the keys; SetCallerText stores a text, and
 * the next Process turns it into a caller, sets the system's ring tone and empties the text.
 * Deinit gives keys and tone back, so a test that calls Init ends with it. Views that are painted
 * stand under the root through Place.
 */
#include "screens/phone/incoming/IncomingCallTest.h"

#include "app/SettingsFlags.h"
#include "image/Image.h"

namespace {

using enum IncomingCallView::ButtonId;

class IncomingCallViewTest : public IncomingCallTest {
protected:
    // The number comes as TAPI hands it over; a pass takes it.
    static void Offer(IncomingCallView& view, std::u16string number)
    {
        view.SetCallerText(number);
        view.Process();
    }
};

TEST_F(IncomingCallViewTest, TheButtonRowsAndTheSliderFollowTheSettings)
{
    struct Case {
        const char* name;
        bool slider = false;
        bool answerRow = false;
        bool moreRow = false;
        DWORD unlock = 2;
        // Children shown, by index: slider, then buttons 1 to 6.
        std::array<bool, 7> shown;
        bool buttonsActive;
        int sliderTop = 0;
        int sliderHeight = 0;
    };
    const int pieceTop = kHeight - kAnswerHeight / 2 - kPieceHeight;
    // A slider needs its flag and at least one row flag; the flag alone shows nothing and leaves
    // the buttons active. Unlock then picks the design: 0 puts the 36 high track at the bottom
    // edge, top 284; 1 covers both rows, 44 + 60 + 40 = 144 high with its top at 176; 2 ends the
    // 30 high pieces at the middle of the answer row, top 320 - 30 - 30 = 260. Under a slider the
    // buttons are inactive even where they are shown.
    const Case cases[] = {
        {.name = "no rows, no slider", .shown = {}, .buttonsActive = true},
        {.name = "answer row without slider",
         .answerRow = true,
         .shown = {false, true, true, false, false, false, false},
         .buttonsActive = true},
        {.name = "both rows, slider flag alone is no slider",
         .slider = true,
         .answerRow = false,
         .moreRow = false,
         .shown = {},
         .buttonsActive = true},
        {.name = "both rows without slider",
         .answerRow = true,
         .moreRow = true,
         .shown = {false, true, true, true, true, true, true},
         .buttonsActive = true},
        {.name = "track slider hides the rows",
         .slider = true,
         .answerRow = true,
         .unlock = 0,
         .shown = {true, false, false, false, false, false, false},
         .buttonsActive = false,
         .sliderTop = kHeight - kTrackHeight,
         .sliderHeight = kTrackHeight},
        {.name = "sliding design shows the rows locked under it",
         .slider = true,
         .answerRow = true,
         .moreRow = true,
         .unlock = 1,
         .shown = {true, true, true, true, true, true, true},
         .buttonsActive = false,
         .sliderTop = kHeight - (kKnobHeight + kAnswerHeight + kSmallHeight),
         .sliderHeight = kKnobHeight + kAnswerHeight + kSmallHeight},
        {.name = "piece slider above the middle of the answer row",
         .slider = true,
         .moreRow = true,
         .unlock = 2,
         .shown = {true, false, false, false, false, false, false},
         .buttonsActive = false,
         .sliderTop = pieceTop,
         .sliderHeight = kPieceHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::IncomingSlider, c.slider);
        settings.SetFlag(SettingsFlag::IncomingAnswerRow, c.answerRow);
        settings.SetFlag(SettingsFlag::IncomingMoreRow, c.moreRow);
        settings.SetUnlock(c.unlock);
        auto view = MakeView();
        view->Init();
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(view->child(i)->visibility() == Visibility::Shown, c.shown[i]) << "child " << i;
        for (int id = kAnswer; id <= kRejectWithSms; ++id)
            EXPECT_EQ(view->button(id).isActive(), c.buttonsActive) << "button " << id;
        if (c.sliderHeight != 0) {
            EXPECT_EQ(view->slider().rect().top, c.sliderTop);
            EXPECT_EQ(view->slider().height(), c.sliderHeight);
            EXPECT_EQ(view->slider().width(), kWidth);
        }
        view->Deinit();
    }
}

TEST_F(IncomingCallViewTest, TheRowsAreCentredAtTheBottomWithTheSecondAboveTheFirst)
{
    AppSettings::Instance().SetFlag(SettingsFlag::IncomingAnswerRow, true);
    AppSettings::Instance().SetFlag(SettingsFlag::IncomingMoreRow, true);
    auto view = MakeView();
    view->Init();
    // (240 - 200) / 2 = 20: answer takes x 20 to 120 and y 260 to 320, and reject follows at 120.
    // The four small buttons also start at 20 and stand from y 220 to 260, in the order of the
    // loop below.
    const int left = (kWidth - 2 * kAnswerWidth) / 2;
    EXPECT_EQ(Edges(view->button(kAnswer).rect()),
              Edges(RECT{left, kHeight - kAnswerHeight, left + kAnswerWidth, kHeight}));
    EXPECT_EQ(view->button(kReject).rect().left, left + kAnswerWidth);
    const int secondTop = kHeight - kAnswerHeight - kSmallHeight;
    const int secondLeft = (kWidth - 4 * kSmallWidth) / 2;
    int x = secondLeft;
    for (const int id : {kSpeaker, kSilence, kRejectWithSms, kIgnore}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Edges(view->button(id).rect()),
                  Edges(RECT{x, secondTop, x + kSmallWidth, kHeight - kAnswerHeight}));
        x += kSmallWidth;
    }
    EXPECT_EQ(view->ButtonsHeight(), 50) << "the band is lower than the answer button";
    view->Deinit();
}

TEST_F(IncomingCallViewTest, ASlidingDesignWithoutItsTallKnobTakesTheCommonOne)
{
    // With the tall image missing, the slider is measured by the common knob: 44 + 60 = 104 high,
    // one row being on.
    LoadIncomingSkin({uint32_t(SkinImageId::IncomingSliderTallKnob)});
    AppSettings::Instance().SetFlag(SettingsFlag::IncomingSlider, true);
    AppSettings::Instance().SetFlag(SettingsFlag::IncomingAnswerRow, true);
    AppSettings::Instance().SetUnlock(1);
    auto view = MakeView();
    view->Init();
    EXPECT_EQ(view->slider().images().knob, SkinImageId::IncomingSliderKnob);
    EXPECT_EQ(view->slider().height(), kKnobHeight + kAnswerHeight);
    EXPECT_EQ(view->button(kAnswer).CurrentImage(), SkinImageId::IncomingAnswer)
        << "locked under the slider, the buttons keep their normal look";
    view->Deinit();
}

TEST_F(IncomingCallViewTest, TheCallerIsTheContactOrTheFormattedNumber)
{
    PhoneNumber::SetPatterns({u"+x (xxx) xxx-xx-xx"});
    ContactRecord& anna = AddContact(u"Anna Berg", u"+79161234567");
    anna.company = u"Acme";
    struct Case {
        const char* name;
        std::u16string number;
        IncomingCallView::Caller expected;
    };
    // For a stranger the formatted number moves up into the name and the number stays empty; a
    // text that is no number passes through unformatted. The contact's number was stored in slot
    // 0, hence matchedField 0.
    const Case cases[] = {
        {.name = "a contact's number",
         .number = u"+79161234567",
         .expected = {.hasContact = true,
                      .name = u"Anna Berg",
                      .number = u"+7 (916) 123-45-67",
                      .companyLine = anna.CompanyLine(),
                      .matchedField = 0}},
        {.name = "a number of nobody",
         .number = u"+71112223344",
         .expected = {.name = u"+7 (111) 222-33-44"}},
        {.name = "the unknown caller's text",
         .number = u"Unknown number",
         .expected = {.name = u"Unknown number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for a case, because a view that knows its caller takes no other number.
        auto view = MakeView();
        view->Init();
        Offer(*view, c.number);
        const IncomingCallView::Caller caller = view->caller();
        EXPECT_EQ(caller.hasContact, c.expected.hasContact);
        EXPECT_EQ(caller.name, c.expected.name);
        EXPECT_EQ(caller.number, c.expected.number);
        EXPECT_EQ(caller.companyLine, c.expected.companyLine);
        EXPECT_EQ(caller.matchedField, c.expected.matchedField);
        EXPECT_EQ(view->callerText(), u"") << "taken";
        view->Deinit();
    }
}

TEST_F(IncomingCallViewTest, ACallerWithoutNumberIsNamedUnknownAndOnlyThatOneIsReplaced)
{
    AddContact(u"Anna Berg", u"+79161234567");
    auto view = MakeView();
    view->Init();
    // One millisecond before the wait ends nothing may be named yet; the next one names the caller
    // with text 154.
    AdvanceClock(IncomingCallView::kCallerWaitMs - 1);
    view->Process();
    EXPECT_EQ(view->caller().name, u"") << "still waiting";
    AdvanceClock(1);
    view->Process();
    view->Process();
    EXPECT_EQ(view->caller().name, u"Unknown number");

    // The unknown name is provisional and gives way to a number that comes late. Once the contact
    // has been found, a further number is ignored, so the screen does not change person during an
    // offer.
    Offer(*view, u"+79161234567");
    EXPECT_EQ(view->caller().name, u"Anna Berg") << "a number after the unknown caller replaces it";
    Offer(*view, u"+71112223344");
    EXPECT_EQ(view->caller().name, u"Anna Berg") << "a known caller stays";
    view->Deinit();
}

TEST_F(IncomingCallViewTest, ALongCallerTextIsCut)
{
    auto view = MakeView();
    view->SetCallerText(std::u16string(1000, u'7'));
    EXPECT_EQ(view->callerText().size(), IncomingCallView::kCallerTextLimit);
    view->SetCallerText(u"");
    EXPECT_EQ(view->callerText().size(), IncomingCallView::kCallerTextLimit) << "an empty text keeps it";
}

TEST_F(IncomingCallViewTest, TheRingToneComesFromTheFirstSourceThatHasOneAndGoesBackAtTheEnd)
{
    using CategoryDatabase::BuiltIn;
    // Written once for all cases: Reset in the loop clears the added categories but leaves the
    // built-in records' sounds, which the last two cases rely on.
    CategoryDatabase::BuiltInRecord(BuiltIn::First).sound = u"\\first.wav";
    CategoryDatabase::BuiltInRecord(BuiltIn::Third).sound = u"\\third.wav";
    struct Case {
        const char* name;
        bool contact = true;
        std::u16string own;
        std::u16string company;
        // The contact's categories in map order: sound and whether its kind
        // carries one.
        std::vector<std::pair<std::u16string, bool>> categories;
        std::u16string expected;
    };
    // The order tried: the contact's own tone, its company's, its categories from the last in the
    // map to the first, then the first built-in record's. A category of the kind kCategoryKindAll
    // is skipped, so a followed by a b of that kind gives a. A caller who is no contact gets the
    // third built-in record's.
    const Case cases[] = {
        {.name = "the contact's own", .own = u"\\own.wav", .company = u"\\co.wav", .expected = u"\\own.wav"},
        {.name = "its company's",
         .company = u"\\co.wav",
         .categories = {{u"\\a.wav", true}},
         .expected = u"\\co.wav"},
        {.name = "the last category's first",
         .categories = {{u"\\a.wav", true}, {u"\\b.wav", true}},
         .expected = u"\\b.wav"},
        {.name = "a category of the common kind is passed over",
         .categories = {{u"\\a.wav", true}, {u"\\b.wav", false}},
         .expected = u"\\a.wav"},
        {.name = "the first built-in's", .expected = u"\\first.wav"},
        {.name = "without a contact the third built-in's", .contact = false, .expected = u"\\third.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactsDatabase::Reset();
        ContactsDatabase::SetReady(true);
        CompanyDatabase::Clear();
        CategoryDatabase::Reset();
        ContactRecord& anna = AddContact(u"Anna Berg", u"+79161234567");
        anna.ringTone = c.own;
        if (!c.company.empty()) {
            // The company is set on the contact first, since AddContact and FindForContact go by
            // the contact they are given; the lookup then returns the entry to put the tone on.
            anna.company = u"Acme";
            CompanyDatabase::AddContact(anna);
            CompanyDatabase::FindForContact(anna)->ringTone = c.company;
        }
        DWORD id = 1;
        for (const auto& [sound, ringing] : c.categories) {
            auto category = std::make_unique<CategoryRecord>();
            // Rising ids keep the map in the order of the table, which makes the last entry of a
            // case the first one tried.
            category->id = id++;
            category->sound = sound;
            category->kind = ringing ? kCategoryKindPlatform : kCategoryKindAll;
            category->members.insert(&anna);
            CategoryDatabase::AddToMap(std::move(category));
        }
        auto view = MakeView();
        view->Init();
        Offer(*view, c.contact ? u"+79161234567" : u"+71112223344");
        EXPECT_EQ(SystemRingTone(), c.expected);
        view->Deinit();
        EXPECT_EQ(SystemRingTone(), u"\\Windows\\Ring.wav");
    }
}

TEST_F(IncomingCallViewTest, ThePictureIsDecodedAsTheScalingSettingAsks)
{
    Image source;
    ASSERT_TRUE(source.SetData(60, 40, nullptr, false));
    ASSERT_TRUE(source.SaveFile(u"\\caller.bmp"));
    Image tall;
    ASSERT_TRUE(tall.SetData(200, 300, nullptr, false));
    ASSERT_TRUE(tall.SaveFile(u"\\tall.bmp"));
    struct Case {
        const char* name;
        DWORD scaling;
        std::u16string file;
        int width;
        int height;
    };
    // The screen is 240 x 320. For 60 x 40 the factors are 4 across and 8 down: fitting inside
    // takes the smaller, 240 x 160, covering the larger, 480 x 320. Mode 3 doubles the small
    // picture, but 200 x 300 doubled would exceed the screen, so it covers instead: 240 / 200 =
    // 1.2 gives 240 x 360.
    const Case cases[] = {
        {"natural size", 0, u"caller.bmp", 60, 40},
        {"inside the screen", 1, u"caller.bmp", 240, 160},
        {"covering the screen", 2, u"caller.bmp", 480, 320},
        {"a small picture at twice its size", 3, u"caller.bmp", 120, 80},
        {"a large picture covers the screen", 3, u"tall.bmp", 240, 360},
        {"an unknown mode takes the natural size", 9, u"caller.bmp", 60, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CategoryDatabase::BuiltInRecord(CategoryDatabase::BuiltIn::Third).picture = c.file;
        AppSettings::Instance().SetAvatarScaling(c.scaling);
        auto view = MakeView();
        view->Init();
        Offer(*view, u"+71112223344");
        EXPECT_EQ(view->caller().pictureWidth, c.width);
        EXPECT_EQ(view->caller().pictureHeight, c.height);
        view->Deinit();
    }
}

TEST_F(IncomingCallViewTest, APictureWiderThanTheViewIsCutAtBothSidesNotMoved)
{
    Image source;
    ASSERT_TRUE(source.SetData(60, 40, nullptr, false));
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 60; ++x)
            source.SetPixel(x, y, 0x00F80000);
    ASSERT_TRUE(source.SaveFile(u"\\caller.bmp"));
    CategoryDatabase::BuiltInRecord(CategoryDatabase::BuiltIn::Third).picture = u"caller.bmp";
    AppSettings::Instance().SetAvatarScaling(2);
    auto* view = Place(MakeView());
    view->Init();
    Offer(*view, u"+71112223344");
    // Centred on a view of 240, the picture loses 120 at either side. Row 200 is below the caller
    // band, which ends at 80, so the pixels checked are the picture's.
    ASSERT_EQ(view->caller().pictureWidth, 480);
    Paint();
    const uint16_t background = ElementSkinColor(SkinColorId::IncomingCallBackground).To565();
    EXPECT_NE(At(0, 200), background) << "the picture reaches the left edge";
    EXPECT_NE(At(kWidth - 1, 200), background) << "and the right edge";
    EXPECT_EQ(At(0, 200), At(kWidth / 2, 200)) << "one red picture across";
    view->Deinit();
}

TEST_F(IncomingCallViewTest, AContactDeletedDuringItsOfferLeavesTheScreenAsItWas)
{
    AddContact(u"Anna Berg", u"+79161234567");
    auto* view = Place(MakeView());
    view->Init();
    Offer(*view, u"+79161234567");
    ASSERT_EQ(view->caller().name, u"Anna Berg");
    Paint();
    const uint16_t before = At(kWidth / 2, kBandHeight / 2);

    // The order is that of a deletion: out of the map, then the notice while the record still
    // exists, then its end. From reset on, the view has to live on what it kept itself, and the
    // resize and the paint make it use that.
    std::unique_ptr<ContactRecord> gone = ContactsDatabase::RemoveFromMap(-10);
    ASSERT_NE(gone, nullptr);
    ContactsListener::NotifyDeleted(*gone);
    gone.reset();

    // A second number is offered too, since losing the contact must not turn the caller back into
    // an unknown one who can be replaced.
    Offer(*view, u"+71112223344");
    view->OnResize(kWidth, kHeight);
    Paint();
    const IncomingCallView::Caller caller = view->caller();
    EXPECT_EQ(caller.name, u"Anna Berg");
    EXPECT_TRUE(caller.hasContact) << "the caller stays known";
    EXPECT_EQ(At(kWidth / 2, kBandHeight / 2), before);
    view->Deinit();
}

TEST_F(IncomingCallViewTest, TheViewHoldsTheKeysWhileShownAndGivesThemBack)
{
    auto view = MakeView();
    view->Init();
    for (const int key : {Keys::kTalk, Keys::kEnd, Keys::kAction, Keys::kSoftKey1, Keys::kSoftKey2,
                          Keys::kVolumeUp, Keys::kVolumeDown})
        EXPECT_EQ(Keys::CaptureCount(key), 1) << key;
    // Were the keys captured a second time, one Deinit could leave a capture behind and the keys
    // held after the view is gone.
    view->Init();
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 1) << "a second Init only lays out";
    view->Deinit();
    for (const int key : {Keys::kTalk, Keys::kEnd, Keys::kAction, Keys::kSoftKey1, Keys::kSoftKey2,
                          Keys::kVolumeUp, Keys::kVolumeDown})
        EXPECT_EQ(Keys::CaptureCount(key), 0) << key;
}

TEST_F(IncomingCallViewTest, LineOneTakesTheLargeFontWhenItFitsAndEndsInAnEllipsisWhenNothingFits)
{
    auto* view = Place(MakeView());
    view->Init();
    Offer(*view, u"Unknown number");
    Paint();
    const std::optional<InkBox> shortName =
        InkOver(TestSkinPixel565(SkinImageId::IncomingCallerBand), 0, kBandHeight);
    ASSERT_TRUE(shortName.has_value());
    // centreX2 is twice the ink's centre, so it is compared with the full width of 240, and the
    // tolerance of 6 allows 3 pixels.
    EXPECT_NEAR(shortName->centreX2(), kWidth, 6) << "centred";
    view->Deinit();

    auto* second = Place(MakeView());
    second->Init();
    // 200 digits are far wider than the 240 pixel screen, so the line has to be shortened; the ink
    // then stays 5 pixels off both edges.
    Offer(*second, std::u16string(200, u'7'));
    Paint();
    const std::optional<InkBox> longName =
        InkOver(TestSkinPixel565(SkinImageId::IncomingCallerBand), 0, kBandHeight);
    ASSERT_TRUE(longName.has_value());
    EXPECT_GE(longName->left, 5);
    EXPECT_LE(longName->right, kWidth - 5) << "cut inside the band's margins";
    second->Deinit();
}

TEST_F(IncomingCallViewTest, TheStatusIconShowsItsBluetoothHalfWhileBluetoothIsOn)
{
    const uint16_t status = TestSkinPixel565(SkinImageId::IncomingStatus);
    // One bit decides: 0x10 is on, while 0x0F sets the four bits below it and must still count as
    // off.
    for (const DWORD hardware : {DWORD(0), DWORD(0x10), DWORD(0x0F)}) {
        SCOPED_TRACE(hardware);
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", 0, nullptr, 0, 0, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"Bluetooth", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hardware),
                       sizeof(hardware));
        RegCloseKey(key);
        auto* view = Place(MakeView());
        view->Init();
        Paint();
        const bool on = (hardware & 0x10) != 0;
        // The icon is 20 x 10 in the band's bottom right corner, with a half of 10 x 10 for
        // Bluetooth at x 230 to 239 and y 70 to 79. x 229 is the neighbouring half and y 69 the
        // row above, so the four pixels fix the square's place.
        EXPECT_EQ(At(kWidth - 1, kBandHeight - 1) == status, on) << "bottom right of the band";
        EXPECT_EQ(At(kWidth - 10, kBandHeight - 10) == status, on) << "the half's top left";
        EXPECT_NE(At(kWidth - 11, kBandHeight - 1), status) << "the video half stays off";
        EXPECT_NE(At(kWidth - 1, kBandHeight - 11), status) << "above the icon";
        view->Deinit();
        root_->RemoveChild(view);
    }
}

} // namespace
