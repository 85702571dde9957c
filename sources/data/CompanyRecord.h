// One company that contacts name in their company field, with the picture
// and ring tone the user gave it and the contacts that name it.
#pragma once

#include "data/PictureFiles.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class ContactRecord;

class CompanyRecord {
public:
    // "picture folder\pictureFileName"; empty without a picture.
    std::u16string PicturePath() const;
    // Replaces the picture with the image, written as a new file; no image
    // removes it. The old picture and its name stay until the new file is
    // written. False when the new file could not be written.
    bool SetPicture(const Image* image);
    // An empty path clears the ring tone.
    void SetRingTone(std::u16string_view path);
    // Opens the picture file with the imaging component; false when it
    // cannot.
    bool LoadPicture(platform::ComPtr<IImage>& image, ImageInfo& info) const;
    // Decodes the picture into a square of the size, dithered to 5-6-5
    // colour: into the slot's image when there is one, else into a new one
    // that the slot (when given) takes. False when the file cannot be
    // opened.
    bool LoadPictureScaled(uint32_t size, PictureFill fill, std::unique_ptr<Image>* slot) const;

    // The company text exactly as the contacts have it.
    std::u16string name;
    std::u16string pictureFileName;
    std::u16string ringTone;
    std::set<ContactRecord*> members;
};
