#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"
#include "platform/locale/locale.h"
#include "platform/locale/nls.h"

namespace {

platform::DeviceSettings& Settings()
{
    return platform::Device::Current().settings();
}

} // namespace

// The device has one UI language and one locale, the system's and the user's
// alike.
LANGID GetSystemDefaultUILanguage()
{
    return Settings().uiLanguage();
}

LANGID GetUserDefaultUILanguage()
{
    return Settings().uiLanguage();
}

LCID GetUserDefaultLCID()
{
    return Settings().userLocale();
}

LCID GetSystemDefaultLCID()
{
    return Settings().userLocale();
}

LANGID GetUserDefaultLangID()
{
    return platform::LanguageOf(Settings().userLocale());
}
