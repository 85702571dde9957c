#include "data/Poom.h"
#include "platform/kernel/ProcessState.h"

namespace {

IPOutlookApp* g_application = nullptr;
// The object was the old device's, gone with it.
platform::ProcessState::Holder g_applicationReset([] { g_application = nullptr; });

} // namespace

bool Poom::Logon()
{
    Logoff();
    void* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, &made)))
        return false;
    g_application = static_cast<IPOutlookApp*>(made);
    return SUCCEEDED(g_application->Logon(0));
}

void Poom::Logoff()
{
    if (!g_application)
        return;
    g_application->Logoff();
    g_application->Release();
    g_application = nullptr;
}

IPOutlookApp* Poom::Application()
{
    return g_application;
}
