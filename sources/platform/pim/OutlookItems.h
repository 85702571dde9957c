// A folder's items, as far as they are counted: the records of the folder's
// database, counted afresh at each question.
#pragma once

#include "platform/device/PimService.h"
#include "platform/pim/DispatchObject.h"

#include <memory>

namespace platform {

template <> struct InterfaceId<IPOutlookItemCollection> {
    static constexpr const IID& value = IID_IPOutlookItemCollection;
    using Parent = IDispatch;
};

class OutlookItems : public DispatchObject<IPOutlookItemCollection> {
public:
    OutlookItems(std::shared_ptr<PimService> volume, DWORD itemType)
        : volume_(std::move(volume)), itemType_(itemType)
    {
    }

    HRESULT get_Count(int* count) override;

private:
    const std::shared_ptr<PimService> volume_;
    const DWORD itemType_;
};

} // namespace platform
