#include "ui/DirectDrawSlot.h"

#include "platform/kernel/ProcessState.h"

namespace {

IDirectDraw* g_directDraw = nullptr;
// The object was the old device's display's.
platform::ProcessState::Holder g_directDrawReset([] { g_directDraw = nullptr; });

} // namespace

IDirectDraw* DirectDrawSlot::Get()
{
    return g_directDraw;
}

void DirectDrawSlot::Set(IDirectDraw* directDraw)
{
    g_directDraw = directDraw;
}
