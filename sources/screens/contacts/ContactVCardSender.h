// Hands a contact's vCard text to messaging for one recipient: sent through
// the SMS store, or, when the settings ask for it or the store cannot send
// it, put into the compose window for the user to send. What the compose
// window then does is its own affair.
#pragma once

#include <string>

class ContactRecord;

// The recipient is the number at the phone index of the contact, with the
// contact's name when it has one.
void SendContactVCard(const std::u16string& card, const ContactRecord& recipient, int phoneIndex);
