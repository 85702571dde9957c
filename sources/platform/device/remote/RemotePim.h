// A process's (or a tool's) side of \pim.vol: each call is one request to the
// device service, but for the items a batch read found, which a process that
// takes the pushes answers from its copies (ItemCopies) while it watches
// their database, and the pictures those copies read ahead for a walk. A
// channel that fails answers RPC_S_SERVER_UNAVAILABLE.
// Sinks run on the link's thread, which hands the pushes to PushHandler's
// handler.
#pragma once

#include "platform/device/PimService.h"
#include "platform/device/remote/ItemCopies.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class RemotePim : public PimService {
public:
    explicit RemotePim(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Mount() override;
    DWORD Databases(std::vector<PimDatabase>& databases) override;
    DWORD OpenDatabase(CEOID database) override;
    DWORD Seek(CEOID database, CEOID current, DWORD mode, DWORD value, CEOID& found) override;
    DWORD RecordCount(CEOID database, DWORD& count) override;
    DWORD ReadRecord(CEOID oid, PimRead form, PimRecord& record) override;
    DWORD ReadRecords(CEOID database, CEOID after, DWORD limit, std::vector<PimRecordRead>& reads) override;
    uint64_t Changes(CEOID database) override;
    DWORD CreateDatabase(std::u16string_view name, DWORD type, CEOID& database) override;
    DWORD WriteRecord(CEOID database, CEOID& oid, const PimProperties& properties) override;
    DWORD DeleteRecord(CEOID oid) override;
    DWORD Watch(DWORD watch, CEOID database, PimChangeSink sink) override;
    DWORD Unwatch(DWORD watch) override;
    DWORD FindItem(DWORD item, DWORD& itemType, CEOID& oid) override;
    DWORD ItemSummary(DWORD item, PimItemSummary& summary) override;
    DWORD ReadPictures(const std::vector<DWORD>& items, std::vector<PimPicture>& pictures) override;
    DWORD SaveItem(DWORD itemType, DWORD& item, CEOID& oid, const PimProperties& properties) override;
    DWORD DeleteItem(DWORD item) override;
    DWORD ItemCount(DWORD itemType, DWORD& count) override;
    DWORD Writes(std::vector<PimWrite>& writes) override;
    DWORD AddCategory(std::u16string_view name, CEOID& oid) override;
    DWORD SetFault(PimFault fault, CEOID oid, bool failing) override;
    DWORD SetTextLimit(DWORD characters) override;
    DWORD SetEditorAnswer(DWORD answer) override;
    DWORD EditorAnswer(DWORD& answer) override;

    // Takes the service's pushes, the reader standing after the service's
    // byte. It shares the sinks with this object, so it may outlive it; a
    // push that cannot be read, or for a watch no longer there, is dropped.
    // Asked for, it lets this object keep copies of items.
    std::function<void(wire::WireReader& push)> PushHandler();

private:
    struct Sinks {
        std::mutex mutex;
        std::map<DWORD, PimChangeSink> sinks;
    };

    // Whether the copies of the database's items can be kept, watching it
    // if need be.
    bool CopiesFollow(CEOID database);

    const std::shared_ptr<wire::RequestChannel> channel_;
    const std::shared_ptr<Sinks> sinks_ = std::make_shared<Sinks>();
    const std::shared_ptr<ItemCopies> copies_ = std::make_shared<ItemCopies>();
    std::atomic<bool> pushesTaken_ = false;
    // This process's own writes, faults and limits, which a tool that takes
    // no pushes hears of too.
    std::atomic<uint64_t> ownChanges_ = 0;
};

} // namespace platform
