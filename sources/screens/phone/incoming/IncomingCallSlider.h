// The slider of the incoming-call view, in the three designs the setting
// "Unlock" chooses: a knob that slides sideways to the answer end (left) or
// the reject end (right); a bar that rises to unlock the buttons; two pieces
// at the screen's edges, the left one dragged across to answer, the right
// one to reject. A reject end may unlock the buttons instead: the view
// decides what a report means. The slider knows nothing of calls.
//
// It reads the pointer gesture of the pass; a report makes it inactive, so
// that it reports once until the view sets it up again.
#pragma once

#include "screens/common/SlideTrack.h"
#include "ui/SkinElement.h"

class SlideListener;

class IncomingCallSlider : public SkinElement {
public:
    enum class Design : uint32_t { Sideways = 0, Rising = 1, Pieces = 2 };

    // -1 stands for no image. The pieces design has its start piece as the
    // start overlay and its end piece as the end overlay.
    struct Images {
        int knob = -1;
        int startOverlay = -1;
        int endOverlay = -1;
        int track = -1;
    };

    explicit IncomingCallSlider(SlideListener& listener);

    Design design() const { return design_; }
    const Images& images() const { return images_; }
    const SlideTrack& track() const { return track_; }
    // Where the knob is shown: from the slider's left (sideways), from its
    // top (rising), or how far the pieces moved in from their edges.
    int shownPosition() const { return track_.shown(); }
    int startEnd() const { return track_.ends().start; }

    // The design and its images, for the next Setup.
    void Configure(Design design, const Images& images);
    // The ends, the rest and the snap distance from the slider's size, its
    // design and its images' sizes; the knob goes back to its rest.
    void Setup();

    void OnResize(int width, int height) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    // The pointer's coordinate along the axis, in the slider's own
    // coordinates.
    int AxisCoordinate(POINT screenPoint) const;
    void Grab(POINT screenPoint);
    void Drag(POINT screenPoint);
    void Complete();
    void Report(void (SlideListener::*report)());
    void DrawPieces(Surface& surface, int x, int y) const;

    SlideListener& listener_;
    SlideTrack track_;
    Design design_ = Design::Pieces;
    Images images_;
    // The pointer's last coordinate taken for the drag, and how far from the
    // knob's centre it grabbed.
    int lastTaken_ = 0;
    int grabOffset_ = 0;
};
