// sounds | event set NAME
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteSounds.h"
#include "platform/device/wire/ObjectWire.h"

#include <cstdio>
#include <string>

namespace {

// Each byte becomes two lowercase digits with nothing between them, so the bytes 0A FF give
// "0aff"; no bytes give an empty text.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    // Room for two digits and the terminating NUL that snprintf adds.
    char pair[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

} // namespace

// Both lists are fetched before the first line is printed, so a failing query leaves standard
// output empty. Result 2 makes main print the usage, while 1 ends without it.
int SoundListCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    platform::RemoteSounds sounds(tool.channel);
    std::vector<platform::SoundPlay> plays;
    std::vector<platform::ToneRequest> tones;
    if (sounds.Plays(plays) != ERROR_SUCCESS || sounds.Tones(tones) != ERROR_SUCCESS)
        return 1;
    for (const platform::SoundPlay& play : plays) {
        std::printf("play %llu %s \"%s\" %s level %u length %u", (unsigned long long)play.startedAt,
                    platform::ToUtf8(play.event).c_str(), platform::ToUtf8(play.file).c_str(),
                    play.script.empty() ? "-" : platform::ToUtf8(play.script).c_str(), play.level,
                    play.lengthMs);
        // A play's stop is optional and tested for presence, so a stop at time 0 would still be
        // printed; a tone instead marks a missing end by 0.
        if (play.stoppedAt)
            std::printf(" stopped %llu", (unsigned long long)*play.stoppedAt);
        std::printf("\n");
    }
    for (const platform::ToneRequest& tone : tones) {
        std::printf("tone %llu format %s buffer %s", (unsigned long long)tone.writtenAt,
                    Hex(tone.format).c_str(), Hex(tone.buffer).c_str());
        if (tone.endedAt != 0)
            std::printf(" ended %llu", (unsigned long long)tone.endedAt);
        std::printf("\n");
    }
    return 0;
}

int EventCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() != 2 || arguments[0] != "set")
        return 2;
    const std::u16string name = platform::ToUtf16(arguments[1]);
    // The event is only looked up by name: a name the device does not know is reported, and any
    // other failure shows only in the exit code.
    switch (platform::wire::Invoke<platform::wire::object_calls::SetNamed>(tool.channel.get(), name)) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
        std::fprintf(stderr, "devicectl: no event %s\n", arguments[1].c_str());
        return 1;
    default:
        return 1;
    }
}
