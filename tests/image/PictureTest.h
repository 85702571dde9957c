// A device with COM initialised on the test's thread, the screen metrics
// read, the program folders set up for the log, and the imaging factory at
// hand for making and checking pictures.
#pragma once

#include "image/Image.h"
#include "support/DeviceTest.h"
#include "support/TestPictures.h"

#include "platform/com/ComPtr.h"
#include "platform/imaging/imaging.h"

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

// A picture file's bytes, to write to the device.
inline std::string FileBytes(const std::vector<BYTE>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class PictureTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    IImagingFactory& factory() { return *factory_.get(); }
    std::string ReadLog() const;

    // A 3 x 2 picture with alpha that no decoding or failure could leave.
    static Image Sentinel();
    static void ExpectSentinel(const Image& image,
                               std::source_location where = std::source_location::current());
    // Red, green and blue each within tolerance; the fourth byte is not
    // compared.
    static void ExpectColour(uint32_t actual, uint32_t expected, int tolerance,
                             std::source_location where = std::source_location::current());

private:
    platform::ComPtr<IImagingFactory> factory_;
};
