// A stack of pages of the panel's own size, of which the top one shows.
// Pushing a page slides it in from the right over 300 ms while the page below
// leaves to the left; popping slides the top page out to the right and brings
// the page below back. The slide eases in and out along a cosine. While it
// runs, each page is rendered once into a snapshot and the passes only copy
// the two snapshots, so the pages do not draw themselves.
//
// The slide's clock is shared by every panel: only one slides at a time. It
// starts on the second pass of a slide, once the pages have been prepared.
#pragma once

#include "ui/Screen.h"
#include "ui/Surface.h"

#include <cstdint>
#include <memory>

class ContainerPanel : public SkinElement {
public:
    static constexpr uint32_t kSlideMs = 300;

    enum class Slide { None, Push, Pop };
    enum class Animation { Off, On };

    explicit ContainerPanel(int id);
    ~ContainerPanel() override;

    // The page becomes the top one; from the second page on it slides in.
    void PushPage(std::unique_ptr<Screen> page);
    // The top page slides out and is deleted once the slide has finished;
    // without animation it goes within two passes. Nothing with fewer than
    // two pages.
    void PopPage(Animation animation);

    size_t pageCount() const { return childCount(); }
    // Null when the panel holds no page.
    Screen* topPage() const;
    Slide slide() const { return slide_; }
    // The slide has reached its end; the next pass finishes it.
    bool isSlideDone() const { return done_; }
    bool drawsSnapshots() const { return snapshots_; }
    bool hasSnapshots() const { return lower_.width() != 0 || upper_.width() != 0; }

    // A running slide ends at once and every page but the top one waits a
    // whole panel to the left before the pages take the new size.
    void OnResize(int width, int height) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    enum class Finish { Now, InTime };

    // Screens are the only children a panel is given.
    Screen* Page(size_t index) const;
    void Step(Finish finish);
    void Complete();
    void CopySnapshot(Surface& target, const Surface& snapshot, const SkinElement& page, int x, int y) const;

    Slide slide_ = Slide::None;
    bool immediate_ = false;
    bool done_ = false;
    bool snapshots_ = false;
    Surface lower_;
    Surface upper_;
};
