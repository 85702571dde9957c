/*
 * Opens the edit box over a field of the host window and checks its look, its text, its place
 * above the input panel and how an edit ends. The tests go through the EditControlManager
 * singleton: Begin opens a box for a RecordingClient, input comes from the simulated device or as
 * window messages, and the client's lists show what the manager reported back. Pump lets posted
 * messages and painting happen, so checks on their results come after it. The manager outlives a
 * test, which is why the fixture ends any open edit before it tears the rest down.
 */
#include "FrameTest.h"

#include "platform/device/DeviceControl.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/InputService.h"
#include "platform/gdi/Raster.h"
#include "platform/shell/ShellEditRect.h"
#include "platform/windows/edit.h"
#include "program/MainWindow.h"
#include "ui/EditClient.h"
#include "ui/EditControlManager.h"

#include <array>
#include <string>
#include <vector>

namespace {

// A COLORREF holds blue, green and red from the high byte down, so this is red DD, green EE, blue
// FF. Its unequal parts would reveal swapped channels.
constexpr COLORREF kBoxBackground = 0x00FFEEDD;
constexpr COLORREF kBoxText = 0x00112233;

// Records what the manager and the main window tell a field.
class RecordingClient : public EditClient {
public:
    void OnEditBegun() override { ++begun; }
    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override
    {
        kinds.push_back(kind);
        texts.push_back(text);
    }
    void OnEditShift(int dy, int bottom) override { shifts.push_back({dy, bottom}); }
    void OnEditEnded() override
    {
        // Counted before the nested call, so a manager that told the client again from inside its
        // own notice would leave 2 here instead of 1.
        ++ended;
        if (endAgain)
            EditControlManager::Instance().EndEdit(true);
    }
    void OnEditRectChanged(const RECT& rect) override { rects.push_back(rect); }
    void OnInputPanelShown(bool shown) override { panel.push_back(shown); }

    int begun = 0;
    int ended = 0;
    bool endAgain = false;
    std::vector<uint32_t> kinds;
    std::vector<std::u16string> texts;
    std::vector<std::pair<int, int>> shifts;
    std::vector<RECT> rects;
    std::vector<bool> panel;
};

class EditBoxTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The window class is registered again with MainWndProc before MakeFrame creates the
        // window, so that messages such as WM_CLOSE reach the real window procedure. Unregistering
        // fails while a window of the class exists, hence the place ahead of MakeFrame.
        ASSERT_TRUE(UnregisterClassW(kClassName, 0));
        const WNDCLASSW windowClass{.lpfnWndProc = MainWndProc, .lpszClassName = kClassName};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        MakeFrame();
        ShowWindow(window(), SW_SHOW);
        SetForegroundWindow(window());
        LOGFONTW font{};
        // A negative height asks for a character height of 14 pixels rather than a cell height.
        font.lfHeight = -14;
        font_ = CreateFontIndirectW(&font);
    }
    void TearDown() override
    {
        // The box is closed before the font it was opened with is deleted. A test may have ended
        // its edit already; this call covers those that leave one open.
        manager().EndEdit(false);
        DeleteObject(font_);
        FrameTest::TearDown();
    }

    static EditControlManager& manager() { return EditControlManager::Instance(); }
    HWND window() { return frame().window(); }
    // Asked afresh at each use, since a new edit has a new window. A test that needs the earlier
    // handle must save it first.
    HWND box() { return manager().GetEditWindow(); }

    // Opens an edit with the fixture's font, colours and clear area. A test that wants another
    // clear area sets clearArea_ beforehand. The 77 is the kind that comes back with each text
    // change.
    bool Begin(RecordingClient& client, EditControlManager::Lines lines, const std::u16string& text = u"hi",
               RECT rect = {20, 40, 220, 100})
    {
        EditControlManager::Field field{.box = rect,
                                        .editArea = rect,
                                        .clearArea = &clearArea_,
                                        .font = font_,
                                        .background = kBoxBackground,
                                        .text = kBoxText,
                                        .lines = lines};
        return manager().BeginEdit(&client, 77, text, field);
    }
    static RECT WindowRect(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    // RECT has no comparison of its own; checking side by side also names the side that is wrong.
    static void ExpectRect(const RECT& actual, const RECT& expected)
    {
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
    }
    std::u16string BoxText() { return manager().box()->GetText(); }

    HFONT font_ = 0;
    RECT clearArea_{200, 40, 220, 60};
};

// This comes to 214 and kPanelBottom to 294, on a screen that is 320 high. A field whose bottom
// lies below 214 is covered by the panel.
constexpr int kPanelTop = 320 - 26 - 80;
constexpr int kPanelBottom = 320 - 26;

} // namespace

TEST_F(EditBoxTest, BeginEditOpensTheBoxOverTheFieldInItsStyleFontColoursAndText)
{
    const struct {
        const char* name;
        EditControlManager::Lines lines;
        LONG style;
    } cases[] = {
        {.name = "multi-line", .lines = EditControlManager::Lines::Multi, .style = 0x50000044},
        {.name = "single-line", .lines = EditControlManager::Lines::Single, .style = 0x50000080},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        RecordingClient client;
        ASSERT_TRUE(Begin(client, each.lines, u"hello"));
        std::array<WCHAR, 16> className{};
        GetClassNameW(box(), className.data(), int(className.size()));
        EXPECT_EQ(std::u16string(className.data()), u"CAPEDIT");
        EXPECT_EQ(GetParent(box()), window());
        // The whole style word is compared, so an extra bit fails the test as much as a missing
        // one.
        EXPECT_EQ(LONG(GetWindowLongW(box(), GWL_STYLE)), each.style);
        ExpectRect(*manager().GetEditRect(), {20, 40, 220, 100});
        EXPECT_EQ(GetFocus(), box());
        EXPECT_EQ(BoxText(), u"hello");
        DWORD start = 0;
        DWORD end = 0;
        // Equal start and end mean a caret without a selection; 5 is the length of "hello".
        SendMessageW(box(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
        EXPECT_EQ(start, 5u) << "the caret is at the end";
        EXPECT_EQ(end, 5u);
        LOGFONTW given{};
        LOGFONTW used{};
        GetObjectW(font_, sizeof given, &given);
        const auto boxFont = HFONT(SendMessageW(box(), WM_GETFONT, 0, 0));
        EXPECT_NE(boxFont, font_) << "the box draws with its own copy";
        GetObjectW(boxFont, sizeof used, &used);
        EXPECT_EQ(used.lfHeight, given.lfHeight);
        LOGBRUSH brush{};
        GetObjectW(manager().box()->brush(), sizeof brush, &brush);
        EXPECT_EQ(brush.lbColor, 0x00FFEEDDu);
        EXPECT_EQ(client.begun, 1);
        EXPECT_TRUE(device().input().InputPanelUp());
        EXPECT_NE(SHFindMenuBar(window()), 0u) << "an empty menu bar";
        EXPECT_EQ(WindowRect(window()).bottom, kPanelBottom) << "the host reaches the panel's bottom edge";
        ASSERT_TRUE(platform::LastShellEditRect());
        ExpectRect(*platform::LastShellEditRect(), {20, 40, 220, 100});
        // Ends the row's edit while its client, a local of the loop body, still exists.
        manager().EndEdit(true);
        EXPECT_EQ(client.ended, 1);
    }
}

TEST_F(EditBoxTest, TheOpenedBoxCoversWhatWasUnderItWithItsColoursAndText)
{
    enum class Then { Nothing, Typed, Erased };
    const struct {
        const char* name;
        std::u16string text;
        Then then;
    } cases[] = {
        {.name = "opened on a text", .text = u"b", .then = Then::Nothing},
        {.name = "opened empty, then typed into", .text = u"", .then = Then::Typed},
        {.name = "drawn again with an erase", .text = u"b", .then = Then::Erased},
    };
    constexpr RECT kField{20, 40, 220, 100};
    // Pure green is neither of the box's colours, so a green pixel in the capture can come from
    // the old content alone.
    constexpr COLORREF kOldContent = RGB(0, 255, 0);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        RecordingClient client;
        ASSERT_TRUE(Begin(client, EditControlManager::Lines::Single, each.text, kField));
        // In this row the box paints once before the old content goes over it, so what follows is
        // a repaint. In the other rows its first paint is still to come.
        if (each.then == Then::Erased)
            Pump();
        // What the field showed before the box opened over it, still on the
        // screen when the box draws.
        const HDC screen = GetDC(0);
        const HBRUSH old = CreateSolidBrush(kOldContent);
        FillRect(screen, &kField, old);
        DeleteObject(old);
        ReleaseDC(0, screen);
        if (each.then == Then::Typed) {
            // Type returns the window that took the character, which must be the box.
            ASSERT_EQ(device().input().Type(u'b'), box());
        }
        if (each.then == Then::Erased)
            InvalidateRect(box(), nullptr, TRUE);
        Pump();

        const platform::ScreenImage image = device().screen().Capture();
        // Each comparison below adds 0 or 1. The screen holds 16-bit pixels, so the colours are
        // reduced the same way before they are compared.
        int background = 0;
        int text = 0;
        int stale = 0;
        for (int y = kField.top; y < kField.bottom; ++y) {
            for (int x = kField.left; x < kField.right; ++x) {
                const uint16_t pixel = image.At(x, y);
                background += pixel == platform::raster::ToRgb565(kBoxBackground);
                text += pixel == platform::raster::ToRgb565(kBoxText);
                stale += pixel == platform::raster::ToRgb565(kOldContent);
            }
        }
        EXPECT_EQ(stale, 0) << "nothing of the old content shows through";
        EXPECT_GT(text, 0) << "the text is drawn in the box's text colour";
        // The field is 200 by 60, or 12000 pixels, so more than 6000 must be background. The two
        // corner checks then show that the box fills the field to its edges; right and bottom are
        // exclusive, so the last pixel is (219, 99).
        EXPECT_GT(background, (kField.right - kField.left) * (kField.bottom - kField.top) / 2);
        EXPECT_EQ(image.At(kField.left, kField.top), platform::raster::ToRgb565(kBoxBackground));
        EXPECT_EQ(image.At(kField.right - 1, kField.bottom - 1), platform::raster::ToRgb565(kBoxBackground));
        manager().EndEdit(false);
    }
}

TEST_F(EditBoxTest, AReadOnlyBoxTakesTheDisabledBackground)
{
    RecordingClient client;
    ASSERT_TRUE(Begin(client, EditControlManager::Lines::Single));
    // The style is changed before SetColours, which chooses the brush anew. The same colours as
    // before are passed, yet the brush must now have the system's button face colour.
    SetWindowLongW(box(), GWL_STYLE, GetWindowLongW(box(), GWL_STYLE) | ES_READONLY);
    manager().box()->SetColours(0x00FFEEDD, 0x00112233);
    LOGBRUSH brush{};
    GetObjectW(manager().box()->brush(), sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST_F(EditBoxTest, TypedTextReachesTheClientWholeBeyondTwoHundredSixtyCharacters)
{
    RecordingClient client;
    ASSERT_TRUE(Begin(client, EditControlManager::Lines::Single, u""));
    Pump();
    // Drops whatever was reported while the box opened, so that the count below covers typed
    // characters alone.
    client.texts.clear();
    const std::u16string typed(300, u'k');
    for (const char16_t c : typed)
        ASSERT_EQ(device().input().Type(c), box());
    Pump();
    // One notice per character, 300 in all, and the last carries the whole text rather than a cut
    // one.
    ASSERT_EQ(client.texts.size(), typed.size());
    EXPECT_EQ(client.texts.back(), typed);
    EXPECT_EQ(client.kinds.back(), 77u);
    EXPECT_EQ(BoxText(), typed);
}

TEST_F(EditBoxTest, ThePanelShiftsACoveredFieldOnceAndItsClearAreaWithIt)
{
    RecordingClient client;
    // Set before Begin, which passes it on with the field; it lies at the right end of the field
    // used here.
    clearArea_ = {200, 250, 220, 270};
    ASSERT_TRUE(Begin(client, EditControlManager::Lines::Single, u"abc", {20, 250, 220, 280}));
    Pump();
    ASSERT_EQ(client.shifts.size(), 1u);
    // The field's bottom, 280, lies below the panel's top, 214, so the shift is 214 - 280 = -66:
    // upwards, until the field just rests on the panel.
    EXPECT_EQ(client.shifts[0], std::make_pair(kPanelTop - 280, 280));
    EXPECT_EQ(client.panel, std::vector<bool>{true});
    manager().OnInputPanelChange();
    EXPECT_EQ(client.shifts.size(), 1u) << "a second notice of the same panel moves nothing";

    // The clear area was 250 to 270 and is now 184 to 204. The point at 255 misses it, and 255 -
    // 66 = 189 hits. A hit does more than report: it empties the box, as the next check shows.
    EXPECT_FALSE(manager().HitTest({205, 255})) << "the clear area moved up";
    EXPECT_TRUE(manager().HitTest({205, 255 + kPanelTop - 280}));
    EXPECT_EQ(BoxText(), u"");
    EXPECT_TRUE(manager().IsEditing()) << "clearing keeps the box open";
}

TEST_F(EditBoxTest, LoweringThePanelEndsTheEditOnceAndGivesTheHostItsHeight)
{
    RecordingClient client;
    ASSERT_TRUE(Begin(client, EditControlManager::Lines::Single));
    Pump();
    ASSERT_EQ(device().input().SetInputPanel(false), DWORD(ERROR_SUCCESS));
    Pump();
    EXPECT_EQ(client.ended, 1);
    EXPECT_FALSE(manager().IsEditing());
    EXPECT_EQ(SHFindMenuBar(window()), 0u);
    // The host gets back the rows below 294 that it gave up while the panel was raised.
    EXPECT_EQ(WindowRect(window()).bottom, 320);
    EXPECT_TRUE(platform::control::InputPanelButtonHidden(window()));
}

TEST_F(EditBoxTest, ANewEditReplacesTheOpenOneSilentlyAndANestedEndReturns)
{
    RecordingClient first;
    RecordingClient second;
    ASSERT_TRUE(Begin(first, EditControlManager::Lines::Single));
    // Saved now, because box() will name the second edit's window after the next Begin.
    const HWND old = box();
    ASSERT_TRUE(Begin(second, EditControlManager::Lines::Multi));
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(first.ended, 0) << "the old client is not told";
    // Makes the client call EndEdit from inside OnEditEnded. The inner call must return without a
    // second notice, or ended would not stay at 1.
    second.endAgain = true;
    manager().EndEdit(true);
    EXPECT_EQ(second.ended, 1);
    EXPECT_FALSE(device().input().InputPanelUp());
}

TEST_F(EditBoxTest, AGrowingBoxFollowsItsLinesUpToItsFirstHeight)
{
    RecordingClient client;
    ASSERT_TRUE(Begin(client, EditControlManager::Lines::Multi, u"", {20, 40, 120, 100}));
    EditBox& editBox = *manager().box();
    editBox.SetAutoGrow(true);
    const int line = editBox.lineHeight();
    // Whole division: a line may be at most 30 high, or the growth to two lines below would not
    // fit in the first height of 60.
    ASSERT_GE(60 / line, 2) << "the test needs room for two lines";
    device().input().Type(u'a');
    Pump();
    ASSERT_FALSE(client.rects.empty());
    {
        SCOPED_TRACE("fewer lines shrink it, keeping its top");
        ExpectRect(client.rects.back(), {20, 40, 120, 40 + line});
    }

    // From here the bottom stays and the top moves. With a line of 16, for example, the box goes
    // from 40..56 to 24..56.
    editBox.SetKeepTop(false);
    // Sent straight to the box, with no Pump after it, so that the flag can be read before the box
    // paints.
    SendMessageW(box(), WM_CHAR, u'\r', 1);
    {
        SCOPED_TRACE("it grows upwards without keep-top");
        ExpectRect(client.rects.back(), {20, 40 - line, 120, 40 + line});
    }
    // The flag reads false from the growth until the next paint, which UpdateWindow forces, and
    // true again after it.
    EXPECT_FALSE(editBox.swallowErase()) << "the erase after a growth is skipped";
    UpdateWindow(box());
    EXPECT_TRUE(editBox.swallowErase()) << "once";

    const size_t reported = client.rects.size();
    // Ten more returns make twelve lines. With a line of 16 they would need 192, so the limit of
    // 60 is what holds the box.
    for (int i = 0; i < 10; ++i)
        device().input().Type(u'\r');
    Pump();
    ASSERT_TRUE(manager().GetEditRect());
    EXPECT_LE(manager().GetEditRect()->bottom - manager().GetEditRect()->top, 60)
        << "never past its first height";
    EXPECT_GT(client.rects.size(), reported);
}

TEST_F(EditBoxTest, MoveByMovesAndFocusesTheBoxAndTheHostEndsItsEdits)
{
    RecordingClient client;
    ASSERT_TRUE(Begin(client, EditControlManager::Lines::Single));
    // Focus is taken from the box first, so that finding it there again shows that MoveBy gave it
    // back.
    SetFocus(window());
    manager().MoveBy(15);
    // Top and bottom both move by 15, from 40 and 100 to 55 and 115; the size stays.
    ExpectRect(*manager().GetEditRect(), {20, 55, 220, 115});
    EXPECT_EQ(GetFocus(), box());

    frame().OnActivate(false);
    EXPECT_FALSE(manager().IsEditing()) << "deactivation ends the edit";
    EXPECT_EQ(client.ended, 1);

    ASSERT_TRUE(Begin(client, EditControlManager::Lines::Single));
    const HWND old = box();
    // SendMessageW returns once the host has handled the close, so the checks need no Pump. The
    // edit must be over and the box destroyed, while the manager still names the frame's window as
    // its host.
    SendMessageW(window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(manager().IsEditing());
    EXPECT_EQ(manager().host(), frame().window());
}
