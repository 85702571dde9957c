#include "ui/ContainerPanel.h"

#include "app/TextHelpers.h"
#include "app/TickCounter.h"
#include "platform/kernel/ProcessState.h"
#include "ui/DirtyRegion.h"
#include "ui/FastCos.h"

#include <algorithm>

namespace {

// The slide's clock, one for every panel. A slide first prepares its pages
// (reset), then leaves them inactive for one pass (armed), and only then
// starts counting, so the time the preparation took does not eat the slide.
struct SlideClock {
    enum class Phase { Reset, Armed, Running };
    Phase phase = Phase::Reset;
    uint32_t start = 0;
};

SlideClock g_clock;
platform::ProcessState::Holder g_clockReset([] { g_clock = {}; });

// The eased distance after elapsed ms of a slide across length pixels.
int SlideDistance(int length, uint32_t elapsed)
{
    const float angle = float(elapsed) * 0.0033333334f * 3.1415925f;
    return RoundToInt(float(length) * (1.0f - FastCos(angle)) * 0.5f);
}

} // namespace

ContainerPanel::ContainerPanel(int id) : SkinElement(id) {}

ContainerPanel::~ContainerPanel()
{
    // A slide that never ended would leave the shared clock running for the
    // next panel's slide, which would then jump to its end.
    if (slide_ != Slide::None)
        g_clock = {};
    lower_.Release();
    upper_.Release();
}

Screen* ContainerPanel::Page(size_t index) const
{
    return static_cast<Screen*>(child(index));
}

Screen* ContainerPanel::topPage() const
{
    return childCount() == 0 ? nullptr : Page(childCount() - 1);
}

void ContainerPanel::PushPage(std::unique_ptr<Screen> page)
{
    if (!page)
        return;
    Screen* added = AddChild(std::move(page));
    // A first page, which does not slide, covers the panel at once too;
    // otherwise it would keep the size it was made with until the panel is
    // resized.
    added->SetRect({0, 0, width(), height()});
    if (childCount() < 2)
        return;
    slide_ = Slide::Push;
    immediate_ = false;
    snapshots_ = false;
    added->Notify(NotifyCode::Shown);
    added->SetVisible(false);
    // The rest of the pass that pushed it walks on into the new page: active,
    // it would act again on the key press that opened it. The slide's first
    // pass wakes it.
    added->SetActive(false);
    Page(childCount() - 2)->SetActive(false);
}

void ContainerPanel::PopPage(Animation animation)
{
    if (childCount() < 2)
        return;
    slide_ = Slide::Pop;
    immediate_ = animation == Animation::Off;
    snapshots_ = false;
    Screen* lower = Page(childCount() - 2);
    Screen* top = Page(childCount() - 1);
    lower->SetActive(false);
    top->SetActive(true);
    lower->OnPageClosing(top);
}

void ContainerPanel::OnResize(int width, int height)
{
    Step(Finish::Now);
    for (size_t i = 0; i + 1 < childCount(); ++i)
        child(i)->MoveTo(-width, 0);
    SkinElement::OnResize(width, height);
}

void ContainerPanel::Process()
{
    Step(Finish::InTime);
}

void ContainerPanel::Step(Finish finish)
{
    if (slide_ == Slide::None || childCount() < 2)
        return;
    if (done_) {
        Complete();
        return;
    }
    snapshots_ = true;
    Screen* lower = Page(childCount() - 2);
    Screen* upper = Page(childCount() - 1);
    const uint32_t now = GetTickTotal();
    if (g_clock.phase == SlideClock::Phase::Reset) {
        lower->SetVisible(true);
        upper->SetVisible(true);
        lower->SetActive(true);
        upper->SetActive(true);
    } else if (g_clock.phase == SlideClock::Phase::Armed) {
        lower->SetActive(false);
        upper->SetActive(false);
    }
    if (finish == Finish::Now)
        g_clock = {.phase = SlideClock::Phase::Running, .start = now - kSlideMs};

    uint32_t elapsed = 0;
    if (immediate_)
        elapsed = kSlideMs;
    else if (g_clock.phase == SlideClock::Phase::Running)
        elapsed = std::min(kSlideMs, now - g_clock.start);

    const int length = width();
    const int distance = SlideDistance(length, elapsed);
    const int offset = slide_ == Slide::Push ? -distance : distance - length;
    if (g_clock.phase == SlideClock::Phase::Reset)
        g_clock.phase = SlideClock::Phase::Armed;
    else if (g_clock.phase == SlideClock::Phase::Armed)
        g_clock = {.phase = SlideClock::Phase::Running, .start = now};

    lower->MoveTo(offset, 0);
    upper->MoveTo(offset + length, 0);
    Invalidate();
    if (elapsed >= kSlideMs) {
        g_clock = {};
        done_ = true;
    }
}

void ContainerPanel::Complete()
{
    Screen* lower = Page(childCount() - 2);
    Screen* top = Page(childCount() - 1);
    const RECT whole{0, 0, width(), height()};
    if (slide_ == Slide::Push) {
        lower->SetActive(false);
        top->SetActive(true);
        lower->SetVisible(false);
        top->SetVisible(true);
        lower->SetRect(whole);
        top->SetRect(whole);
        top->OnShownOnTop(lower);
    } else {
        top->SetActive(false);
        lower->SetActive(true);
        top->SetVisible(false);
        lower->SetVisible(true);
        lower->SetRect(whole);
        // Out of the stack before the page below hears of it, so that it sees
        // itself on top; deleted once it has heard.
        std::unique_ptr<SkinElement> closed = RemoveChild(top);
        lower->OnPageClosed(top);
        closed.reset();
    }
    slide_ = Slide::None;
    done_ = false;
    snapshots_ = false;
    lower_.Release();
    upper_.Release();
    Invalidate();
}

void ContainerPanel::Draw(Surface& surface, int x, int y)
{
    if (slide_ == Slide::None || !snapshots_ || childCount() < 2)
        return;
    Screen* lower = Page(childCount() - 2);
    Screen* upper = Page(childCount() - 1);
    if (!hasSnapshots()) {
        lower_.Create(uint32_t(width()), uint32_t(height()));
        upper_.Create(uint32_t(width()), uint32_t(height()));
        const DirtyRegion::ScopedClip clip({0, 0, width(), height()});
        lower->DrawTree(lower_, 0, 0);
        upper->DrawTree(upper_, 0, 0);
    }
    lower->SetVisible(false);
    upper->SetVisible(false);
    CopySnapshot(surface, lower_, *lower, x, y);
    CopySnapshot(surface, upper_, *upper, x, y);
}

void ContainerPanel::CopySnapshot(Surface& target, const Surface& snapshot, const SkinElement& page, int x,
                                  int y) const
{
    // Only the part of the page that lies on the panel.
    const int left = std::max(0, int(page.rect().left));
    const int right = std::min(width(), int(page.rect().left) + width());
    const int top = std::max(0, int(page.rect().top));
    const int bottom = std::min(height(), int(page.rect().top) + height());
    if (right <= left || bottom <= top)
        return;
    Surface::Blit(target, snapshot, x + left, y + top, right - left, bottom - top, left - page.rect().left,
                  top - page.rect().top);
}
