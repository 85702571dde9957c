#include "platform/registry/NotifyCondition.h"

#include "platform/base/wstring.h"
#include "platform/registry/ValueText.h"

#include <cstring>

namespace platform {

namespace {

// The ordering comparisons, given how the value compares with the target:
// -1, 0 or 1.
bool Ordered(REG_COMPARISONTYPE comparison, int order)
{
    switch (comparison) {
    case REG_CT_EQUAL:
        return order == 0;
    case REG_CT_NOT_EQUAL:
        return order != 0;
    case REG_CT_GREATER:
        return order > 0;
    case REG_CT_GREATER_OR_EQUAL:
        return order >= 0;
    case REG_CT_LESS:
        return order < 0;
    case REG_CT_LESS_OR_EQUAL:
        return order <= 0;
    default:
        return false;
    }
}

} // namespace

std::optional<NotifyCondition> NotifyCondition::From(const NOTIFICATIONCONDITION& condition)
{
    if (condition.ctComparisonType < REG_CT_ANYCHANGE || condition.ctComparisonType > REG_CT_ENDS_WITH)
        return std::nullopt;
    NotifyCondition made;
    made.comparison_ = condition.ctComparisonType;
    made.mask_ = condition.dwMask;
    if (made.comparison_ == REG_CT_ANYCHANGE)
        return made;
    if (made.mask_ != 0) {
        made.number_ = condition.TargetValue.dw;
        return made;
    }
    if (!condition.TargetValue.psz)
        return std::nullopt;
    made.text_ = condition.TargetValue.psz;
    return made;
}

bool NotifyCondition::Holds(const std::optional<RegistryValue>& value) const
{
    if (comparison_ == REG_CT_ANYCHANGE)
        return true;
    if (!value)
        return false;
    switch (value->type) {
    case REG_DWORD: {
        DWORD number = 0;
        if (mask_ == 0 || value->data.size() != sizeof number)
            return false;
        std::memcpy(&number, value->data.data(), sizeof number);
        return HoldsForNumber(number & mask_);
    }
    case REG_SZ:
        return mask_ == 0 && HoldsForText(ValueText(value->data));
    default:
        return true;
    }
}

bool NotifyCondition::HoldsForNumber(DWORD number) const
{
    return Ordered(comparison_, number < number_ ? -1 : number > number_ ? 1 : 0);
}

bool NotifyCondition::HoldsForText(std::u16string_view text) const
{
    const std::u16string value = ToLower(text);
    const std::u16string target = ToLower(text_);
    switch (comparison_) {
    case REG_CT_CONTAINS:
        return value.find(target) != std::u16string::npos;
    case REG_CT_STARTS_WITH:
        return value.starts_with(target);
    case REG_CT_ENDS_WITH:
        return value.ends_with(target);
    default:
        return Ordered(comparison_, CompareNoCase(text, text_));
    }
}

} // namespace platform
