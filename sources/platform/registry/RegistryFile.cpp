#include "platform/registry/RegistryFile.h"

#include "platform/base/wstring.h"
#include "platform/registry/KeyPath.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr std::array<BYTE, 8> kMagic = {'T', 'o', 'l', 'v', 'R', 'e', 'g', '1'};
constexpr const char* kCopyInfix = ".damaged-";

struct NoCaseLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const
    {
        return CompareNoCase(a, b) < 0;
    }
};

class Writer {
public:
    explicit Writer(std::vector<BYTE>& out) : out_(out) {}

    void U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out_.push_back(BYTE(value >> shift));
    }
    void Text(std::u16string_view text)
    {
        U32(uint32_t(text.size()));
        for (const char16_t unit : text) {
            out_.push_back(BYTE(unit));
            out_.push_back(BYTE(unit >> 8));
        }
    }
    void Key(const RegistryNode& key)
    {
        Text(key.name());
        U32(uint32_t(key.values().size()));
        for (const auto& [name, value] : key.values()) {
            Text(name);
            U32(value.type);
            U32(uint32_t(value.data.size()));
            out_.insert(out_.end(), value.data.begin(), value.data.end());
        }
        U32(uint32_t(key.children().size()));
        for (const auto& child : key.children())
            Key(*child);
    }

private:
    std::vector<BYTE>& out_;
};

class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes) {}

    size_t remaining() const { return bytes_.size(); }

    bool Skip(std::span<const BYTE> expected)
    {
        if (bytes_.size() < expected.size() || !std::ranges::equal(bytes_.first(expected.size()), expected))
            return false;
        bytes_ = bytes_.subspan(expected.size());
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (bytes_.size() < 4)
            return false;
        value = uint32_t(bytes_[0]) | uint32_t(bytes_[1]) << 8 | uint32_t(bytes_[2]) << 16 |
                uint32_t(bytes_[3]) << 24;
        bytes_ = bytes_.subspan(4);
        return true;
    }
    bool Text(std::u16string& text)
    {
        uint32_t length = 0;
        if (!U32(length) || length > bytes_.size() / 2)
            return false;
        text.resize(length);
        for (uint32_t i = 0; i < length; ++i)
            text[i] = char16_t(bytes_[2 * i] | bytes_[2 * i + 1] << 8);
        bytes_ = bytes_.subspan(2 * size_t(length));
        return true;
    }
    bool Data(std::vector<BYTE>& data)
    {
        uint32_t size = 0;
        if (!U32(size) || size > bytes_.size())
            return false;
        data.assign(bytes_.begin(), bytes_.begin() + size);
        bytes_ = bytes_.subspan(size);
        return true;
    }

    // The name of a key at depth, which counts the names of its path: 0 for
    // the nameless top. nullptr when the name breaks the rules.
    std::unique_ptr<RegistryNode> KeyName(size_t depth)
    {
        std::u16string name;
        if (depth > kMaxKeyPathNames || !Text(name))
            return nullptr;
        if (name.empty() != (depth == 0) || name.find(u'\\') != std::u16string::npos)
            return nullptr;
        return std::make_unique<RegistryNode>(std::move(name));
    }

    // The values and subkeys of key; false at the first damage, with
    // everything read before it already in key.
    bool KeyBody(RegistryNode& key, size_t depth)
    {
        uint32_t valueCount = 0;
        if (!U32(valueCount))
            return false;
        std::set<std::u16string, NoCaseLess> seen;
        for (uint32_t i = 0; i < valueCount; ++i) {
            std::u16string valueName;
            RegistryValue value;
            if (!Text(valueName) || !U32(value.type) || !Data(value.data) || !seen.insert(valueName).second)
                return false;
            key.AddValue(std::move(valueName), std::move(value));
        }

        uint32_t subKeyCount = 0;
        if (!U32(subKeyCount))
            return false;
        seen.clear();
        for (uint32_t i = 0; i < subKeyCount; ++i) {
            auto child = KeyName(depth + 1);
            if (!child || !seen.insert(child->name()).second)
                return false;
            RegistryNode& added = key.AddChild(std::move(child));
            if (!KeyBody(added, depth + 1))
                return false;
        }
        return true;
    }

private:
    std::span<const BYTE> bytes_;
};

std::filesystem::path Folder(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Nothing when the file cannot be read to its end: a read error must not pass
// for a store that ends early.
std::optional<std::vector<BYTE>> ReadWhole(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in)
        return std::nullopt;
    std::vector<BYTE> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    if (in.gcount() != std::streamsize(size))
        return std::nullopt;
    return bytes;
}

// The bytes are on the disk, not only in the host's cache, once it returns
// true: a rename that follows can never leave a file that is cut short.
bool WriteDurably(const std::filesystem::path& file, std::span<const BYTE> bytes)
{
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0)
            done += size_t(count);
        else
            written = count < 0 && errno == EINTR;
    }
    written = written && fsync(fd) == 0;
    return close(fd) == 0 && written;
}

void SyncFolder(const std::filesystem::path& folder)
{
    if (const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

enum class Placement { Placed, TargetTaken, Failed };

// Puts the bytes at target whole or not at all: written beside it, then
// renamed into place with renameat2's flags. The folder is not synced, which
// would nearly double the time every change of the registry takes: after a
// crash of the host the target may still be the file before, whole as well.
Placement Place(const std::filesystem::path& target, std::span<const BYTE> bytes, unsigned flags)
{
    std::filesystem::path temporary = target;
    temporary += ".new";
    if (!WriteDurably(temporary, bytes)) {
        unlink(temporary.c_str());
        return Placement::Failed;
    }
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), flags) != 0) {
        const bool taken = errno == EEXIST;
        unlink(temporary.c_str());
        return taken ? Placement::TargetTaken : Placement::Failed;
    }
    return Placement::Placed;
}

std::filesystem::path CopyPath(const std::filesystem::path& store, uint64_t number)
{
    std::filesystem::path copy = store;
    copy += kCopyInfix + std::to_string(number);
    return copy;
}

// The N of a copy of the store named "NAME.damaged-N"; 0 for any other file.
uint64_t CopyNumber(const std::filesystem::path& store, const std::filesystem::path& file)
{
    const std::string prefix = store.filename().string() + kCopyInfix;
    const std::string name = file.filename().string();
    if (!name.starts_with(prefix))
        return 0;
    const char* const end = name.data() + name.size();
    uint64_t number = 0;
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, number);
    return error == std::errc() && stop == end ? number : 0;
}

} // namespace

RegistryFile::RegistryFile(std::filesystem::path path) : path_(std::move(path)) {}

RegistryFile::Contents RegistryFile::Load() const
{
    std::error_code error;
    if (!std::filesystem::exists(path_, error) && !error)
        return {.top = std::make_unique<RegistryNode>(u"")};
    const auto bytes = ReadWhole(path_);
    if (!bytes)
        return {.top = std::make_unique<RegistryNode>(u""), .whole = false};
    return Decode(*bytes);
}

bool RegistryFile::Save(const RegistryNode& top) const
{
    return Place(path_, Encode(top), 0) == Placement::Placed;
}

std::filesystem::path RegistryFile::KeepCopy() const
{
    const auto bytes = ReadWhole(path_);
    if (!bytes)
        return {};
    const auto kept = KeptCopies();
    for (uint64_t number = kept.empty() ? 1 : CopyNumber(path_, kept.back()) + 1;; ++number) {
        const std::filesystem::path copy = CopyPath(path_, number);
        switch (Place(copy, *bytes, RENAME_NOREPLACE)) {
        case Placement::Placed:
            // The store is written over next; the copy must outlast a crash
            // that the new store outlasts.
            SyncFolder(Folder(path_));
            return copy;
        case Placement::TargetTaken:
            continue;
        case Placement::Failed:
            return {};
        }
    }
}

std::vector<std::filesystem::path> RegistryFile::KeptCopies() const
{
    std::vector<std::pair<uint64_t, std::filesystem::path>> numbered;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(Folder(path_), error), end; !error && entry != end;
         entry.increment(error)) {
        if (const uint64_t number = CopyNumber(path_, entry->path()))
            numbered.emplace_back(number, entry->path());
    }
    std::ranges::sort(numbered);
    std::vector<std::filesystem::path> copies;
    for (auto& [number, copy] : numbered)
        copies.push_back(std::move(copy));
    return copies;
}

std::vector<BYTE> RegistryFile::Encode(const RegistryNode& top)
{
    std::vector<BYTE> bytes(kMagic.begin(), kMagic.end());
    Writer(bytes).Key(top);
    return bytes;
}

RegistryFile::Contents RegistryFile::Decode(std::span<const BYTE> bytes)
{
    Reader in(bytes);
    auto top = in.Skip(kMagic) ? in.KeyName(0) : nullptr;
    if (!top)
        return {.top = std::make_unique<RegistryNode>(u""), .whole = false};
    const bool whole = in.KeyBody(*top, 0) && in.remaining() == 0;
    return {.top = std::move(top), .whole = whole};
}

} // namespace platform
