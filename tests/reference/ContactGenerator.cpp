/*
 * Makes random contacts, phone numbers, caller numbers and key sequences, with every draw taken
 * from the one generator behind Pick. Because that state is shared, results depend on the order of
 * calls and on how many draws each one makes, so one added or removed Pick changes what comes
 * after it. Contact takes its numbers from Number or from the given_ list it fills, and CallerFor
 * varies a number of a contact already built.
 */
#include "ContactGenerator.h"

#include "data/PhoneNumber.h"

#include <array>
#include <string_view>

namespace Reference {

namespace {

struct Language {
    std::array<std::u16string_view, 6> firstNames;
    std::array<std::u16string_view, 6> lastNames;
};

// Names as people of each language write them.
constexpr std::array<Language, 12> kLanguages = {{
    {{u"James", u"Emily", u"Oliver", u"Grace", u"Henry", u"Chloe"},
     {u"Smith", u"O'Brien", u"Walker", u"Hughes", u"Bell", u"Clarke"}},
    {{u"Jürgen", u"Möller", u"Käthe", u"Björn", u"Grete", u"Uwe"},
     {u"Müller", u"Schäfer", u"Weiß", u"Krüger", u"Groß", u"Böhm"}},
    {{u"José", u"Begoña", u"Iñaki", u"Ramón", u"Lucía", u"Andrés"},
     {u"Núñez", u"García", u"Ibáñez", u"Muñoz", u"Peña", u"Gómez"}},
    {{u"Tomasz", u"Małgorzata", u"Łukasz", u"Żaneta", u"Wojciech", u"Agnieszka"},
     {u"Łęcki", u"Wiśniewski", u"Kołodziej", u"Dąbrowska", u"Zieliński", u"Gwóźdź"}},
    {{u"Bjørn", u"Åse", u"Ærlig", u"Søren", u"Ingrid", u"Øystein"},
     {u"Jørgensen", u"Ødegård", u"Ås", u"Bråten", u"Kjær", u"Løvås"}},
    {{u"François", u"Hélène", u"Loïc", u"Zoé", u"Gaëlle", u"Jérôme"},
     {u"Lefèvre", u"Côté", u"Bérubé", u"Dupré", u"Mercier", u"Chênevert"}},
    {{u"Jiří", u"Šárka", u"Čeněk", u"Zdeňka", u"Přemysl", u"Květa"},
     {u"Dvořák", u"Černý", u"Procházka", u"Kučera", u"Šťastný", u"Růžička"}},
    {{u"Çağla", u"Şükrü", u"Gül", u"Ömer", u"İlkay", u"Ebru"},
     {u"Yılmaz", u"Öztürk", u"Çelik", u"Şahin", u"Doğan", u"Aydın"}},
    {{u"João", u"Conceição", u"Sebastião", u"Inês", u"Gonçalo", u"Lúcia"},
     {u"Magalhães", u"Gonçalves", u"Simões", u"Loureiro", u"Antunes", u"Brandão"}},
    {{u"Ádám", u"Zsófia", u"Gergő", u"Réka", u"Ödön", u"Tünde"},
     {u"Kovács", u"Szűcs", u"Tóth", u"Horváth", u"Nagy", u"Fehér"}},
    {{u"Ștefan", u"Ioana", u"Răzvan", u"Oana", u"Mihăiță", u"Țiți"},
     {u"Popescu", u"Constantinescu", u"Țăranu", u"Stănescu", u"Ionescu", u"Dumitrașcu"}},
    {{u"Þórður", u"Guðrún", u"Sigurður", u"Jóhanna", u"Ólafur", u"Ásdís"},
     {u"Þorsteinsdóttir", u"Guðmundsson", u"Jónsson", u"Ólafsdóttir", u"Einarsson", u"Björnsdóttir"}},
}};

constexpr std::array<std::u16string_view, 8> kCompanies = {
    u"Nordlicht GmbH", u"Café Olé",     u"Łódź Transport", u"Ørsted & Søn",
    u"Sørlandet AS",   u"Ålesund Fisk", u"Smith & Co",     u"Société Générale",
};

constexpr std::array<std::u16string_view, 6> kCountryPrefixes = {u"+7916", u"+4930", u"+4822",
                                                                 u"+4721", u"+3491", u"+4420"};

} // namespace

// Three draws in five take a country prefix, one takes 8495 and one a lone 0. Six to eight random
// digits follow, so +4930 gives 11 to 13 characters before an ending or separators are added.
std::u16string ContactGenerator::Number(bool withSeparators)
{
    std::u16string number;
    switch (Pick(5)) {
    case 0:
        number = u"8495";
        break;
    case 1:
        number = u"0";
        break;
    default:
        number = kCountryPrefixes[Pick(kCountryPrefixes.size())];
        break;
    }
    for (size_t digits = 6 + Pick(3); digits > 0; --digits)
        number += char16_t(u'0' + Pick(10));
    if (Pick(20) == 0)
        number += u"p12";
    if (!withSeparators)
        return number;
    std::u16string spaced;
    for (size_t at = 0; at < number.size(); ++at) {
        // Each character but the first has one chance in four of a single separator before it, so
        // the result neither begins nor ends with an added one.
        if (at > 0 && Pick(4) == 0)
            spaced += u" -()."[Pick(5)];
        spaced += number[at];
    }
    return spaced;
}

std::unique_ptr<ContactRecord> ContactGenerator::Contact(int32_t id)
{
    auto contact = std::make_unique<ContactRecord>(id > 0 ? ContactKind::Sim : ContactKind::Store);
    contact->id = id;
    const Language& language = kLanguages[Pick(kLanguages.size())];
    const std::u16string first(language.firstNames[Pick(language.firstNames.size())]);
    const std::u16string last(language.lastNames[Pick(language.lastNames.size())]);
    // A SIM entry carries the whole name in lastName, while a store contact has it split and also
    // gets fileAs and, one time in three, a company.
    if (id > 0) {
        contact->lastName = first + u" " + last;
    } else {
        contact->firstName = first;
        contact->lastName = last;
        contact->fileAs = last + u", " + first;
        if (Pick(3) == 0)
            contact->company = kCompanies[Pick(kCompanies.size())];
    }
    const size_t phones = id > 0 ? 1 : 1 + Pick(3);
    for (size_t n = 0; n < phones; ++n) {
        std::u16string number;
        // The emptiness test must come first: Pick takes a remainder by the count, and a count of
        // zero would divide by zero. After that, one number in ten repeats an earlier one.
        if (!given_.empty() && Pick(10) == 0) {
            number = given_[Pick(given_.size())];
        } else {
            number = Number(false);
            given_.push_back(number);
        }
        contact->SetPhone(int(Pick(kPhoneIndexCount)), number);
    }
    // The index is drawn without regard to which phones were filled, so FixDefaultPhone runs last,
    // once both the phones and the index are set.
    contact->defaultPhoneIndex = int(Pick(kPhoneIndexCount));
    contact->FixDefaultPhone();
    return contact;
}

// Picks one of the filled phones and changes it in one of three ways or leaves it alone. From
// +49301234567 come 0301234567, or +49301 234567, or the number without its first one to four
// characters. A contact with no phones gets a fresh number that need not match anything.
std::u16string ContactGenerator::CallerFor(const ContactRecord& contact)
{
    std::vector<std::u16string> numbers;
    for (int index = 0; index < kPhoneIndexCount; ++index)
        if (!(contact.*kPhoneIndexFields[size_t(index)].field).empty())
            numbers.emplace_back(contact.*kPhoneIndexFields[size_t(index)].field);
    if (numbers.empty())
        return Number(true);
    std::u16string number = numbers[Pick(numbers.size())];
    switch (Pick(4)) {
    case 0:
        // Dialled in with the national prefix in place of the country code.
        if (number.size() > 3 && number[0] == u'+')
            number.replace(0, 3, u"0");
        break;
    case 1:
        number.insert(number.size() / 2, u" ");
        break;
    case 2:
        number.erase(0, std::min<size_t>(number.size(), 1 + Pick(4)));
        break;
    default:
        break;
    }
    return number;
}

// Eleven keys in twelve are 2 to 9, the rest 0 or 1. A length of zero gives an empty string and
// draws nothing.
std::u16string ContactGenerator::Typed(size_t length)
{
    std::u16string typed;
    for (size_t n = 0; n < length; ++n)
        typed += Pick(12) == 0 ? char16_t(u'0' + Pick(2)) : char16_t(u'2' + Pick(8));
    return typed;
}

} // namespace Reference
