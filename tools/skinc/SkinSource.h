// A skin source: a text manifest and the artwork it names. The manifest is
// read line by line; each line is a directive and its arguments, separated by
// blanks, with double quotes around an argument that holds blanks:
//
//   # a comment: '#' at the start of a line, or standing alone after blanks
//   name "Quillent Default 480x800"     what the skin is called
//   size 480 800                        the screen it is drawn for
//   scale 0.5                           artwork size factor (1 unless given)
//   include "palette.skin"              reads another manifest in its place
//   define accent #2f80edff             a colour name for the lines below
//   color 7 ListText #ffffff            colour 7: #rrggbb, #rrggbbaa or a name
//   colorset 8 ListText #fff... x4      colour set 8: four colours
//   image 89 ListRow "art/row.svg"      image 89 from an SVG or PNG file
//   image 134 IndexStripFirst+1 "art/strip.svg" 40x8
//
// Every colour, colour set and image carries the name the resource manifest
// gives its number ("Name", or "Name+k" inside a run); a number the manifest
// does not name takes "-". An image is drawn at its design size (the file's
// own, or the WIDTHxHEIGHT after the file) times the scale. Paths are
// relative to the manifest that names them.
#pragma once

#include "skinwriter/SkinWriter.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Where a line of a manifest came from, for messages.
struct SourcePlace {
    std::filesystem::path file;
    int line = 0;

    std::string ToString() const;
};

struct SourceColor {
    uint32_t number = 0;
    std::string name;
    SkinColorBytes color{};
    SourcePlace place;
};

struct SourceColorSet {
    uint32_t number = 0;
    std::string name;
    SkinColorSet colors{};
    SourcePlace place;
};

struct SourceImage {
    uint32_t number = 0;
    std::string name;
    std::filesystem::path file;
    // The size the artwork is designed at; the file's own when not given.
    std::optional<uint32_t> designWidth, designHeight;
    SourcePlace place;
};

struct SkinSource {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    double scale = 1;
    std::vector<SourceColor> colors;
    std::vector<SourceColorSet> colorSets;
    std::vector<SourceImage> images;
};

class SkinSourceReader {
public:
    // Reads the manifest and its includes. Each fault found adds a message
    // "file:line: what is wrong"; false when there was any. Whether the
    // numbers and names agree with the resource manifest is not looked at
    // here.
    static bool Read(const std::filesystem::path& manifest, SkinSource& source,
                     std::vector<std::string>& errors);
};
