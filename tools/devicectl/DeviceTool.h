// What every devicectl command works with: a connection to the device
// service of the root, as a tool rather than a process of the device, so that
// inspecting a device never changes what it lists.
#pragma once

#include "platform/device/TelephonyService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/windows/WindowList.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DeviceTool {
    std::filesystem::path root;
    std::shared_ptr<platform::wire::RequestChannel> channel;
};

using Arguments = std::vector<std::string>;

// Each returns the program's exit code: 0 done, 1 failed, 2 wrong use.
// Any command but run: arguments[0] names it.
int DeviceCommand(DeviceTool& tool, const Arguments& arguments);
// run FILE|-: each line of the file (or standard input) is a command, quoted
// as in a shell; '#' lines are left out. Stops at the first that fails and
// returns its code.
int RunCommand(DeviceTool& tool, const Arguments& arguments);
int RegistryCommand(DeviceTool& tool, const Arguments& arguments);
int ClockCommand(DeviceTool& tool, const Arguments& arguments);
int ProcessCommand(DeviceTool& tool, const Arguments& arguments);
// start PATH [ARGUMENTS...]: prints the started process's id.
int StartCommand(DeviceTool& tool, const Arguments& arguments);
// The device's windows; nothing, once standard error says why, when the
// device does not list them.
std::optional<std::vector<platform::WindowInfo>> ListDeviceWindows(DeviceTool& tool);
int WindowListCommand(DeviceTool& tool, const Arguments& arguments);
int HotKeyListCommand(DeviceTool& tool, const Arguments& arguments);
// Posts, or sends and prints the answer.
int MessageCommand(DeviceTool& tool, bool send, const Arguments& arguments);
int NotificationListCommand(DeviceTool& tool, const Arguments& arguments);
int RaiseEventCommand(DeviceTool& tool, const Arguments& arguments);
// tap, drag, key, power, type and sip.
int InputCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments);
// screenshot and rotate.
int ScreenCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments);
// Gives the network an order as a tool: 1, saying why, when it refuses; the
// new call's handle when the order made one.
int Act(DeviceTool& tool, const platform::CallOrder& order);
// call in NUMBER|--hidden, call answer|hangup|busy|hold|unhold [CALL]; calls
// lists them.
int CallCommand(DeviceTool& tool, const Arguments& arguments);
// ussd answer TEXT|refuse|silent, network flash on|off, radio equipment
// STATE, imei SERIAL, reply refuse|fail|none REQUEST.
int NetworkCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments);
int CallListCommand(DeviceTool& tool, const Arguments& arguments);
// phoneapp show main|log|dial|shortcut | phoneapp windows
int PhoneAppCommand(DeviceTool& tool, const Arguments& arguments);
// poom [ok|fail [create|logon]]
int PoomCommand(DeviceTool& tool, const Arguments& arguments);
// messages [accounts [NAME...] | fail STEP [CODE] | ok STEP], sms in NUMBER
// TEXT, mms in NUMBER TEXT, sms read.
int MessagingCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments);
// radio [wifi|bluetooth on|off|discoverable|absent|unloaded], data
// [available|unavailable|up|down|number NUMBER], net [online|offline|host NAME
// [ADDRESS:PORT]], bttray [on|off].
int ConnectionCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments);
// hardware [PART [present|absent|failing]]
int HardwareCommand(DeviceTool& tool, const Arguments& arguments);
// disk [host|failing|BYTES]
int DiskCommand(DeviceTool& tool, const Arguments& arguments);
// card insert|remove NAME
int CardCommand(DeviceTool& tool, const Arguments& arguments);
// cards
int CardListCommand(DeviceTool& tool, const Arguments& arguments);
// camera [next FILE|cancel]
int CameraCommand(DeviceTool& tool, const Arguments& arguments);
// vibrator [clear]
int VibratorCommand(DeviceTool& tool, const Arguments& arguments);
// sim mailbox [NUMBER|hex HEX|clear], sim add|set INDEX NAME NUMBER, sim del
// INDEX, sim list, sim size N, sim remove|insert
int SimCommand(DeviceTool& tool, const Arguments& arguments);
// callpol
int CallPolicyCommand(DeviceTool& tool, const Arguments& arguments);
// state [NAME VALUE]
int StateCommand(DeviceTool& tool, const Arguments& arguments);
// contact add FIELD=VALUE... | contact set ID FIELD=VALUE... | contact del ID
// | contact list
int ContactCommand(DeviceTool& tool, const Arguments& arguments);
// category add NAME | category rename NAME NEW | category del NAME |
// category list
int CategoryCommand(DeviceTool& tool, const Arguments& arguments);
// clipboard [TEXT]
int ClipboardCommand(DeviceTool& tool, const Arguments& arguments);
// speeddial set KEY CONTACT PHONE | speeddial voicemail NUMBER |
// speeddial del KEY | speeddial list
int SpeedDialCommand(DeviceTool& tool, const Arguments& arguments);
// calllog add --missed|--in|--out NUMBER [--name TEXT] [--start TIME]
// [--seconds N] | calllog del OID | calllog list
int CallLogCommand(DeviceTool& tool, const Arguments& arguments);
// store dump
int StoreCommand(DeviceTool& tool, const Arguments& arguments);
// today: the Today screen's items
int TodayCommand(DeviceTool& tool, const Arguments& arguments);
int ShellNotesCommand(DeviceTool& tool, const Arguments& arguments);
// topmost show|hide
int TopMostCommand(DeviceTool& tool, const Arguments& arguments);
// sounds: the event sounds, rings and tones the device played.
int SoundListCommand(DeviceTool& tool, const Arguments& arguments);
// event set NAME
int EventCommand(DeviceTool& tool, const Arguments& arguments);
