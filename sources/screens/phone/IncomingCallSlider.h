// The slider of the incoming-call view, in its three designs chosen by the
// setting "Unlock". For now it keeps its images and draws the knob at its
// start; the slide itself, and its reports to the view, come later.
#pragma once

#include "ui/SkinElement.h"

// Skin images of the slider designs; a skin that lacks one draws nothing in
// its place.
namespace SliderImage {
inline constexpr int kTrack = 84;
inline constexpr int kKnob = 85;
inline constexpr int kStartOverlay = 86;
inline constexpr int kEndOverlay = 87;
inline constexpr int kRejectEndOverlay = 88;
inline constexpr int kTallKnob = 374;
inline constexpr int kStartPiece = 574;
inline constexpr int kEndPiece = 575;
inline constexpr int kRejectEndPiece = 576;
} // namespace SliderImage

class IncomingCallSlider : public SkinElement {
public:
    // -1 stands for no image.
    struct Images {
        int knob = -1;
        int startOverlay = -1;
        int endOverlay = -1;
        int track = -1;
    };

    IncomingCallSlider();

    const Images& images() const { return images_; }
    // Where the knob is shown, from the slider's left or top; the knob rests
    // at its start end until the slide comes.
    int shownPosition() const { return 0; }
    int startEnd() const { return 0; }

    void Setup(const Images& images);
    void Draw(Surface& surface, int x, int y) override;

private:
    Images images_;
};
