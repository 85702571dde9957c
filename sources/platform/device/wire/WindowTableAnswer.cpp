#include "platform/device/wire/WindowTableAnswer.h"

#include "platform/base/errors.h"

namespace platform::wire {

namespace {

std::vector<uint8_t> Refuse()
{
    WireWriter writer;
    writer.U32(ERROR_INVALID_PARAMETER);
    return writer.Take();
}

// Runs the call once its arguments were read whole and answers with success
// and what it writes.
template <typename Run> std::vector<uint8_t> Answer(const WireReader& reader, bool argumentsRead, Run run)
{
    if (!argumentsRead || !reader.AtEnd())
        return Refuse();
    WireWriter writer;
    writer.U32(ERROR_SUCCESS);
    run(writer);
    return writer.Take();
}

template <typename T> void WriteOptional(WireWriter& writer, const std::optional<T>& value, auto write)
{
    writer.U8(value.has_value());
    if (value)
        write(*value);
}

// A rectangle that may be absent (a null RECT*): a u8 flag, then the
// rectangle when it is there.
bool ReadOptionalRect(WireReader& reader, std::optional<RECT>& rect)
{
    uint8_t present = 0;
    if (!reader.U8(present) || present > 1)
        return false;
    if (!present)
        return true;
    rect.emplace();
    return ReadRect(reader, *rect);
}

bool ReadOptionalText(WireReader& reader, std::optional<std::u16string>& text)
{
    uint8_t present = 0;
    if (!reader.U8(present) || present > 1)
        return false;
    if (!present)
        return true;
    text.emplace();
    return reader.Text(*text);
}

bool ReadBool(WireReader& reader, bool& value)
{
    uint8_t read = 0;
    if (!reader.U8(read) || read > 1)
        return false;
    value = read != 0;
    return true;
}

const RECT* PointerTo(const std::optional<RECT>& rect)
{
    return rect ? &*rect : nullptr;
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
    const auto writeHandle = [](WireWriter& writer, HWND handle) { writer.U32(handle); };

    switch (call) {
    case WindowCall::Desktop:
        return Answer(reader, true, [&](WireWriter& w) { w.U32(table.desktop()); });
    case WindowCall::Add: {
        WindowRecord record;
        return Answer(reader, ReadRecord(reader, record), [&](WireWriter& w) {
            record.processId = caller;
            w.U32(table.Add(std::move(record)));
        });
    }
    case WindowCall::RemoveTree:
        return Answer(reader, reader.U32(window),
                      [&](WireWriter& w) { WriteRecords(w, table.RemoveTree(window)); });
    case WindowCall::RemoveThreadWindows:
        return Answer(reader, reader.U32(thread.threadId), [&](WireWriter& w) {
            thread.processId = caller;
            WriteRecords(w, table.RemoveThreadWindows(thread));
        });
    case WindowCall::Get:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) {
            WriteOptional(w, table.Get(window), [&](const WindowRecord& record) { WriteRecord(w, record); });
        });
    case WindowCall::Exists:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U8(table.Exists(window)); });
    case WindowCall::BeginDestroy:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U8(table.BeginDestroy(window)); });
    case WindowCall::IsVisible:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U8(table.IsVisible(window)); });
    case WindowCall::IsDescendant:
        return Answer(reader, reader.U32(other) && reader.U32(window),
                      [&](WireWriter& w) { w.U8(table.IsDescendant(other, window)); });
    case WindowCall::TopLevelOf:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U32(table.TopLevelOf(window)); });
    case WindowCall::HasWindowsOfClass:
        return Answer(reader, reader.Text(text) && reader.U32(number),
                      [&](WireWriter& w) { w.U8(table.HasWindowsOfClass(text, number)); });
    case WindowCall::ChangeStyle:
        return Answer(reader, reader.U32(window) && reader.U32(number) && reader.U32(second),
                      [&](WireWriter& w) {
                          WriteOptional(w, table.ChangeStyle(window, number, second),
                                        [&](DWORD style) { w.U32(style); });
                      });
    case WindowCall::SetExStyle:
        return Answer(reader, reader.U32(window) && reader.U32(number), [&](WireWriter& w) {
            WriteOptional(w, table.SetExStyle(window, number), [&](DWORD style) { w.U32(style); });
        });
    case WindowCall::SetId:
        return Answer(reader, reader.U32(window) && reader.U64(wide), [&](WireWriter& w) {
            WriteOptional(w, table.SetId(window, UINT_PTR(wide)), [&](UINT_PTR id) { w.U64(id); });
        });
    case WindowCall::SetTitle:
        return Answer(reader, reader.U32(window) && reader.Text(text),
                      [&](WireWriter& w) { w.U8(table.SetTitle(window, std::move(text))); });
    case WindowCall::SetRect:
        return Answer(reader, reader.U32(window) && ReadRect(reader, rect),
                      [&](WireWriter& w) { w.U8(table.SetRect(window, rect)); });
    case WindowCall::SetOwner:
        return Answer(reader, reader.U32(window) && reader.U32(other),
                      [&](WireWriter& w) { w.U8(table.SetOwner(window, other)); });
    case WindowCall::ScreenRect:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) {
            WriteOptional(w, table.ScreenRect(window), [&](const RECT& found) { WriteRect(w, found); });
        });
    case WindowCall::ClientOrigin:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) {
            WriteOptional(w, table.ClientOrigin(window), [&](POINT origin) { WritePoint(w, origin); });
        });
    case WindowCall::FromPoint:
        return Answer(reader, ReadPoint(reader, point),
                      [&](WireWriter& w) { w.U32(table.FromPoint(point)); });
    case WindowCall::Children:
        return Answer(reader, reader.U32(window),
                      [&](WireWriter& w) { WriteHandles(w, table.Children(window)); });
    case WindowCall::Owned:
        return Answer(reader, reader.U32(window),
                      [&](WireWriter& w) { WriteHandles(w, table.Owned(window)); });
    case WindowCall::Relative:
        return Answer(reader, reader.U32(window) && reader.U32(number), [&](WireWriter& w) {
            WriteOptional(w, table.Relative(window, number), [&](HWND found) { writeHandle(w, found); });
        });
    case WindowCall::PlaceInZOrder:
        return Answer(reader, reader.U32(window) && reader.U32(other),
                      [&](WireWriter& w) { w.U8(table.PlaceInZOrder(window, other)); });
    case WindowCall::FindTopLevel: {
        std::optional<std::u16string> className;
        std::optional<std::u16string> title;
        return Answer(
            reader, ReadOptionalText(reader, className) && ReadOptionalText(reader, title),
            [&](WireWriter& w) {
                w.U32(table.FindTopLevel(className ? &*className : nullptr, title ? &*title : nullptr));
            });
    }
    case WindowCall::List:
        return Answer(reader, true, [&](WireWriter& w) {
            const auto list = table.List();
            w.U32(uint32_t(list.size()));
            for (const WindowInfo& info : list)
                WriteInfo(w, info);
        });
    case WindowCall::NextToActivate:
        return Answer(reader, reader.U32(window),
                      [&](WireWriter& w) { w.U32(table.NextToActivate(window)); });
    case WindowCall::Active:
        return Answer(reader, true, [&](WireWriter& w) { w.U32(table.active()); });
    case WindowCall::SetActive:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U32(table.SetActive(window)); });
    case WindowCall::Focus:
        return Answer(reader, true, [&](WireWriter& w) { w.U32(table.focus()); });
    case WindowCall::SetFocus:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) {
            HWND lost = 0;
            const HWND previous = table.SetFocus(window, lost);
            w.U32(previous).U32(lost);
        });
    case WindowCall::DropFocus:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U8(table.DropFocus(window)); });
    case WindowCall::Capture:
        return Answer(reader, true, [&](WireWriter& w) { w.U32(table.capture()); });
    case WindowCall::SetCapture:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U32(table.SetCapture(window)); });
    case WindowCall::Invalidate:
        return Answer(reader,
                      reader.U32(window) && ReadOptionalRect(reader, maybeRect) && ReadBool(reader, flag) &&
                          ReadBool(reader, childrenToo),
                      [&](WireWriter& w) {
                          const auto threads =
                              table.Invalidate(window, PointerTo(maybeRect), flag, childrenToo);
                          w.U32(uint32_t(threads.size()));
                          for (const WindowThread& grown : threads)
                              WriteThread(w, grown);
                      });
    case WindowCall::Validate:
        return Answer(reader, reader.U32(window) && ReadOptionalRect(reader, maybeRect),
                      [&](WireWriter& w) { w.U8(table.Validate(window, PointerTo(maybeRect))); });
    case WindowCall::UpdateRegion:
    case WindowCall::TakeUpdateRegion:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) {
            RECT update{};
            bool erase = false;
            const bool found = call == WindowCall::UpdateRegion
                                   ? table.UpdateRegion(window, update, erase)
                                   : table.TakeUpdateRegion(window, update, erase);
            w.U8(found);
            if (found) {
                WriteRect(w, update);
                w.U8(erase);
            }
        });
    case WindowCall::ClearErase:
        return Answer(reader, reader.U32(window), [&](WireWriter& w) { w.U8(table.ClearErase(window)); });
    case WindowCall::FindPaintWindow:
        return Answer(reader, reader.U32(thread.threadId) && reader.U32(window), [&](WireWriter& w) {
            thread.processId = caller;
            w.U32(table.FindPaintWindow(thread, window));
        });
    case WindowCall::PostMessage:
    case WindowCall::SendMessage:
        break;
    }
    return std::nullopt;
}

} // namespace platform::wire
