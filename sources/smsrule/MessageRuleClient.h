// The rule client the messaging system runs on every incoming SMS: it asks the
// running main program who sent the message and, when the program answers,
// writes the answered sender name, address and text into the message before
// anyone reads it. Whatever fails leaves the message as it came; the message
// always goes on to the other rule clients.
#pragma once

#include "platform/mapi/mapi.h"
#include "smsrule/ComObject.h"

class MessageRuleClient : public ComObject<IMailRuleClient> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    // Asks for write access.
    HRESULT Initialize(IMsgStore* store, MRCACCESS* desired) override;
    // S_OK with MRC_HANDLED_CONTINUE, whatever became of the message.
    HRESULT ProcessMessage(IMsgStore* store, ULONG cbMessage, LPENTRYID message, ULONG cbFolder,
                           LPENTRYID folder, ULONG* eventType, MRCHANDLED* handled) override;
};
