// What one fuzz input holds: frames for the connections of one device, in the
// order they go. Each is a u8 naming its connection (taken modulo
// kConnections; with its top bit set, the connection closes instead), a u16
// length (little endian) and that many bytes, or what is left of the input
// when fewer are there, so that every input reads as some script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The connections of a fuzzed device: the requests and the pushes of the
// process linked as the device starts, then connections that start out as a
// tool's (a frame may make one a process's).
inline constexpr size_t kLinkedRequests = 0;
inline constexpr size_t kLinkedPushes = 1;
inline constexpr size_t kFirstTool = 2;
inline constexpr size_t kConnections = 6;

inline constexpr uint8_t kCloses = 0x80;

struct ScriptedFrame {
    size_t connection = 0;
    // The connection closes; the frame is not sent.
    bool close = false;
    std::span<const uint8_t> frame;
};

std::vector<ScriptedFrame> ReadFrameScript(std::span<const uint8_t> input);
// selector is the connection, with kCloses to close it; frame is at most
// 0xFFFF bytes.
void AppendScriptedFrame(std::vector<uint8_t>& script, uint8_t selector, std::span<const uint8_t> frame);
