#include "platform/imaging/Resampler.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Catmull-Rom: passes through the samples and keeps edges sharp.
float Cubic(double distance)
{
    const double x = std::abs(distance);
    if (x < 1)
        return float((1.5 * x - 2.5) * x * x + 1);
    if (x < 2)
        return float(((-0.5 * x + 2.5) * x - 4) * x + 2);
    return 0;
}

} // namespace

Resampler::Resampler(const Picture& source, SourceRegion region, UINT width, UINT height,
                     InterpolationHint hint)
    : source_(source), region_(region), width_(width), height_(height), hint_(hint)
{
}

Resampler::Axis Resampler::MakeAxis(double start, double length, UINT sourceSize, UINT outputSize, LONG from,
                                    LONG to) const
{
    // The source pixels the region touches; taps outside repeat its edges.
    const auto lowest = LONG(std::clamp(std::floor(start), 0.0, double(sourceSize - 1)));
    const auto highest =
        LONG(std::clamp(std::ceil(start + length) - 1, double(lowest), double(sourceSize - 1)));
    const auto clampIndex = [&](double index) { return UINT(std::clamp(LONG(index), lowest, highest)); };

    const double scale = length / outputSize;
    InterpolationHint hint = hint_;
    if (hint == InterpolationHintDefault)
        hint = scale < 1 ? InterpolationHintBilinear : InterpolationHintAveraging;

    Axis axis;
    axis.first.reserve(size_t(to - from) + 1);
    for (LONG i = from; i < to; ++i) {
        axis.first.push_back(axis.taps.size());
        const double centre = start + (i + 0.5) * scale;
        switch (hint) {
        case InterpolationHintNearestNeighbor:
            axis.taps.push_back({clampIndex(std::floor(centre)), 1});
            break;
        case InterpolationHintBicubic: {
            // A reduction stretches the kernel over every source pixel the
            // output pixel stands for; sampling only the four nearest would
            // skip the others and leave jagged edges and broken lines.
            const double position = centre - 0.5;
            const double reach = std::max(scale, 1.0);
            const size_t firstTap = axis.taps.size();
            float sum = 0;
            for (double k = std::floor(position - 2 * reach) + 1; k < position + 2 * reach; ++k) {
                const float weight = Cubic((position - k) / reach);
                if (weight == 0)
                    continue;
                axis.taps.push_back({clampIndex(k), weight});
                sum += weight;
            }
            for (size_t t = firstTap; t < axis.taps.size(); ++t)
                axis.taps[t].weight /= sum;
            break;
        }
        case InterpolationHintAveraging: {
            // Each source pixel counts by how much of it the output pixel's
            // box covers.
            const double left = start + i * scale;
            const double right = left + scale;
            for (double pixel = std::floor(left); pixel < right; ++pixel) {
                const double cover = std::min(right, pixel + 1) - std::max(left, pixel);
                if (cover > 0)
                    axis.taps.push_back({clampIndex(pixel), float(cover / scale)});
            }
            break;
        }
        default: {
            const double position = centre - 0.5;
            const double base = std::floor(position);
            const double fraction = position - base;
            axis.taps.push_back({clampIndex(base), float(1 - fraction)});
            axis.taps.push_back({clampIndex(base + 1), float(fraction)});
            break;
        }
        }
    }
    axis.first.push_back(axis.taps.size());
    return axis;
}

bool Resampler::Render(const RECT& window, Picture& out) const
{
    const UINT outWidth = UINT(window.right - window.left);
    const UINT outHeight = UINT(window.bottom - window.top);
    if (!out.Allocate(outWidth, outHeight))
        return false;
    out.SetAlpha(source_.hasAlpha());
    const Axis columns =
        MakeAxis(region_.left, region_.width, source_.width(), width_, window.left, window.right);
    const Axis rows =
        MakeAxis(region_.top, region_.height, source_.height(), height_, window.top, window.bottom);

    for (UINT y = 0; y < outHeight; ++y) {
        BYTE* pixel = out.Row(y);
        for (UINT x = 0; x < outWidth; ++x, pixel += 4) {
            float sums[4] = {};
            for (size_t r = rows.first[y]; r < rows.first[y + 1]; ++r) {
                const Tap& row = rows.taps[r];
                const BYTE* line = source_.Row(row.index);
                for (size_t c = columns.first[x]; c < columns.first[x + 1]; ++c) {
                    const Tap& column = columns.taps[c];
                    const BYTE* sample = line + size_t(column.index) * 4;
                    const float weight = row.weight * column.weight * sample[3];
                    sums[0] += weight * sample[0];
                    sums[1] += weight * sample[1];
                    sums[2] += weight * sample[2];
                    sums[3] += weight;
                }
            }
            if (sums[3] <= 0) {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
                continue;
            }
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = BYTE(std::clamp(std::lround(sums[channel] / sums[3]), 0L, 255L));
            pixel[3] = BYTE(std::clamp(std::lround(sums[3]), 0L, 255L));
        }
    }
    return true;
}

} // namespace platform
