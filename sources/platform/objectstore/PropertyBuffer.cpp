#include "platform/objectstore/PropertyBuffer.h"

#include "platform/device/PimVolumeLayout.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace platform {

namespace {

constexpr size_t kAlignment = alignof(CEPROPVAL);
// A read's size travels in a DWORD.
constexpr size_t kLargestBuffer = std::numeric_limits<DWORD>::max();

size_t Aligned(size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

size_t DataSize(const PimProperty& property)
{
    switch (PropertyType(property.id)) {
    case CEVT_LPWSTR:
        return Aligned((property.text.size() + 1) * sizeof(WCHAR));
    case CEVT_BLOB:
        return Aligned(property.bytes.size());
    default:
        return 0;
    }
}

} // namespace

size_t PackedPropertiesSize(const PimProperties& properties)
{
    size_t size = properties.size() * sizeof(CEPROPVAL);
    for (const PimProperty& property : properties) {
        size += DataSize(property);
        if (size > kLargestBuffer)
            return SIZE_MAX;
    }
    return size;
}

void PackProperties(const PimProperties& properties, BYTE* buffer)
{
    BYTE* data = buffer + properties.size() * sizeof(CEPROPVAL);
    for (size_t i = 0; i < properties.size(); ++i) {
        const PimProperty& property = properties[i];
        CEPROPVAL value{};
        value.propid = property.id;
        switch (PropertyType(property.id)) {
        case CEVT_I2:
            value.val.iVal = SHORT(property.number);
            break;
        case CEVT_I4:
            value.val.lVal = LONG(property.number);
            break;
        case CEVT_BOOL:
            value.val.boolVal = BOOL(property.number);
            break;
        case CEVT_UI4:
        case CEVT_RECID:
            value.val.ulVal = ULONG(property.number);
            break;
        case CEVT_FILETIME:
            value.val.filetime = {DWORD(property.number), DWORD(property.number >> 32)};
            break;
        case CEVT_LPWSTR: {
            const size_t bytes = property.text.size() * sizeof(WCHAR);
            std::memcpy(data, property.text.data(), bytes);
            std::memset(data + bytes, 0, sizeof(WCHAR));
            value.val.lpwstr = reinterpret_cast<LPWSTR>(data);
            break;
        }
        case CEVT_BLOB:
            if (!property.bytes.empty())
                std::memcpy(data, property.bytes.data(), property.bytes.size());
            value.val.blob = {DWORD(property.bytes.size()), data};
            break;
        default:
            break;
        }
        data += DataSize(property);
        std::memcpy(buffer + i * sizeof(CEPROPVAL), &value, sizeof value);
    }
}

} // namespace platform
