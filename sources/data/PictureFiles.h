// The picture files that categories and companies keep in folders of their
// own: written fitted to the screen in 5-6-5 colour, and named by the caches
// that keep them.
#pragma once

#include "platform/com/ComPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Image;
struct IImage;
struct ImageInfo;

// Writes the picture into a new file of the folder, scaled down to fit the
// screen and dithered to 5-6-5 colour, and gives the file's name. False, with
// nothing left behind, when the volume's free space is not above 3 bytes a
// pixel (or cannot be read) or the picture cannot be written.
bool WritePictureFile(const Image& picture, std::u16string_view folder, std::u16string& fileName);

// Deletes the named file of the folder, read-only or not; an empty name
// deletes nothing.
void DeletePictureFile(std::u16string_view folder, std::u16string_view fileName);

// "folder\name", or empty for an empty name.
std::u16string PictureFilePath(std::u16string_view folder, std::u16string_view fileName);

// A name read from a cache file is a file of the picture folder or nothing:
// a damaged file can neither show nor delete files elsewhere.
std::u16string PictureFileName(std::u16string name);

// How a picture is fitted into the square LoadScaledPictureFile decodes it
// into.
enum class PictureFill { Inside, Cover };

// Opens the picture file with the imaging component and reads its info;
// false when it cannot.
bool OpenPictureFile(std::u16string_view path, platform::ComPtr<IImage>& image, ImageInfo& info);

// Decodes the picture file into a square of the size, dithered to 5-6-5
// colour: into the slot's image when there is one, else into a new one that
// the slot (when given) takes. False when the file cannot be opened.
bool LoadScaledPictureFile(std::u16string_view path, uint32_t size, PictureFill fill,
                           std::unique_ptr<Image>* slot);
