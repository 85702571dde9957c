// The vertical strip of letters beside a long alphabetical list. It shows
// as many letters as fit, chosen by weight, highlights the letter of the
// list's position, and lets the finger jump: a tap jumps to the letter
// under it, and a press held past the tap window also reaches the letters
// that are not shown, by the finger's place inside the shown letter's cell.
//
// The bar paints into a surface of its own and, when only the highlight
// moved, repaints only the cells that changed.
#pragma once

#include "platform/base/types.h"
#include "ui/IndexBarListener.h"
#include "ui/SkinColor.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <cstdint>
#include <set>
#include <vector>

class SettingsStore;

struct IndexEntry {
    // Set by the layout when the entry got a cell.
    bool shown = false;
    // Given by the owner; SetEntries rewrites it.
    uint32_t weight = 0;
    // The list position at which the letter starts, ascending along the
    // entries.
    int32_t target = 0;
    // Valid while shown.
    RECT cell{};
    char16_t letter = 0;
};
static_assert(sizeof(IndexEntry) == 32);

class IndexBar : public SkinElement {
public:
    // A press longer than this is a hold.
    static constexpr uint32_t kTapWindowMs = 250;

    // The text padding follows the screen's shorter side: 3 pixels below
    // 321, else 6. The listener is not owned; null for none.
    IndexBar(SettingsStore& fonts, IndexBarListener* listener, int id);

    // Ends a press in progress and takes the entries; the first one weighs
    // 1000, every other one four times its weight, plus 2 at every fourth
    // place from the fourth and 1 at every fourth from the second, so that
    // equal weights show every fourth letter first, then every second. The
    // first letter is highlighted.
    void SetEntries(std::vector<IndexEntry> entries);
    // Highlights the shown letter at or before the position's letter.
    void SetCurrent(int position);

    const std::vector<IndexEntry>& entries() const { return entries_; }
    int current() const { return current_; }
    // 0 for none.
    char16_t highlighted() const { return highlighted_; }
    int padding() const { return padding_; }
    // What the bar takes beside a list: its padding and the strip's width.
    int GetWidth() const;
    bool pressed() const { return pressed_; }

    void OnResize(int width, int height) override;
    // The style codes lay the bar out again.
    bool Notify(NotifyCode code) override;
    // A hidden bar gives its surface up.
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    void Layout();
    void SelectLetter(char16_t letter);
    // -1 for none.
    int IndexOf(char16_t letter) const;
    void RedrawCell(char16_t letter);
    void RedrawAll();
    void EndPress();
    // The finger at y of the bar: the shown letter under it, and in a hold
    // the hidden ones after it.
    void Track(int y);
    void Report(const IndexEntry& entry);
    void PaintStrip();
    void PaintEntry(const IndexEntry& entry);

    int current_ = -1;
    int padding_ = 6;
    SkinColor highlightFill_{};
    SkinColor stripFill_{};
    SkinColor pageFill_{};
    uint32_t pressTime_ = 0;
    bool holding_ = false;
    bool pressed_ = false;
    char16_t highlighted_ = 0;
    char16_t lastReported_ = 0;
    // The cells to repaint when the whole bar need not be.
    std::set<char16_t> dirtyLetters_;
    char16_t currentLetter_ = 0;
    std::vector<IndexEntry> entries_;
    bool fullRedraw_ = true;
    Surface surface_;
    SettingsStore& fonts_;
    int letterHeight_ = 0;
    IndexBarListener* listener_ = nullptr;
};
