// A message as a program holds it: its properties and recipients are kept
// here until SaveChanges hands them to the store.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/mapi/MapiInterfaces.h"

namespace platform {

class MapiMessage : public MapiProp<IMessage> {
public:
    explicit MapiMessage(StoredMessage message) : message_(std::move(message)) {}

    HRESULT SaveChanges(ULONG flags) override;
    HRESULT GetProps(LPSPropTagArray tags, ULONG flags, ULONG* count, LPSPropValue* values) override;
    HRESULT SetProps(ULONG count, LPSPropValue values, LPSPropProblemArray* problems) override;
    HRESULT GetIDsFromNames(ULONG count, LPMAPINAMEID* names, ULONG flags, LPSPropTagArray* tags) override;
    HRESULT GetRecipientTable(ULONG flags, IMAPITable** table) override;
    HRESULT ModifyRecipients(ULONG flags, LPADRLIST recipients) override;
    HRESULT SubmitMessage(ULONG flags) override;

private:
    StoredMessage message_;
};

} // namespace platform
