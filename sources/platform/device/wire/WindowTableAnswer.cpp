#include "platform/device/wire/WindowTableAnswer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceAnswer.h"

namespace platform::wire {

namespace {

// A table call never fails once its arguments were read: its answer is
// success and what write adds.
template <typename Write>
std::vector<uint8_t> TableAnswer(const WireReader& reader, bool argumentsRead, Write write)
{
    return AnswerCall(
        reader, argumentsRead, [] { return ERROR_SUCCESS; }, write);
}

void WriteNumber(WireWriter& writer, uint32_t number)
{
    writer.U32(number);
}

bool ReadText(WireReader& reader, std::u16string& text)
{
    return reader.Text(text);
}

template <typename T> const T* PointerTo(const std::optional<T>& value)
{
    return value ? &*value : nullptr;
}

} // namespace

std::optional<std::vector<uint8_t>> AnswerWindowTableCall(WindowManager& table, DWORD caller, WindowCall call,
                                                          WireReader& reader)
{
    HWND window = 0;
    HWND other = 0;
    uint32_t number = 0;
    uint32_t second = 0;
    uint64_t wide = 0;
    bool flag = false;
    bool childrenToo = false;
    std::u16string text;
    RECT rect{};
    POINT point{};
    std::optional<RECT> maybeRect;
    WindowThread thread;

    switch (call) {
    case WindowCall::Root:
        return TableAnswer(reader, true, [&](WireWriter& w) { w.U32(table.root()); });
    case WindowCall::DesktopWindow:
        return TableAnswer(reader, true, [&](WireWriter& w) { w.U32(table.desktopWindow()); });
    case WindowCall::SetDesktopWindow:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Flag(table.SetDesktopWindow(window)); });
    case WindowCall::Add: {
        WindowRecord record;
        return TableAnswer(reader, ReadRecord(reader, record), [&](WireWriter& w) {
            record.processId = caller;
            w.U32(table.Add(std::move(record)));
        });
    }
    case WindowCall::RemoveTree:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { WriteRecords(w, table.RemoveTree(window)); });
    case WindowCall::RemoveThreadWindows:
        return TableAnswer(reader, reader.U32(thread.threadId), [&](WireWriter& w) {
            thread.processId = caller;
            WriteRecords(w, table.RemoveThreadWindows(thread));
        });
    case WindowCall::Get:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Optional(table.Get(window), WriteRecord); });
    case WindowCall::Exists:
        return TableAnswer(reader, reader.U32(window), [&](WireWriter& w) { w.Flag(table.Exists(window)); });
    case WindowCall::BeginDestroy:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Flag(table.BeginDestroy(window)); });
    case WindowCall::IsVisible:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Flag(table.IsVisible(window)); });
    case WindowCall::IsDescendant:
        return TableAnswer(reader, reader.U32(other) && reader.U32(window),
                           [&](WireWriter& w) { w.Flag(table.IsDescendant(other, window)); });
    case WindowCall::TopLevelOf:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.U32(table.TopLevelOf(window)); });
    case WindowCall::HasWindowsOfClass:
        return TableAnswer(reader, reader.Text(text) && reader.U32(number),
                           [&](WireWriter& w) { w.Flag(table.HasWindowsOfClass(text, number)); });
    case WindowCall::ChangeStyle:
        return TableAnswer(
            reader, reader.U32(window) && reader.U32(number) && reader.U32(second),
            [&](WireWriter& w) { w.Optional(table.ChangeStyle(window, number, second), WriteNumber); });
    case WindowCall::SetExStyle:
        return TableAnswer(reader, reader.U32(window) && reader.U32(number),
                           [&](WireWriter& w) { w.Optional(table.SetExStyle(window, number), WriteNumber); });
    case WindowCall::SetId:
        return TableAnswer(reader, reader.U32(window) && reader.U64(wide), [&](WireWriter& w) {
            w.Optional(table.SetId(window, UINT_PTR(wide)),
                       [](WireWriter& writer, UINT_PTR id) { writer.U64(id); });
        });
    case WindowCall::SetTitle:
        return TableAnswer(reader, reader.U32(window) && reader.Text(text),
                           [&](WireWriter& w) { w.Flag(table.SetTitle(window, std::move(text))); });
    case WindowCall::SetRect:
        return TableAnswer(reader, reader.U32(window) && ReadRect(reader, rect),
                           [&](WireWriter& w) { w.Flag(table.SetRect(window, rect)); });
    case WindowCall::SetOwner:
        return TableAnswer(reader, reader.U32(window) && reader.U32(other),
                           [&](WireWriter& w) { w.Flag(table.SetOwner(window, other)); });
    case WindowCall::SetHostedProcedure: {
        HostedProcedure procedure;
        return TableAnswer(
            reader, reader.U32(window) && ReadProcedure(reader, procedure),
            [&](WireWriter& w) { w.Optional(table.SetHostedProcedure(window, procedure), WriteProcedure); });
    }
    case WindowCall::ScreenRect:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Optional(table.ScreenRect(window), WriteRect); });
    case WindowCall::ClientOrigin:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Optional(table.ClientOrigin(window), WritePoint); });
    case WindowCall::FromPoint:
        return TableAnswer(reader, ReadPoint(reader, point),
                           [&](WireWriter& w) { w.U32(table.FromPoint(point)); });
    case WindowCall::Children:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { WriteHandles(w, table.Children(window)); });
    case WindowCall::Owned:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { WriteHandles(w, table.Owned(window)); });
    case WindowCall::Relative:
        return TableAnswer(reader, reader.U32(window) && reader.U32(number),
                           [&](WireWriter& w) { w.Optional(table.Relative(window, number), WriteNumber); });
    case WindowCall::PlaceInZOrder:
        return TableAnswer(reader, reader.U32(window) && reader.U32(other),
                           [&](WireWriter& w) { w.Flag(table.PlaceInZOrder(window, other)); });
    case WindowCall::FindTopLevel: {
        std::optional<std::u16string> className;
        std::optional<std::u16string> title;
        return TableAnswer(
            reader, reader.Optional(className, ReadText) && reader.Optional(title, ReadText),
            [&](WireWriter& w) { w.U32(table.FindTopLevel(PointerTo(className), PointerTo(title))); });
    }
    case WindowCall::List:
        return TableAnswer(reader, true, [&](WireWriter& w) { w.List(table.List(), WriteInfo); });
    case WindowCall::NextToActivate:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.U32(table.NextToActivate(window)); });
    case WindowCall::Active:
        return TableAnswer(reader, true, [&](WireWriter& w) { w.U32(table.active()); });
    case WindowCall::SetActive:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.U32(table.SetActive(window)); });
    case WindowCall::Focus:
        return TableAnswer(reader, true, [&](WireWriter& w) { w.U32(table.focus()); });
    case WindowCall::SetFocus:
        return TableAnswer(reader, reader.U32(window), [&](WireWriter& w) {
            HWND lost = 0;
            const HWND previous = table.SetFocus(window, lost);
            w.U32(previous).U32(lost);
        });
    case WindowCall::DropFocus:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Flag(table.DropFocus(window)); });
    case WindowCall::Capture:
        return TableAnswer(reader, true, [&](WireWriter& w) { w.U32(table.capture()); });
    case WindowCall::SetCapture:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.U32(table.SetCapture(window)); });
    case WindowCall::Invalidate:
        return TableAnswer(reader,
                           reader.U32(window) && reader.Optional(maybeRect, ReadRect) && reader.Flag(flag) &&
                               reader.Flag(childrenToo),
                           [&](WireWriter& w) {
                               w.List(table.Invalidate(window, PointerTo(maybeRect), flag, childrenToo),
                                      WriteThread);
                           });
    case WindowCall::Validate:
        return TableAnswer(reader, reader.U32(window) && reader.Optional(maybeRect, ReadRect),
                           [&](WireWriter& w) { w.Flag(table.Validate(window, PointerTo(maybeRect))); });
    case WindowCall::UpdateRegion:
    case WindowCall::TakeUpdateRegion:
        return TableAnswer(reader, reader.U32(window), [&](WireWriter& w) {
            RECT update{};
            bool erase = false;
            const bool found = call == WindowCall::UpdateRegion
                                   ? table.UpdateRegion(window, update, erase)
                                   : table.TakeUpdateRegion(window, update, erase);
            w.Flag(found);
            if (found) {
                WriteRect(w, update);
                w.Flag(erase);
            }
        });
    case WindowCall::ClearErase:
        return TableAnswer(reader, reader.U32(window),
                           [&](WireWriter& w) { w.Flag(table.ClearErase(window)); });
    case WindowCall::FindPaintWindow:
        return TableAnswer(reader, reader.U32(thread.threadId) && reader.U32(window), [&](WireWriter& w) {
            thread.processId = caller;
            w.U32(table.FindPaintWindow(thread, window));
        });
    case WindowCall::PostMessage:
    case WindowCall::SendMessage:
    case WindowCall::RegisterHotKey:
    case WindowCall::UnregisterHotKey:
    case WindowCall::FindHotKey:
    case WindowCall::ListHotKeys:
        break;
    }
    return std::nullopt;
}

} // namespace platform::wire
