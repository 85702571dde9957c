#include "platform/windows/MessageCargo.h"

namespace platform {

MessageCargo MessageCargo::Capture(UINT message, LPARAM lParam)
{
    if (!lParam)
        return {};
    switch (message) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const auto* from = static_cast<const std::byte*>(data->lpData);
        return CopyData(data->dwData,
                        from ? std::vector<std::byte>(from, from + data->cbData) : std::vector<std::byte>());
    }
    case WM_SETTEXT:
        return Text(reinterpret_cast<LPCWSTR>(lParam));
    case WM_WINDOWPOSCHANGED:
        return WindowPos(*reinterpret_cast<const WINDOWPOS*>(lParam));
    default:
        return {};
    }
}

MessageCargo MessageCargo::CopyData(ULONG_PTR dwData, std::vector<std::byte> bytes)
{
    MessageCargo cargo;
    cargo.kind_ = Kind::CopyData;
    cargo.copyDataTag_ = dwData;
    cargo.bytes_ = std::move(bytes);
    return cargo;
}

MessageCargo MessageCargo::Text(std::u16string text)
{
    MessageCargo cargo;
    cargo.kind_ = Kind::Text;
    cargo.text_ = std::move(text);
    return cargo;
}

MessageCargo MessageCargo::WindowPos(const WINDOWPOS& position)
{
    MessageCargo cargo;
    cargo.kind_ = Kind::WindowPos;
    cargo.windowPos_ = position;
    return cargo;
}

LPARAM MessageCargo::Pointer(LPARAM lParam)
{
    switch (kind_) {
    case Kind::CopyData:
        // Made here rather than kept: the cargo may have moved since it was
        // captured, and its bytes with it.
        copyData_ = COPYDATASTRUCT{.dwData = copyDataTag_,
                                   .cbData = DWORD(bytes_.size()),
                                   .lpData = bytes_.empty() ? nullptr : bytes_.data()};
        return LPARAM(&copyData_);
    case Kind::Text:
        return LPARAM(text_.c_str());
    case Kind::WindowPos:
        return LPARAM(&windowPos_);
    case Kind::None:
        break;
    }
    return lParam;
}

} // namespace platform
