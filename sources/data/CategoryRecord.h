// One contact category: a platform category (its id, record and name from
// the categories database of \pim.vol) or one of the four built-ins, with the
// picture and sound the user gave it and the contacts that belong to it.
#pragma once

#include "data/PictureFiles.h"
#include "platform/base/types.h"
#include "platform/com/ComPtr.h"
#include "platform/objectstore/objectstore.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class ContactRecord;

// The kinds of the built-ins; the call screens take sounds and pictures only
// from categories of a kind other than kCategoryKindAll.
inline constexpr DWORD kCategoryKindAll = 0;
inline constexpr DWORD kCategoryKindPlatform = 1;
inline constexpr DWORD kCategoryKindUnknown = 2;
inline constexpr DWORD kCategoryKindNoContact = 3;
inline constexpr DWORD kCategoryKindFourth = 4;

class CategoryRecord {
public:
    // "picture folder\picture"; empty without a picture.
    std::u16string PicturePath() const;
    // Replaces the picture with the image, written as a new file; no image
    // removes it. The old picture and its name stay until the new file is
    // written. False when the new file could not be written.
    bool SetPicture(const Image* image);
    // An empty path clears the sound.
    void SetSoundPath(std::u16string_view path);
    // Opens the picture file with the imaging component; false when it
    // cannot.
    bool LoadPicture(platform::ComPtr<IImage>& image, ImageInfo& info) const;
    // Decodes the picture into a square of the size, dithered to 5-6-5
    // colour: into the slot's image when there is one, else into a new one
    // that the slot (when given) takes. False when the file cannot be
    // opened.
    bool LoadPictureScaled(uint32_t size, PictureFill fill, std::unique_ptr<Image>* slot) const;

    DWORD id = 0;
    CEOID objectId = 0;
    std::u16string name;
    // The file name of the picture in the picture folder.
    std::u16string picture;
    std::u16string sound;
    DWORD kind = kCategoryKindPlatform;
    std::set<ContactRecord*> members;
};
