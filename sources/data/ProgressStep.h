// One level of nested work for ProgressTracker: how many sub-steps it has,
// how many are done, and optionally each sub-step's share of the level.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <utility>
#include <vector>

struct ProgressStep {
    ProgressStep(DWORD total, std::u16string name = {}, std::vector<DWORD> weights = {})
        : total(total), name(std::move(name)), weights(std::move(weights))
    {
    }

    // Never above total.
    DWORD done = 0;
    DWORD total = 0;
    // A label for whoever shows the work; the computation does not use it.
    std::u16string name;
    // Each sub-step's share in percent of this level; empty for equal shares.
    // A sub-step without a weight has no share.
    std::vector<DWORD> weights;
};
