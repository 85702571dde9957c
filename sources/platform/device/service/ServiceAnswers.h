// The device service's answers to the calls of the services whose calls map
// onto a table of the service's own: each registers its handlers with the
// service's call table.
#pragma once

#include "platform/device/service/SharedObjectTable.h"
#include "platform/device/wire/ClipboardWire.h"
#include "platform/device/wire/HotKeyWire.h"
#include "platform/device/wire/NotificationWire.h"
#include "platform/device/wire/ObjectWire.h"
#include "platform/device/wire/ProcessWire.h"
#include "platform/device/wire/SoundWire.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

void AnswerClipboardCalls(CallTable& calls, ClipboardService& clipboard);
void AnswerHotKeyCalls(CallTable& calls, HotKeyService& hotKeys);
void AnswerNotificationCalls(CallTable& calls, NotificationService& notifications);
void AnswerSoundCalls(CallTable& calls, SoundService& sounds);
void AnswerProcessCalls(CallTable& calls, ProcessService& processes);
void AnswerObjectCalls(CallTable& calls, SharedObjectTable& table);
// A tool (caller 0) may only await an object's state and set a named event.
std::vector<uint8_t> AnswerObjectRequest(const CallTable& calls, DWORD caller, WireReader& request);

} // namespace platform::wire
