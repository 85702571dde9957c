/*
 * Queues the user interface's call commands and carries them out one after another on a worker
 * thread. PostCommand appends a command and starts a worker if none runs; the worker takes
 * commands from the front until the queue is empty or it meets the stop command, then ends. The
 * queue, the thread handle and the running flag are shared and guarded by the command lock, which
 * is free while a command is carried out, so that posting does not wait for the network.
 * StopCommandWorker ends the worker and empties the queue.
 */
#include "phone/TapiLineState.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"

#include <utility>

namespace {

// Usable only once the command lock exists, which is why the functions below test commandLockMade
// first.
class CommandLockHeld {
public:
    CommandLockHeld() { EnterCriticalSection(&LineModule().commandLock); }
    ~CommandLockHeld() { LeaveCriticalSection(&LineModule().commandLock); }
    CommandLockHeld(const CommandLockHeld&) = delete;
    CommandLockHeld& operator=(const CommandLockHeld&) = delete;
};

void RunCommand(DWORD command)
{
    switch (command) {
    case TapiLine::kHoldOrSwapCommand:
        TapiLine::HoldOrSwap();
        return;
    case TapiLine::kConferenceCommand:
        TapiLine::ToggleConference();
        return;
    case TapiLine::kHashCommand:
        TapiLine::GenerateDigits(u"#");
        return;
    case TapiLine::kStarCommand:
        TapiLine::GenerateDigits(u"*");
        return;
    default:
        // Digit commands start at kDigitCommand, so command 7 sends 7 - 2 = "5".
        TapiLine::GenerateDigits(platform::Format(u"%d", int(command - TapiLine::kDigitCommand)));
        return;
    }
}

// Carries out the queued commands in order and ends on an empty queue or the
// stop command. Whether to end is decided under the command lock, where
// PostCommand decides whether to start a worker, so that no command is left
// in the queue without one.
DWORD CommandWorkerProc(LPVOID)
{
    TapiLineState& line = LineModule();
    while (true) {
        // Starting from the stop command lets an empty queue and a real stop share one exit.
        DWORD command = TapiLine::kStopCommand;
        {
            CommandLockHeld held;
            if (!line.commands.empty()) {
                command = line.commands.front();
                line.commands.pop_front();
            }
            if (command == TapiLine::kStopCommand) {
                line.workerRunning = false;
                return 0;
            }
        }
        try {
            RunCommand(command);
        } catch (const platform::ThreadTerminated&) {
            throw;
        } catch (...) {
            WriteLogWarning(u"Process TAPI: changes");
        }
    }
}

} // namespace

namespace TapiLine {

void PostCommand(DWORD command)
{
    TapiLineState& line = LineModule();
    try {
        if (!line.commandLockMade)
            return;
        CommandLockHeld held;
        line.commands.push_back(command);
        if (line.workerRunning)
            return;
        // The worker that ran before has ended or is past its last look at
        // the queue.
        if (line.worker)
            CloseHandle(std::exchange(line.worker, 0));
        // The new worker blocks on the command lock until this function leaves it, so the running
        // flag is set before the worker can clear it. If no thread can be made, the command stays
        // queued and the next PostCommand tries again.
        line.worker = CreateThread(nullptr, 0, CommandWorkerProc, nullptr, 0, nullptr);
        if (line.worker) {
            SetThreadPriority(line.worker, THREAD_PRIORITY_ABOVE_NORMAL);
            line.workerRunning = true;
        }
    } catch (...) {
        WriteLogWarning(u"TL: PC");
    }
}

// The handle stays owned here: the next PostCommand that starts a worker, or StopCommandWorker,
// closes it.
HANDLE CommandWorker()
{
    TapiLineState& line = LineModule();
    if (!line.commandLockMade)
        return line.worker;
    CommandLockHeld held;
    return line.worker;
}

void StopCommandWorker()
{
    TapiLineState& line = LineModule();
    if (!line.commandLockMade)
        return;
    HANDLE worker = 0;
    bool running = false;
    {
        CommandLockHeld held;
        // Taking the handle out under the lock leaves this function alone responsible for closing
        // it.
        worker = std::exchange(line.worker, 0);
        running = line.workerRunning;
        if (running)
            line.commands.push_back(kStopCommand);
    }
    if (worker) {
        // The wait happens without the lock, which the worker needs to fetch the stop command.
        if (running && WaitForSingleObject(worker, kWorkerStopWaitMs) == WAIT_TIMEOUT)
            TerminateThread(worker, 0);
        CloseHandle(worker);
    }
    CommandLockHeld held;
    // A worker ended by force has not cleared its flag; left set, it would keep PostCommand from
    // ever starting another.
    line.commands.clear();
    line.workerRunning = false;
}

} // namespace TapiLine
