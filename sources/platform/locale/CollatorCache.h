// The collators CompareStringW and LCMapStringW compare with, one for each
// locale and comparison flags, made once and shared. An ICU collator may be
// used from many threads as long as nobody changes its attributes; a cached
// one is set up before anyone sees it and never changed after.
#pragma once

#include "platform/base/types.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

class CollatorCache {
public:
    static CollatorCache& Instance();

    // flags are the comparison's NORM_* and SORT_* flags. ERROR_INVALID_PARAMETER
    // when ICU cannot map the LCID or has no collator for its locale. Kept by
    // LCID, so that a comparison, which sorts may make by the hundred
    // thousand, makes no ICU locale.
    DWORD Get(LCID lcid, DWORD flags, std::shared_ptr<const icu::Collator>& collator);

private:
    std::mutex mutex_;
    std::map<std::pair<LCID, DWORD>, std::shared_ptr<const icu::Collator>> collators_;
};

} // namespace platform
