// A vertical strip of entries that the finger drags and flings and that
// always comes to rest with one entry's centre on the strip's centre line:
// the base of the date picker's spinning columns. It moves as the list does
// (drag smoothing, quartic ease-out, overshoot and bounce, two page
// buffers), with snapping added: a short tap brings the entry under the
// finger to the centre, and a fling is steered to end on a centre.
#pragma once

#include "ui/InputQueue.h"
#include "ui/KineticScroll.h"
#include "ui/PageBuffers.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <vector>

class BitmapImage;

struct ScrollEntry {
    // The derived class's own datum.
    uint32_t value = 0;
    // Layout sets start and centre.
    int start = 0;
    int size = 0;
    int centre = 0;
    // Carried along for the derived class.
    uint32_t extra = 0;
};

class ScrollWidget : public SkinElement {
public:
    enum class Overscroll { Denied, Allowed };

    static constexpr uint32_t kTapMs = 200;
    // A tap brings an entry to the centre in this much per entry it passes.
    static constexpr uint32_t kStepMs = 400;
    static constexpr uint32_t kSnapMs = 400;
    static constexpr uint32_t kFlingMs = 1000;
    static constexpr uint32_t kBounceMs = KineticScroll::kBounceMs;

    // The movement threshold follows the display's width: 20 pixels above
    // 320, else 8.
    ScrollWidget();

    // Replaces the entries and lays them out; the selection stays, cut to
    // the new entries, and the strip stands still on it. No selection
    // change is reported.
    void SetEntries(std::vector<ScrollEntry> entries);
    void Layout();
    // Overscroll lets the position run a quarter of the height past the
    // first and last centres.
    void SetPosition(int position, Overscroll overscroll);
    void ClampPosition();
    bool IsOutOfBounds() const;
    // The entry whose extent holds the content offset; -1 for none.
    int EntryAt(int offset) const;
    // Stops the strip and selects the entry nearest the index; with a
    // duration the entry's centre is reached in that time, else at once.
    // An empty strip selects -1 at position 0.
    void SetSelection(int index, uint32_t duration);
    // With a duration: a timed movement by distance from the position.
    // Without one: distance 0 stops the strip, any other distance adds to
    // the drag that the passes follow.
    void ScrollBy(int distance, uint32_t duration);
    // Whether a timed movement was running.
    bool StopScroll();
    bool IsMoving() const;

    const std::vector<ScrollEntry>& entries() const { return entries_; }
    int entryCount() const { return int(entries_.size()); }
    int selectedIndex() const { return selected_; }
    // The content offset on the centre line.
    int position() const { return position_; }
    int totalLength() const { return totalLength_; }
    int threshold() const { return threshold_; }
    void SetPointerInput(bool enabled) { pointerInput_ = enabled; }

    void OnResize(int width, int height) override;
    // The style codes repaint every entry.
    bool Notify(NotifyCode code) override;
    // Deactivating in the middle of a movement snaps to the entry at the
    // position at once.
    void SetActive(bool active) override;
    // A hidden strip gives its page buffers up.
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    // The image repeated down the strip from y for height rows, row y
    // showing content offset contentTop, so that a texture moves with the
    // entries; centred across the strip. Nothing without an image.
    void DrawTiledBackground(Surface& surface, int y, int contentTop, int height,
                             const BitmapImage* image) const;

    // Paints one entry at y of the buffer; index -1 paints the background of
    // a whole buffer, over which the entries are painted, with y the row of
    // content offset 0.
    virtual void DrawEntry(Surface& surface, int y, int index, int height) = 0;
    virtual void OnSelectionChanged();

private:
    // The entry at the position, or the end the position lies beyond.
    int EntryNearPosition() const;
    // Snaps to the entry at the position unless it already rests there.
    void Snap(uint32_t duration);
    void ProcessPointer(uint32_t now);
    void OnRelease(POINT point, uint32_t now);
    void OnTap(POINT point);
    void StartFling(const KineticScroll::Swipe& swipe, uint32_t now);
    void StepMovement(uint32_t now);
    void PaintPage(PageBuffers::Page& page, int from, int to);

    int totalLength_ = 0;
    int position_ = 0;
    int selected_ = -1;
    std::vector<ScrollEntry> entries_;
    int laidOutWidth_ = 0;
    int laidOutHeight_ = 0;
    PageBuffers buffers_;
    bool pressed_ = false;
    uint32_t pressTime_ = 0;
    // A movement was running when the finger came down.
    bool movingAtPress_ = false;
    KineticScroll motion_;
    bool pointerInput_ = true;
    int threshold_ = 20;
};
