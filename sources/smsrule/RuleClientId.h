// The rule client's class, as the messaging system finds it in the registry.
#pragma once

#include "platform/com/com.h"

inline constexpr CLSID kRuleClientClassId = {
    0xB17096DE, 0x2A0E, 0x45D3, {0xAB, 0x8A, 0x26, 0xE4, 0x09, 0x1F, 0x01, 0x8F}};
// As the registration writes it, one group in lower case; the messaging
// system reads it as a class id, so the case does not matter.
inline constexpr WCHAR kRuleClientClassText[] = u"{B17096DE-2A0E-45d3-AB8A-26E4091F018F}";
