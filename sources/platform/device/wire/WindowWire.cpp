#include "platform/device/wire/WindowWire.h"

namespace platform::wire {

namespace {

bool ReadLong(WireReader& reader, LONG& value)
{
    uint32_t bits = 0;
    if (!reader.U32(bits))
        return false;
    value = LONG(bits);
    return true;
}

bool ReadInt(WireReader& reader, int& value)
{
    LONG read = 0;
    if (!ReadLong(reader, read))
        return false;
    value = read;
    return true;
}

bool ReadHandle(WireReader& reader, HWND& handle)
{
    return reader.U32(handle);
}

} // namespace

void WriteRect(WireWriter& writer, const RECT& rect)
{
    writer.U32(uint32_t(rect.left))
        .U32(uint32_t(rect.top))
        .U32(uint32_t(rect.right))
        .U32(uint32_t(rect.bottom));
}

bool ReadRect(WireReader& reader, RECT& rect)
{
    return ReadLong(reader, rect.left) && ReadLong(reader, rect.top) && ReadLong(reader, rect.right) &&
           ReadLong(reader, rect.bottom);
}

void WritePoint(WireWriter& writer, POINT point)
{
    writer.U32(uint32_t(point.x)).U32(uint32_t(point.y));
}

bool ReadPoint(WireReader& reader, POINT& point)
{
    return ReadLong(reader, point.x) && ReadLong(reader, point.y);
}

void WriteThread(WireWriter& writer, const WindowThread& thread)
{
    writer.U32(thread.processId).U32(thread.threadId);
}

bool ReadThread(WireReader& reader, WindowThread& thread)
{
    return reader.U32(thread.processId) && reader.U32(thread.threadId);
}

void WriteProcedure(WireWriter& writer, const HostedProcedure& procedure)
{
    WriteThread(writer, procedure.host);
    writer.U64(procedure.address);
}

bool ReadProcedure(WireReader& reader, HostedProcedure& procedure)
{
    return ReadThread(reader, procedure.host) && reader.U64(procedure.address);
}

void WriteHandles(WireWriter& writer, const std::vector<HWND>& handles)
{
    writer.List(handles, [](WireWriter& w, HWND handle) { w.U32(handle); });
}

bool ReadHandles(WireReader& reader, std::vector<HWND>& handles)
{
    return reader.List(handles, ReadHandle);
}

void WriteFacts(WireWriter& writer, const WindowFacts& facts)
{
    writer.U32(facts.handle).Text(facts.className).Text(facts.title);
    WriteRect(writer, facts.rect);
    writer.U32(facts.style)
        .U32(facts.exStyle)
        .U64(facts.id)
        .U32(facts.parent)
        .U32(facts.owner)
        .U32(facts.threadId)
        .U32(facts.processId);
}

bool ReadFacts(WireReader& reader, WindowFacts& facts)
{
    uint64_t id = 0;
    const bool read = reader.U32(facts.handle) && reader.Text(facts.className) && reader.Text(facts.title) &&
                      ReadRect(reader, facts.rect) && reader.U32(facts.style) && reader.U32(facts.exStyle) &&
                      reader.U64(id) && reader.U32(facts.parent) && reader.U32(facts.owner) &&
                      reader.U32(facts.threadId) && reader.U32(facts.processId);
    facts.id = UINT_PTR(id);
    return read;
}

void WriteRecord(WireWriter& writer, const WindowRecord& record)
{
    WriteFacts(writer, record);
    WriteHandles(writer, record.children);
    WriteRect(writer, record.update);
    writer.Flag(record.erase).Flag(record.destroying);
    writer.List(record.procedures, WriteProcedure);
}

bool ReadRecord(WireReader& reader, WindowRecord& record)
{
    return ReadFacts(reader, record) && ReadHandles(reader, record.children) &&
           ReadRect(reader, record.update) && reader.Flag(record.erase) && reader.Flag(record.destroying) &&
           reader.List(record.procedures, ReadProcedure);
}

void WriteRecords(WireWriter& writer, const std::vector<WindowRecord>& records)
{
    writer.List(records, WriteRecord);
}

bool ReadRecords(WireReader& reader, std::vector<WindowRecord>& records)
{
    return reader.List(records, ReadRecord);
}

void WriteInfo(WireWriter& writer, const WindowInfo& info)
{
    writer.U32(info.handle).Text(info.className).Text(info.title);
    WriteRect(writer, info.rect);
    writer.U32(info.style)
        .U32(info.exStyle)
        .Flag(info.visible)
        .Flag(info.enabled)
        .U32(info.owner)
        .U32(info.parent)
        .U32(info.threadId)
        .U32(info.processId);
}

bool ReadInfo(WireReader& reader, WindowInfo& info)
{
    return reader.U32(info.handle) && reader.Text(info.className) && reader.Text(info.title) &&
           ReadRect(reader, info.rect) && reader.U32(info.style) && reader.U32(info.exStyle) &&
           reader.Flag(info.visible) && reader.Flag(info.enabled) && reader.U32(info.owner) &&
           reader.U32(info.parent) && reader.U32(info.threadId) && reader.U32(info.processId);
}

void WriteMessage(WireWriter& writer, const MSG& message)
{
    writer.U32(message.hwnd).U32(message.message).U64(message.wParam).I64(message.lParam).U32(message.time);
}

bool ReadMessage(WireReader& reader, MSG& message)
{
    uint64_t wParam = 0;
    int64_t lParam = 0;
    message = MSG{};
    if (!reader.U32(message.hwnd) || !reader.U32(message.message) || !reader.U64(wParam) ||
        !reader.I64(lParam) || !reader.U32(message.time))
        return false;
    message.wParam = WPARAM(wParam);
    message.lParam = LPARAM(lParam);
    return true;
}

void WriteCargo(WireWriter& writer, const MessageCargo& cargo)
{
    writer.U8(uint8_t(cargo.kind()));
    switch (cargo.kind()) {
    case MessageCargo::Kind::None:
        break;
    case MessageCargo::Kind::CopyData: {
        const auto& bytes = cargo.bytes();
        writer.U64(cargo.copyDataTag())
            .Bytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        break;
    }
    case MessageCargo::Kind::Text:
        writer.Text(cargo.text());
        break;
    case MessageCargo::Kind::WindowPos: {
        const WINDOWPOS& position = cargo.windowPos();
        writer.U32(position.hwnd)
            .U32(position.hwndInsertAfter)
            .U32(uint32_t(position.x))
            .U32(uint32_t(position.y))
            .U32(uint32_t(position.cx))
            .U32(uint32_t(position.cy))
            .U32(position.flags);
        break;
    }
    }
}

bool ReadCargo(WireReader& reader, MessageCargo& cargo)
{
    uint8_t kind = 0;
    if (!reader.U8(kind))
        return false;
    switch (MessageCargo::Kind(kind)) {
    case MessageCargo::Kind::None:
        cargo = {};
        return true;
    case MessageCargo::Kind::CopyData: {
        uint64_t tag = 0;
        std::vector<uint8_t> bytes;
        if (!reader.U64(tag) || !reader.Bytes(bytes))
            return false;
        const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
        cargo = MessageCargo::CopyData(ULONG_PTR(tag), std::vector<std::byte>(first, first + bytes.size()));
        return true;
    }
    case MessageCargo::Kind::Text: {
        std::u16string text;
        if (!reader.Text(text))
            return false;
        cargo = MessageCargo::Text(std::move(text));
        return true;
    }
    case MessageCargo::Kind::WindowPos: {
        WINDOWPOS position{};
        if (!reader.U32(position.hwnd) || !reader.U32(position.hwndInsertAfter) ||
            !ReadInt(reader, position.x) || !ReadInt(reader, position.y) || !ReadInt(reader, position.cx) ||
            !ReadInt(reader, position.cy) || !reader.U32(position.flags))
            return false;
        cargo = MessageCargo::WindowPos(position);
        return true;
    }
    }
    return false;
}

void WriteSent(WireWriter& writer, const SentMessage& sent)
{
    writer.U32(sent.window).U32(sent.message).U64(sent.wParam).I64(sent.lParam);
    WriteCargo(writer, sent.cargo);
    writer.Flag(sent.notify);
    writer.Optional(sent.procedure, WriteProcedure);
}

bool ReadSent(WireReader& reader, SentMessage& sent)
{
    uint64_t wParam = 0;
    int64_t lParam = 0;
    if (!reader.U32(sent.window) || !reader.U32(sent.message) || !reader.U64(wParam) || !reader.I64(lParam) ||
        !ReadCargo(reader, sent.cargo) || !reader.Flag(sent.notify) ||
        !reader.Optional(sent.procedure, ReadProcedure))
        return false;
    sent.wParam = WPARAM(wParam);
    sent.lParam = LPARAM(lParam);
    return true;
}

} // namespace platform::wire
