// A contact or an appointment of the contacts object model: its item id (0
// until it is saved) and the properties set since its last save, which the
// service writes to its record. Everything else is read from the record at
// each question, so two objects of one item see each other's saves.
#pragma once

#include "platform/device/PimService.h"
#include "platform/pim/DispatchObject.h"

#include <memory>
#include <mutex>
#include <span>

namespace platform {

template <> struct InterfaceId<IItem> {
    static constexpr const IID& value = IID_IItem;
    using Parent = IDispatch;
};

class OutlookItem : public DispatchObject<IItem> {
public:
    // item 0 for a new item of that type (kContactItem, kAppointmentItem).
    OutlookItem(std::shared_ptr<PimService> volume, DWORD itemType, DWORD item)
        : volume_(std::move(volume)), itemType_(itemType), item_(item)
    {
    }

    HRESULT GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* size,
                     HANDLE heap) override;
    HRESULT SetProps(ULONG flags, WORD count, CEPROPVAL* values) override;
    HRESULT Save() override;
    HRESULT Delete() override;
    HRESULT AddCategory(LPCWSTR category) override;
    HRESULT RemoveCategory(LPCWSTR category) override;
    HRESULT OpenProperty(CEPROPID id, DWORD access, IStream** stream) override;
    HRESULT get_Oid(LONG* id) override;
    HRESULT Display(HWND owner) override;

    // What the picture stream's commit hands over.
    void SetPicture(std::vector<uint8_t> bytes);
    // The picture as the item has it now: the one set since its last save,
    // else its record's.
    std::vector<uint8_t> Picture();

private:
    // The record's properties with those set since the save over them.
    PimProperties Current();
    // The same, for the properties wanted alone: from the item's summary
    // when it holds them all (the categories, the notes, and the picture of
    // an item that has none), which a process may know without asking.
    PimProperties Current(std::span<const DWORD> wanted);
    void Set(PimProperty property);

    const std::shared_ptr<PimService> volume_;
    const DWORD itemType_;
    std::mutex mutex_;
    DWORD item_;
    PimProperties pending_;
};

} // namespace platform
