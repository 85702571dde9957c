/*
 * Keeps the COM objects of the enabled mail rules loaded and offers them each new message. Process
 * reads the rules from the registry anew on every call, Follow brings clients_ into line with
 * them, and the message then goes from client to client in rule order until one claims it. Load
 * and Drop are the two ends of a client's life: Drop releases the object before it gives up the
 * library that holds its code.
 */
#include "RuleClients.h"

#include "platform/loader/loader.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <string>

namespace {

constexpr WCHAR kRulesKey[] = u"\\Software\\Microsoft\\Inbox\\Svc\\SMS\\Rules";

// The enabled rules' class ids, in the order the rules were made.
std::vector<CLSID> ReadRules()
{
    std::vector<CLSID> rules;
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRulesKey, 0, 0, &key) != ERROR_SUCCESS)
        return rules;
    for (DWORD index = 0;; ++index) {
        WCHAR name[64];
        DWORD nameSize = DWORD(std::size(name));
        DWORD type = 0;
        DWORD enabled = 0;
        DWORD size = sizeof enabled;
        const LONG status = RegEnumValueW(key, index, name, &nameSize, nullptr, &type,
                                          reinterpret_cast<BYTE*>(&enabled), &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        CLSID clsid;
        // A rule counts when its value is a nonzero DWORD and its name reads as a class id; a
        // repeated id is kept once, at its first position. Other values are passed over.
        if (status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof enabled && enabled != 0 &&
            CLSIDFromString(name, &clsid) == S_OK && std::ranges::find(rules, clsid) == rules.end())
            rules.push_back(clsid);
    }
    RegCloseKey(key);
    return rules;
}

// The library HKEY_CLASSES_ROOT names for the class; empty for none.
std::u16string ServerOf(const CLSID& clsid)
{
    // A GUID in braces takes 38 characters, 39 with the closing null.
    WCHAR text[40];
    StringFromGUID2(clsid, text, int(std::size(text)));
    const std::u16string path = std::u16string(u"\\CLSID\\") + text + u"\\InprocServer32";
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
        return {};
    WCHAR library[MAX_PATH + 1] = {};
    DWORD type = 0;
    // One character less than the buffer is offered, so the zeroed last one ends the string even
    // if the stored value has no null.
    DWORD size = sizeof library - sizeof(WCHAR);
    const LONG status =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(library), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return {};
    return library;
}

// Gives null when the library has no such export, so callers test the result before calling it.
template <typename Function> Function Export(HMODULE library, LPCWSTR name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddressW(library, name)));
}

} // namespace

RuleClients::~RuleClients()
{
    // Each client is dropped while still in the list and removed after, so the last one left of a
    // shared library finds no other and asks the library whether it can be unloaded.
    while (!clients_.empty()) {
        Drop(clients_.back());
        clients_.pop_back();
    }
}

void RuleClients::Process(std::vector<BYTE> message, std::vector<BYTE> folder)
{
    Follow(ReadRules());
    for (const Client& loaded : clients_) {
        // Set afresh for each client, so one client's answer does not reach the next.
        ULONG event = fnevNewMail;
        MRCHANDLED handled = MRC_NOT_HANDLED;
        const HRESULT result = loaded.client->ProcessMessage(
            &store_, ULONG(message.size()), reinterpret_cast<LPENTRYID>(message.data()), ULONG(folder.size()),
            reinterpret_cast<LPENTRYID>(folder.data()), &event, &handled);
        if (result == S_OK && handled == MRC_HANDLED_DONTCONTINUE)
            break;
    }
}

// With clients A and B and rules B and C, A is dropped, B stays as the same object and C is
// loaded, giving B, C. A rule whose client fails to load is left out and tried again at the next
// message.
void RuleClients::Follow(const std::vector<CLSID>& rules)
{
    for (auto client = clients_.begin(); client != clients_.end();) {
        if (std::ranges::find(rules, client->clsid) != rules.end()) {
            ++client;
            continue;
        }
        Drop(*client);
        client = clients_.erase(client);
    }
    std::vector<Client> following;
    for (const CLSID& clsid : rules) {
        const auto kept = std::ranges::find(clients_, clsid, &Client::clsid);
        Client loaded;
        if (kept != clients_.end())
            following.push_back(*kept);
        else if (Load(clsid, loaded))
            following.push_back(loaded);
    }
    // Every client that survived the first loop has its class in the rules, so each was carried
    // over and none is lost here.
    clients_ = std::move(following);
}

bool RuleClients::Load(const CLSID& clsid, Client& loaded)
{
    const std::u16string server = ServerOf(clsid);
    if (server.empty())
        return false;
    loaded = {.clsid = clsid, .library = LoadLibraryW(server.c_str())};
    if (!loaded.library)
        return false;
    IClassFactory* factory = nullptr;
    const auto getClassObject = Export<LPFNGETCLASSOBJECT>(loaded.library, u"DllGetClassObject");
    if (getClassObject &&
        getClassObject(clsid, IID_IClassFactory, reinterpret_cast<LPVOID*>(&factory)) == S_OK && factory) {
        // The result is not looked at: the client pointer is tested below instead, together with
        // Initialize.
        factory->CreateInstance(nullptr, IID_IMailRuleClient, reinterpret_cast<void**>(&loaded.client));
        factory->Release();
    }
    MRCACCESS access = MRC_ACCESS_NONE;
    if (!loaded.client || loaded.client->Initialize(&store_, &access) != S_OK) {
        Drop(loaded);
        return false;
    }
    return true;
}

void RuleClients::Drop(Client& dropped)
{
    if (dropped.client)
        dropped.client->Release();
    dropped.client = nullptr;
    // Cleared before the library is freed, so a second Drop of the same client does nothing.
    const HMODULE library = dropped.library;
    dropped.library = 0;
    if (!library)
        return;
    // Another client of the same library still holds objects of it.
    const bool shared = std::ranges::any_of(clients_, [&](const Client& other) {
        return &other != &dropped && other.library == library && other.client;
    });
    // A library that cannot tell stays loaded, as one that is still in use.
    const auto canUnloadNow = Export<LPFNCANUNLOADNOW>(library, u"DllCanUnloadNow");
    // Each Load added one to the library's load count. While another client shares the library,
    // FreeLibrary only takes that one back and the code stays loaded, so DllCanUnloadNow need not
    // be asked.
    if (shared || (canUnloadNow && canUnloadNow() == S_OK))
        FreeLibrary(library);
}
