/*
 * Changes a company's picture or ring tone, then announces and saves the change, and opens or
 * scales the picture through a path built from the folder and the stored name.
 */
#include "data/CompanyRecord.h"

#include "app/Log.h"
#include "data/CompanyDatabase.h"
#include "data/CompanyListener.h"
#include "image/Image.h"

std::u16string CompanyRecord::PicturePath() const
{
    return PictureFilePath(CompanyDatabase::PictureFolder(), pictureFileName);
}

bool CompanyRecord::SetPicture(const Image* image)
{
    bool written = true;
    try {
        if (!image) {
            DeletePictureFile(CompanyDatabase::PictureFolder(), pictureFileName);
            pictureFileName.clear();
        } else {
            std::u16string fileName;
            written = WritePictureFile(*image, CompanyDatabase::PictureFolder(), fileName);
            if (written) {
                DeletePictureFile(CompanyDatabase::PictureFolder(), pictureFileName);
                pictureFileName = std::move(fileName);
            }
        }
    } catch (...) {
        // An exception ends as false, just like a failed write, and the steps below still run.
        WriteLogWarning(u"Company: picture error.");
        written = false;
    }
    CompanyListener::NotifyChanged(*this);
    CompanyDatabase::Save();
    return written;
}

void CompanyRecord::SetRingTone(std::u16string_view path)
{
    ringTone = path;
    // Until the companies are ready neither of these calls has an effect: the new tone is then
    // held in memory alone, until a later save.
    CompanyListener::NotifyChanged(*this);
    CompanyDatabase::Save();
}

bool CompanyRecord::LoadPicture(platform::ComPtr<IImage>& image, ImageInfo& info) const
{
    return OpenPictureFile(PicturePath(), image, info);
}

bool CompanyRecord::LoadPictureScaled(uint32_t size, PictureFill fill, std::unique_ptr<Image>* slot) const
{
    return LoadScaledPictureFile(PicturePath(), size, fill, slot);
}
