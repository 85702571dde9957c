// The fuzz target of the device service's request handling: each input is a
// frame script (FrameScript.h) played on a fresh device (FuzzedDevice), which
// must still serve a newcomer afterwards.
#include "FuzzedDevice.h"
#include "ScratchRoot.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchRoot root;
    FuzzedDevice device(root.path());
    device.Play({data, size});
    if (!device.StillServes())
        FuzzedDevice::Fail("the service no longer serves a newcomer");
    return 0;
}
