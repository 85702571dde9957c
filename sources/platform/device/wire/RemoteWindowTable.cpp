#include "platform/device/wire/RemoteWindowTable.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"

namespace platform::wire {

namespace {

WireWriter WindowCallOn(WindowCall call, HWND window)
{
    WireWriter request = ServiceMessage(call);
    request.U32(window);
    return request;
}

bool ReadNumber(WireReader& reader, uint32_t& number)
{
    return reader.U32(number);
}

bool ReadWide(WireReader& reader, UINT_PTR& number)
{
    uint64_t wide = 0;
    const bool read = reader.U64(wide);
    number = UINT_PTR(wide);
    return read;
}

// The answer to UpdateRegion and TakeUpdateRegion: whether the window was
// found, then its region and erase flag.
bool ReadRegion(WireReader& reader, bool& found, RECT& update, bool& erase)
{
    if (!reader.Flag(found))
        return false;
    return !found || (ReadRect(reader, update) && reader.Flag(erase));
}

} // namespace

bool RemoteWindowTable::Call(const WireWriter& request,
                             const std::function<bool(WireReader&)>& readResults) const
{
    return CallService(channel_.get(), request, readResults) == ERROR_SUCCESS;
}

HWND RemoteWindowTable::CallHandle(const WireWriter& request) const
{
    HWND handle = 0;
    return Call(request, [&](WireReader& reader) { return reader.U32(handle); }) ? handle : 0;
}

bool RemoteWindowTable::CallFlag(const WireWriter& request) const
{
    bool flag = false;
    return Call(request, [&](WireReader& reader) { return reader.Flag(flag); }) && flag;
}

std::vector<HWND> RemoteWindowTable::CallHandles(const WireWriter& request) const
{
    std::vector<HWND> handles;
    if (!Call(request, [&](WireReader& reader) { return ReadHandles(reader, handles); }))
        handles.clear();
    return handles;
}

std::vector<WindowRecord> RemoteWindowTable::CallRecords(const WireWriter& request) const
{
    std::vector<WindowRecord> records;
    if (!Call(request, [&](WireReader& reader) { return ReadRecords(reader, records); }))
        records.clear();
    return records;
}

template <typename T, typename ReadValue>
std::optional<T> RemoteWindowTable::CallOptional(const WireWriter& request, ReadValue readValue) const
{
    std::optional<T> value;
    if (!Call(request, [&](WireReader& reader) { return reader.Optional(value, readValue); }))
        return std::nullopt;
    return value;
}

bool RemoteWindowTable::CallRegion(const WireWriter& request, RECT& update, bool& erase) const
{
    bool found = false;
    RECT region{};
    bool pending = false;
    if (!Call(request, [&](WireReader& reader) { return ReadRegion(reader, found, region, pending); }) ||
        !found)
        return false;
    update = region;
    erase = pending;
    return true;
}

HWND RemoteWindowTable::root() const
{
    if (const HWND known = root_.load())
        return known;
    const HWND asked = CallHandle(ServiceMessage(WindowCall::Root));
    root_.store(asked);
    return asked;
}

HWND RemoteWindowTable::desktopWindow() const
{
    return CallHandle(ServiceMessage(WindowCall::DesktopWindow));
}

bool RemoteWindowTable::SetDesktopWindow(HWND window)
{
    return CallFlag(WindowCallOn(WindowCall::SetDesktopWindow, window));
}

HWND RemoteWindowTable::Add(WindowRecord record)
{
    WireWriter request = ServiceMessage(WindowCall::Add);
    WriteRecord(request, record);
    return CallHandle(request);
}

std::vector<WindowRecord> RemoteWindowTable::RemoveTree(HWND window)
{
    return CallRecords(WindowCallOn(WindowCall::RemoveTree, window));
}

std::vector<WindowRecord> RemoteWindowTable::RemoveThreadWindows(const WindowThread& thread)
{
    WireWriter request = ServiceMessage(WindowCall::RemoveThreadWindows);
    request.U32(thread.threadId);
    return CallRecords(request);
}

std::optional<WindowRecord> RemoteWindowTable::Get(HWND window) const
{
    return CallOptional<WindowRecord>(WindowCallOn(WindowCall::Get, window), ReadRecord);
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
    WireWriter request = ServiceMessage(WindowCall::HasWindowsOfClass);
    request.Text(className).U32(processId);
    return CallFlag(request);
}

std::optional<DWORD> RemoteWindowTable::ChangeStyle(HWND window, DWORD add, DWORD remove)
{
    WireWriter request = WindowCallOn(WindowCall::ChangeStyle, window);
    request.U32(add).U32(remove);
    return CallOptional<DWORD>(request, ReadNumber);
}

std::optional<DWORD> RemoteWindowTable::SetExStyle(HWND window, DWORD exStyle)
{
    WireWriter request = WindowCallOn(WindowCall::SetExStyle, window);
    request.U32(exStyle);
    return CallOptional<DWORD>(request, ReadNumber);
}

std::optional<UINT_PTR> RemoteWindowTable::SetId(HWND window, UINT_PTR id)
{
    WireWriter request = WindowCallOn(WindowCall::SetId, window);
    request.U64(id);
    return CallOptional<UINT_PTR>(request, ReadWide);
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

std::optional<HostedProcedure> RemoteWindowTable::SetHostedProcedure(HWND window,
                                                                     const HostedProcedure& procedure)
{
    WireWriter request = WindowCallOn(WindowCall::SetHostedProcedure, window);
    WriteProcedure(request, procedure);
    std::optional<HostedProcedure> previous;
    if (!Call(request, [&](WireReader& reader) { return reader.Optional(previous, ReadProcedure); }))
        return std::nullopt;
    return previous;
}

std::optional<RECT> RemoteWindowTable::ScreenRect(HWND window) const
{
    return CallOptional<RECT>(WindowCallOn(WindowCall::ScreenRect, window), ReadRect);
}

std::optional<POINT> RemoteWindowTable::ClientOrigin(HWND window) const
{
    return CallOptional<POINT>(WindowCallOn(WindowCall::ClientOrigin, window), ReadPoint);
}

HWND RemoteWindowTable::FromPoint(POINT point) const
{
    WireWriter request = ServiceMessage(WindowCall::FromPoint);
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
    return CallOptional<HWND>(request, ReadNumber);
}

bool RemoteWindowTable::PlaceInZOrder(HWND window, HWND insertAfter)
{
    WireWriter request = WindowCallOn(WindowCall::PlaceInZOrder, window);
    request.U32(insertAfter);
    return CallFlag(request);
}

HWND RemoteWindowTable::FindTopLevel(const std::u16string* className, const std::u16string* title) const
{
    const auto writeText = [](WireWriter& writer, const std::u16string& text) { writer.Text(text); };
    WireWriter request = ServiceMessage(WindowCall::FindTopLevel);
    request.Optional(className, writeText).Optional(title, writeText);
    return CallHandle(request);
}

std::vector<WindowInfo> RemoteWindowTable::List() const
{
    std::vector<WindowInfo> list;
    if (!Call(ServiceMessage(WindowCall::List),
              [&](WireReader& reader) { return reader.List(list, ReadInfo); }))
        list.clear();
    return list;
}

HWND RemoteWindowTable::NextToActivate(HWND leaving) const
{
    return CallHandle(WindowCallOn(WindowCall::NextToActivate, leaving));
}

HWND RemoteWindowTable::active() const
{
    return CallHandle(ServiceMessage(WindowCall::Active));
}

HWND RemoteWindowTable::SetActive(HWND window)
{
    return CallHandle(WindowCallOn(WindowCall::SetActive, window));
}

HWND RemoteWindowTable::focus() const
{
    return CallHandle(ServiceMessage(WindowCall::Focus));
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
    return CallHandle(ServiceMessage(WindowCall::Capture));
}

HWND RemoteWindowTable::SetCapture(HWND window)
{
    return CallHandle(WindowCallOn(WindowCall::SetCapture, window));
}

std::vector<WindowThread> RemoteWindowTable::Invalidate(HWND window, const RECT* rect, bool erase,
                                                        bool withChildren)
{
    WireWriter request = WindowCallOn(WindowCall::Invalidate, window);
    request.Optional(rect, WriteRect).Flag(erase).Flag(withChildren);
    std::vector<WindowThread> threads;
    if (!Call(request, [&](WireReader& reader) { return reader.List(threads, ReadThread); }))
        threads.clear();
    return threads;
}

bool RemoteWindowTable::Validate(HWND window, const RECT* rect)
{
    WireWriter request = WindowCallOn(WindowCall::Validate, window);
    request.Optional(rect, WriteRect);
    return CallFlag(request);
}

bool RemoteWindowTable::UpdateRegion(HWND window, RECT& update, bool& erase) const
{
    return CallRegion(WindowCallOn(WindowCall::UpdateRegion, window), update, erase);
}

bool RemoteWindowTable::TakeUpdateRegion(HWND window, RECT& update, bool& erase)
{
    return CallRegion(WindowCallOn(WindowCall::TakeUpdateRegion, window), update, erase);
}

bool RemoteWindowTable::ClearErase(HWND window)
{
    return CallFlag(WindowCallOn(WindowCall::ClearErase, window));
}

HWND RemoteWindowTable::FindPaintWindow(const WindowThread& thread, HWND filter) const
{
    WireWriter request = ServiceMessage(WindowCall::FindPaintWindow);
    request.U32(thread.threadId).U32(filter);
    return CallHandle(request);
}

} // namespace platform::wire
