#include "phone/TapiPhone.h"

#include "platform/kernel/sync.h"

namespace {

struct PhoneState {
    HINSTANCE instance = 0;
    CRITICAL_SECTION lock{};
    bool lockCreated = false;
};

PhoneState& State()
{
    static PhoneState state;
    return state;
}

} // namespace

namespace TapiPhone {

bool Prepare(HINSTANCE instance)
{
    PhoneState& state = State();
    if (state.instance != 0 || instance == 0)
        return false;
    state.instance = instance;
    InitializeCriticalSection(&state.lock);
    state.lockCreated = true;
    return true;
}

HINSTANCE Instance()
{
    return State().instance;
}

bool IsOpen()
{
    return false;
}

void Shutdown()
{
    PhoneState& state = State();
    if (state.lockCreated) {
        DeleteCriticalSection(&state.lock);
        state.lockCreated = false;
    }
    state.instance = 0;
}

} // namespace TapiPhone
