// The ids QueryInterface answers for the imaging interfaces.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/imaging/imaging.h"

namespace platform {

template <> struct InterfaceId<IImagingFactory> {
    static constexpr const IID& value = IID_IImagingFactory;
};
template <> struct InterfaceId<IImage> {
    static constexpr const IID& value = IID_IImage;
};
template <> struct InterfaceId<IBitmapImage> {
    static constexpr const IID& value = IID_IBitmapImage;
};
template <> struct InterfaceId<IImageSink> {
    static constexpr const IID& value = IID_IImageSink;
};
template <> struct InterfaceId<IImageEncoder> {
    static constexpr const IID& value = IID_IImageEncoder;
};

} // namespace platform
