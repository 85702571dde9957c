#include "platform/notify/NotificationStore.h"

#include "platform/device/wire/NotificationWire.h"

#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr uint32_t kMagic = 0x46544E54; // "TNTF"
constexpr uint32_t kVersion = 1;

} // namespace

SavedNotifications NotificationStore::Load() const
{
    std::ifstream in(file_, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    wire::WireReader reader(bytes);
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t count = 0;
    SavedNotifications saved;
    if (!reader.U32(magic) || magic != kMagic || !reader.U32(version) || version != kVersion ||
        !reader.U32(saved.nextHandle) || !reader.U32(count))
        return {};
    for (uint32_t i = 0; i < count; ++i) {
        NotificationRecord record;
        if (!wire::ReadNotification(reader, record))
            return {};
        saved.records.push_back(std::move(record));
    }
    return reader.AtEnd() ? saved : SavedNotifications{};
}

bool NotificationStore::Save(const SavedNotifications& saved) const
{
    wire::WireWriter writer;
    writer.U32(kMagic).U32(kVersion).U32(saved.nextHandle).U32(uint32_t(saved.records.size()));
    for (const auto& record : saved.records)
        wire::WriteNotification(writer, record);
    std::filesystem::path aside = file_;
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(writer.data().data()), std::streamsize(writer.data().size()));
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(aside, file_, error);
    return !error;
}

} // namespace platform
