#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/PathHelpers.h"
#include "data/ContactRecord.h"
#include "data/ContactStoreFields.h"
#include "data/ContactsDatabase.h"
#include "data/Poom.h"
#include "image/Image.h"
#include "image/ImagingHelpers.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/files/files.h"
#include "ui/BitmapImage.h"

namespace {

// The image encoders write at most three bytes a pixel.
constexpr uint64_t kBytesPerPixel = 3;

// The free bytes of the volume that holds the folder, whatever the caller's
// quota; 0 when the volume cannot tell.
uint64_t FreeBytes(const std::u16string& folder)
{
    ULARGE_INTEGER free{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), nullptr, nullptr, &free))
        return 0;
    return free.QuadPart;
}

bool SavePhotoFile(ContactRecord& contact, const Image& image)
{
    const bool named = contact.photoFileName.empty();
    while (contact.photoFileName.empty() || (named && FileExists(contact.PhotoPath()))) {
        const std::u16string made = MakeUniqueFileName(ContactsDatabase::ImagesFolder());
        if (made.empty())
            return false;
        contact.photoFileName = GetFileNameFromPath(made);
    }
    const bool saved =
        FreeBytes(ContactsDatabase::ImagesFolder()) > kBytesPerPixel * image.width() * image.height() &&
        image.SaveFile(contact.PhotoPath());
    // A name is only the contact's once its file is there.
    if (!saved && named) {
        DeleteFileForced(contact.PhotoPath());
        contact.photoFileName.clear();
    }
    return saved;
}

} // namespace

bool ContactRecord::LoadPhoto(IImage** image, ImageInfo& info) const
{
    *image = nullptr;
    platform::ComPtr<IImage> opened;
    const std::u16string path = PhotoPath();
    if (!path.empty() && CreateImageFromFile(path, opened.Out()) && SUCCEEDED(opened->GetImageInfo(&info))) {
        *image = opened.Detach();
        return true;
    }
    if (IsSim() || storeRecordId == 0)
        return false;
    const platform::ComPtr<IItem> item = Poom::ItemOf(id);
    platform::ComPtr<IStream> picture;
    if (!item || FAILED(item->OpenProperty(platform::kPictureProperty, STGM_READ, picture.Out())))
        return false;
    return ReadImageInfo(picture.get(), info, image);
}

bool ContactRecord::LoadPhotoImage(uint32_t boxSize, PhotoBox box, std::unique_ptr<BitmapImage>* bitmap,
                                   std::unique_ptr<Image>* image) const
{
    try {
        platform::ComPtr<IImage> source;
        ImageInfo info{};
        if (!LoadPhoto(source.Out(), info))
            return false;
        Image decoded;
        if (!decoded.Decode(source.get(), info, boxSize, boxSize,
                            box == PhotoBox::Fill ? FitMode::Cover : FitMode::Inside,
                            ScaleQuality::Averaging))
            return false;
        decoded.DitherTo565();
        if (bitmap) {
            if (*bitmap)
                (*bitmap)->Assign(decoded);
            else
                *bitmap = std::make_unique<BitmapImage>(decoded);
        }
        if (image) {
            if (*image)
                **image = std::move(decoded);
            else
                *image = std::make_unique<Image>(std::move(decoded));
        }
        return true;
    } catch (...) {
        WriteLogWarning(u"CR::LPI");
        return false;
    }
}

bool ContactRecord::SavePhoto(const Image& image)
{
    try {
        return SavePhotoFile(*this, image);
    } catch (...) {
        WriteLogWarning(u"CR::SP");
        return false;
    }
}

void ContactRecord::AssignWithPhoto(const ContactRecord& source)
{
    id = source.id;
    storeRecordId = source.storeRecordId;
    storeFlag = source.storeFlag;
    for (const ContactStoreField& field : kContactStoreFields)
        this->*field.field = source.*field.field;
    categories = source.categories;
    notes = source.notes;
    birthday = source.birthday;
    anniversary = source.anniversary;
    storeText101 = source.storeText101;
    defaultPhoneIndex = source.defaultPhoneIndex;
    photoFileName = source.photoFileName;
    favouriteSlots = source.favouriteSlots;
    platform::ComPtr<IImage> photo;
    ImageInfo info{};
    if (LoadPhoto(photo.Out(), info)) {
        // The source's file stays the source's, even when no copy is made.
        photoFileName.clear();
        Image copy;
        if (copy.Decode(photo.get(), info, 0, 0, FitMode::Source, ScaleQuality::Bilinear))
            SavePhoto(copy);
    }
    storeRecordId = 0;
}
