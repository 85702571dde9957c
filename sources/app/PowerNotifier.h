// Tells the power listeners when the device's power goes on or off. The power
// manager posts its transitions into a message queue; a short-lived watcher
// thread, started on demand, drains it and ends after 300 ms without a
// message, so transitions that arrive while no watcher runs wait in the queue
// until the next Start. Init, Start and Terminate belong to the UI thread.
#pragma once

#include "platform/base/types.h"

class PowerListener;

class PowerNotifier {
public:
    PowerNotifier() = delete;

    // Creates the queue and asks for the power transitions; false, with a
    // warning in the log, when either fails, which leaves the notifier inert.
    static bool Init();
    // Stops telling the listeners, ends the watcher and lets the power
    // manager's notifications and the queue go. Once it returns no listener
    // is called again until the next Init.
    static void Terminate();
    // Starts a watcher when none runs, else gives the running one a fresh
    // 300 ms; the argument is not used.
    static void Start(DWORD milliseconds);
    // Tells every listener, in the order of their addresses; nothing between
    // Terminate and the next Init.
    static void NotifyAll(int on);

    // The last watcher's thread, the notifier's own handle: null before the
    // first Start, kept until the next Start or Terminate, so that the UI
    // thread may wait for that watcher to end.
    static HANDLE Watcher();

    // The watcher thread's entry.
    static DWORD ThreadProc(LPVOID parameter);

private:
    friend class PowerListener;
    static void AddListener(PowerListener& listener);
    static void RemoveListener(PowerListener& listener);
};
