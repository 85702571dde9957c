// The class factory DllGetClassObject hands out: it makes rule clients and
// keeps the module's lock count, which DllCanUnloadNow reads.
#pragma once

#include "smsrule/ComObject.h"

class RuleClassFactory : public ComObject<IClassFactory> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

    // What LockServer has counted, locks less unlocks.
    static LONG ServerLocks();
};
