// callpol: the service codes the phone application's call-policy window was
// handed, one a line, in order.
#include "DeviceTool.h"

#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/phone/CallPolicyCodes.h"

#include <cstdio>

int CallPolicyCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    for (const std::u16string& code :
         platform::ReadCallPolicyCodes(tool.root / platform::Device::kStateFolderName))
        std::printf("%s\n", platform::ToUtf8(code).c_str());
    return 0;
}
