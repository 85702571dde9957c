// An image kept as its file's bytes and decoded when its pixels are needed,
// so that making one reads only the header. With ImageFlagsCaching the last
// decoded pixels stay for the next draw.
#pragma once

#include "platform/imaging/CodecTable.h"
#include "platform/imaging/ImagingInterfaceIds.h"
#include "platform/imaging/PictureImage.h"

#include <mutex>
#include <vector>

namespace platform {

class CodedImage : public PictureImage<IImage> {
public:
    // IMGERR_CODECNOTFOUND when no decoder knows the bytes, E_FAIL for a
    // damaged header. disposal, when given, is freed with CoTaskMemFree when
    // the image goes; a failure leaves it to the caller.
    static HRESULT Create(std::vector<BYTE> file, IImage** image, void* disposal = nullptr);

    HRESULT SetImageFlags(UINT flags) override;

    ImageInfo imageInfo() const override;
    HRESULT Render(UINT minimumWidth, UINT minimumHeight, std::shared_ptr<const Picture>& picture) override;

private:
    CodedImage(std::vector<BYTE> file, const Codec& codec, const PictureInfo& info, void* disposal);
    ~CodedImage() override;

    const std::vector<BYTE> file_;
    const Codec& codec_;
    const PictureInfo info_;
    void* const disposal_;

    std::mutex mutex_;
    bool caching_ = false;
    std::shared_ptr<const Picture> cached_;
};

} // namespace platform
