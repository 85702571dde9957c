// A notification's condition, copied from the caller's so that its string
// may go once the notification is made, and checked against each new state
// of the watched value (see regext.h).
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/registry/regext.h"

#include <optional>
#include <string>

namespace platform {

class NotifyCondition {
public:
    // Every change.
    NotifyCondition() = default;
    // Nothing when the condition cannot be checked: an unknown comparison,
    // or a string comparison without a string.
    static std::optional<NotifyCondition> From(const NOTIFICATIONCONDITION& condition);

    // value is the value's new state, nothing when it was deleted.
    bool Holds(const std::optional<RegistryValue>& value) const;

private:
    bool HoldsForNumber(DWORD number) const;
    bool HoldsForText(std::u16string_view text) const;

    REG_COMPARISONTYPE comparison_ = REG_CT_ANYCHANGE;
    DWORD mask_ = 0;
    DWORD number_ = 0;
    std::u16string text_;
};

} // namespace platform
