#include "platform/locale/CollatorCache.h"

#include "platform/base/errors.h"
#include "platform/locale/locale.h"
#include "platform/locale/nls.h"

namespace platform {

namespace {

// The flags that change how ICU compares. The others are accepted: width and
// kana type differences are tertiary, so they go with case, and ICU has no word
// sort to turn off.
constexpr DWORD kCollationFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS;

void Configure(icu::Collator& collator, DWORD flags, UErrorCode& status)
{
    const bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
    const bool ignoreAccents = (flags & NORM_IGNORENONSPACE) != 0;
    // Accents are secondary differences and case tertiary, so ignoring accents
    // but not case takes the base letters plus ICU's case level.
    if (ignoreAccents) {
        collator.setStrength(icu::Collator::PRIMARY);
        collator.setAttribute(UCOL_CASE_LEVEL, ignoreCase ? UCOL_OFF : UCOL_ON, status);
    } else {
        collator.setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    }
    // Text that differs only in its composition compares equal, as on the device.
    collator.setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    if (flags & NORM_IGNORESYMBOLS) {
        // Shifted characters count only at the quaternary level, never used
        // here; the platform's symbols take in spaces, punctuation, symbols and
        // currency signs.
        collator.setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
        collator.setMaxVariable(UCOL_REORDER_CODE_CURRENCY, status);
    }
}

} // namespace

CollatorCache& CollatorCache::Instance()
{
    static CollatorCache cache;
    return cache;
}

DWORD CollatorCache::Get(LCID lcid, DWORD flags, std::shared_ptr<const icu::Collator>& collator)
{
    flags &= kCollationFlags;
    const std::pair<LCID, DWORD> key(lcid, flags);
    std::lock_guard guard(mutex_);
    if (const auto found = collators_.find(key); found != collators_.end()) {
        collator = found->second;
        return NO_ERROR;
    }
    icu::Locale locale;
    if (!MapLcid(lcid, locale))
        return ERROR_INVALID_PARAMETER;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> created(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !created)
        return ERROR_INVALID_PARAMETER;
    Configure(*created, flags, status);
    if (U_FAILURE(status))
        return ERROR_INVALID_PARAMETER;
    collator = collators_.emplace(key, std::move(created)).first->second;
    return NO_ERROR;
}

} // namespace platform
