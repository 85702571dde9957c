// The rule client's entries in the registry: its class with the library that
// serves it, and its rule for incoming SMS, which the messaging system reads.
#pragma once

#include "platform/base/types.h"

// S_OK once the class and the rule are written; E_FAIL at the first step that
// fails.
HRESULT RegisterRuleClient();
// Removes the class and the rule; S_OK whenever the rules key opens, even
// when there was no rule to remove.
HRESULT UnregisterRuleClient();
