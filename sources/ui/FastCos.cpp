#include "ui/FastCos.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kTableSize = 640;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Just below pi in single precision: angles above it are folded.
constexpr float kFoldAbove = 3.1415925f;
// Table entries per radian over [0, pi].
constexpr float kIndexScale = 203.40002f;

const std::array<float, kTableSize>& Table()
{
    static const std::array<float, kTableSize> table = [] {
        std::array<float, kTableSize> values{};
        for (int k = 0; k < kTableSize; ++k)
            values[size_t(k)] = float(std::cos(double(k) * std::numbers::pi / double(kTableSize - 1)));
        return values;
    }();
    return table;
}

} // namespace

float FastCos(float angle)
{
    // fmod rather than repeated subtraction: a huge angle is reduced at once,
    // and whatever comes of a NaN or an infinity lands inside the table.
    float reduced = std::fmod(std::fabs(angle), kTwoPi);
    if (reduced > kFoldAbove)
        reduced = kTwoPi - reduced;
    const float scaled = reduced * kIndexScale;
    int index = 0;
    if (scaled >= float(kTableSize - 1))
        index = kTableSize - 1;
    else if (scaled > 0.0f)
        index = int(scaled);
    return Table()[size_t(index)];
}
