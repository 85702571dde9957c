#include "ui/TileLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

// One run along one axis: destination position, source position, length.
struct Span {
    int to;
    int from;
    int length;
};

// Nothing when the start lies at or beyond the bound or nothing of the
// length reaches 0.
std::vector<Span> Spans(int to, int from, int length, int tile, int imageSize, int bound)
{
    if (imageSize <= 0 || to >= bound)
        return {};
    tile = std::max(tile, 0);
    if (length == 0)
        length = imageSize - from;
    if (length <= 0 || int64_t(to) + length <= 0)
        return {};
    const int tileStart = from;
    if (to < 0) {
        if (tile != 0 && tile < length) {
            // Whole tiles left of the edge are dropped; the rest of the cut
            // comes off the first tile.
            const int whole = (-to) / tile * tile;
            to += whole;
            length -= whole;
            from -= to;
        } else {
            const int quotient = int((int64_t(to) - from) / imageSize);
            from = int(int64_t(from) + int64_t(quotient) * imageSize - to);
        }
        length += to;
        to = 0;
    }
    length = int(std::min<int64_t>(length, int64_t(bound) - to));

    const int period = tile != 0 ? tile : imageSize;
    const int periodStart = tile != 0 ? tileStart : 0;
    std::vector<Span> spans;
    int part = int(std::min<int64_t>(length, int64_t(periodStart) + period - from));
    if (part <= 0) {
        from = periodStart;
        part = std::min(length, period);
    }
    while (length > 0) {
        // A piece reaching beyond the image (a tile that does not fit in it)
        // is cut to the image, and leaves its place empty.
        const int inside = int(std::min<int64_t>(part, int64_t(imageSize) - from));
        if (from >= 0 && inside > 0)
            spans.push_back({to, from, inside});
        to += part;
        length -= part;
        from = periodStart;
        part = std::min(length, period);
    }
    return spans;
}

} // namespace

std::vector<DrawPiece> TileLayout::Pieces(const DrawRequest& request, int imageWidth, int imageHeight,
                                          int boundWidth, int boundHeight)
{
    const std::vector<Span> columns =
        Spans(request.x, request.sourceX, request.width, request.tileWidth, imageWidth, boundWidth);
    const std::vector<Span> rows =
        Spans(request.y, request.sourceY, request.height, request.tileHeight, imageHeight, boundHeight);
    std::vector<DrawPiece> pieces;
    pieces.reserve(columns.size() * rows.size());
    for (const Span& row : rows)
        for (const Span& column : columns)
            pieces.push_back({column.to, row.to, column.from, row.from, column.length, row.length});
    return pieces;
}
