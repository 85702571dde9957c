// The library's entries, the only names it exports (TolvarSMSFix.map): the
// messaging system finds the rule client's class through them, and an
// installer registers and unregisters it.
#include "platform/com/com.h"
#include "smsrule/RuleClassFactory.h"
#include "smsrule/RuleClientId.h"
#include "smsrule/RuleRegistration.h"

#include <new>

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object)
{
    if (clsid != kRuleClientClassId)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) RuleClassFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

HRESULT DllCanUnloadNow()
{
    return RuleClassFactory::ServerLocks() == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer()
{
    return RegisterRuleClient();
}

HRESULT DllUnregisterServer()
{
    return UnregisterRuleClient();
}

} // extern "C"
