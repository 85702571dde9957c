/*
 * Turns an LCID into an ICU locale in two steps: the default LCIDs first give way to the user
 * locale and the result is checked against the device's installed locales, then ICU maps it. The
 * settings are read from the current device on each call and nothing is cached here, so a changed
 * setting shows at the next call.
 */
#include "platform/locale/nls.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"
#include "platform/locale/locale.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <vector>

namespace platform {

bool MapLcid(LCID lcid, icu::Locale& locale)
{
    char name[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
    // A name that exactly fills the buffer brings only a warning and no terminator, and
    // icu::Locale reads a terminated string, so that case has to fail too.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return false;
    locale = icu::Locale(name);
    return !locale.isBogus();
}

namespace {

bool IsDefault(LCID lcid)
{
    return lcid == 0 || lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT;
}

} // namespace

DWORD ResolveLcid(LCID lcid, LCID& resolved)
{
    const DeviceSettings& settings = Device::Current().settings();
    if (IsDefault(lcid))
        lcid = settings.userLocale();
    // A sort order of an installed locale is installed with it.
    const std::vector<LCID> installed = settings.installedLocales();
    // An empty list lets every LCID through. Only the low 16 bits are compared: 0x00010407 passes
    // when 0x0407 is installed, and keeps its sort bits in resolved.
    if (!installed.empty() &&
        std::ranges::none_of(installed, [&](LCID each) { return LanguageOf(each) == LanguageOf(lcid); }))
        return ERROR_INVALID_PARAMETER;
    resolved = lcid;
    return NO_ERROR;
}

DWORD ResolveLocale(LCID lcid, NlsLocale& resolved)
{
    if (const DWORD error = ResolveLcid(lcid, lcid))
        return error;
    if (!MapLcid(lcid, resolved.locale))
        return ERROR_INVALID_PARAMETER;
    resolved.lcid = lcid;
    return NO_ERROR;
}

icu::Locale UiLocale()
{
    icu::Locale locale;
    if (!MapLcid(Device::Current().settings().uiLanguage(), locale))
        return icu::Locale::getEnglish();
    return locale;
}

DWORD CheckBuffer(const void* buffer, int size)
{
    return size < 0 || (!buffer && size != 0) ? ERROR_INVALID_PARAMETER : NO_ERROR;
}

} // namespace platform
