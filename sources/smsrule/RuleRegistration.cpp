/*
 * Writes and removes two registry entries: the class with its library name, and the rule value
 * named after the class. OpenedKey holds each key open for the length of a function, so early
 * returns close it too.
 */
#include "smsrule/RuleRegistration.h"

#include "platform/com/com.h"
#include "platform/registry/registry.h"
#include "smsrule/RuleClientId.h"

#include <string>

namespace {

constexpr WCHAR kRulesKey[] = u"\\Software\\Microsoft\\Inbox\\Svc\\SMS\\Rules";
constexpr WCHAR kServerName[] = u"TolvarSMSFix.dll";

const std::u16string kClassKey = std::u16string(u"\\CLSID\\") + kRuleClientClassText;

// A key made or opened, closed when it goes.
class OpenedKey {
public:
    OpenedKey(HKEY parent, LPCWSTR path)
    {
        DWORD disposition = 0;
        // Opens the key or makes it when it is absent. On failure the handle is set to 0, which
        // callers test and the destructor skips.
        if (RegCreateKeyExW(parent, path, 0, nullptr, 0, 0, nullptr, &key_, &disposition) != ERROR_SUCCESS)
            key_ = 0;
    }
    ~OpenedKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    // A copy would close the same key twice.
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = 0;
};

bool WriteClass()
{
    const OpenedKey classKey(HKEY_CLASSES_ROOT, kClassKey.c_str());
    if (!classKey.get())
        return false;
    const OpenedKey server(classKey.get(), u"InprocServer32");
    // The null name sets the key's default value. The size is in bytes with the terminator: 17
    // units make 34.
    return server.get() &&
           RegSetValueExW(server.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kServerName),
                          sizeof kServerName) == ERROR_SUCCESS;
}

bool WriteRule()
{
    const OpenedKey rules(HKEY_LOCAL_MACHINE, kRulesKey);
    const DWORD enabled = 1;
    return rules.get() &&
           RegSetValueExW(rules.get(), kRuleClientClassText, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&enabled), sizeof enabled) == ERROR_SUCCESS;
}

} // namespace

HRESULT RegisterRuleClient()
{
    return WriteClass() && WriteRule() ? S_OK : E_FAIL;
}

HRESULT UnregisterRuleClient()
{
    // The result is not looked at, so a class that is already gone does not keep the rule from
    // being removed.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kClassKey.c_str());
    const OpenedKey rules(HKEY_LOCAL_MACHINE, kRulesKey);
    if (!rules.get())
        return E_FAIL;
    RegDeleteValueW(rules.get(), kRuleClientClassText);
    return S_OK;
}
