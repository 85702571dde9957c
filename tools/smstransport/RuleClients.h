// The rule clients of incoming SMS: the class ids under HKEY_LOCAL_MACHINE
// "\Software\Microsoft\Inbox\Svc\SMS\Rules" whose DWORD is not 0, each served
// by the library that HKEY_CLASSES_ROOT "\CLSID\{...}\InprocServer32" names.
// A client is loaded (DllGetClassObject, CreateInstance, Initialize once) the
// first time a message comes while it is registered, and kept for the
// messages after; one that went from the rules is released, and so is every
// client when this goes. A library is asked DllCanUnloadNow only once no
// object of it is left, and freed when it says so. A client that does not
// load or answers an error is passed over; it holds up no message.
#pragma once

#include "platform/mapi/mapi.h"

#include <vector>

class RuleClients {
public:
    explicit RuleClients(IMsgStore& store) : store_(store) {}
    ~RuleClients();
    RuleClients(const RuleClients&) = delete;
    RuleClients& operator=(const RuleClients&) = delete;

    // Runs the registered clients on a message of the folder, in the order of
    // the rules, until one answers that the others are not to run.
    void Process(std::vector<BYTE> message, std::vector<BYTE> folder);

private:
    struct Client {
        CLSID clsid{};
        HMODULE library = 0;
        IMailRuleClient* client = nullptr;
    };

    // The clients the rules name now: those no longer named go, new ones come.
    void Follow(const std::vector<CLSID>& rules);
    bool Load(const CLSID& clsid, Client& loaded);
    void Drop(Client& client);

    IMsgStore& store_;
    std::vector<Client> clients_;
};
