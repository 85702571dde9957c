// Where the pieces of a bitmap drawing go: the clipping of a requested
// rectangle at the destination's left, top, right and bottom edges, and the
// repetition of a tile (or of the whole image) over a rectangle larger than
// it.
#pragma once

#include <vector>

struct DrawRequest {
    int x = 0;
    int y = 0;
    int sourceX = 0;
    int sourceY = 0;
    // 0: the image's size less the source position.
    int width = 0;
    int height = 0;
    // 0: the whole image repeats.
    int tileWidth = 0;
    int tileHeight = 0;
};

// One copy of a source rectangle that lies within the image to a
// destination rectangle that lies within the bounds.
struct DrawPiece {
    int x = 0;
    int y = 0;
    int sourceX = 0;
    int sourceY = 0;
    int width = 0;
    int height = 0;
};

class TileLayout {
public:
    // Pieces for an image of imageWidth x imageHeight drawn into a
    // destination of boundWidth x boundHeight, rows from the top.
    static std::vector<DrawPiece> Pieces(const DrawRequest& request, int imageWidth, int imageHeight,
                                         int boundWidth, int boundHeight);
};
