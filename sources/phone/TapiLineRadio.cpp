/*
 * Registers the line with the network, switches its equipment state, and reads that state, the
 * system type and the device's identity. Requests answered later go through RadioRequest, which
 * begins the shared radio slot, issues the call under the reply lock and waits for the reply.
 * Plain reads ask the line directly and turn a missing line, an error status or an exception into
 * a neutral result. The identity is kept in LineModule's cache under the information lock.
 */
#include "phone/TapiLineState.h"
#include "phone/TapiStructure.h"

#include "app/Log.h"
#include "app/Tagged.h"
#include "platform/kernel/thread.h"
#include "platform/tapi/extapi.h"

#include <string_view>
#include <vector>

namespace {

constexpr DWORD kGeneralInfoBufferSize = 1024;

// Asks the line for the device's information into the cache.
void ReadGeneralInfo(TapiLineState& line)
{
    std::vector<BYTE> buffer = TapiStructure::Buffer<LINEGENERALINFO>(kGeneralInfoBufferSize);
    LONG status = lineGetGeneralInfo(line.line, TapiStructure::As<LINEGENERALINFO>(buffer));
    if (status == 0) {
        const DWORD needed = TapiStructure::As<LINEGENERALINFO>(buffer)->dwNeededSize;
        // The call can succeed with a buffer too small for the texts, so success alone is not
        // enough: when 1500 bytes are needed, the 1024-byte buffer is replaced and the line is
        // asked once more.
        if (needed > buffer.size()) {
            buffer = TapiStructure::Buffer<LINEGENERALINFO>(needed);
            status = lineGetGeneralInfo(line.line, TapiStructure::As<LINEGENERALINFO>(buffer));
        }
    }
    if (status != 0)
        return;
    const LINEGENERALINFO* info = TapiStructure::As<LINEGENERALINFO>(buffer);
    // Without a serial number nothing is cached, not even manufacturer and model.
    if (info->dwSerialNumberSize == 0)
        return;
    line.serialNumber = TapiStructure::TextAt(buffer, info->dwSerialNumberSize, info->dwSerialNumberOffset);
    line.manufacturer = TapiStructure::TextAt(buffer, info->dwManufacturerSize, info->dwManufacturerOffset);
    line.model = TapiStructure::TextAt(buffer, info->dwModelSize, info->dwModelOffset);
    // A serial number made up of zeros, such as 000000, counts as none; manufacturer and model
    // stay.
    if (line.serialNumber.find_first_not_of(u'0') == std::u16string::npos)
        line.serialNumber.clear();
}

// Ends the radio slot's request however its wait is left: a thread
// terminated while it waits unwinds through here.
class RadioRequestScope {
public:
    explicit RadioRequestScope(std::u16string_view name) : slot_(LineModule().radioSlot)
    {
        slot_.Begin(name, TapiLine::kRadioWaitMs);
    }
    ~RadioRequestScope() { slot_.End(); }
    RadioRequestScope(const RadioRequestScope&) = delete;
    RadioRequestScope& operator=(const RadioRequestScope&) = delete;

    template <typename Request> int Run(Request request)
    {
        // Issue lets go of the reply lock before the wait starts; the reply routing needs that
        // lock to deliver the answer.
        TapiLine::Issue(slot_, request);
        return slot_.Wait();
    }

private:
    RequestSlot& slot_;
};

template <typename Request> int RadioRequest(std::u16string_view name, const char16_t* tag, Request request)
{
    return CatchTagged(tag, -1, [&]() -> int {
        const HLINE line = LineModule().line;
        // Without a line the result is 0 and the slot is not touched.
        if (!line)
            return 0;
        RadioRequestScope scope(name);
        return scope.Run([&] { return request(line); });
    });
}

} // namespace

namespace TapiLine {

bool ReadEquipmentState(DWORD& state)
{
    try {
        const HLINE line = LineModule().line;
        DWORD support = 0;
        // Without a line, state is left as the caller had it, so it has a meaning only after true.
        return line && lineGetEquipmentState(line, &state, &support) == 0;
    } catch (...) {
        WriteLogWarning(u"TL: RES");
        return false;
    }
}

int Unregister()
{
    return RadioRequest(u"LineEvent03", u"TL: UR", [](HLINE line) { return lineUnregister(line); });
}

int SetEquipmentState(DWORD state)
{
    return RadioRequest(u"LineEvent05", u"TL: SES",
                        [state](HLINE line) { return lineSetEquipmentState(line, state); });
}

int Register()
{
    return RadioRequest(u"LineEvent04", u"TL: RG", [](HLINE line) {
        // Automatic mode names no operator, hence the null text and the empty format.
        return lineRegister(line, LINEREGMODE_AUTOMATIC, nullptr, LINEOPFORMAT_NONE);
    });
}

RadioState GetEquipmentState()
{
    try {
        const HLINE line = LineModule().line;
        if (!line)
            return RadioState::Unknown;
        DWORD state = 0;
        DWORD support = 0;
        if (lineGetEquipmentState(line, &state, &support) != 0)
            return RadioState::Unknown;
        switch (state) {
        // Receive-only and transmit-only already count as On.
        case LINEEQUIPSTATE_RXONLY:
        case LINEEQUIPSTATE_TXONLY:
        case LINEEQUIPSTATE_FULL:
            return RadioState::On;
        case LINEEQUIPSTATE_MINIMUM:
        case LINEEQUIPSTATE_NOTXRX:
            return RadioState::Off;
        default:
            return RadioState::Unknown;
        }
    } catch (...) {
        WriteLogWarning(u"TL: GES");
        return RadioState::Unknown;
    }
}

bool NeedsFlashForHold()
{
    try {
        const HLINE line = LineModule().line;
        if (!line)
            return false;
        DWORD systemType = 0;
        if (lineGetCurrentSystemType(line, &systemType) != 0)
            return false;
        // LINESYSTEMTYPE_NONE has no bits set, so a mask cannot find it and it needs its own
        // comparison.
        return systemType == LINESYSTEMTYPE_NONE ||
               (systemType & (LINESYSTEMTYPE_IS95A | LINESYSTEMTYPE_IS95B | LINESYSTEMTYPE_1XRTTPACKET));
    } catch (...) {
        WriteLogWarning(u"TL: NFH");
        return false;
    }
}

void GetGeneralInfo(std::u16string& serialNumber, std::u16string& manufacturer, std::u16string& model)
{
    try {
        serialNumber.clear();
        manufacturer.clear();
        model.clear();
        TapiLineState& line = LineModule();
        if (!line.line)
            return;
        // Held during the read too, so a second caller waits and then copies its result.
        std::lock_guard held(line.infoLock);
        if (!line.infoAsked && line.serialNumber.empty()) {
            // Set before the read, so a failed read is not repeated on each call.
            line.infoAsked = true;
            ReadGeneralInfo(line);
        }
        serialNumber = line.serialNumber;
        manufacturer = line.manufacturer;
        model = line.model;
    } catch (...) {
        WriteLogWarning(u"TL: GGID");
    }
}

std::u16string GetImei()
{
    std::u16string serialNumber;
    std::u16string manufacturer;
    std::u16string model;
    GetGeneralInfo(serialNumber, manufacturer, model);
    return serialNumber;
}

} // namespace TapiLine
