// devicectl --root FOLDER COMMAND ...: drives and inspects a running device.
//   reg dump [ROOT\KEY]            lists keys and values below a key (default: all roots)
//   reg set ROOT\KEY NAME sz TEXT  writes a text value
//   reg set ROOT\KEY NAME dword N  writes a number
//   reg set ROOT\KEY NAME binary HEX  writes bytes given as hex digits
//   reg del ROOT\KEY [NAME]       deletes a value, or the key with everything below it
//   clock                          shows the device's clock
//   clock advance MS               moves a virtual clock forward
//   clock set YYYY-MM-DDTHH:MM:SS  sets the device's time (UTC)
//   ps                             lists the processes the device has run
//   windows                        lists the windows of every process
//   hotkeys                        lists the hot keys: window, id, modifiers, key
//   post HWND MSG [WPARAM [LPARAM]]            posts a message to a window
//   send HWND MSG [WPARAM [LPARAM [TIMEOUT]]]  sends one and prints the answer
//   notifications                  lists the scheduled notifications
//   notifications fire ID          a notification goes off now (ID as listed)
//   raise-event N                  raises a notification event (11: wake-up)
//   screenshot FILE.png            saves the screen as the user sees it
//   tap X Y                        touches the screen at a point and lifts
//   drag X1 Y1 X2 Y2 [MS]          draws the stylus across the screen (200 ms)
//   key NAME [HOLD_MS]             presses a phone key: softkey1, softkey2,
//                                  talk, end, up, down, left, right, action,
//                                  volup, voldown, back, 0-9, star, hash,
//                                  power (switches the device on or off)
//   power                          shows whether the device is on or off
//   type TEXT                      types the text on the input panel into the
//                                  focused window
//   sip [up|down]                  shows, raises or lowers the input panel
//   rotate                         turns the device: swaps the screen's sides
//   call in NUMBER | call in --hidden   a call arrives, with or without a number
//   call answer|hangup|busy [CALL] the newest call is answered, hung up by the
//                                  other side, or meets a busy line
//   call hold|unhold [CALL]        the other side holds a call or takes it back
//   calls                          lists the calls with their states
//   ussd answer TEXT|refuse|silent how the network answers USSD codes
//   network flash on|off           whether the network holds calls by a flash
//   radio equipment STATE          the radio's equipment state (1 to 5)
//   imei SERIAL                    the device's serial number
//   reply refuse|fail|none REQUEST the next request of a kind (as the network
//                                  names it: hold, setup-conference, ussd, ...)
//                                  is refused at once, fails in its reply, or
//                                  is never answered
//   phoneapp show main|log|dial|shortcut  shows a window of the phone
//                                  application as a user opening it would
//   phoneapp windows               lists the phone application's windows
//   poom [ok|fail [create|logon]]  shows or sets whether the contacts object
//                                  model can be made and logged on to
//   messages                       lists the message stores, their folders and
//                                  messages, what was sent, the compose
//                                  requests and the failing steps
//   messages accounts [NAME...]    the device's mail accounts
//   messages fail STEP [CODE]      a messaging step fails (E_FAIL by default)
//   messages ok STEP               the step works again
//   sms in NUMBER TEXT, mms in NUMBER TEXT  a message arrives, unread
//   sms read                       the oldest unread SMS is read
//   radio [wifi|bluetooth STATE]   lists the radios, the phone radio's equipment
//                                  state and the registration, or sets one:
//                                  on, off, discoverable, absent, or (Wi-Fi)
//                                  unloaded: there, but listed only once its
//                                  driver loads
//   data [available|unavailable|up|down]  shows the packet data connection,
//                                  whether a path for it exists, or brings it
//                                  up or hangs it up
//   data number NUMBER             the number its dial-up entry dials
//   net [online|offline]           shows or sets whether the device reaches
//                                  the Internet without the data connection
//   net host NAME [ADDRESS:PORT]   where a host name resolves to (none: removed)
//   bttray [on|off]                shows or sets whether the Bluetooth tray
//                                  window is there
//   hardware [PART [present|absent|failing]]  shows or sets whether an audio
//                                  part (spk1, bag0, speaker-mode, wave) is there
//   disk [host|failing|full|BYTES] shows or sets the free space the storage
//                                  reports: the host's, a failing query, a full
//                                  disk whose file writes fail, a figure
//   card insert|remove NAME        inserts the storage card \NAME (making its
//                                  folder) or takes it out; cards lists them
//   camera [next FILE|cancel]      the captures asked for ("OWNER PATH"), or
//                                  the host picture the next captures take, or
//                                  the next capture fails
//   vibrator [clear]               the vibrator's switches: "MS on|off"
//   sim mailbox [NUMBER|hex HEX|clear]  shows or sets the SIM's mailbox record
//   sim add|set INDEX NAME NUMBER  makes or changes an entry of the SIM's
//                                  phone book
//   sim del INDEX                  deletes an entry of the phone book
//   sim list                       the phone book: "size N inserted|removed",
//                                  then "INDEX "NAME" NUMBER" for each entry
//   sim size N | sim remove | sim insert  the phone book's size; the SIM taken
//                                  out and put back
//   callpol                        the codes the call-policy window was given
//   state [NAME VALUE]             shows or sets the state values the phone
//                                  program reads: speaker, bluetooth, headset,
//                                  ringtone, vmail1, vmail2, video-mode,
//                                  video-calls
//   contact add FIELD=VALUE...     adds a contact and prints its id
//   contact set ID FIELD=VALUE...  changes the fields given (an empty value
//                                  empties a text)
//   contact del ID                 deletes a contact
//   contact list                   lists the contacts: id and fields. FIELD is
//                                  first, middle, last, company, email,
//                                  email2, email3, mobile, work, work2, home,
//                                  home2, workfax, homefax, pager, car, radio,
//                                  preferred, tenth, ringtone, birthday
//                                  (YYYY-MM-DD), categories (names separated
//                                  by ", "), notes or picture (a host file)
//   category add|del NAME | category rename NAME NEW | category list
//                                  the contact categories: id and name
//   clipboard [TEXT]               sets the clipboard's text, or prints it
//   speeddial set KEY CONTACT PHONE  a contact's phone (FIELD as for contact:
//                                  mobile, work, ...) gets the speed-dial key
//   speeddial voicemail NUMBER     the voicemail number, speed-dial key 1
//   speeddial del KEY              the key's speed-dial entry goes
//   speeddial list                 lists the speed-dial entries: KEY contact
//                                  ID PHONE, KEY voicemail NUMBER, or KEY
//                                  number NUMBER NAME
//   calllog add --missed|--in|--out NUMBER [--name TEXT] [--start TIME]
//           [--seconds N]          adds a call to the platform's call log, as
//                                  the phone application writes it, and prints
//                                  its record (TIME as for clock set; without
//                                  it the call ends now; 0 seconds by default)
//   calllog del OID                the platform drops a call from its log
//   calllog list                   lists the call log: record, kind (missed,
//                                  in, out), number, start, seconds, "name"
//   store dump                     lists \pim.vol: databases, records and
//                                  their properties
//   today                          the Today screen's items: name, library,
//                                  enabled, window, height, selected
//   sounds                         what the device played: "play TIME EVENT
//                                  "FILE" SCRIPT level N length MS [stopped
//                                  TIME]" and "tone TIME format HEX buffer HEX
//                                  [ended TIME]", times in device milliseconds
//   shellnotes                     the shell's notifications: class, id,
//                                  "title", "text"
//   event set NAME                 sets the named event
//   topmost show|hide              starts the stand-in for a foreign top-most
//                                  window, or closes it
//   stop                           ends the device service
//   run FILE|-                     runs the commands of a file (standard
//                                  input for -) over one connection: one a
//                                  line, quoted as in a shell, '#' lines left
//                                  out; stops at the first that fails
// ROOT is HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT. HWND and
// CALL are hexadecimal as listed ("0x" or not); other numbers are decimal
// unless they start with "0x".
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/wire/ControlWire.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/SocketChannel.h"

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "usage: devicectl --root FOLDER COMMAND\n"
    "  reg dump [ROOT\\KEY] | reg set ROOT\\KEY NAME sz|dword|binary VALUE | reg del ROOT\\KEY [NAME]\n"
    "  clock | clock advance MS | clock set YYYY-MM-DDTHH:MM:SS\n"
    "  ps | start PATH [ARGUMENTS...]\n"
    "  windows | hotkeys | post HWND MSG [WPARAM [LPARAM]]\n"
    "  send HWND MSG [WPARAM [LPARAM [TIMEOUT]]]\n"
    "  notifications | notifications fire ID | raise-event N | stop\n"
    "  screenshot FILE.png | rotate | tap X Y | drag X1 Y1 X2 Y2 [MS]\n"
    "  key NAME [HOLD_MS] | keyboard | power | type TEXT | sip [up|down]\n"
    "  call in NUMBER|--hidden | call answer|hangup|busy|hold|unhold [CALL] | calls\n"
    "  ussd answer TEXT|refuse|silent | network flash on|off\n"
    "  radio equipment STATE | imei SERIAL | reply refuse|fail|none REQUEST\n"
    "  phoneapp show main|log|dial|shortcut | phoneapp windows\n"
    "  poom [ok|fail [create|logon]]\n"
    "  messages | messages accounts [NAME...] | messages fail STEP [CODE] | messages ok STEP\n"
    "  sms in NUMBER TEXT | mms in NUMBER TEXT | sms read\n"
    "  radio [wifi|bluetooth on|off|discoverable|absent|unloaded]\n"
    "  data [available|unavailable|up|down|number NUMBER]\n"
    "  net [online|offline|host NAME [ADDRESS:PORT]] | bttray [on|off]\n"
    "  hardware [spk1|bag0|speaker-mode|wave [present|absent|failing]] | vibrator [clear]\n"
    "  disk [host|failing|full|BYTES] | card insert|remove NAME | cards | camera [next FILE|cancel]\n"
    "  sim mailbox [NUMBER|hex HEX|clear] | callpol | state [NAME VALUE]\n"
    "  sim add|set INDEX NAME NUMBER | sim del INDEX | sim list | sim size N | sim remove|insert\n"
    "  contact add FIELD=VALUE... | contact set ID FIELD=VALUE... | contact del ID | contact list\n"
    "  category add NAME | category rename NAME NEW | category del NAME | category list\n"
    "  clipboard [TEXT]\n"
    "  speeddial set KEY CONTACT PHONE | speeddial voicemail NUMBER | speeddial del KEY | speeddial list\n"
    "  calllog add --missed|--in|--out NUMBER [--name TEXT] [--start TIME] [--seconds N]\n"
    "  calllog del OID | calllog list\n"
    "  store dump | today | sounds | shellnotes | event set NAME | topmost show|hide\n"
    "  run FILE|-\n";

int StopDevice(DeviceTool& tool)
{
    using namespace platform::wire;
    return Invoke<control_calls::Stop>(tool.channel.get()) == ERROR_SUCCESS ? 0 : 1;
}

} // namespace

int DeviceCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.empty())
        return 2;
    const std::string& command = arguments[0];
    const Arguments rest(arguments.begin() + 1, arguments.end());
    int result = 2;
    if (command == "stop" && rest.empty())
        result = StopDevice(tool);
    else if (command == "reg")
        result = RegistryCommand(tool, rest);
    else if (command == "clock")
        result = ClockCommand(tool, rest);
    else if (command == "ps")
        result = ProcessCommand(tool, rest);
    else if (command == "start")
        result = StartCommand(tool, rest);
    else if (command == "windows")
        result = WindowListCommand(tool, rest);
    else if (command == "hotkeys")
        result = HotKeyListCommand(tool, rest);
    else if (command == "post" || command == "send")
        result = MessageCommand(tool, command == "send", rest);
    else if (command == "notifications")
        result = NotificationListCommand(tool, rest);
    else if (command == "raise-event")
        result = RaiseEventCommand(tool, rest);
    else if (command == "tap" || command == "drag" || command == "key" || command == "keyboard" ||
             command == "power" || command == "type" || command == "sip")
        result = InputCommand(tool, command, rest);
    else if (command == "screenshot" || command == "rotate")
        result = ScreenCommand(tool, command, rest);
    else if (command == "call")
        result = CallCommand(tool, rest);
    else if (command == "calls")
        result = CallListCommand(tool, rest);
    else if ((command == "radio" && (rest.empty() || rest[0] != "equipment")) || command == "data" ||
             command == "net" || command == "bttray")
        result = ConnectionCommand(tool, command, rest);
    else if (command == "ussd" || command == "network" || command == "radio" || command == "imei" ||
             command == "reply")
        result = NetworkCommand(tool, command, rest);
    else if (command == "phoneapp")
        result = PhoneAppCommand(tool, rest);
    else if (command == "sounds")
        result = SoundListCommand(tool, rest);
    else if (command == "event")
        result = EventCommand(tool, rest);
    else if (command == "poom")
        result = PoomCommand(tool, rest);
    else if (command == "messages" || command == "sms" || command == "mms")
        result = MessagingCommand(tool, command, rest);
    else if (command == "hardware")
        result = HardwareCommand(tool, rest);
    else if (command == "disk")
        result = DiskCommand(tool, rest);
    else if (command == "card")
        result = CardCommand(tool, rest);
    else if (command == "cards")
        result = CardListCommand(tool, rest);
    else if (command == "camera")
        result = CameraCommand(tool, rest);
    else if (command == "vibrator")
        result = VibratorCommand(tool, rest);
    else if (command == "sim")
        result = SimCommand(tool, rest);
    else if (command == "callpol")
        result = CallPolicyCommand(tool, rest);
    else if (command == "state")
        result = StateCommand(tool, rest);
    else if (command == "contact")
        result = ContactCommand(tool, rest);
    else if (command == "category")
        result = CategoryCommand(tool, rest);
    else if (command == "clipboard")
        result = ClipboardCommand(tool, rest);
    else if (command == "speeddial")
        result = SpeedDialCommand(tool, rest);
    else if (command == "calllog")
        result = CallLogCommand(tool, rest);
    else if (command == "store")
        result = StoreCommand(tool, rest);
    else if (command == "today")
        result = TodayCommand(tool, rest);
    else if (command == "shellnotes")
        result = ShellNotesCommand(tool, rest);
    else if (command == "topmost")
        result = TopMostCommand(tool, rest);
    return result;
}

int main(int argc, char** argv)
{
    Arguments arguments(argv + 1, argv + argc);
    if (arguments.size() < 3 || arguments[0] != "--root") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    DeviceTool tool{.root = arguments[1]};
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    auto connection = platform::wire::FrameSocket::Connect(platform::DeviceLink::SocketPath(tool.root));
    if (!connection) {
        std::fprintf(stderr, "devicectl: no device service runs for %s\n", tool.root.c_str());
        return 1;
    }
    tool.channel = std::make_shared<platform::wire::SocketChannel>(std::move(*connection));
    const int result = arguments[0] == "run"
                           ? RunCommand(tool, Arguments(arguments.begin() + 1, arguments.end()))
                           : DeviceCommand(tool, arguments);
    if (result == 2)
        std::fputs(kUsage, stderr);
    return result;
}
