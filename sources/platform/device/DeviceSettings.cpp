#include "platform/device/DeviceSettings.h"

#include <utility>

namespace platform {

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
