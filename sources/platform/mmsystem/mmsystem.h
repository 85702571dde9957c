// Wave output. The device has one output, reached through the wave mapper
// (WAVE_MAPPER) or as device 0, whose driver takes tone requests only: the
// format tag WAVE_FORMAT_TONE with its 10 extra bytes, and buffers of four
// 32-bit words naming the tones. Each buffer written is recorded with the
// format block in the device's sound record (SoundService); the tone lasts
// until the output is reset or closed. Callbacks are not simulated (only
// CALLBACK_NULL). The output's volume is the device's, shared by its
// processes. A device whose wave output is absent (HardwareSettings) has no
// device to open (MMSYSERR_NODRIVER); a failing one opens, and its volume and
// writes fail with MMSYSERR_ERROR.
#pragma once

#include "platform/base/types.h"

using MMRESULT = UINT;
using HWAVEOUT = HANDLE;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

inline constexpr UINT WAVE_MAPPER = UINT(-1);
inline constexpr DWORD CALLBACK_NULL = 0;

inline constexpr DWORD WHDR_DONE = 0x00000001;
inline constexpr DWORD WHDR_PREPARED = 0x00000002;
inline constexpr DWORD WHDR_INQUEUE = 0x00000010;

// The tone driver's format tag.
inline constexpr WORD WAVE_FORMAT_TONE = 0x3000;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    // The extra bytes that follow the structure.
    WORD cbSize;
};
#pragma pack(pop)

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

MMRESULT waveOutOpen(HWAVEOUT* output, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while a buffer is queued.
MMRESULT waveOutClose(HWAVEOUT output);
MMRESULT waveOutPrepareHeader(HWAVEOUT output, WAVEHDR* header, UINT size);
// WAVERR_STILLPLAYING while the buffer is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT output, WAVEHDR* header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT output, WAVEHDR* header, UINT size);
// Ends the tone: queued buffers are marked done.
MMRESULT waveOutReset(HWAVEOUT output);
MMRESULT waveOutGetVolume(HWAVEOUT output, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT output, DWORD volume);
