#include "app/AppFolders.h"
#include "app/Log.h"
#include "data/ContactRecord.h"
#include "data/VCardLine.h"
#include "platform/base/format.h"
#include "platform/files/files.h"
#include "platform/kernel/time.h"
#include "platform/locale/locale.h"
#include "platform/oleaut/oleaut.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A text ends at its first NUL, as the store's texts do: what a record read
// from a file may carry after one is no part of it, and a card has no byte 0.
std::u16string_view UpToNul(std::u16string_view text)
{
    return text.substr(0, text.find(u'\0'));
}

struct CloseFile {
    void operator()(FILE* file) const { std::fclose(file); }
};

class CardWriter {
public:
    explicit CardWriter(FILE* file) : file_(file) {}

    void Line(std::string_view tag, std::u16string_view value)
    {
        Write(ToAnsi(VCardLine(std::u16string(tag.begin(), tag.end()), UpToNul(value))) + '\n');
    }
    // Only when the value is set.
    void LineIfSet(std::string_view tag, std::u16string_view value)
    {
        if (!value.empty())
            Line(tag, value);
    }
    void DateIfSet(std::string_view tag, double date)
    {
        SYSTEMTIME time{};
        if (date != NoDate && VariantTimeToSystemTime(date, &time))
            Line(tag, platform::Format(u"%04d%02d%02d", time.wYear, time.wMonth, time.wDay));
    }
    void Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), file_); }

private:
    // The whole value in the device's ANSI code page; a character the page
    // lacks becomes its default character.
    static std::string ToAnsi(std::u16string_view value)
    {
        if (value.empty())
            return {};
        const int length = int(value.size());
        const int needed = WideCharToMultiByte(CP_ACP, 0, value.data(), length, nullptr, 0, nullptr, nullptr);
        if (needed <= 0)
            return {};
        std::string bytes(size_t(needed), '\0');
        WideCharToMultiByte(CP_ACP, 0, value.data(), length, bytes.data(), needed, nullptr, nullptr);
        return bytes;
    }

    FILE* file_;
};

// The components of a structured value, each with its own semicolons
// escaped so that a reader splits the value where the card means it to.
std::u16string Joined(std::initializer_list<std::u16string_view> parts)
{
    std::u16string text;
    bool first = true;
    for (const std::u16string_view part : parts) {
        if (!first)
            text += u';';
        for (const char16_t unit : UpToNul(part)) {
            if (unit == u';')
                text += u'\\';
            text += unit;
        }
        first = false;
    }
    return text;
}

} // namespace

bool ContactRecord::WriteVCard(std::u16string& path) const
{
    path = GetAppFolder(kTempFolder) + u"\\Namecard1.vcf";
    try {
        const std::unique_ptr<FILE, CloseFile> file(_wfopen(path.c_str(), u"w+"));
        if (!file)
            return false;
        CardWriter card(file.get());
        card.Write("BEGIN:VCARD\nVERSION:2.1\n");
        card.Line("N:", Joined({lastName, firstName, middleName, u"", suffix}));
        card.LineIfSet("FN:", fileAs);
        card.LineIfSet("NICKNAME:", nickname);
        card.Line("ORG:", Joined({company, department}));
        card.LineIfSet("TITLE:", jobTitle);
        card.LineIfSet("NOTE:", notes);
        card.LineIfSet("TEL;WORK;VOICE:", workPhone);
        card.LineIfSet("TEL;WORK;VOICE:", workPhone2);
        card.LineIfSet("TEL;HOME;VOICE:", homePhone);
        card.LineIfSet("TEL;HOME:", homePhone2);
        card.LineIfSet("TEL;CELL;VOICE:", mobilePhone);
        card.LineIfSet("TEL;CAR;VOICE:", carPhone);
        card.LineIfSet("TEL;RADIO;VOICE:", radioPhone);
        card.LineIfSet("TEL;PAGER;VOICE:", pagerPhone);
        card.LineIfSet("TEL;WORK;FAX:", workFax);
        card.LineIfSet("TEL;HOME;FAX:", homeFax);
        card.LineIfSet("TEL;PREF:", preferredPhone);
        card.LineIfSet("EMAIL;PREF;INTERNET:", email1);
        card.LineIfSet("EMAIL;INTERNET:", email2);
        card.LineIfSet("EMAIL;INTERNET:", email3);
        card.LineIfSet("URL:", webPage);
        card.Line("ADR;WORK;PREF:;",
                  Joined({officeLocation, workStreet, workCity, workRegion, workPostalCode, workCountry}));
        card.Line("ADR;HOME:;;", Joined({homeStreet, homeCity, homeRegion, homePostalCode, homeCountry}));
        card.Line("ADR;POSTAL:;;",
                  Joined({postalStreet, postalCity, postalRegion, postalPostalCode, postalCountry}));
        card.DateIfSet("BDAY:", birthday);
        card.LineIfSet("X-ASSISTANT:", assistant);
        card.LineIfSet("X-MANAGER:", manager);
        card.LineIfSet("X-SPOUSE:", spouse);
        card.DateIfSet("X-ANNIVERSARY:", anniversary);
        SYSTEMTIME now{};
        GetSystemTime(&now);
        card.Line("REV:", platform::Format(u"%04d%02d%02dT%02d%02d%02dZ", now.wYear, now.wMonth, now.wDay,
                                           now.wHour, now.wMinute, now.wSecond));
        card.Write("END:VCARD");
        return true;
    } catch (...) {
        WriteLogWarning(u"CR::WVC");
        return false;
    }
}
