// The base of the objects told when the device's power goes on or off. A
// listener is told on the power notifier's watcher thread; it joins the
// notifier's set when made and leaves it when destroyed. A listener that goes
// while the notifier still runs may be told once more during its own
// destruction, so listeners are destroyed after PowerNotifier::Terminate.
#pragma once

class PowerListener {
public:
    PowerListener();
    virtual ~PowerListener();

    PowerListener(const PowerListener&) = delete;
    PowerListener& operator=(const PowerListener&) = delete;

    // on is 1 when the power went on, 0 when it went off.
    virtual void OnPowerChange(int on) = 0;
};
