// Where the call information view puts its children: the buttons in two
// rows under the caller area (one row in landscape), the volume slider
// centred below them when it fits, the soft-key bar at the bottom, each
// button sized by its skin image.
#include "screens/phone/incall/CallInfoView.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "phone/CallList.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/incall/CallButtonLooks.h"
#include "screens/phone/incall/CallMenuBar.h"
#include "screens/phone/incall/InCallButton.h"

#include <array>
#include <numeric>

namespace {

bool Landscape()
{
    return GetScreenMetrics().orientation == ScreenOrientation::Landscape;
}

// The buttons of each row, left to right, and the images whose widths they
// take; the row's height is its first image's.
constexpr std::array<int, 3> kPortraitFirstRow{CallInfoView::kAudioButton, CallInfoView::kMuteButton,
                                               CallInfoView::kHoldButton};
// PlaceRow pairs these with kPortraitFirstRow by index, so a button moved in one array has to move
// in the other.
constexpr std::array kPortraitFirstWidths{SkinImageId::CallAudioButton, SkinImageId::CallMuteButton,
                                          SkinImageId::CallHoldButton};
constexpr std::array<int, 3> kPortraitSecondRow{CallInfoView::kKeypadButton, CallInfoView::kContactsButton,
                                                CallInfoView::kNoteButton};
// The note button takes its width from the conference image because SetInitialLooks gives it the
// conference look too.
constexpr std::array kPortraitSecondWidths{SkinImageId::CallKeypadButton, SkinImageId::CallContactsButton,
                                           SkinImageId::CallConferenceButton};
constexpr std::array<int, 6> kLandscapeRow{CallInfoView::kAudioButton,    CallInfoView::kMuteButton,
                                           CallInfoView::kContactsButton, CallInfoView::kHoldButton,
                                           CallInfoView::kKeypadButton,   CallInfoView::kNoteButton};
// Each landscape image stands three numbers after its portrait one. The order follows
// kLandscapeRow, which differs from the two portrait rows read one after the other.
constexpr std::array kLandscapeWidths{
    SkinImageId::CallAudioButton + 3,    SkinImageId::CallMuteButton + 3,
    SkinImageId::CallContactsButton + 3, SkinImageId::CallHoldButton + 3,
    SkinImageId::CallKeypadButton + 3,   SkinImageId::CallConferenceButton + 3};

int WidthOf(std::span<const int> images)
{
    return std::accumulate(images.begin(), images.end(), 0,
                           [](int sum, int image) { return sum + SkinImageWidth(image); });
}

} // namespace

// The orientation is read at each call, so looks already set stay as they are until Layout sets
// them again.
CallButton::Look CallInfoView::LookOf(const CallButton::Looks& looks)
{
    return Landscape() ? looks.landscape : looks.portrait;
}

// Measures everything from the skin first, then places the rows, the slider and the cover, and
// last renews what depends on size or orientation. An exception is logged and passed on to the
// caller.
void CallInfoView::Layout(int width, int height)
{
    try {
        const int top = SkinImageHeight(SkinImageId::CallerArea);
        const int barHeight = menuBar().GetBarHeight();
        // The slider is drawn from three pieces: the first two count once each, the third five
        // times.
        const int sliderWidth = SkinImageWidth(SkinImageId::CallVolumePieces) +
                                SkinImageWidth(SkinImageId::CallVolumePieces + 1) +
                                5 * SkinImageWidth(SkinImageId::CallVolumePieces + 2);
        const int sliderHeight = SkinImageHeight(SkinImageId::CallVolumePieces);
        const bool landscape = Landscape();
        const int rowsHeight = landscape ? SkinImageHeight(SkinImageId::CallAudioButton + 3)
                                         : SkinImageHeight(SkinImageId::CallAudioButton) +
                                               SkinImageHeight(SkinImageId::CallKeypadButton);
        // With height 320, top 80, rows 100 and bar 40, free is 100. A slider of 30 fits, gap is
        // 35, the rows run from 115 to 215 and the slider to 245, which leaves 35 above the bar at
        // 280. A slider of 120 does not fit, so gap is 50 and the rows alone are centred.
        const int free = height - top - rowsHeight - barHeight;
        const bool sliderFits = free >= sliderHeight;
        const int gap = sliderFits ? (free - sliderHeight) / 2 : free / 2;
        const int rowsTop = top + gap;
        if (landscape) {
            PlaceRow(kLandscapeRow, kLandscapeWidths, (width - WidthOf(kLandscapeWidths)) / 2, rowsTop,
                     rowsHeight);
        } else {
            // Both rows start at the left edge worked out from the first row's widths; the second
            // is not centred on its own.
            const int left = (width - WidthOf(kPortraitFirstWidths)) / 2;
            const int firstHeight = SkinImageHeight(SkinImageId::CallAudioButton);
            PlaceRow(kPortraitFirstRow, kPortraitFirstWidths, left, rowsTop, firstHeight);
            PlaceRow(kPortraitSecondRow, kPortraitSecondWidths, left, rowsTop + firstHeight,
                     SkinImageHeight(SkinImageId::CallKeypadButton));
        }
        if (SkinElement* slider = FindChild(kSlider)) {
            const int sliderTop = rowsTop + rowsHeight;
            const int sliderLeft = (width - sliderWidth) / 2;
            // The empty rectangle takes the slider off the screen when it does not fit, instead of
            // leaving it where an earlier layout put it.
            slider->SetRect(
                sliderFits ? RECT{sliderLeft, sliderTop, sliderLeft + sliderWidth, sliderTop + sliderHeight}
                           : RECT{});
        }
        FindChild(kCover)->SetRect({0, 0, width, height - barHeight});
        // These are fixed starting looks, so the update from the call list has to come after them,
        // or it would be overwritten.
        SetInitialLooks();
        if (calls_.showsCalls())
            UpdateButtons(CallList::Instance());
        // The picture is made again at the new size.
        callerPicture_.reset();
        // Goes with the reset above: left true, the flag would report a picture that is no longer
        // there.
        pictureLoaded_ = false;
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"DWD: rep");
        throw;
    }
}

// Places the buttons edge to edge: from x 20 with widths 60, 70 and 60 they cover 20 to 80, 80 to
// 150 and 150 to 210. widthImages needs at least as many elements as ids, which alone sets the
// loop's end.
void CallInfoView::PlaceRow(std::span<const int> ids, std::span<const int> widthImages, int x, int y,
                            int rowHeight)
{
    for (size_t i = 0; i < ids.size(); ++i) {
        const int buttonWidth = SkinImageWidth(widthImages[i]);
        button(ids[i]).SetRect({x, y, x + buttonWidth, y + rowHeight});
        x += buttonWidth;
    }
}

// Ignores the state of the calls, so Layout follows it with UpdateButtons while calls are shown.
void CallInfoView::SetInitialLooks()
{
    using namespace CallButtonLooks;
    button(kAudioButton).SetLook(LookOf(kEarpiece));
    button(kMuteButton).SetLook(LookOf(kMute));
    button(kHoldButton).SetLook(LookOf(kHold));
    button(kContactsButton).SetLook(LookOf(kContacts));
    button(kKeypadButton).SetLook(LookOf(kKeypad));
    button(kNoteButton).SetLook(LookOf(kConference));
}
