/*
 * Answers questions about the skin's three numbered tables from the manifest's arrays. A table is
 * described by ranges of consecutive numbers; RangeOf finds the one a number falls in, and NameOf
 * builds the name from it.
 */
#include "skinc/SkinManifest.h"

#include <algorithm>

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
        return kSkinImageRanges;
    case SkinTable::Color:
        return kSkinColorRanges;
    case SkinTable::ColorSet:
        return kSkinColorSetRanges;
    }
    return {};
}

bool SkinManifest::IsOptional(SkinTable table, uint32_t number)
{
    return table == SkinTable::Image &&
           std::ranges::find(kOptionalSkinImages, int(number)) != kOptionalSkinImages.end();
}

const SkinRange* SkinManifest::RangeOf(SkinTable table, uint32_t number)
{
    // Subtracting first avoids overflow in first + count. With first 40 and count 4, 43 gives 3
    // and is in, 44 gives 4 and is out.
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
    // A range named tab that starts at 40 gives tab for 40 and tab+2 for 42.
    if (number == range->first)
        return range->name;
    return std::string(range->name) + "+" + std::to_string(number - range->first);
}
