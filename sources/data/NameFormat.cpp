#include "data/NameFormat.h"

#include "data/ContactRecord.h"

#include <algorithm>

namespace {

using namespace NameFormat;

struct PartsPresent {
    bool first;
    bool middle;
    bool last;
    bool company;
};

// The company forms when the contact has a company: the same parts in the
// same places, narrowed to the parts the contact has.
DWORD SubstituteCompanyForm(DWORD wanted, const PartsPresent& has)
{
    const bool companyFirst = wanted == CompanyLastFirstMiddle;
    if (has.first) {
        if (has.middle && has.last)
            return wanted;
        if (has.middle)
            return companyFirst ? CompanyFirstMiddle : FirstMiddleCompany;
        if (has.last)
            return wanted == LastFirstMiddleCompany ? LastFirstCompany
                   : companyFirst                   ? CompanyLastFirst
                                                    : FirstLastCompany;
        return companyFirst ? CompanyFirst : FirstCompany;
    }
    if (has.last && has.middle)
        return companyFirst ? CompanyLastMiddle : LastMiddleCompany;
    if (has.last)
        return companyFirst ? CompanyLast : LastCompany;
    if (has.middle)
        return companyFirst ? CompanyMiddle : MiddleCompany;
    return Company;
}

DWORD Substitute(DWORD wanted, const PartsPresent& has, DWORD firstAvailable)
{
    switch (wanted) {
    case LastFirst:
        if (has.first)
            return !has.last ? firstAvailable : has.middle ? LastFirstMiddle : LastFirst;
        return has.middle && has.last ? LastMiddle : firstAvailable;
    case FirstLast:
        if (!has.first)
            return firstAvailable;
        if (has.middle)
            return has.last ? FirstMiddleLast : FirstMiddle;
        return has.last ? FirstLast : firstAvailable;
    case LastFirstMiddle:
        if (has.first) {
            if (has.middle)
                return has.last ? LastFirstMiddle : FirstMiddle;
            return has.last ? LastFirst : firstAvailable;
        }
        return has.middle && has.last ? LastMiddle : firstAvailable;
    case FirstMiddleLast:
        if (has.first) {
            if (has.middle)
                return has.last ? FirstMiddleLast : FirstMiddle;
            return has.last ? FirstLast : firstAvailable;
        }
        return has.middle && has.last ? MiddleLast : firstAvailable;
    case LastFirstMiddleCompany:
    case CompanyLastFirstMiddle:
        if (!has.company)
            return Substitute(LastFirstMiddle, has, firstAvailable);
        return SubstituteCompanyForm(wanted, has);
    case FirstMiddleLastCompany:
        if (!has.company)
            return Substitute(FirstMiddleLast, has, firstAvailable);
        return SubstituteCompanyForm(wanted, has);
    default:
        return firstAvailable;
    }
}

bool Contains(const std::vector<DWORD>& formats, DWORD format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

std::u16string ContactRecord::FormatName(DWORD format) const
{
    const auto entry =
        std::find_if(kTable.begin(), kTable.end(), [&](const Entry& e) { return e.id == format; });
    if (entry == kTable.end())
        return {};
    std::u16string name;
    for (char16_t unit : entry->layout) {
        switch (unit) {
        case u'F':
            name += firstName.view();
            break;
        case u'M':
            name += middleName.view();
            break;
        case u'L':
            name += lastName.view();
            break;
        case u'C':
            name += company.view();
            break;
        default:
            name += unit;
        }
    }
    return name;
}

void ContactRecord::ListNameFormats(std::vector<DWORD>& formats) const
{
    const DWORD mask = NameMask(!firstName.empty(), !middleName.empty(), !lastName.empty());
    for (const Entry& entry : kTable)
        if (entry.id & mask)
            formats.push_back(entry.id);
    if (company.empty())
        return;
    formats.push_back(Company);
    if (mask == 1)
        return;
    for (const Entry& entry : kTable)
        if (entry.id & (mask << 8))
            formats.push_back(entry.id);
}

DWORD ContactRecord::ResolveNameFormat(DWORD wanted, const std::vector<DWORD>& available) const
{
    if (available.empty())
        return FileAs;
    if (Contains(available, wanted))
        return wanted;
    const PartsPresent has{.first = !firstName.empty(),
                           .middle = !middleName.empty(),
                           .last = !lastName.empty(),
                           .company = !company.empty()};
    return Substitute(wanted, has, available.front());
}

std::vector<std::u16string> ContactRecord::NameParts() const
{
    DWORD format = FileAsAllContacts();
    if (format == FileAs)
        format = DetectNameFormat();
    const bool givenFirst = PutsGivenNameFirst(format);
    const CompactText* const order[] = {givenFirst ? &firstName : &lastName,
                                        givenFirst ? &middleName : &firstName,
                                        givenFirst ? &lastName : &middleName};
    std::vector<std::u16string> parts;
    for (const CompactText* part : order)
        if (!part->empty())
            parts.emplace_back(part->view());
    return parts;
}

DWORD ContactRecord::DetectNameFormat() const
{
    const std::u16string_view text = fileAs;
    const bool hasCompany = !company.empty() && text.find(company.view()) != std::u16string_view::npos;
    if (hasCompany && text == company.view())
        return Company;
    const auto inText = [&](const CompactText& part) {
        return !part.empty() && text.find(part.view()) != std::u16string_view::npos;
    };
    const DWORD mask = NameMask(inText(firstName), inText(middleName), inText(lastName));
    const auto findIn = [&](DWORD bits) {
        for (const Entry& entry : kTable)
            if ((entry.id & bits) && FormatName(entry.id) == text)
                return entry.id;
        return FileAs;
    };
    DWORD detected = findIn(mask);
    if (detected == FileAs && hasCompany)
        detected = findIn(mask << 8);

    std::vector<DWORD> available;
    ListNameFormats(available);
    if (Contains(available, detected))
        return detected;
    const auto sameOrder = std::find_if(available.begin(), available.end(), [&](DWORD format) {
        return PutsGivenNameFirst(format) == PutsGivenNameFirst(detected);
    });
    return sameOrder != available.end() ? *sameOrder : detected;
}
