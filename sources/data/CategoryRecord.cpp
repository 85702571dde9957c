/*
 * Changes a category's picture or sound, then announces and saves the change, and opens or scales
 * the picture for display. The record holds a bare file name, so each use of the file goes through
 * the categories' picture folder.
 */
#include "data/CategoryRecord.h"

#include "app/Log.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryListener.h"
#include "image/Image.h"

std::u16string CategoryRecord::PicturePath() const
{
    return PictureFilePath(CategoryDatabase::PictureFolder(), picture);
}

bool CategoryRecord::SetPicture(const Image* image)
{
    bool written = true;
    try {
        if (!image) {
            DeletePictureFile(CategoryDatabase::PictureFolder(), picture);
            picture.clear();
        } else {
            std::u16string fileName;
            written = WritePictureFile(*image, CategoryDatabase::PictureFolder(), fileName);
            if (written) {
                // The old file is deleted while picture still names it; after the next line its
                // name would be lost and the file left behind.
                DeletePictureFile(CategoryDatabase::PictureFolder(), picture);
                picture = std::move(fileName);
            }
        }
    } catch (...) {
        WriteLogWarning(u"Category: picture error.");
        written = false;
    }
    // Reached after a failure too, so listeners are told and the file is saved whatever the
    // outcome.
    CategoryListener::NotifyChanged(*this);
    CategoryDatabase::Save();
    return written;
}

void CategoryRecord::SetSoundPath(std::u16string_view path)
{
    sound = path;
    CategoryListener::NotifyChanged(*this);
    CategoryDatabase::Save();
}

bool CategoryRecord::LoadPicture(platform::ComPtr<IImage>& image, ImageInfo& info) const
{
    return OpenPictureFile(PicturePath(), image, info);
}

bool CategoryRecord::LoadPictureScaled(uint32_t size, PictureFill fill, std::unique_ptr<Image>* slot) const
{
    return LoadScaledPictureFile(PicturePath(), size, fill, slot);
}
