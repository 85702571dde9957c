// The window service between a process and the device service. Requests
// (answered: a u32 status, then on success the results) reach the device's
// window table, one per table call, and let a tool post or send to a window.
// Notes from a process carry its posts, sends, answers and paint wake-ups for
// other processes' threads; pushes bring them to the process that owns the
// window, and tell it of every change to its windows' facts. A send's token is the sender's in its note and
// in the answer pushed back, and the service's own in between.
#pragma once

#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/ServiceCalls.h"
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

// The window table's calls, each the WindowTable function of its name: the
// process's RemoteWindowTable makes it, the service's LocalWindowTable answers
// it.
#define TOLVAR_WINDOW_TABLE_CALLS(X)                                                                         \
    X(Root, root)                                                                                            \
    X(Add, Add)                                                                                              \
    X(RemoveTree, RemoveTree)                                                                                \
    X(RemoveThreadWindows, RemoveThreadWindows)                                                              \
    X(Get, Get)                                                                                              \
    X(Exists, Exists)                                                                                        \
    X(BeginDestroy, BeginDestroy)                                                                            \
    X(IsVisible, IsVisible)                                                                                  \
    X(IsDescendant, IsDescendant)                                                                            \
    X(TopLevelOf, TopLevelOf)                                                                                \
    X(HasWindowsOfClass, HasWindowsOfClass)                                                                  \
    X(ChangeStyle, ChangeStyle)                                                                              \
    X(SetExStyle, SetExStyle)                                                                                \
    X(SetId, SetId)                                                                                          \
    X(SetTitle, SetTitle)                                                                                    \
    X(SetRect, SetRect)                                                                                      \
    X(SetOwner, SetOwner)                                                                                    \
    X(ScreenRect, ScreenRect)                                                                                \
    X(ClientOrigin, ClientOrigin)                                                                            \
    X(FromPoint, FromPoint)                                                                                  \
    X(VisibleRects, VisibleRects)                                                                            \
    X(Children, Children)                                                                                    \
    X(Owned, Owned)                                                                                          \
    X(Relative, Relative)                                                                                    \
    X(PlaceInZOrder, PlaceInZOrder)                                                                          \
    X(FindTopLevel, FindTopLevel)                                                                            \
    X(List, List)                                                                                            \
    X(NextToActivate, NextToActivate)                                                                        \
    X(Active, active)                                                                                        \
    X(SetActive, SetActive)                                                                                  \
    X(Focus, focus)                                                                                          \
    X(SetFocus, SetFocus)                                                                                    \
    X(DropFocus, DropFocus)                                                                                  \
    X(Capture, capture)                                                                                      \
    X(SetCapture, SetCapture)                                                                                \
    X(Invalidate, Invalidate)                                                                                \
    X(InvalidateScreen, InvalidateScreen)                                                                    \
    X(Validate, Validate)                                                                                    \
    X(UpdateRegion, UpdateRegion)                                                                            \
    X(TakeUpdateRegion, TakeUpdateRegion)                                                                    \
    X(ClearErase, ClearErase)                                                                                \
    X(FindPaintWindow, FindPaintWindow)                                                                      \
    X(SetHostedProcedure, SetHostedProcedure)                                                                \
    X(DesktopWindow, desktopWindow)                                                                          \
    X(SetDesktopWindow, SetDesktopWindow)

#define TOLVAR_WINDOW_CALL_NUMBER(Name, method) Name,

enum class WindowCall : uint8_t {
    None,
    TOLVAR_WINDOW_TABLE_CALLS(TOLVAR_WINDOW_CALL_NUMBER)
    // A tool's (tool_calls).
    PostMessage,
    SendMessage,
    // The device's hot keys (hot_key_calls in HotKeyWire).
    RegisterHotKey,
    UnregisterHotKey,
    FindHotKey,
    ListHotKeys,
    // The device's clipboard (clipboard_calls in ClipboardWire).
    OpenClipboard,
    CloseClipboard,
    EmptyClipboard,
    SetClipboardData,
    GetClipboardData,
    HasClipboardFormat,
};

#undef TOLVAR_WINDOW_CALL_NUMBER

enum class WindowNote : uint8_t {
    // A message (see WriteMessage) for the queue of its window's thread.
    Post = 1,
    // u64 token (0 for a notification), u32 the number of the sender's
    // Answers connection its answer goes on (0: it is pushed), u32 window,
    // u32 message, u64 wParam, i64 lParam, cargo, u8 notification, then the
    // optional procedure to run it with (it goes to that procedure's thread
    // instead of the window's). The answer on a connection is as a request's
    // (see ConnectionRole::Requests), then as the Answer push after its byte.
    Send,
    // u64 token, i64 result: a process's answer to a pushed send.
    Answer,
    // u32 process id, u32 thread id.
    PaintChanged,
};

enum class WindowPush : uint8_t {
    // u32 thread id, then a message.
    Post = 1,
    // u64 token (0 for a notification), u32 thread id, then as the note
    // from its window on.
    Send,
    // u64 token of the sender, i64 result, flag: the window was gone before
    // the send could go to its thread.
    Answer,
    // u32 thread id.
    PaintChanged,
    // u32 window, flag: whether other processes' procedures now stand in
    // front of the window's own.
    ChainChanged,
    // A window of the process as it is now (see WriteFacts): made, or changed
    // by a call of any process.
    Facts,
    // u32 window: the process is to keep no copy of the window's facts: it
    // has left the table.
    Forget,
    // As Facts, for a window whose title is more than a push carries: its
    // facts with an empty title, which the process asks the table for.
    UntitledFacts,
    // u32 desktop window, u32 active window: the device's, pushed to every
    // process after a call of any process changed either.
    Foreground,
};

// The longest send note whose push still fits a frame: the push carries the
// receiving thread's id where the note carries its answer's connection. A
// longer send cannot reach its window.
inline constexpr size_t kMaxSendNoteSize = kMaxFrameSize;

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
// The facts lead a record's encoding.
void WriteFacts(WireWriter& writer, const WindowFacts& facts);
bool ReadFacts(WireReader& reader, WindowFacts& facts);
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

// One type per window-table call, for Invoke and CallTable.
namespace window_calls {
#define TOLVAR_WINDOW_CALL_TYPE(Name, method)                                                                \
    using Name = Call<WindowCall::Name, decltype(&WindowTable::method)>;
TOLVAR_WINDOW_TABLE_CALLS(TOLVAR_WINDOW_CALL_TYPE)
#undef TOLVAR_WINDOW_CALL_TYPE
} // namespace window_calls

// A tool's post and send to a window: the send waits for the answer up to
// its time-out in device milliseconds.
namespace tool_calls {
using Post = Call<WindowCall::PostMessage, Status(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;
using Send = Call<WindowCall::SendMessage, Status(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  DWORD timeout, LRESULT& result)>;
} // namespace tool_calls

// A window made or a thread named in a call belongs to the process that
// makes the call.
template <> struct WireCaller<WindowRecord> {
    static void Stamp(WindowRecord& record, DWORD caller) { record.processId = caller; }
};

template <> struct WireCaller<WindowThread> {
    static void Stamp(WindowThread& thread, DWORD caller) { thread.processId = caller; }
};

} // namespace platform::wire

TOLVAR_WIRE_VALUE(RECT, WriteRect, ReadRect)
TOLVAR_WIRE_VALUE(POINT, WritePoint, ReadPoint)
TOLVAR_WIRE_VALUE(platform::WindowThread, WriteThread, ReadThread)
TOLVAR_WIRE_VALUE(platform::HostedProcedure, WriteProcedure, ReadProcedure)
TOLVAR_WIRE_VALUE(platform::WindowRecord, WriteRecord, ReadRecord)
TOLVAR_WIRE_VALUE(platform::WindowInfo, WriteInfo, ReadInfo)
