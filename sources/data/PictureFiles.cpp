/*
 * Stores pictures in a folder under fresh names and decodes them back at a requested size. A write
 * picks an unused name, fits and dithers a copy of the picture, and checks the free space against
 * that copy's size before it saves. A read opens the file through the imaging component and
 * decodes it into a new or reused image. Nothing is kept between calls: callers hold the folder
 * and the names.
 */
#include "data/PictureFiles.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/PathHelpers.h"
#include "image/Image.h"
#include "image/ImagingHelpers.h"
#include "platform/files/files.h"
#include "platform/windows/metrics.h"

#include <algorithm>
#include <cstdint>

namespace {

// Typed as 64 bits and put first in the product, so the whole multiplication in WritePictureFile
// is done in 64 bits.
constexpr uint64_t kBytesPerPixel = 3;
constexpr uint64_t kUnboundedSpace = 0xFFFFFFFF;

// The free bytes of the folder's volume as the rule counts them: none when
// the query fails, and at most what 32 bits hold.
uint64_t FreeSpace(std::u16string_view folder)
{
    const std::u16string path(folder);
    ULARGE_INTEGER totalFree{};
    // A failed query counts as 0 bytes, and since the caller's test is "not above", that refuses
    // every write.
    if (!GetDiskFreeSpaceExW(path.c_str(), nullptr, nullptr, &totalFree))
        return 0;
    return std::min<uint64_t>(totalFree.QuadPart, kUnboundedSpace);
}

// Draws names until one has no file in the folder yet; an empty result means that no name could be
// made and ends the loop.
std::u16string NewFileName(std::u16string_view folder)
{
    for (;;) {
        const std::u16string made = MakeUniqueFileName(folder);
        if (made.empty())
            return {};
        std::u16string name = GetFileNameFromPath(made);
        if (!FileExists(PictureFilePath(folder, name)))
            return name;
    }
}

} // namespace

bool WritePictureFile(const Image& picture, std::u16string_view folder, std::u16string& fileName)
{
    const std::u16string name = NewFileName(folder);
    if (name.empty() || picture.empty())
        return false;
    Image fitted = picture;
    const uint32_t screenWidth = uint32_t(std::max(GetSystemMetrics(SM_CXSCREEN), 0));
    const uint32_t screenHeight = uint32_t(std::max(GetSystemMetrics(SM_CYSCREEN), 0));
    // One side too large is enough: on a 240 by 320 screen a 480 by 320 picture is scaled, while a
    // 100 by 100 one keeps its size. A screen side of 0 skips the scaling.
    if (screenWidth && screenHeight && (fitted.width() > screenWidth || fitted.height() > screenHeight)) {
        uint32_t width = screenWidth;
        uint32_t height = screenHeight;
        fitted.ScaleToFit(width, height);
    }
    fitted.DitherTo565();
    // In 64 bits: the product of a large picture wraps round in 32.
    if (FreeSpace(folder) <= kBytesPerPixel * fitted.width() * fitted.height())
        return false;
    const std::u16string path = PictureFilePath(folder, name);
    if (!fitted.SaveFile(path)) {
        // A failed save can leave a partly written file, which no cache would name.
        if (FileExists(path))
            DeleteFileForced(path);
        return false;
    }
    fileName = name;
    return true;
}

void DeletePictureFile(std::u16string_view folder, std::u16string_view fileName)
{
    if (!fileName.empty())
        DeleteFileForced(PictureFilePath(folder, fileName));
}

std::u16string PictureFilePath(std::u16string_view folder, std::u16string_view fileName)
{
    if (fileName.empty())
        return {};
    return std::u16string(folder) + u"\\" + std::u16string(fileName);
}

// Only a bare name passes: "a.jpg" and "a..b" come back as they are, while "..\a.jpg", "c:a" and
// ".." become empty, which the path and delete functions take as no file.
std::u16string PictureFileName(std::u16string name)
{
    if (name.find_first_of(u"\\/:") != std::u16string::npos || name == u"." || name == u"..")
        return {};
    return name;
}

bool OpenPictureFile(std::u16string_view path, platform::ComPtr<IImage>& image, ImageInfo& info)
{
    image = {};
    if (path.empty() || !CreateImageFromFile(path, image.Out()))
        return false;
    if (SUCCEEDED(image->GetImageInfo(&info)))
        return true;
    // Drops the opened image, so that a false return does not hand out one without its info.
    image = {};
    return false;
}

bool LoadScaledPictureFile(std::u16string_view path, uint32_t size, PictureFill fill,
                           std::unique_ptr<Image>* slot)
{
    try {
        platform::ComPtr<IImage> source;
        ImageInfo info{};
        if (!OpenPictureFile(path, source, info))
            return false;
        std::unique_ptr<Image> made;
        // An image already in the slot is decoded into in place and made stays null; otherwise
        // made owns the new one, which ends with this call when there is no slot.
        Image* target = slot && *slot ? slot->get() : (made = std::make_unique<Image>()).get();
        const FitMode mode = fill == PictureFill::Cover ? FitMode::Cover : FitMode::Inside;
        if (target->Decode(source.get(), info, size, size, mode, ScaleQuality::Bilinear))
            target->DitherTo565();
        // The slot takes a new image only after the decoding, so an exception before this leaves
        // an empty slot empty.
        if (slot && made)
            *slot = std::move(made);
        return true;
    } catch (...) {
        WriteLogWarning(u"Picture: load error.");
        return false;
    }
}
