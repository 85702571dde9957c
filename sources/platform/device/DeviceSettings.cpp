#include "platform/device/DeviceSettings.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

DeviceSettings::DeviceSettings()
{
    const char* asked = std::getenv("TOLVAR_SCREEN");
    int width = 0;
    int height = 0;
    char rest = 0;
    if (asked && std::sscanf(asked, "%dx%d%c", &width, &height, &rest) == 2 && width > 0 && height > 0 &&
        width <= 4096 && height <= 4096)
        screen_ = {width, height};
}

ScreenSize DeviceSettings::screen() const
{
    std::lock_guard guard(mutex_);
    return screen_;
}

void DeviceSettings::SetScreen(ScreenSize size)
{
    std::lock_guard guard(mutex_);
    screen_ = size;
}

void DeviceSettings::Rotate()
{
    std::lock_guard guard(mutex_);
    std::swap(screen_.width, screen_.height);
}

LCID DeviceSettings::userLocale() const
{
    std::lock_guard guard(mutex_);
    return userLocale_;
}

void DeviceSettings::SetUserLocale(LCID locale)
{
    std::lock_guard guard(mutex_);
    userLocale_ = locale;
}

LANGID DeviceSettings::uiLanguage() const
{
    std::lock_guard guard(mutex_);
    return uiLanguage_;
}

void DeviceSettings::SetUiLanguage(LANGID language)
{
    std::lock_guard guard(mutex_);
    uiLanguage_ = language;
}

std::vector<LCID> DeviceSettings::installedLocales() const
{
    std::lock_guard guard(mutex_);
    return installedLocales_;
}

void DeviceSettings::SetInstalledLocales(std::vector<LCID> locales)
{
    std::lock_guard guard(mutex_);
    installedLocales_ = std::move(locales);
}

DWORD DeviceSettings::displayPowerState() const
{
    std::lock_guard guard(mutex_);
    return displayPowerState_;
}

void DeviceSettings::SetDisplayPowerState(DWORD state)
{
    std::lock_guard guard(mutex_);
    displayPowerState_ = state;
}

std::vector<std::u16string> DeviceSettings::imageEncoderOrder() const
{
    std::lock_guard guard(mutex_);
    return imageEncoderOrder_;
}

void DeviceSettings::SetImageEncoderOrder(std::vector<std::u16string> mimeTypes)
{
    std::lock_guard guard(mutex_);
    imageEncoderOrder_ = std::move(mimeTypes);
}

} // namespace platform
