#include "screens/phone/incoming/IncomingCallSlider.h"

#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "screens/phone/incoming/SlideListener.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"

#include <cstdlib>

namespace {

BitmapImage* ImageOf(int number)
{
    Skin* appSkin = SkinElement::skin();
    return number >= 0 && appSkin != nullptr ? appSkin->GetImage(uint32_t(number)) : nullptr;
}

int WidthOf(int number)
{
    const BitmapImage* image = ImageOf(number);
    return image != nullptr ? int(image->width()) : 0;
}

int HeightOf(int number)
{
    const BitmapImage* image = ImageOf(number);
    return image != nullptr ? int(image->height()) : 0;
}

// Columns [sourceX, sourceX + sourceWidth) of the image spread over width
// columns at x.
void DrawStretched(const BitmapImage& image, Surface& surface, int x, int y, int sourceX, int sourceWidth,
                   int width)
{
    if (sourceWidth <= 0)
        return;
    for (int column = 0; column < width; ++column)
        image.Draw(surface, x + column, y, sourceX + column * sourceWidth / width, 0, 1, int(image.height()));
}

} // namespace

IncomingCallSlider::IncomingCallSlider(SlideListener& listener) : SkinElement(0), listener_(listener) {}

void IncomingCallSlider::Configure(Design design, const Images& images)
{
    design_ = design;
    images_ = images;
}

void IncomingCallSlider::Setup()
{
    const int w = width();
    const int h = height();
    SlideTrack::Ends ends;
    switch (design_) {
    case Design::Sideways: {
        const int margin = (w - WidthOf(images_.track)) / 2;
        const int knob = WidthOf(images_.knob);
        ends = {
            .start = margin + knob / 2, .far = w - knob / 2 - margin + 1, .rest = w / 2, .snap = knob / 4};
        break;
    }
    case Design::Rising: {
        const int knob = HeightOf(images_.knob);
        ends = {.start = knob / 2, .far = h - knob / 2, .rest = h - knob / 2, .snap = knob / 2};
        break;
    }
    case Design::Pieces: {
        const int piece = WidthOf(images_.startOverlay);
        ends = {.start = 2 * piece / 3 - w, .far = w - 2 * piece / 3, .rest = 0, .snap = piece / 4};
        break;
    }
    }
    track_.Setup(ends);
    Invalidate();
}

void IncomingCallSlider::OnResize(int width, int height)
{
    SkinElement::OnResize(width, height);
    Setup();
}

int IncomingCallSlider::AxisCoordinate(POINT screenPoint) const
{
    const RECT screen = ScreenRect();
    return design_ == Design::Rising ? screenPoint.y - screen.top : screenPoint.x - screen.left;
}

void IncomingCallSlider::Grab(POINT screenPoint)
{
    POINT local{};
    if (track_.arrived() || track_.dragging() || !ToLocal(screenPoint, local))
        return;
    const int shown = track_.shown();
    bool hit = false;
    bool fromStart = true;
    switch (design_) {
    case Design::Sideways:
        hit = std::abs(local.x - shown) <= WidthOf(images_.knob) / 2;
        break;
    case Design::Rising:
        hit = std::abs(local.y - shown) <= HeightOf(images_.knob);
        break;
    case Design::Pieces: {
        const int half = WidthOf(images_.startOverlay) / 2;
        hit = local.x < half || local.x >= width() - half;
        fromStart = local.x < width() / 2;
        break;
    }
    }
    if (!hit)
        return;
    const int at = AxisCoordinate(screenPoint);
    lastTaken_ = at;
    grabOffset_ = at - shown;
    track_.Press(fromStart);
}

void IncomingCallSlider::Drag(POINT screenPoint)
{
    const ScreenMetrics& screen = GetScreenMetrics();
    const int quarter = (design_ == Design::Rising ? screen.height : screen.width) / 4;
    const int at = AxisCoordinate(screenPoint);
    // A jump this far between two passes is no finger's: a second touch or
    // a stray report.
    if (std::abs(at - lastTaken_) >= quarter)
        return;
    lastTaken_ = at;
    const SlideTrack::Ends& ends = track_.ends();
    int low = ends.start;
    int high = ends.far;
    if (design_ == Design::Pieces) {
        // Each piece moves only inwards from its own edge.
        if (track_.grabbedFromStart())
            low = 0;
        else
            high = 0;
    }
    track_.DragTo(at - grabOffset_, low, high);
}

void IncomingCallSlider::Process()
{
    try {
        const InputQueue& input = InputQueue::Instance();
        switch (input.gesture()) {
        case Gesture::Press:
            Grab(input.currentPoint());
            break;
        case Gesture::Drag:
            if (track_.dragging())
                Drag(input.currentPoint());
            break;
        case Gesture::Release:
            if (track_.dragging())
                track_.Release(GetTickTotal());
            break;
        case Gesture::None:
            break;
        }
        if (track_.Step(GetTickTotal()))
            Invalidate();
        Complete();
    } catch (...) {
        WriteLogWarning(u"ICS: p");
        throw 0;
    }
}

void IncomingCallSlider::Complete()
{
    const int shown = track_.shown();
    const SlideTrack::Ends& ends = track_.ends();
    switch (design_) {
    case Design::Sideways:
        if (!track_.arrived())
            return;
        if (shown == ends.start)
            Report(&SlideListener::OnSlideAnswer);
        else if (shown == ends.far)
            Report(&SlideListener::OnSlideReject);
        return;
    case Design::Rising:
        if (!track_.arrived())
            return;
        if (shown == ends.start)
            Report(&SlideListener::OnSlideUnlock);
        else if (shown == ends.far)
            track_.ClearArrived();
        return;
    case Design::Pieces:
        // A piece dragged all the way acts at once, before it is let go; one
        // that only rests at an end, on a track too short to move along,
        // answers nothing.
        if (!track_.dragging() && !track_.arrived())
            return;
        if (shown == ends.far)
            Report(&SlideListener::OnSlideAnswer);
        else if (shown == ends.start)
            Report(&SlideListener::OnSlideReject);
        return;
    }
}

void IncomingCallSlider::Report(void (SlideListener::*report)())
{
    SetActive(false);
    (listener_.*report)();
}

void IncomingCallSlider::Draw(Surface& surface, int x, int y)
{
    try {
        const int w = width();
        const int h = height();
        const int shown = track_.shown();
        switch (design_) {
        case Design::Sideways: {
            const BitmapImage* track = ImageOf(images_.track);
            const int trackWidth = track != nullptr ? int(track->width()) : 0;
            const int trackLeft = x + (w - trackWidth) / 2;
            if (track != nullptr)
                track->Draw(surface, trackLeft, y + (h - int(track->height())) / 2);
            if (const BitmapImage* mark = ImageOf(images_.startOverlay))
                mark->Draw(surface, trackLeft, y + (h - int(mark->height())) / 2);
            if (const BitmapImage* mark = ImageOf(images_.endOverlay))
                mark->Draw(surface, trackLeft + trackWidth - int(mark->width()),
                           y + (h - int(mark->height())) / 2);
            if (const BitmapImage* knob = ImageOf(images_.knob))
                knob->Draw(surface, x + shown - int(knob->width()) / 2, y + (h - int(knob->height())) / 2);
            break;
        }
        case Design::Rising:
            if (const BitmapImage* knob = ImageOf(images_.knob))
                knob->Draw(surface, x + (w - int(knob->width())) / 2, y + shown - int(knob->height()) / 2);
            break;
        case Design::Pieces:
            DrawPieces(surface, x, y);
            break;
        }
    } catch (...) {
        WriteLogWarning(u"ICS: d");
        throw 0;
    }
}

void IncomingCallSlider::DrawPieces(Surface& surface, int x, int y) const
{
    const BitmapImage* start = ImageOf(images_.startOverlay);
    const BitmapImage* end = ImageOf(images_.endOverlay);
    const int w = width();
    const int shown = track_.shown();
    // Each piece is its trail, then its handle (the end piece the other way
    // round): the trail spreads behind a handle that moved in.
    if (start != nullptr) {
        const int half = int(start->width()) / 2;
        if (shown > 0)
            DrawStretched(*start, surface, x, y, 0, half, shown);
        start->Draw(surface, x + shown, y, half, 0, int(start->width()) - half, int(start->height()));
    }
    if (end != nullptr) {
        const int half = int(end->width()) / 2;
        const int rest = int(end->width()) - half;
        if (shown < 0)
            DrawStretched(*end, surface, x + w + shown, y, half, rest, -shown);
        end->Draw(surface, x + w - half + shown, y, 0, 0, half, int(end->height()));
    }
}
