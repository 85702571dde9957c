#include "screens/contacts/ContactVCardSender.h"

#include "app/AppSettings.h"
#include "app/SettingsFlags.h"
#include "app/TextPair.h"
#include "data/ContactRecord.h"
#include "phone/MessageWriter.h"

#include <vector>

namespace {

// "\"name\" <number>", or "<number>" without a name.
std::u16string RecipientText(const std::u16string& name, const std::u16string& number)
{
    std::u16string text;
    if (!name.empty())
        text = u"\"" + name + u"\" ";
    return text + u"<" + number + u">";
}

} // namespace

void SendContactVCard(const std::u16string& card, const ContactRecord& recipient, int phoneIndex)
{
    const std::u16string name = recipient.DisplayName();
    const std::u16string number = recipient.GetPhone(phoneIndex);
    std::vector<TextPair> recipients{{name, number}};
    // The same flag that sends plain texts through the SMS interface sends a
    // card through the compose window: the interface carries no card.
    if (!AppSettings::Instance().GetFlag(SettingsFlag::SmsInterfaceFirst) &&
        MessageWriter::Send(MessageKind::SmsVCard, recipients, card))
        return;
    MessageWriter::ComposeMessage(MessageKind::SmsVCard, RecipientText(name, number), u"", card, u"", {});
}
