// The packed image file, the program's own storage for pictures: kind (1
// byte: 0 16-bit 5-6-5, 1 32-bit with alpha, 2 8-bit), width and height
// (u32), N (u32), then N bytes of zlib stream holding the raw pixels row by
// row from the top, all little-endian. A picture without pixels has N 0 and
// nothing behind it. Skin files embed such images, the picture pool and the
// decoded photos are stored in it.
#pragma once

#include "image/Image.h"

#include <cstdint>
#include <string_view>

class BitmapImage;
class FileReader;
class FileWriter;

class ImageFile {
public:
    // Empties the bitmap; false when the file is missing or empty. A file
    // that is there gives true even when its data are damaged: the bitmap
    // then has the header's size and no pixels.
    static bool Load(std::u16string_view path, BitmapImage& bitmap);
    // Reads one packed image at the reader's position. A header that does
    // not hold together (a side beyond Image::kMaxSide, more compressed bytes
    // than the file has, more pixels than they can inflate to, a stream that
    // does not inflate to the size exactly) leaves the bitmap with the
    // header's size and no pixels; the reader then stands behind the
    // compressed bytes when they were there, so a following image still
    // reads.
    static void Read(FileReader& reader, BitmapImage& bitmap);
    // The size from the header; the kind is dropped. False, sizes untouched,
    // when the 9 bytes are not there.
    static bool ReadHeader(FileReader& reader, uint32_t& width, uint32_t& height);
    // The kind follows from the picture: one byte a pixel 2, else alpha 1,
    // else 0. False when the writer failed or the pixels did not compress.
    static bool Save(std::u16string_view path, const Image& image);
    static bool Write(FileWriter& writer, const Image& image);
};
