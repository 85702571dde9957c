// Point-to-point message queues. A named queue opened for reading and one
// for writing (with the same name) are one queue; an unnamed queue is reached
// from its first handle through OpenMsgQueue. Every handle is one end of the
// queue, for reading or for writing, and CloseMsgQueue or CloseHandle closes
// it; the queue lives while an end is open. The queue's limits and flags come
// from whoever made it: a later CreateMsgQueue with its name gets a new end,
// ERROR_ALREADY_EXISTS as its last error, and the first limits.
//
// Messages are read oldest first, except that one alert message
// (MSGQUEUE_MSGALERT) may wait at the front; a second alert written while one
// waits queues as an ordinary message. A reading end can be waited for and is
// signalled while a message waits; a writing end is signalled while the queue
// has room. A wait takes nothing from the queue. Reads and writes wait on the
// device clock up to their time-out (ERROR_TIMEOUT): a read for a message, a
// write for room (dwMaxMessages 0 is no limit).
//
// A side that had ends and has none left breaks the queue: reading an empty
// queue, and writing, then fail with ERROR_PIPE_NOT_CONNECTED, and a read or
// write blocked at that moment leaves with it; MSGQUEUE_ALLOW_BROKEN turns
// this off. Unlike the device, a side that gets an end again mends the queue.
//
// A message larger than cbMaxMessage fails to write with
// ERROR_INSUFFICIENT_BUFFER. A read into a buffer too small for the oldest
// message fails with ERROR_INSUFFICIENT_BUFFER, sets *read to the size the
// message needs, copies nothing and leaves the message in the queue. Handles
// of one side fail on the other side's calls with ERROR_ACCESS_DENIED.
// Processes share one handle table here, so OpenMsgQueue does not look at
// its source process. MSGQUEUE_NOPRECOMMIT changes nothing.
#pragma once

#include "platform/base/types.h"

struct MSGQUEUEOPTIONS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMaxMessages;
    DWORD cbMaxMessage;
    BOOL bReadAccess;
};
inline constexpr DWORD kMsgQueueOptionsSize = 20;

struct MSGQUEUEINFO {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMaxMessages;
    DWORD cbMaxMessage;
    DWORD dwCurrentMessages;
    DWORD dwMaxQueueMessages;
    WORD wNumReaders;
    WORD wNumWriters;
};
// GetMsgQueueInfo needs dwSize to be at least this.
inline constexpr DWORD kMsgQueueInfoSize = 28;

inline constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x00000001;
inline constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 0x00000002;
inline constexpr DWORD MSGQUEUE_MSGALERT = 0x00000001;

HANDLE CreateMsgQueue(LPCWSTR name, MSGQUEUEOPTIONS* options);
HANDLE OpenMsgQueue(HANDLE sourceProcess, HANDLE queue, MSGQUEUEOPTIONS* options);
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD read, DWORD timeout, DWORD* flags);
BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, DWORD timeout, DWORD flags);
BOOL GetMsgQueueInfo(HANDLE queue, MSGQUEUEINFO* info);
BOOL CloseMsgQueue(HANDLE queue);
