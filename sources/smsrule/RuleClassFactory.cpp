/*
 * Hands out rule clients through COM's class factory interface and counts server locks in one
 * number that all factory objects share, so the count outlives any single factory.
 */
#include "smsrule/RuleClassFactory.h"

#include "platform/kernel/ProcessState.h"
#include "smsrule/MessageRuleClient.h"

#include <new>

namespace {

// Only LockServer changes it, and the messaging system calls that from one
// thread.
LONG g_serverLocks = 0;
platform::ProcessState::Holder g_serverLocksReset([] { g_serverLocks = 0; });

} // namespace

HRESULT RuleClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT RuleClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* client = new (std::nothrow) MessageRuleClient;
    if (!client)
        return E_OUTOFMEMORY;
    // The new client holds one reference for its creator, and QueryInterface adds the caller's.
    // Release then drops the creator's: the caller is left as sole owner, or, when the interface
    // was refused, the client is deleted here.
    const HRESULT result = client->QueryInterface(iid, object);
    client->Release();
    return result;
}

HRESULT RuleClassFactory::LockServer(BOOL lock)
{
    if (lock)
        ++g_serverLocks;
    else
        --g_serverLocks;
    return S_OK;
}

LONG RuleClassFactory::ServerLocks()
{
    return g_serverLocks;
}
