// reg dump [ROOT\KEY] | reg set ROOT\KEY NAME sz|dword|binary VALUE (binary as hex digits)
// | reg del ROOT\KEY [NAME] (a value, or the key with everything below it)
// A dump names on its standard error every damaged store the device has kept
// aside, since the registry it shows may lack what only those copies hold.
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/device/remote/RemoteRegistry.h"
#include "platform/device/wire/RegistryWire.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstring>

namespace {

// Shows, sets and deletes entries of the device's registry through a RemoteRegistry on the tool's
// channel. RegistryCommand takes off the first word and hands the rest to the helper for it; a key
// named in full goes through SplitRootPath, which knows just the roots spelled here. Dump walks a
// key and what lies below it, with ValueText making each value printable. Wrong words return 2,
// and a refusal by the registry while setting or deleting returns 1.
constexpr const char* kRoots[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT"};

// Picks the form by type and size together: data whose size does not suit its type falls through
// to the hexadecimal form, so a malformed value is still shown. A REG_DWORD of three bytes comes
// out as "hex(4):" and six digits.
std::string ValueText(const platform::RegistryValue& value)
{
    const auto& data = value.data;
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && data.size() >= 2) {
        // Whole 16-bit units only: five bytes give two units and the odd byte is dropped.
        std::u16string text(data.size() / 2, u'\0');
        // Copied rather than cast, since the bytes need not be aligned for 16-bit units.
        std::memcpy(text.data(), data.data(), text.size() * 2);
        // The text ends at the first null; without one, find gives npos and substr keeps it all.
        return "sz:" + platform::ToUtf8(text.substr(0, text.find(u'\0')));
    }
    if (value.type == REG_DWORD && data.size() == 4) {
        DWORD number;
        std::memcpy(&number, data.data(), 4);
        return "dword:" + std::to_string(number);
    }
    std::string hex = "hex(" + std::to_string(value.type) + "):";
    char byte[4];
    for (BYTE b : data) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    return hex;
}

// Prints the key's values, then goes depth first into its subkeys. Each level has its own name and
// value, so the recursion does not disturb the caller's enumeration.
void Dump(platform::RegistryService& registry, const platform::RegistryKey& key)
{
    std::printf("[%s]\n", platform::ToUtf8(key.path).c_str());
    std::u16string name;
    platform::RegistryValue value;
    // Any status but success ends the enumeration, as the end of the list does.
    for (DWORD index = 0; registry.EnumValue(key, index, name, value) == ERROR_SUCCESS; ++index)
        std::printf("\"%s\"=%s\n", platform::ToUtf8(name).c_str(), ValueText(value).c_str());
    for (DWORD index = 0; registry.EnumKey(key, index, name) == ERROR_SUCCESS; ++index) {
        platform::RegistryKey subkey;
        // A subkey that cannot be opened is left out together with everything below it.
        if (registry.OpenKey(key, name, subkey) == ERROR_SUCCESS)
            Dump(registry, subkey);
    }
}

// Splits "ROOT\path" into the root's key and the path below it.
bool SplitRootPath(const std::string& text, platform::RegistryKey& root, std::u16string& below)
{
    // Only the first backslash splits: "HKEY_CURRENT_USER\A\B" gives the root and "A\B". Without a
    // backslash the whole text is taken as the root and the path below is empty.
    const size_t slash = text.find('\\');
    const std::string first = text.substr(0, slash);
    for (const char* candidate : kRoots) {
        // The match is exact, including case, and short forms of the roots are not known. On no
        // match root and below stay as they were.
        if (first == candidate) {
            root = {platform::ToUtf16(first), 0};
            below = slash == std::string::npos ? u"" : platform::ToUtf16(text.substr(slash + 1));
            return true;
        }
    }
    return false;
}

int DumpRegistry(platform::RegistryService& registry, const Arguments& arguments)
{
    if (arguments.empty()) {
        // Without a key named, the roots are dumped one after another in the order of kRoots.
        for (const char* root : kRoots)
            Dump(registry, {platform::ToUtf16(root), 0});
        return 0;
    }
    platform::RegistryKey root;
    std::u16string below;
    platform::RegistryKey key;
    if (!SplitRootPath(arguments[0], root, below) || registry.OpenKey(root, below, key) != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: no key %s\n", arguments[0].c_str());
        return 1;
    }
    Dump(registry, key);
    return 0;
}

int SetValue(platform::RegistryService& registry, const Arguments& arguments)
{
    platform::RegistryKey root;
    std::u16string below;
    // The four words are key, name, type and value.
    if (arguments.size() != 4 || !SplitRootPath(arguments[0], root, below))
        return 2;
    platform::RegistryValue value;
    if (arguments[2] == "sz") {
        // The terminating null is stored as part of the data: "ab" becomes three units, six bytes.
        const std::u16string text = platform::ToUtf16(arguments[3]) + u'\0';
        value.type = REG_SZ;
        value.data.resize(text.size() * 2);
        std::memcpy(value.data.data(), text.data(), value.data.size());
    } else if (arguments[2] == "dword") {
        const auto number = NumberArgument<DWORD>(arguments[3], NumberForm::Decimal);
        if (!number)
            return 2;
        value.type = REG_DWORD;
        value.data.resize(4);
        std::memcpy(value.data.data(), &*number, 4);
    } else if (arguments[2] == "binary") {
        const std::string& digits = arguments[3];
        // Checked before the conversion, because stoul throws on text without digits and would
        // stop quietly at a wrong second digit. "0aff" gives the bytes 0x0a and 0xff; an empty
        // text passes and gives a value without data.
        if (digits.size() % 2 != 0 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return 2;
        value.type = REG_BINARY;
        for (size_t i = 0; i < digits.size(); i += 2)
            value.data.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    } else {
        return 2;
    }
    platform::RegistryKey key;
    bool created = false;
    // CreateKey comes only after the value has been converted whole, so a mistyped one leaves no
    // new key behind.
    if (registry.CreateKey(root, below, key, created) != ERROR_SUCCESS ||
        registry.SetValue(key, platform::ToUtf16(arguments[1]), value) != ERROR_SUCCESS)
        return 1;
    return 0;
}

int DeleteEntry(platform::RegistryService& registry, const Arguments& arguments)
{
    platform::RegistryKey root;
    std::u16string below;
    // An empty path below the root is refused, which keeps "reg del" from being applied to a root
    // itself.
    if (arguments.empty() || arguments.size() > 2 || !SplitRootPath(arguments[0], root, below) ||
        below.empty())
        return 2;
    // The number of words decides what goes: one deletes the key, two delete only the named value.
    if (arguments.size() == 1)
        return registry.DeleteKey(root, below) == ERROR_SUCCESS ? 0 : 1;
    platform::RegistryKey key;
    if (registry.OpenKey(root, below, key) != ERROR_SUCCESS ||
        registry.DeleteValue(key, platform::ToUtf16(arguments[1])) != ERROR_SUCCESS)
        return 1;
    return 0;
}

void NoteDamagedStores(const std::filesystem::path& root)
{
    // Looks at the store's file under the tool's root directly, not through the device's channel.
    const platform::RegistryFile store(root / platform::Device::kStateFolderName /
                                       platform::LocalRegistry::kStoreFileName);
    for (const auto& copy : store.KeptCopies())
        std::fprintf(stderr, "devicectl: a damaged registry store was kept as %s\n", copy.c_str());
}

} // namespace

int RegistryCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemoteRegistry registry(tool.channel);
    // The min keeps the start at the end when there are no arguments; begin() + 1 would lie past
    // it.
    const Arguments rest(arguments.begin() + std::min<size_t>(arguments.size(), 1), arguments.end());
    if (!arguments.empty() && arguments[0] == "dump") {
        NoteDamagedStores(tool.root);
        return DumpRegistry(registry, rest);
    }
    if (!arguments.empty() && arguments[0] == "set")
        return SetValue(registry, rest);
    if (!arguments.empty() && arguments[0] == "del")
        return DeleteEntry(registry, rest);
    return 2;
}
