/*
 * Keeps the one application object that the contacts code shares, from Logon to Logoff. Renew
 * replaces that object, so a pointer taken from Application earlier must not be used after it.
 */
#include "data/Poom.h"

#include "app/Log.h"
#include "platform/kernel/ProcessState.h"

namespace {

IPOutlookApp* g_application = nullptr;
// The object was the old device's, gone with it.
platform::ProcessState::Holder g_applicationReset([] { g_application = nullptr; });

} // namespace

bool Poom::Logon()
{
    // Releases the object of an earlier logon, whose reference would otherwise be lost when the
    // pointer is overwritten.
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

bool Poom::Renew()
{
    if (Logon())
        return true;
    WriteLogWarning(u"> POOM initialize - failed!");
    return false;
}

platform::ComPtr<IItem> Poom::ItemOf(LONG id)
{
    platform::ComPtr<IDispatch> found;
    platform::ComPtr<IItem> item;
    // Tests the pointer as well as the result, since it is called through next.
    if (g_application && SUCCEEDED(g_application->GetItemFromOid(id, found.Out())) && found)
        found->QueryInterface(IID_IItem, item.OutVoid());
    return item;
}
