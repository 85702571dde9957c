#include "ContactFields.h"

#include "platform/base/wstring.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/time.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

using platform::CEVT_FILETIME;
using platform::CEVT_LPWSTR;
using platform::PropertyId;

constexpr DWORD kFileAsProperty = PropertyId(0x80, CEVT_LPWSTR);

constexpr std::array kFields = {
    ContactField{"fileas", kFileAsProperty},
    ContactField{"first", PropertyId(0x82, CEVT_LPWSTR)},
    ContactField{"middle", PropertyId(0x83, CEVT_LPWSTR)},
    ContactField{"last", PropertyId(0x84, CEVT_LPWSTR)},
    ContactField{"company", PropertyId(0x8A, CEVT_LPWSTR)},
    ContactField{"email", PropertyId(0x90, CEVT_LPWSTR)},
    ContactField{"email2", PropertyId(0x91, CEVT_LPWSTR)},
    ContactField{"email3", PropertyId(0x92, CEVT_LPWSTR)},
    ContactField{"mobile", PropertyId(0x96, CEVT_LPWSTR)},
    ContactField{"work", PropertyId(0x97, CEVT_LPWSTR)},
    ContactField{"work2", PropertyId(0x98, CEVT_LPWSTR)},
    ContactField{"home", PropertyId(0x99, CEVT_LPWSTR)},
    ContactField{"home2", PropertyId(0x9A, CEVT_LPWSTR)},
    ContactField{"workfax", PropertyId(0x9B, CEVT_LPWSTR)},
    ContactField{"homefax", PropertyId(0x9C, CEVT_LPWSTR)},
    ContactField{"pager", PropertyId(0x9D, CEVT_LPWSTR)},
    ContactField{"car", PropertyId(0x9E, CEVT_LPWSTR)},
    ContactField{"radio", PropertyId(0x9F, CEVT_LPWSTR)},
    ContactField{"preferred", PropertyId(0xA0, CEVT_LPWSTR)},
    ContactField{"tenth", PropertyId(0xA1, CEVT_LPWSTR)},
    ContactField{"ringtone", PropertyId(0xA8, CEVT_LPWSTR)},
    ContactField{"birthday", PropertyId(0xF0, CEVT_FILETIME)},
    ContactField{"categories", platform::kCategoriesProperty},
    ContactField{"notes", platform::kNotesProperty},
    ContactField{"picture", platform::kPictureProperty},
};

const std::u16string* TextOf(const platform::PimProperties& properties, const char* name)
{
    const DWORD id = FindContactField(name)->property;
    for (const platform::PimProperty& property : properties) {
        if (property.id == id)
            return &property.text;
    }
    return nullptr;
}

std::optional<uint64_t> ParseDate(std::string_view text)
{
    SYSTEMTIME time{};
    int year = 0;
    int month = 0;
    int day = 0;
    char extra = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &extra) != 3 || copy.size() != 10)
        return std::nullopt;
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(day);
    FILETIME file{};
    if (!SystemTimeToFileTime(&time, &file))
        return std::nullopt;
    return FileTimeToU64(file);
}

} // namespace

std::span<const ContactField> ContactFields()
{
    return kFields;
}

const ContactField* FindContactField(std::string_view name)
{
    for (const ContactField& field : kFields) {
        if (name == field.name)
            return &field;
    }
    return nullptr;
}

void AddFileAs(platform::PimProperties& properties)
{
    if (TextOf(properties, "fileas"))
        return;
    const auto text = [&properties](const char* name) {
        const std::u16string* value = TextOf(properties, name);
        return value ? *value : std::u16string();
    };
    std::u16string given = text("first");
    if (const std::u16string middle = text("middle"); !middle.empty())
        given += (given.empty() ? u"" : u" ") + middle;
    std::u16string fileAs = text("last");
    if (!given.empty())
        fileAs += (fileAs.empty() ? u"" : u", ") + given;
    if (fileAs.empty())
        fileAs = text("company");
    if (!fileAs.empty())
        properties.push_back({.id = kFileAsProperty, .text = std::move(fileAs)});
}

std::optional<platform::PimProperty> ContactFieldArgument(std::string_view argument)
{
    const size_t equals = argument.find('=');
    const ContactField* field =
        equals == std::string_view::npos ? nullptr : FindContactField(argument.substr(0, equals));
    if (!field) {
        std::fprintf(stderr, "devicectl: \"%.*s\" is no FIELD=VALUE of a contact\n", int(argument.size()),
                     argument.data());
        return std::nullopt;
    }
    const std::string_view value = argument.substr(equals + 1);
    platform::PimProperty property{.id = field->property};
    if (field->property == platform::kPictureProperty) {
        std::ifstream in{std::string(value), std::ios::binary};
        if (!in) {
            std::fprintf(stderr, "devicectl: cannot read the picture %.*s\n", int(value.size()),
                         value.data());
            return std::nullopt;
        }
        property.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (platform::PropertyType(field->property) == CEVT_FILETIME) {
        const auto date = ParseDate(value);
        if (!date) {
            std::fprintf(stderr, "devicectl: \"%.*s\" is no date YYYY-MM-DD\n", int(value.size()),
                         value.data());
            return std::nullopt;
        }
        property.number = *date;
    } else {
        property.text = platform::ToUtf16(value);
    }
    return property;
}

std::string DescribeFileTime(uint64_t fileTime)
{
    const FILETIME file{DWORD(fileTime), DWORD(fileTime >> 32)};
    SYSTEMTIME time{};
    char text[64];
    if (!FileTimeToSystemTime(&file, &time)) {
        std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(fileTime));
        return text;
    }
    if (time.wHour || time.wMinute || time.wSecond)
        std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
                      time.wHour, time.wMinute, time.wSecond);
    else
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", time.wYear, time.wMonth, time.wDay);
    return text;
}

std::string DescribeContactField(const ContactField& field, const platform::PimProperty& property)
{
    std::string text = std::string(field.name) + "=";
    if (field.property == platform::kPictureProperty)
        return text + std::to_string(property.bytes.size()) + " bytes";
    if (platform::PropertyType(field.property) == CEVT_FILETIME)
        return text + DescribeFileTime(property.number);
    return text + platform::ToUtf8(property.text);
}
