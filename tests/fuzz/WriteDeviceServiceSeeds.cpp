// Writes the seeds of the device service's fuzz target into the folder its
// argument names: the frames of every call of every service's call list,
// those that open a session and leave, and the notes a process sends. The
// call lists that are X-macros are walked whole, so a call added to one gets
// its seed with the next build; one added to another list (clock, objects,
// processes, telephony, control, a tool's, hot keys) needs its line here.
#include "ScratchRoot.h"
#include "SeedWriter.h"
#include "SessionFrames.h"

#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ControlWire.h"
#include "platform/device/wire/InputWire.h"
#include "platform/device/wire/MessagingWire.h"
#include "platform/device/wire/NetworkWire.h"
#include "platform/device/wire/PimWire.h"
#include "platform/device/wire/SimWire.h"
#include "platform/device/wire/SoundWire.h"
#include "platform/windows/message.h"

#include <cstdio>

using namespace platform;
using namespace platform::wire;

namespace {

// Each Call makes a fresh device and its subjects, invokes the one call with arguments chosen by
// type, and writes the script under the given name. The member passed second is what uint32_t
// arguments carry; the optional third is what texts carry, the subjects' name by default. A call
// whose request cannot be read back is refused and gets no file, while the lines after it still
// run.
void WriteCalls(SeedWriter& seeds)
{
    // These are pointers to members, not values: the subjects do not exist until Call has made
    // them, and only then is the chosen member read.
    constexpr auto first = &SeedSubjects::first;
    constexpr auto window = &SeedSubjects::window;

// The list macro applies this one to each of its entries. An entry CreateKey would become a Call
// of registry_calls::CreateKey with the file name registry-CreateKey, since # turns the entry into
// text and adjacent literals join.
#define TOLVAR_SEED_REGISTRY_CALL(Name) seeds.Call<registry_calls::Name>("registry-" #Name, first);
    TOLVAR_REGISTRY_CALLS(TOLVAR_SEED_REGISTRY_CALL)
#undef TOLVAR_SEED_REGISTRY_CALL
    seeds.Call<registry_calls::Watch>("registry-Watch", first, &SeedSubjects::keyPath);
    // Watch above swaps the default text for the whole path of the key MakeSubjects created, so
    // that its text names a key that exists; here the default stays.
    seeds.Call<registry_calls::Unwatch>("registry-Unwatch", first);

    // Stop and SoftReset act on the device made for their own seed, which no later seed goes on
    // using.
    seeds.Call<control_calls::Stop>("control-Stop", first);
    seeds.Call<control_calls::SoftReset>("control-SoftReset", first);

    // The chosen member steers uint32_t arguments only: a uint64_t is 0x1000 and an int64_t is 0
    // whichever member is passed.
    seeds.Call<clock_calls::Get>("clock-Get", first);
    seeds.Call<clock_calls::Advance>("clock-Advance", first);
    seeds.Call<clock_calls::SetSystemTime>("clock-SetSystemTime", first);
    seeds.Call<clock_calls::SetTimeZone>("clock-SetTimeZone", first);

    // Numbers carry the handle of the manual-reset event from MakeSubjects, kept as the device
    // gave it, without ToCanonical. Every uint32_t argument of a call gets it, not just the one
    // that means a handle.
    constexpr auto event = &SeedSubjects::event;
    // The default text is the name that event already has, so this asks for an existing event, not
    // a new one.
    seeds.Call<object_calls::CreateEvent>("objects-CreateEvent", event);
    seeds.Call<object_calls::OpenEvent>("objects-OpenEvent", event);
    seeds.Call<object_calls::OpenObject>("objects-OpenObject", event);
    seeds.Call<object_calls::Close>("objects-Close", event);
    seeds.Call<object_calls::Modify>("objects-Modify", event);
    seeds.Call<object_calls::GetData>("objects-GetData", event);
    seeds.Call<object_calls::SetData>("objects-SetData", event);
    seeds.Call<object_calls::Take>("objects-Take", event);
    seeds.Call<object_calls::Watch>("objects-Watch", event);
    seeds.Call<object_calls::Unwatch>("objects-Unwatch", event);
    seeds.Call<object_calls::GiveBack>("objects-GiveBack", event);
    seeds.Call<object_calls::AwaitState>("objects-AwaitState", event);
    seeds.Call<object_calls::SetNamed>("objects-SetNamed", event);

// Entries of this list have two fields, so the macro takes both though it uses only Name. The
// window is passed by its canonical handle, which keeps its meaning on another device.
#define TOLVAR_SEED_WINDOW_CALL(Name, method) seeds.Call<window_calls::Name>("windows-" #Name, window);
    TOLVAR_WINDOW_TABLE_CALLS(TOLVAR_SEED_WINDOW_CALL)
#undef TOLVAR_SEED_WINDOW_CALL
    seeds.Call<tool_calls::Post>("windows-PostMessage", window);
    seeds.Call<tool_calls::Send>("windows-SendMessage", window);
    // The HotKey argument is built from the subjects' window by its own PlausibleValue, so this
    // repeats the registration MakeSubjects has already made, with id 1 and key 0x41.
    seeds.Call<hot_key_calls::Register>("windows-RegisterHotKey", window);
    seeds.Call<hot_key_calls::Unregister>("windows-UnregisterHotKey", window);
    seeds.Call<hot_key_calls::Find>("windows-FindHotKey", first);
    seeds.Call<hot_key_calls::List>("windows-ListHotKeys", first);
    // A seed holds one call after the subjects, and MakeSubjects makes no clipboard call, so the
    // clipboard calls below run without an Open before them.
    seeds.Call<clipboard_calls::Open>("windows-OpenClipboard", first);
    seeds.Call<clipboard_calls::Close>("windows-CloseClipboard", first);
    seeds.Call<clipboard_calls::Empty>("windows-EmptyClipboard", first);
    seeds.Call<clipboard_calls::Set>("windows-SetClipboardData", first);
    seeds.Call<clipboard_calls::Get>("windows-GetClipboardData", first);
    seeds.Call<clipboard_calls::Has>("windows-HasClipboardFormat", first);

    // Numbers name the linked process, the same one the requests come from. A MemoryReadSize
    // argument is 16 bytes whichever member is passed.
    constexpr auto process = &SeedSubjects::process;
    seeds.Call<process_calls::Start>("processes-Start", process);
    seeds.Call<process_calls::Find>("processes-Find", process);
    seeds.Call<process_calls::List>("processes-List", process);
    seeds.Call<process_calls::Terminate>("processes-Terminate", process);
    seeds.Call<process_calls::ReadMemory>("processes-ReadMemory", process);
    seeds.Call<process_calls::OpenObject>("processes-OpenObject", process);

// Numbers carry the handle of the notification MakeSubjects set, so that calls taking one find an
// entry to work on.
#define TOLVAR_SEED_NOTIFICATION_CALL(Name)                                                                  \
    seeds.Call<notification_calls::Name>("notifications-" #Name, &SeedSubjects::notification);
    TOLVAR_NOTIFICATION_CALLS(TOLVAR_SEED_NOTIFICATION_CALL)
#undef TOLVAR_SEED_NOTIFICATION_CALL

#define TOLVAR_SEED_SOUND_CALL(Name) seeds.Call<sound_calls::Name>("sounds-" #Name, first);
    TOLVAR_SOUND_CALLS(TOLVAR_SEED_SOUND_CALL)
#undef TOLVAR_SEED_SOUND_CALL

#define TOLVAR_SEED_SIM_CALL(Name) seeds.Call<sim_calls::Name>("sim-" #Name, first);
    TOLVAR_SIM_CALLS(TOLVAR_SEED_SIM_CALL)
#undef TOLVAR_SEED_SIM_CALL
    seeds.Call<sim_calls::Watch>("sim-Watch", first);
    seeds.Call<sim_calls::Unwatch>("sim-Unwatch", first);

// Entries here have three fields, and the parameter count must match or the expansion does not
// compile.
#define TOLVAR_SEED_INPUT_CALL(Name, method, Kind) seeds.Call<input_calls::Name>("input-" #Name, window);
    TOLVAR_INPUT_CALLS(TOLVAR_SEED_INPUT_CALL)
#undef TOLVAR_SEED_INPUT_CALL

    constexpr auto line = &SeedSubjects::line;
    // Numbers carry the line that MakeSubjects passed to OpenLine. A CallOrder argument is an
    // incoming call with its own text, whichever member is passed.
    seeds.Call<telephony_calls::Devices>("telephony-Devices", line);
    seeds.Call<telephony_calls::OpenLine>("telephony-OpenLine", line);
    seeds.Call<telephony_calls::CloseLine>("telephony-CloseLine", line);
    seeds.Call<telephony_calls::State>("telephony-State", line);
    seeds.Call<telephony_calls::Act>("telephony-Act", line);
    seeds.Call<telephony_calls::Requests>("telephony-Requests", line);
    seeds.Call<telephony_calls::OpenPhone>("telephony-OpenPhone", line);
    seeds.Call<telephony_calls::ClosePhone>("telephony-ClosePhone", line);

    // The subjects hold nothing of messaging, so numbers are 0 and texts are the name. A type
    // without a PlausibleValue of its own goes out value-initialised, and Call refuses the seed if
    // the request cannot then be read whole.
    seeds.Call<messaging_calls::Stores>("messaging-Stores", first);
    seeds.Call<messaging_calls::SetAccounts>("messaging-SetAccounts", first);
    seeds.Call<messaging_calls::Save>("messaging-Save", first);
    seeds.Call<messaging_calls::Read>("messaging-Read", first);
    seeds.Call<messaging_calls::Submit>("messaging-Submit", first);
    seeds.Call<messaging_calls::Messages>("messaging-Messages", first);
    seeds.Call<messaging_calls::Deliver>("messaging-Deliver", first);
    seeds.Call<messaging_calls::MarkRead>("messaging-MarkRead", first);
    seeds.Call<messaging_calls::Delete>("messaging-Delete", first);
    seeds.Call<messaging_calls::Advise>("messaging-Advise", first);
    seeds.Call<messaging_calls::Unadvise>("messaging-Unadvise", first);
    seeds.Call<messaging_calls::SetFault>("messaging-SetFault", first);
    seeds.Call<messaging_calls::Fault>("messaging-Fault", first);
    seeds.Call<messaging_calls::SendSms>("messaging-SendSms", first);
    seeds.Call<messaging_calls::Sent>("messaging-Sent", first);
    seeds.Call<messaging_calls::Compose>("messaging-Compose", first);
    seeds.Call<messaging_calls::ComposeRequests>("messaging-ComposeRequests", first);
    seeds.Call<messaging_calls::ServeIncomingSms>("messaging-ServeIncomingSms", first);
    seeds.Call<messaging_calls::StopIncomingSms>("messaging-StopIncomingSms", first);
    seeds.Call<messaging_calls::Receive>("messaging-Receive", first);
    seeds.Call<messaging_calls::Arrive>("messaging-Arrive", first);

    // List arguments are not empty: a vector gets one plausible element, or six bytes if it is a
    // vector of bytes, and an optional is filled.
    seeds.Call<network_calls::SetOnline>("network-SetOnline", first);
    seeds.Call<network_calls::Connected>("network-Connected", first);
    seeds.Call<network_calls::Online>("network-Online", first);
    seeds.Call<network_calls::SetHost>("network-SetHost", first);
    seeds.Call<network_calls::Hosts>("network-Hosts", first);
    seeds.Call<network_calls::Resolve>("network-Resolve", first);
    seeds.Call<network_calls::SetDataAvailable>("network-SetDataAvailable", first);
    seeds.Call<network_calls::SetDataUp>("network-SetDataUp", first);
    seeds.Call<network_calls::SetDataNumber>("network-SetDataNumber", first);
    seeds.Call<network_calls::DataState>("network-DataState", first);
    seeds.Call<network_calls::Connect>("network-Connect", first);
    seeds.Call<network_calls::ConnectionStatus>("network-ConnectionStatus", first);
    seeds.Call<network_calls::Release>("network-Release", first);
    seeds.Call<network_calls::RasConnections>("network-RasConnections", first);
    seeds.Call<network_calls::RasPhoneNumber>("network-RasPhoneNumber", first);
    seeds.Call<network_calls::RasHangUp>("network-RasHangUp", first);
    seeds.Call<network_calls::Adapters>("network-Adapters", first);
    seeds.Call<network_calls::ReleaseAddress>("network-ReleaseAddress", first);
    seeds.Call<network_calls::ReleasedAddresses>("network-ReleasedAddresses", first);
    seeds.Call<network_calls::Radios>("network-Radios", first);
    seeds.Call<network_calls::SetRadio>("network-SetRadio", first);
    seeds.Call<network_calls::ChangeRadio>("network-ChangeRadio", first);
    seeds.Call<network_calls::RadioChanges>("network-RadioChanges", first);
    seeds.Call<network_calls::LoadDriver>("network-LoadDriver", first);
    seeds.Call<network_calls::SetBluetoothTray>("network-SetBluetoothTray", first);
    seeds.Call<network_calls::BluetoothTray>("network-BluetoothTray", first);
    seeds.Call<network_calls::SetFault>("network-SetFault", first);
    seeds.Call<network_calls::Fault>("network-Fault", first);
    // Each of these runs alone after the subjects, with no Mount or OpenDatabase before it in the
    // script; number arguments are 0.
    seeds.Call<pim_calls::Mount>("pim-Mount", first);
    seeds.Call<pim_calls::Databases>("pim-Databases", first);
    seeds.Call<pim_calls::OpenDatabase>("pim-OpenDatabase", first);
    seeds.Call<pim_calls::Seek>("pim-Seek", first);
    seeds.Call<pim_calls::ReadRecord>("pim-ReadRecord", first);
    seeds.Call<pim_calls::CreateDatabase>("pim-CreateDatabase", first);
    seeds.Call<pim_calls::WriteRecord>("pim-WriteRecord", first);
    seeds.Call<pim_calls::DeleteRecord>("pim-DeleteRecord", first);
    seeds.Call<pim_calls::Watch>("pim-Watch", first);
    seeds.Call<pim_calls::Unwatch>("pim-Unwatch", first);
    seeds.Call<pim_calls::FindItem>("pim-FindItem", first);
    seeds.Call<pim_calls::ReadPictures>("pim-ReadPictures", first);
    seeds.Call<pim_calls::SaveItem>("pim-SaveItem", first);
    seeds.Call<pim_calls::DeleteItem>("pim-DeleteItem", first);
    seeds.Call<pim_calls::ItemCount>("pim-ItemCount", first);
    seeds.Call<pim_calls::Writes>("pim-Writes", first);
    seeds.Call<pim_calls::SetFault>("pim-SetFault", first);
    seeds.Call<pim_calls::SetTextLimit>("pim-SetTextLimit", first);
    seeds.Call<pim_calls::SetEditorAnswer>("pim-SetEditorAnswer", first);
    seeds.Call<pim_calls::EditorAnswer>("pim-EditorAnswer", first);
    seeds.Call<pim_calls::AddCategory>("pim-AddCategory", first);
}

// A request of call C as the process's side makes it.
template <typename C, typename... A> std::vector<uint8_t> Request(A&&... arguments)
{
    // Only builds the bytes; Steps records and delivers them. The index sequence matches arguments
    // to the call's parameters by position, so they must be passed in the call's own order.
    WireWriter request = ServiceMessage(C::number);
    detail::WriteArguments<C>(request, std::index_sequence_for<A...>(), arguments...);
    return request.Take();
}

// Each seed is a list of steps played in order after the subjects are made. The frames are
// functions because they may need the process id or the window, known only once Steps has a
// device. Tool frames use a connection apart from the linked process's two.
void WriteSessions(SeedWriter& seeds)
{
    const auto hello = [](const SeedSubjects&) {
        return HelloFrame({.modulePath = u"\\Windows\\Tolvar.exe", .commandLine = u"-seed"});
    };
    // Asked after a process has left, so that the seed goes on to use the windows that remain.
    const auto windows = [](const SeedSubjects&) { return Request<window_calls::List>(); };
    const uint8_t tool = kFirstTool;
    seeds.Steps("session-Hello", {{tool, hello}});
    // The clock request follows on the connection just attached, so the seed uses the role it
    // asked for.
    seeds.Steps("session-AttachRequests",
                {{tool,
                  [](const SeedSubjects& subjects) {
                      return AttachFrame(subjects.process, ConnectionRole::Requests);
                  }},
                 {tool, [](const SeedSubjects&) { return Request<clock_calls::Get>(); }}});
    seeds.Steps("session-AttachPushes", {{tool, [](const SeedSubjects& subjects) {
                                              return AttachFrame(subjects.process, ConnectionRole::Pushes);
                                          }}});
    // A process leaves with its window while the other still works on the
    // windows.
    seeds.Steps("session-Leave", {{tool, hello},
                                  {tool,
                                   [](const SeedSubjects& subjects) {
                                       return Request<window_calls::Add>(Plausible<WindowRecord>(subjects));
                                   }},
                                  {tool | kCloses, {}},
                                  {kLinkedRequests, windows}});
    // Steps tests kCloses before it calls a frame, so a closing step may leave its function empty;
    // calling an empty one would throw. Both linked connections close before the tool, which has
    // sent no hello, asks for the windows.
    seeds.Steps("session-LinkedLeaves",
                {{kLinkedRequests | kCloses, {}}, {kLinkedPushes | kCloses, {}}, {tool, windows}});
}

// Each seed is the subjects and then one frame on the linked process's push connection, where
// PushResponder sends its notes too. The tokens are fixed numbers, not taken from a push the
// device sent, so the frames do not depend on what it has asked.
void WriteNotes(SeedWriter& seeds)
{
    const auto note = [&](std::string_view name,
                          std::function<std::vector<uint8_t>(const SeedSubjects&)> frame) {
        seeds.Steps(name, {{kLinkedPushes, std::move(frame)}});
    };
    note("note-ClockAck", [](const SeedSubjects&) { return ServiceMessage(ClockCall::Ack).U64(1).Take(); });
    note("note-WindowPost", [](const SeedSubjects& subjects) {
        WireWriter frame = ServiceMessage(WindowNote::Post);
        // WM_USER starts the range of private messages, so the system gives the parameters 1 and 2
        // no meaning of their own.
        WriteMessage(frame, MSG{.hwnd = subjects.window, .message = WM_USER, .wParam = 1, .lParam = 2});
        return frame.Take();
    });
    note("note-WindowSend", [](const SeedSubjects& subjects) {
        WireWriter frame = ServiceMessage(WindowNote::Send);
        // These two fields stand ahead of the message and are written by hand; WriteSent adds the
        // message after them.
        frame.U64(1).U32(0);
        WriteSent(frame,
                  SentMessage{.window = subjects.window, .message = WM_USER, .wParam = 1, .lParam = 2});
        return frame.Take();
    });
    // Has the layout of PushResponder's answer to a send, the token and then a signed result, but
    // with 1 as the result instead of 0.
    note("note-WindowAnswer",
         [](const SeedSubjects&) { return ServiceMessage(WindowNote::Answer).U64(1).I64(1).Take(); });
    note("note-WindowPaintChanged", [](const SeedSubjects& subjects) {
        WireWriter frame = ServiceMessage(WindowNote::PaintChanged);
        // The plausible thread is thread 1 of the linked process, the same pair the subjects'
        // window record carries, so the note speaks of that window's thread.
        WriteThread(frame, Plausible<WindowThread>(subjects));
        return frame.Take();
    });
    // Keeps the field order of PushResponder's reply: token, status, bytes. Here the bytes are the
    // six plausible ones, not zeros of a size asked for.
    note("note-ProcessMemoryRead", [](const SeedSubjects& subjects) {
        return ServiceMessage(ProcessNote::MemoryRead)
            .U64(1)
            .U32(ERROR_SUCCESS)
            .Bytes(Plausible<std::vector<uint8_t>>(subjects))
            .Take();
    });
    note("note-ProcessExiting", [](const SeedSubjects&) { return ProcessExitingNote(3); });
}

} // namespace

// Exits with 2 on wrong usage, 1 if a seed was refused and 0 otherwise, so that a build step can
// tell.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Declared before the writer so that it outlives it: its destructor removes the folder the
    // devices run on.
    const ScratchRoot root;
    SeedWriter seeds(argv[1], root.path());
    WriteCalls(seeds);
    WriteSessions(seeds);
    WriteNotes(seeds);
    // A refusal does not stop the run: the other seeds are still tried, each refusal goes to
    // stderr, and the status tells of them here.
    return seeds.written() ? 0 : 1;
}
