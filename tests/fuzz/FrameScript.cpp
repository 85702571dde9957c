/*
 * Splits fuzz input into frames and, the other way, appends one frame in the same layout of
 * selector, length and body.
 */
#include "FrameScript.h"

#include <algorithm>

std::vector<ScriptedFrame> ReadFrameScript(std::span<const uint8_t> input)
{
    std::vector<ScriptedFrame> frames;
    size_t at = 0;
    while (at < input.size()) {
        const uint8_t selector = input[at++];
        size_t length = 0;
        // A cut-off length keeps the bytes it has: 0x05 alone reads as 5.
        for (size_t byte = 0; byte < 2 && at < input.size(); ++byte)
            length |= size_t(input[at++]) << (8 * byte);
        length = std::min(length, input.size() - at);
        // The frame is a view, so the input must outlive the result.
        frames.push_back({.connection = (selector & ~kCloses) % kConnections,
                          .close = (selector & kCloses) != 0,
                          .frame = input.subspan(at, length)});
        at += length;
    }
    return frames;
}

void AppendScriptedFrame(std::vector<uint8_t>& script, uint8_t selector, std::span<const uint8_t> frame)
{
    script.push_back(selector);
    script.push_back(uint8_t(frame.size()));
    script.push_back(uint8_t(frame.size() >> 8));
    script.insert(script.end(), frame.begin(), frame.end());
}
