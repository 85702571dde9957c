#include "platform/shell/ShellNotificationStore.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/RegistryService.h"
#include "platform/registry/registry.h"

#include <charconv>
#include <cstring>

namespace platform {

namespace {

const RegistryKey kMachine{u"HKEY_LOCAL_MACHINE", 0};

std::u16string ClassPath(std::u16string_view classId)
{
    return std::u16string(kShellNotificationsKey) + u"\\" + std::u16string(classId);
}

std::u16string Decimal(DWORD id)
{
    const std::string digits = std::to_string(id);
    return {digits.begin(), digits.end()};
}

bool IsClassId(std::u16string_view classId)
{
    CLSID clsid{};
    return classId.size() == 38 && SUCCEEDED(CLSIDFromString(std::u16string(classId).c_str(), &clsid));
}

RegistryValue Text(std::u16string_view text)
{
    RegistryValue value{.type = REG_SZ};
    value.data.resize((text.size() + 1) * sizeof(char16_t));
    std::memcpy(value.data.data(), text.data(), text.size() * sizeof(char16_t));
    return value;
}

std::u16string TextOf(const RegistryValue& value)
{
    std::u16string text(value.data.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(char16_t));
    return text.substr(0, text.find(u'\0'));
}

// The id a notice's key is named after; 0 for a key no notice has.
DWORD IdOf(std::u16string_view name)
{
    std::string digits;
    for (const char16_t unit : name) {
        if (unit < u'0' || unit > u'9')
            return 0;
        digits.push_back(char(unit));
    }
    DWORD id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return error == std::errc() && end == digits.data() + digits.size() ? id : 0;
}

} // namespace

LONG ShellNotificationStore::Add(const ShellNotice& notice)
{
    if (notice.id == 0 || !IsClassId(notice.classId))
        return ERROR_INVALID_PARAMETER;
    RegistryKey key;
    bool created = false;
    if (const LONG status = registry_.CreateKey(
            kMachine, ClassPath(notice.classId) + u"\\" + Decimal(notice.id), key, created);
        status != ERROR_SUCCESS)
        return status;
    RegistryValue time{.type = REG_BINARY};
    for (int shift = 0; shift < 64; shift += 8)
        time.data.push_back(BYTE(notice.time >> shift));
    return registry_.SetValues(
        key, {{u"Title", Text(notice.title)}, {u"Text", Text(notice.text)}, {u"Time", std::move(time)}});
}

LONG ShellNotificationStore::Remove(std::u16string_view classId, DWORD id)
{
    if (id == 0 || !IsClassId(classId))
        return ERROR_INVALID_PARAMETER;
    return registry_.DeleteKey(kMachine, ClassPath(classId) + u"\\" + Decimal(id));
}

LONG ShellNotificationStore::List(std::vector<ShellNotice>& notices)
{
    notices.clear();
    RegistryKey all;
    if (const LONG status = registry_.OpenKey(kMachine, kShellNotificationsKey, all); status != ERROR_SUCCESS)
        return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    std::u16string classId;
    for (DWORD classIndex = 0; registry_.EnumKey(all, classIndex, classId) == ERROR_SUCCESS; ++classIndex) {
        RegistryKey byClass;
        if (registry_.OpenKey(all, classId, byClass) != ERROR_SUCCESS)
            continue;
        std::u16string name;
        for (DWORD index = 0; registry_.EnumKey(byClass, index, name) == ERROR_SUCCESS; ++index) {
            RegistryKey entry;
            const DWORD id = IdOf(name);
            if (id == 0 || registry_.OpenKey(byClass, name, entry) != ERROR_SUCCESS)
                continue;
            ShellNotice notice{.classId = classId, .id = id};
            RegistryValue value;
            if (registry_.QueryValue(entry, u"Title", value) == ERROR_SUCCESS && value.type == REG_SZ)
                notice.title = TextOf(value);
            if (registry_.QueryValue(entry, u"Text", value) == ERROR_SUCCESS && value.type == REG_SZ)
                notice.text = TextOf(value);
            if (registry_.QueryValue(entry, u"Time", value) == ERROR_SUCCESS && value.data.size() == 8) {
                for (int byte = 7; byte >= 0; --byte)
                    notice.time = notice.time << 8 | value.data[size_t(byte)];
            }
            notices.push_back(std::move(notice));
        }
    }
    return ERROR_SUCCESS;
}

} // namespace platform
