// The vCard 2.1 text a contact is sent as by SMS: the name lines, the
// company lines, then a line for each marked field the card numbers (in the
// marks' order, so a field marked twice is written twice), lines ended by
// "\r\n". A field of a kind a card has no line for writes nothing; a number,
// e-mail address, web page or fax writes nothing when empty, an address or
// the birthday always. Numbers go as they are shown. This is not the
// exported vCard file's tag set, which the file writer keeps on its own.
#pragma once

#include "screens/contacts/ContactCardScreen.h"

#include <span>
#include <string>

class ContactRecord;

std::u16string ContactVCardText(const ContactRecord& contact,
                                std::span<const ContactCardScreen::MarkedField> fields);
