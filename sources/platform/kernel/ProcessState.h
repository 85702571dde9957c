// The state a program keeps for its whole process, outside any object: each
// holder names how to reset its part where the part is declared, and every
// device started on purpose (Device::Start) resets all of it. A test starts a
// device of its own, so it starts from the state a new process has, whatever
// the tests before it left behind; a program is a new process, whose device
// comes on first use without a reset.
#pragma once

#include <functional>

namespace platform {

class ProcessState {
public:
    // Made at namespace scope next to the state it resets. The reset only
    // sets memory back: it runs while no device is there, so it calls no
    // platform function.
    class Holder {
    public:
        explicit Holder(std::function<void()> reset);
        // A plug-in library's holders go with the library.
        ~Holder();
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
    };

    // Resets every holder's part, in the order they were made.
    static void ResetAll();
};

} // namespace platform
