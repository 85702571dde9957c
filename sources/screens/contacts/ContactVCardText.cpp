/*
 * Builds the card in one growing string: a fixed head, the name and company lines, one line for
 * each marked field, and a fixed end. LineOf turns a field number into a tag and a value, and
 * CardLines joins the two and ends the line. Whether an empty value still gets its line travels
 * with the value as writtenEmpty, so the loop over the marks needs no knowledge of the field
 * kinds.
 */
#include "screens/contacts/ContactVCardText.h"

#include "data/ContactRecord.h"
#include "data/VCardLine.h"
#include "platform/base/format.h"
#include "platform/oleaut/oleaut.h"
#include "screens/contacts/ContactCardFields.h"

#include <initializer_list>
#include <optional>
#include <string_view>

using namespace CardField;

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

// The tag of each phone index the card has a line for; null for none.
constexpr const char16_t* kPhoneTags[kPhoneIndexCount] = {
    u"TEL;CELL;VOICE:", u"TEL;WORK;VOICE:",  u"TEL;WORK;VOICE:", u"TEL;HOME;VOICE:",  u"TEL;HOME;:",
    u"TEL;CAR;VOICE:",  u"TEL;PAGER;VOICE:", u"TEL;COMPANY:",    u"TEL;RADIO;VOICE:", nullptr,
};

// The parts with a semicolon between each two.
std::u16string CardValueParts(std::initializer_list<std::u16string_view> parts)
{
    std::u16string text;
    // A flag, not a test for empty text, decides on the semicolon, so empty leading parts keep
    // their place: "", "Ann", "", "", "" gives ";Ann;;;".
    bool first = true;
    for (const std::u16string_view part : parts) {
        if (!first)
            text += u';';
        text += part;
        first = false;
    }
    return text;
}

// The address tags already end in ";;", which leaves the post office box and the extended address
// of a vCard address empty; these five parts complete its seven. With all of them empty the result
// is still ";;;;".
std::u16string CardAddress(const CompactText& street, const CompactText& city, const CompactText& region,
                           const CompactText& postalCode, const CompactText& country)
{
    return CardValueParts({street, city, region, postalCode, country});
}

std::u16string CardDate(double date)
{
    // Zeroed first, because the conversion's result is not checked: if it fails without writing,
    // the date reads "00000000" and not stray memory. A date of 2.0 gives "19000101", and 0.0
    // gives "18991230".
    SYSTEMTIME time{};
    VariantTimeToSystemTime(date, &time);
    return platform::Format(u"%04d%02d%02d", time.wYear, time.wMonth, time.wDay);
}

// The tag and value of a field's line. An empty value writes nothing, but
// for the fields whose value is put together from parts.
struct FieldLine {
    std::u16string_view tag;
    std::u16string value;
    bool writtenEmpty = false;
};

// None for a kind a card has no line for.
std::optional<FieldLine> LineOf(const ContactRecord& contact, uint32_t field)
{
    // Phone fields are numbered from 0, so the field number is itself the phone index and the
    // index into the tags. The field is unsigned, so one upper bound is enough, but PhoneLast has
    // to stay below kPhoneIndexCount.
    if (field <= PhoneLast) {
        if (!kPhoneTags[field])
            return std::nullopt;
        return FieldLine{kPhoneTags[field], contact.GetPhone(int(field))};
    }
    switch (field) {
    case EmailFirst:
        return FieldLine{u"EMAIL;PREF;INTERNET:", contact.email1.str()};
    case EmailFirst + 1:
        return FieldLine{u"EMAIL;INTERNET:", contact.email2.str()};
    case EmailLast:
        return FieldLine{u"EMAIL;INTERNET:", contact.email3.str()};
    case WebPage:
        return FieldLine{u"URL:", contact.webPage.str()};
    // The address kinds and the birthday set writtenEmpty, since their values are assembled and
    // hold semicolons or digits even when the contact has nothing there.
    case WorkAddress:
        return FieldLine{u"ADR;WORK;PREF:;;",
                         CardAddress(contact.workStreet, contact.workCity, contact.workRegion,
                                     contact.workPostalCode, contact.workCountry),
                         true};
    case HomeAddress:
        return FieldLine{u"ADR;HOME:;;",
                         CardAddress(contact.homeStreet, contact.homeCity, contact.homeRegion,
                                     contact.homePostalCode, contact.homeCountry),
                         true};
    case PostalAddress:
        return FieldLine{u"ADR;POSTAL:;;",
                         CardAddress(contact.postalStreet, contact.postalCity, contact.postalRegion,
                                     contact.postalPostalCode, contact.postalCountry),
                         true};
    case WorkFax:
        return FieldLine{u"TEL;WORK;FAX:", contact.workFax.str()};
    case HomeFax:
        return FieldLine{u"TEL;HOME;FAX:", contact.homeFax.str()};
    case Birthday:
        return FieldLine{u"BDAY;VALUE=DATE:", CardDate(contact.birthday), true};
    case Notes:
        return FieldLine{u"NOTE:", contact.notes.str()};
    default:
        return std::nullopt;
    }
}

// Collects the lines. Line and LineIfSet add the line end themselves, while text given to Append
// must bring its own. Take moves the text out, so it has to be the last call.
class CardLines {
public:
    void Line(std::u16string_view tag, std::u16string_view value)
    {
        text_ += VCardLine(tag, value);
        text_ += kLineEnd;
    }
    void LineIfSet(std::u16string_view tag, std::u16string_view value)
    {
        if (!value.empty())
            Line(tag, value);
    }
    void Append(std::u16string_view text) { text_ += text; }
    std::u16string Take() { return std::move(text_); }

private:
    std::u16string text_;
};

} // namespace

std::u16string ContactVCardText(const ContactRecord& contact,
                                std::span<const ContactCardScreen::MarkedField> fields)
{
    CardLines card;
    card.Append(u"BEGIN:VCARD\r\nVERSION:2.1\r\n");
    // The parts are family name, given name, middle name, prefix and suffix; the last two are
    // always empty. Last name "Lee" and given name "Ann" make "Lee;Ann;;;".
    card.Line(u"N:",
              CardValueParts({contact.lastName, contact.NameOrPlaceholder(), contact.middleName, u"", u""}));
    card.LineIfSet(u"FN:", contact.DisplayName());
    card.LineIfSet(u"ORG:", contact.company);
    card.LineIfSet(u"DEPT:", contact.department);
    card.LineIfSet(u"TITLE:", contact.jobTitle);
    for (const ContactCardScreen::MarkedField& entry : fields) {
        if (!entry.marked)
            continue;
        // An unmarked field, or a marked one without a line of its own, is passed over, and the
        // rest of the card is written all the same.
        if (const std::optional<FieldLine> line = LineOf(contact, entry.field)) {
            if (line->writtenEmpty)
                card.Line(line->tag, line->value);
            else
                card.LineIfSet(line->tag, line->value);
        }
    }
    card.Append(u"END:VCARD\r\n");
    return card.Take();
}
