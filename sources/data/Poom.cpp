#include "data/Poom.h"

namespace {

IPOutlookApp* application = nullptr;

} // namespace

bool Poom::Logon()
{
    Logoff();
    void* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, &made)))
        return false;
    application = static_cast<IPOutlookApp*>(made);
    return SUCCEEDED(application->Logon(0));
}

void Poom::Logoff()
{
    if (!application)
        return;
    application->Logoff();
    application->Release();
    application = nullptr;
}

IPOutlookApp* Poom::Application()
{
    return application;
}
