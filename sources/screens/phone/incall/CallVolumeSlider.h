// The in-call screen's volume slider (element 8 of the call information
// view): a left end, five steps and a right end from the skin, side by side,
// the steps lit up to the phone's call volume. It follows the volume control's
// level, so the volume keys move it too, and a touch along it sets the level.
//
// Each piece is composed once over the view's background (the caller picture
// or the plain colour behind it) and kept until something it shows changes:
// the level, the lock, the active look, the size, or the slider going out of
// sight. An empty size hides the slider; the view gives it one when it has no
// room for it.
#pragma once

#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <map>
#include <memory>

class CallInfoView;

class CallVolumeSlider : public SkinElement {
public:
    static constexpr int kElementId = 8;
    static constexpr int kSteps = 5;
    static constexpr int kMaxLevel = kSteps;

    CallVolumeSlider();
    ~CallVolumeSlider() override;

    // 0 to kMaxLevel.
    int level() const { return level_; }
    bool locked() const { return locked_; }
    // A locked slider takes no touch and draws dimmed.
    void SetLocked(bool locked);
    // How many pieces are composed and kept.
    size_t pieceCount() const { return pieces_.size(); }

    void OnResize(int width, int height) override;
    void SetActive(bool active) override;
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    // The piece keys: the left end, the steps 0 to kSteps - 1, the right end.
    static constexpr int kLeftEnd = -1;
    static constexpr int kRightEnd = -2;

    CallInfoView* view() const;
    // The level a touch at screen column x asks for; -1 while the skin's step
    // has no width to measure by.
    int LevelAt(int x) const;
    void ChangeLevel(int level);
    void DropPieces();
    // The piece at column left of the slider, composed when missing; null
    // when its image is missing.
    const Surface* Piece(int key, int left);

    int level_ = 0;
    bool locked_ = false;
    std::map<int, std::unique_ptr<Surface>> pieces_;
};
