// A default folder of the contacts object model: the contacts or the
// calendar, whose items are the records of its database.
#pragma once

#include "platform/device/PimService.h"
#include "platform/pim/DispatchObject.h"

#include <memory>

namespace platform {

template <> struct InterfaceId<IFolder> {
    static constexpr const IID& value = IID_IFolder;
    using Parent = IDispatch;
};

class OutlookFolder : public DispatchObject<IFolder> {
public:
    OutlookFolder(std::shared_ptr<PimService> volume, DWORD itemType)
        : volume_(std::move(volume)), itemType_(itemType)
    {
    }

    HRESULT get_Items(IPOutlookItemCollection** items) override;

private:
    const std::shared_ptr<PimService> volume_;
    const DWORD itemType_;
};

} // namespace platform
