#include "skinc/SkinManifest.h"

namespace {

// An X-macro list may be empty; counting its entries gives an array that is
// empty too instead of a zero-length C array.
#define TOLVAR_COUNT_RANGE(name, first, count, role) +1
#define TOLVAR_SKIN_RANGE(name, first, count, role) SkinRange{#name, first, count, role},

constexpr std::array<SkinRange, 0 TOLVAR_SKIN_IMAGES(TOLVAR_COUNT_RANGE)> kImages{
    {TOLVAR_SKIN_IMAGES(TOLVAR_SKIN_RANGE)}};
constexpr std::array<SkinRange, 0 TOLVAR_SKIN_COLORS(TOLVAR_COUNT_RANGE)> kColors{
    {TOLVAR_SKIN_COLORS(TOLVAR_SKIN_RANGE)}};
constexpr std::array<SkinRange, 0 TOLVAR_SKIN_COLOR_SETS(TOLVAR_COUNT_RANGE)> kColorSets{
    {TOLVAR_SKIN_COLOR_SETS(TOLVAR_SKIN_RANGE)}};

#undef TOLVAR_SKIN_RANGE
#undef TOLVAR_COUNT_RANGE

constexpr bool WithinTable(std::span<const SkinRange> ranges, uint32_t size)
{
    for (const SkinRange& range : ranges)
        if (range.count == 0 || range.first + range.count > size)
            return false;
    return true;
}
static_assert(WithinTable(kImages, kSkinImageCount), "a skin image number lies beyond the image table");
static_assert(WithinTable(kColors, kSkinColorCount), "a skin colour number lies beyond the colour table");
static_assert(WithinTable(kColorSets, kSkinColorSetCount), "a colour set number lies beyond the set table");

} // namespace

const char* SkinManifest::Noun(SkinTable table)
{
    switch (table) {
    case SkinTable::Image:
        return "image";
    case SkinTable::Color:
        return "colour";
    case SkinTable::ColorSet:
        return "colour set";
    }
    return "";
}

uint32_t SkinManifest::Size(SkinTable table)
{
    switch (table) {
    case SkinTable::Image:
        return kSkinImageCount;
    case SkinTable::Color:
        return kSkinColorCount;
    case SkinTable::ColorSet:
        return kSkinColorSetCount;
    }
    return 0;
}

std::span<const SkinRange> SkinManifest::Ranges(SkinTable table)
{
    switch (table) {
    case SkinTable::Image:
        return kImages;
    case SkinTable::Color:
        return kColors;
    case SkinTable::ColorSet:
        return kColorSets;
    }
    return {};
}

const SkinRange* SkinManifest::RangeOf(SkinTable table, uint32_t number)
{
    for (const SkinRange& range : Ranges(table))
        if (number >= range.first && number - range.first < range.count)
            return &range;
    return nullptr;
}

std::string SkinManifest::NameOf(SkinTable table, uint32_t number)
{
    const SkinRange* range = RangeOf(table, number);
    if (!range)
        return {};
    if (number == range->first)
        return range->name;
    return std::string(range->name) + "+" + std::to_string(number - range->first);
}
