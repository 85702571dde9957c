#include "platform/device/wire/RemoteWindowTable.h"

#include "platform/base/errors.h"

namespace platform::wire {

namespace {

WireWriter WindowCallOn(WindowCall call, HWND window)
{
    WireWriter request = WindowRequest(call);
    request.U32(window);
    return request;
}

void WriteOptionalRect(WireWriter& writer, const RECT* rect)
{
    writer.U8(rect != nullptr);
    if (rect)
        WriteRect(writer, *rect);
}

void WriteOptionalText(WireWriter& writer, const std::u16string* text)
{
    writer.U8(text != nullptr);
    if (text)
        writer.Text(*text);
}

bool ReadBool(WireReader& reader, bool& value)
{
    uint8_t read = 0;
    if (!reader.U8(read) || read > 1)
        return false;
    value = read != 0;
    return true;
}

// Reads a u8 presence flag and then, when present, the value.
template <typename T, typename Read> bool ReadOptional(WireReader& reader, std::optional<T>& value, Read read)
{
    bool present = false;
    if (!ReadBool(reader, present))
        return false;
    if (!present)
        return true;
    T found{};
    if (!read(found))
        return false;
    value = std::move(found);
    return true;
}

// The answer to UpdateRegion and TakeUpdateRegion: whether the window was
// found, then its region and erase flag.
bool ReadRegion(WireReader& reader, bool& found, RECT& update, bool& erase)
{
    if (!ReadBool(reader, found))
        return false;
    return !found || (ReadRect(reader, update) && ReadBool(reader, erase));
}

} // namespace

template <typename Read> bool RemoteWindowTable::Call(const WireWriter& request, Read readResults) const
{
    const auto answer = channel_->Request(request.data());
    if (!answer)
        return false;
    WireReader reader(*answer);
    uint32_t status = 0;
    return reader.U32(status) && status == ERROR_SUCCESS && readResults(reader) && reader.AtEnd();
}

HWND RemoteWindowTable::CallHandle(const WireWriter& request) const
{
    HWND handle = 0;
    return Call(request, [&](WireReader& reader) { return reader.U32(handle); }) ? handle : 0;
}

bool RemoteWindowTable::CallFlag(const WireWriter& request) const
{
    bool flag = false;
    return Call(request, [&](WireReader& reader) { return ReadBool(reader, flag); }) && flag;
}

std::vector<HWND> RemoteWindowTable::CallHandles(const WireWriter& request) const
{
    std::vector<HWND> handles;
    if (!Call(request, [&](WireReader& reader) { return ReadHandles(reader, handles); }))
        handles.clear();
    return handles;
}

HWND RemoteWindowTable::desktop() const
{
    if (const HWND known = desktop_.load())
        return known;
    const HWND asked = CallHandle(WindowRequest(WindowCall::Desktop));
    desktop_.store(asked);
    return asked;
}

HWND RemoteWindowTable::Add(WindowRecord record)
{
    WireWriter request = WindowRequest(WindowCall::Add);
    WriteRecord(request, record);
    return CallHandle(request);
}

std::vector<WindowRecord> RemoteWindowTable::RemoveTree(HWND window)
{
    std::vector<WindowRecord> removed;
    if (!Call(WindowCallOn(WindowCall::RemoveTree, window),
              [&](WireReader& reader) { return ReadRecords(reader, removed); }))
        removed.clear();
    return removed;
}

std::vector<WindowRecord> RemoteWindowTable::RemoveThreadWindows(const WindowThread& thread)
{
    WireWriter request = WindowRequest(WindowCall::RemoveThreadWindows);
    request.U32(thread.threadId);
    std::vector<WindowRecord> removed;
    if (!Call(request, [&](WireReader& reader) { return ReadRecords(reader, removed); }))
        removed.clear();
    return removed;
}

std::optional<WindowRecord> RemoteWindowTable::Get(HWND window) const
{
    std::optional<WindowRecord> record;
    if (!Call(WindowCallOn(WindowCall::Get, window), [&](WireReader& reader) {
            return ReadOptional(reader, record,
                                [&](WindowRecord& found) { return ReadRecord(reader, found); });
        }))
        return std::nullopt;
    return record;
}

bool RemoteWindowTable::Exists(HWND window) const
{
    return CallFlag(WindowCallOn(WindowCall::Exists, window));
}

bool RemoteWindowTable::BeginDestroy(HWND window)
{
    return CallFlag(WindowCallOn(WindowCall::BeginDestroy, window));
}

bool RemoteWindowTable::IsVisible(HWND window) const
{
    return CallFlag(WindowCallOn(WindowCall::IsVisible, window));
}

bool RemoteWindowTable::IsDescendant(HWND ancestor, HWND window) const
{
    WireWriter request = WindowCallOn(WindowCall::IsDescendant, ancestor);
    request.U32(window);
    return CallFlag(request);
}

HWND RemoteWindowTable::TopLevelOf(HWND window) const
{
    return CallHandle(WindowCallOn(WindowCall::TopLevelOf, window));
}

bool RemoteWindowTable::HasWindowsOfClass(std::u16string_view className, DWORD processId) const
{
    WireWriter request = WindowRequest(WindowCall::HasWindowsOfClass);
    request.Text(className).U32(processId);
    return CallFlag(request);
}

std::optional<DWORD> RemoteWindowTable::ChangeStyle(HWND window, DWORD add, DWORD remove)
{
    WireWriter request = WindowCallOn(WindowCall::ChangeStyle, window);
    request.U32(add).U32(remove);
    std::optional<DWORD> previous;
    if (!Call(request, [&](WireReader& reader) {
            return ReadOptional(reader, previous, [&](DWORD& style) { return reader.U32(style); });
        }))
        return std::nullopt;
    return previous;
}

std::optional<DWORD> RemoteWindowTable::SetExStyle(HWND window, DWORD exStyle)
{
    WireWriter request = WindowCallOn(WindowCall::SetExStyle, window);
    request.U32(exStyle);
    std::optional<DWORD> previous;
    if (!Call(request, [&](WireReader& reader) {
            return ReadOptional(reader, previous, [&](DWORD& style) { return reader.U32(style); });
        }))
        return std::nullopt;
    return previous;
}

std::optional<UINT_PTR> RemoteWindowTable::SetId(HWND window, UINT_PTR id)
{
    WireWriter request = WindowCallOn(WindowCall::SetId, window);
    request.U64(id);
    std::optional<UINT_PTR> previous;
    if (!Call(request, [&](WireReader& reader) {
            return ReadOptional(reader, previous, [&](UINT_PTR& found) {
                uint64_t wide = 0;
                const bool read = reader.U64(wide);
                found = UINT_PTR(wide);
                return read;
            });
        }))
        return std::nullopt;
    return previous;
}

bool RemoteWindowTable::SetTitle(HWND window, std::u16string title)
{
    WireWriter request = WindowCallOn(WindowCall::SetTitle, window);
    request.Text(title);
    return CallFlag(request);
}

bool RemoteWindowTable::SetRect(HWND window, const RECT& rect)
{
    WireWriter request = WindowCallOn(WindowCall::SetRect, window);
    WriteRect(request, rect);
    return CallFlag(request);
}

bool RemoteWindowTable::SetOwner(HWND window, HWND owner)
{
    WireWriter request = WindowCallOn(WindowCall::SetOwner, window);
    request.U32(owner);
    return CallFlag(request);
}

std::optional<RECT> RemoteWindowTable::ScreenRect(HWND window) const
{
    std::optional<RECT> rect;
    if (!Call(WindowCallOn(WindowCall::ScreenRect, window), [&](WireReader& reader) {
            return ReadOptional(reader, rect, [&](RECT& found) { return ReadRect(reader, found); });
        }))
        return std::nullopt;
    return rect;
}

std::optional<POINT> RemoteWindowTable::ClientOrigin(HWND window) const
{
    std::optional<POINT> origin;
    if (!Call(WindowCallOn(WindowCall::ClientOrigin, window), [&](WireReader& reader) {
            return ReadOptional(reader, origin, [&](POINT& found) { return ReadPoint(reader, found); });
        }))
        return std::nullopt;
    return origin;
}

HWND RemoteWindowTable::FromPoint(POINT point) const
{
    WireWriter request = WindowRequest(WindowCall::FromPoint);
    WritePoint(request, point);
    return CallHandle(request);
}

std::vector<HWND> RemoteWindowTable::Children(HWND window) const
{
    return CallHandles(WindowCallOn(WindowCall::Children, window));
}

std::vector<HWND> RemoteWindowTable::Owned(HWND window) const
{
    return CallHandles(WindowCallOn(WindowCall::Owned, window));
}

std::optional<HWND> RemoteWindowTable::Relative(HWND window, UINT relation) const
{
    WireWriter request = WindowCallOn(WindowCall::Relative, window);
    request.U32(relation);
    std::optional<HWND> relative;
    if (!Call(request, [&](WireReader& reader) {
            return ReadOptional(reader, relative, [&](HWND& found) { return reader.U32(found); });
        }))
        return std::nullopt;
    return relative;
}

bool RemoteWindowTable::PlaceInZOrder(HWND window, HWND insertAfter)
{
    WireWriter request = WindowCallOn(WindowCall::PlaceInZOrder, window);
    request.U32(insertAfter);
    return CallFlag(request);
}

HWND RemoteWindowTable::FindTopLevel(const std::u16string* className, const std::u16string* title) const
{
    WireWriter request = WindowRequest(WindowCall::FindTopLevel);
    WriteOptionalText(request, className);
    WriteOptionalText(request, title);
    return CallHandle(request);
}

std::vector<WindowInfo> RemoteWindowTable::List() const
{
    std::vector<WindowInfo> list;
    const bool listed = Call(WindowRequest(WindowCall::List), [&](WireReader& reader) {
        uint32_t count = 0;
        if (!reader.U32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            WindowInfo info;
            if (!ReadInfo(reader, info))
                return false;
            list.push_back(std::move(info));
        }
        return true;
    });
    if (!listed)
        list.clear();
    return list;
}

HWND RemoteWindowTable::NextToActivate(HWND leaving) const
{
    return CallHandle(WindowCallOn(WindowCall::NextToActivate, leaving));
}

HWND RemoteWindowTable::active() const
{
    return CallHandle(WindowRequest(WindowCall::Active));
}

HWND RemoteWindowTable::SetActive(HWND window)
{
    return CallHandle(WindowCallOn(WindowCall::SetActive, window));
}

HWND RemoteWindowTable::focus() const
{
    return CallHandle(WindowRequest(WindowCall::Focus));
}

HWND RemoteWindowTable::SetFocus(HWND window, HWND& lost)
{
    HWND previous = 0;
    HWND lostRead = 0;
    if (!Call(WindowCallOn(WindowCall::SetFocus, window),
              [&](WireReader& reader) { return reader.U32(previous) && reader.U32(lostRead); })) {
        lost = 0;
        return 0;
    }
    lost = lostRead;
    return previous;
}

bool RemoteWindowTable::DropFocus(HWND from)
{
    return CallFlag(WindowCallOn(WindowCall::DropFocus, from));
}

HWND RemoteWindowTable::capture() const
{
    return CallHandle(WindowRequest(WindowCall::Capture));
}

HWND RemoteWindowTable::SetCapture(HWND window)
{
    return CallHandle(WindowCallOn(WindowCall::SetCapture, window));
}

std::vector<WindowThread> RemoteWindowTable::Invalidate(HWND window, const RECT* rect, bool erase,
                                                        bool withChildren)
{
    WireWriter request = WindowCallOn(WindowCall::Invalidate, window);
    WriteOptionalRect(request, rect);
    request.U8(erase).U8(withChildren);
    std::vector<WindowThread> threads;
    const bool answered = Call(request, [&](WireReader& reader) {
        uint32_t count = 0;
        if (!reader.U32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            WindowThread thread;
            if (!ReadThread(reader, thread))
                return false;
            threads.push_back(thread);
        }
        return true;
    });
    if (!answered)
        threads.clear();
    return threads;
}

bool RemoteWindowTable::Validate(HWND window, const RECT* rect)
{
    WireWriter request = WindowCallOn(WindowCall::Validate, window);
    WriteOptionalRect(request, rect);
    return CallFlag(request);
}

bool RemoteWindowTable::UpdateRegion(HWND window, RECT& update, bool& erase) const
{
    bool found = false;
    RECT region{};
    bool pending = false;
    if (!Call(WindowCallOn(WindowCall::UpdateRegion, window),
              [&](WireReader& reader) { return ReadRegion(reader, found, region, pending); }) ||
        !found)
        return false;
    update = region;
    erase = pending;
    return true;
}

bool RemoteWindowTable::TakeUpdateRegion(HWND window, RECT& update, bool& erase)
{
    bool found = false;
    RECT region{};
    bool pending = false;
    if (!Call(WindowCallOn(WindowCall::TakeUpdateRegion, window),
              [&](WireReader& reader) { return ReadRegion(reader, found, region, pending); }) ||
        !found)
        return false;
    update = region;
    erase = pending;
    return true;
}

bool RemoteWindowTable::ClearErase(HWND window)
{
    return CallFlag(WindowCallOn(WindowCall::ClearErase, window));
}

HWND RemoteWindowTable::FindPaintWindow(const WindowThread& thread, HWND filter) const
{
    WireWriter request = WindowRequest(WindowCall::FindPaintWindow);
    request.U32(thread.threadId).U32(filter);
    return CallHandle(request);
}

} // namespace platform::wire
