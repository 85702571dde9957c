// The simulated hardware and system settings of a device that tests and the
// device tools set and the platform functions read: the screen, the locale
// and user-interface language, what the display driver was last told, and
// the order the imaging encoders are listed in.
#pragma once

#include "platform/base/types.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct ScreenSize {
    int width = 480;
    int height = 800;
};

class DeviceSettings {
public:
    // The screen is 480 x 800 unless TOLVAR_SCREEN gives WIDTHxHEIGHT, as
    // the processes of a device started with it do, to see a smaller phone.
    DeviceSettings();

    ScreenSize screen() const;
    void SetScreen(ScreenSize size);
    // Swaps width and height, as turning the device does.
    void Rotate();

    LCID userLocale() const;
    void SetUserLocale(LCID locale);
    LANGID uiLanguage() const;
    void SetUiLanguage(LANGID language);
    // The locales the system has data for; empty means every locale ICU knows.
    std::vector<LCID> installedLocales() const;
    void SetInstalledLocales(std::vector<LCID> locales);

    // The display power state last sent with the driver escape, 0 before any.
    DWORD displayPowerState() const;
    void SetDisplayPowerState(DWORD state);

    // The media types of the imaging encoders in the order the imaging
    // factory lists them; encoders left out follow in the factory's own
    // order. The default is the device's own order, BMP before JPEG.
    std::vector<std::u16string> imageEncoderOrder() const;
    void SetImageEncoderOrder(std::vector<std::u16string> mimeTypes);

private:
    mutable std::mutex mutex_;
    ScreenSize screen_;
    LCID userLocale_ = 1033;
    LANGID uiLanguage_ = 1033;
    std::vector<LCID> installedLocales_;
    DWORD displayPowerState_ = 0;
    std::vector<std::u16string> imageEncoderOrder_ = {u"image/bmp", u"image/jpeg"};
};

} // namespace platform
