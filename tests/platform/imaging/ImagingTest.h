// A device with COM initialised and the imaging factory at hand, and the
// checks the imaging tests share.
#pragma once

#include "support/TestPictures.h"
#include "support/DeviceTest.h"

#include "platform/com/ComPtr.h"
#include "platform/imaging/imaging.h"

#include <source_location>
#include <vector>

using platform::ComPtr;

class ImagingTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    IImagingFactory& factory() { return *factory_.get(); }

    // The image, or a test failure.
    ComPtr<IImage> Load(const std::vector<BYTE>& file,
                        std::source_location where = std::source_location::current());
    // The image as a 32-bit ARGB bitmap of its own size, read back.
    Pixels Decode(IImage* image, std::source_location where = std::source_location::current());
    Pixels Read(IBitmapImage* bitmap, std::source_location where = std::source_location::current());
    // A memory stream holding the bytes, at its start.
    ComPtr<IStream> StreamOf(const std::vector<BYTE>& bytes);
    std::vector<BYTE> BytesOf(IStream* stream);

    // Each colour channel within tolerance.
    static void ExpectClose(const Pixels& actual, const Pixels& expected, int tolerance,
                            std::source_location where = std::source_location::current());

private:
    ComPtr<IImagingFactory> factory_;
};
