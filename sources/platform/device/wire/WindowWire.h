// The window service between a process and the device service. Requests
// (answered: a u32 status, then on success the results) reach the device's
// window table, one per table call, and let a tool post or send to a window.
// Notes from a process carry its posts, sends, answers and paint wake-ups for
// other processes' threads; pushes bring them to the process that owns the
// window. A send's token is the sender's in its note and in the answer pushed
// back, and the service's own in between.
#pragma once

#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/windows/MessageCargo.h"
#include "platform/windows/SentMessage.h"
#include "platform/windows/WindowTable.h"
#include "platform/windows/message.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::wire {

enum class WindowCall : uint8_t {
    Root = 1,
    Add,
    RemoveTree,
    RemoveThreadWindows,
    Get,
    Exists,
    BeginDestroy,
    IsVisible,
    IsDescendant,
    TopLevelOf,
    HasWindowsOfClass,
    ChangeStyle,
    SetExStyle,
    SetId,
    SetTitle,
    SetRect,
    SetOwner,
    ScreenRect,
    ClientOrigin,
    FromPoint,
    Children,
    Owned,
    Relative,
    PlaceInZOrder,
    FindTopLevel,
    List,
    NextToActivate,
    Active,
    SetActive,
    Focus,
    SetFocus,
    DropFocus,
    Capture,
    SetCapture,
    Invalidate,
    Validate,
    UpdateRegion,
    TakeUpdateRegion,
    ClearErase,
    FindPaintWindow,
    // A tool's: u32 window, u32 message, u64 wParam, i64 lParam. Answer:
    // status only.
    PostMessage,
    // A tool's, as PostMessage followed by a u32 time-out in device
    // milliseconds. Answer: status, then the i64 result.
    SendMessage,
    // The device's hot keys (see HotKeyWire). A hot key, then status only.
    RegisterHotKey,
    // u32 window, u32 id. Answer: status only.
    UnregisterHotKey,
    // u32 modifiers, u32 key. Answer: status, then the hot key, if any.
    FindHotKey,
    // Answer: status, then every hot key.
    ListHotKeys,
    // u32 window, then a procedure (see WriteProcedure). Answer: status, then
    // the optional procedure it replaced.
    SetHostedProcedure,
    // Answer: status, then the u32 desktop window.
    DesktopWindow,
    // u32 window. Answer: status, then a flag.
    SetDesktopWindow,
};

enum class WindowNote : uint8_t {
    // A message (see WriteMessage) for the queue of its window's thread.
    Post = 1,
    // u64 token (0 for a notification), u32 window, u32 message, u64 wParam,
    // i64 lParam, cargo, u8 notification, then the optional procedure to run
    // it with (it goes to that procedure's thread instead of the window's).
    Send,
    // u64 token, i64 result: a process's answer to a pushed send.
    Answer,
    // u32 process id, u32 thread id.
    PaintChanged,
};

enum class WindowPush : uint8_t {
    // u32 thread id, then a message.
    Post = 1,
    // u64 token (0 for a notification), u32 thread id, then as the note.
    Send,
    // u64 token of the sender, i64 result.
    Answer,
    // u32 thread id.
    PaintChanged,
    // u32 window, flag: whether other processes' procedures now stand in
    // front of the window's own.
    ChainChanged,
};

void WriteRect(WireWriter& writer, const RECT& rect);
bool ReadRect(WireReader& reader, RECT& rect);
void WritePoint(WireWriter& writer, POINT point);
bool ReadPoint(WireReader& reader, POINT& point);
void WriteThread(WireWriter& writer, const WindowThread& thread);
bool ReadThread(WireReader& reader, WindowThread& thread);
// The thread, then the u64 address.
void WriteProcedure(WireWriter& writer, const HostedProcedure& procedure);
bool ReadProcedure(WireReader& reader, HostedProcedure& procedure);
void WriteHandles(WireWriter& writer, const std::vector<HWND>& handles);
bool ReadHandles(WireReader& reader, std::vector<HWND>& handles);
void WriteRecord(WireWriter& writer, const WindowRecord& record);
bool ReadRecord(WireReader& reader, WindowRecord& record);
void WriteRecords(WireWriter& writer, const std::vector<WindowRecord>& records);
bool ReadRecords(WireReader& reader, std::vector<WindowRecord>& records);
void WriteInfo(WireWriter& writer, const WindowInfo& info);
bool ReadInfo(WireReader& reader, WindowInfo& info);
// The window, message number, wParam, lParam and time; the point is not
// carried.
void WriteMessage(WireWriter& writer, const MSG& message);
bool ReadMessage(WireReader& reader, MSG& message);
void WriteCargo(WireWriter& writer, const MessageCargo& cargo);
bool ReadCargo(WireReader& reader, MessageCargo& cargo);
// A send as its note and push carry it after the token (and the thread):
// window, message number, wParam, lParam, cargo, notification flag and the
// optional procedure.
void WriteSent(WireWriter& writer, const SentMessage& sent);
bool ReadSent(WireReader& reader, SentMessage& sent);

} // namespace platform::wire
