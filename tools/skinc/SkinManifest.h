// The skin numbers the program uses, from the resource manifest, as tables
// the skin compiler checks a skin source against: a source must call each
// number by the manifest's name, and the default skin must hold them all.
#pragma once

#include "app/Resources.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

enum class SkinTable { Image, Color, ColorSet };

using SkinRange = ResourceRange;

class SkinManifest {
public:
    // "image", "colour" or "colour set", as messages name the table.
    static const char* Noun(SkinTable table);
    // How many numbers the current skin format holds in the table.
    static uint32_t Size(SkinTable table);
    static std::span<const SkinRange> Ranges(SkinTable table);
    // The range the number lies in; null when the manifest names none.
    static const SkinRange* RangeOf(SkinTable table, uint32_t number);
    // A number the skins the program ships may leave out.
    static bool IsOptional(SkinTable table, uint32_t number);
    // "Name" for a range's first number, "Name+k" for the k-th after it;
    // empty when the manifest does not name the number.
    static std::string NameOf(SkinTable table, uint32_t number);
};
