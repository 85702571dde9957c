// Scales a region of a picture to a new size with one of the interpolation
// hints, computing only the output pixels asked for, so that drawing a huge
// enlargement through a small clip costs only what shows. Each output pixel
// weighs the source pixels around its centre; colours are weighed by their
// alpha, so transparent pixels lend no colour to their neighbours. Taps
// beyond the region repeat its edge pixels.
#pragma once

#include "platform/imaging/Picture.h"
#include "platform/imaging/imaging.h"

#include <vector>

namespace platform {

// The part of a picture to scale, in source pixels; fractions are allowed.
struct SourceRegion {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

class Resampler {
public:
    // Default is bilinear along an axis that grows and averaging along one
    // that shrinks; bicubic is Catmull-Rom, widened by the reduction along an
    // axis that shrinks.
    Resampler(const Picture& source, SourceRegion region, UINT width, UINT height, InterpolationHint hint);

    // The output pixels of window (within 0..width, 0..height) into out, a
    // picture of the window's size; false when out cannot be allocated.
    bool Render(const RECT& window, Picture& out) const;

private:
    struct Tap {
        UINT index;
        float weight;
    };
    // For each output coordinate from..to, its taps: taps[first[i]] to
    // taps[first[i + 1]].
    struct Axis {
        std::vector<Tap> taps;
        std::vector<size_t> first;
    };

    Axis MakeAxis(double start, double length, UINT sourceSize, UINT outputSize, LONG from, LONG to) const;

    const Picture& source_;
    SourceRegion region_;
    UINT width_;
    UINT height_;
    InterpolationHint hint_;
};

} // namespace platform
