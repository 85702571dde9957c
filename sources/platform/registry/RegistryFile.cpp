#include "platform/registry/RegistryFile.h"

#include "platform/base/DamagedCopies.h"
#include "platform/base/wstring.h"
#include "platform/registry/KeyPath.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <ranges>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr std::array<BYTE, 8> kMagic = {'T', 'o', 'l', 'v', 'R', 'e', 'g', '1'};
// How many times the file's size, and how many bytes more, a search for a
// place to go on from past damage may read.
constexpr size_t kResyncWork = 64;
constexpr size_t kResyncWorkFloor = 64 * 1024;
constexpr size_t kOpenKeyWork = 16;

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

using NameSet = std::set<std::u16string, NoCaseLess>;

// Where a walk stands in a key it has open: what is left of the key to read.
struct KeyState {
    // nullptr while a walk only checks.
    RegistryNode* node = nullptr;
    // How many names its path has: 0 for the nameless top.
    size_t depth = 0;
    uint32_t valuesLeft = 0;
    // Not read yet while its values are.
    std::optional<uint32_t> subKeysLeft;
};

// A key a walk has open. Names read into it are kept to refuse a repeat;
// names it held before the walk began are in the sets the pointers lead to.
struct OpenKey {
    KeyState state;
    NameSet values;
    NameSet subKeys;
    const NameSet* valuesBefore = nullptr;
    const NameSet* subKeysBefore = nullptr;

    bool HasValue(const std::u16string& name) const
    {
        return values.contains(name) || (valuesBefore && valuesBefore->contains(name));
    }
    bool HasSubKey(const std::u16string& name) const
    {
        return subKeys.contains(name) || (subKeysBefore && subKeysBefore->contains(name));
    }
};

// What a walk reads at a place: a value, a key's subkey count, or a subkey's
// name and value count.
enum class Record { Value, SubKeyCount, SubKey };

// A value a walk began to read: where, and the keys it had open with the
// value already counted off its key.
struct Mark {
    size_t at = 0;
    std::vector<KeyState> open;
    // How much the walk had added before the record.
    size_t added = 0;
    // Where the record ended when it was read whole.
    std::optional<size_t> end;
};

// One value or subkey a walk added, so that it can be taken back.
struct Added {
    RegistryNode* key = nullptr;
    std::u16string value;
    const RegistryNode* subKey = nullptr;
};

// What a walk that adds keeps of what it did: every addition, every value it
// began to read, and the record it stopped on.
struct WalkLog {
    std::vector<Added> added;
    std::vector<Mark> marks;

    // Where the record the walk stopped on began, and what it was.
    size_t stoppedAt = 0;
    Record stopped = Record::Value;

    void Begin(size_t at, Record record, const std::vector<OpenKey>& open)
    {
        stoppedAt = at;
        stopped = record;
        if (record != Record::Value)
            return;
        Mark mark{.at = at, .added = added.size()};
        for (const OpenKey& key : open)
            mark.open.push_back(key.state);
        marks.push_back(std::move(mark));
    }
};

class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes), size_(bytes.size()) {}

    size_t remaining() const { return bytes_.size(); }
    size_t position() const { return size_ - bytes_.size(); }
    // How many values and subkeys walks have read whole.
    size_t named() const { return named_; }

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

    // Reads records into the open keys until every one is closed; false at
    // the first record that breaks the rules, with everything read before it
    // already in the keys. Adds to the nodes only with a log, which then
    // holds what was added and where the last records began.
    // Outer gives the key that encloses the outermost open one, while there
    // is one: a walk opens the keys it goes back into only as it gets there.
    bool Walk(std::vector<OpenKey>& open, WalkLog* log,
              const std::function<std::optional<OpenKey>()>& outer = nullptr)
    {
        while (!open.empty() || (outer && PushOuter(open, outer))) {
            OpenKey& key = open.back();
            KeyState& state = key.state;
            const size_t at = position();
            if (state.valuesLeft > 0) {
                --state.valuesLeft;
                if (log)
                    log->Begin(at, Record::Value, open);
                std::u16string name;
                RegistryValue value;
                if (!Text(name) || !U32(value.type) || !Data(value.data) || key.HasValue(name))
                    return false;
                key.values.insert(name);
                ++named_;
                if (log) {
                    log->marks.back().end = position();
                    log->added.push_back({.key = state.node, .value = name});
                    state.node->AddValue(std::move(name), std::move(value));
                }
            } else if (!state.subKeysLeft) {
                if (log)
                    log->Begin(at, Record::SubKeyCount, open);
                uint32_t count = 0;
                if (!U32(count))
                    return false;
                state.subKeysLeft = count;
            } else if (*state.subKeysLeft == 0) {
                open.pop_back();
            } else {
                --*state.subKeysLeft;
                if (log)
                    log->Begin(at, Record::SubKey, open);
                std::u16string name;
                if (state.depth + 1 > kMaxKeyPathNames || !Text(name) || name.empty() ||
                    name.find(u'\\') != std::u16string::npos || key.HasSubKey(name))
                    return false;
                key.subKeys.insert(name);
                ++named_;
                OpenKey opened{.state = {.depth = state.depth + 1}};
                if (log) {
                    opened.state.node =
                        &state.node->AddChild(std::make_unique<RegistryNode>(std::move(name)));
                    log->added.push_back({.key = state.node, .subKey = opened.state.node});
                }
                if (!U32(opened.state.valuesLeft))
                    return false;
                open.push_back(std::move(opened));
            }
        }
        return true;
    }

private:
    static bool PushOuter(std::vector<OpenKey>& open, const std::function<std::optional<OpenKey>()>& outer)
    {
        auto key = outer();
        if (!key)
            return false;
        open.push_back(std::move(*key));
        return true;
    }

    std::span<const BYTE> bytes_;
    size_t size_;
    size_t named_ = 0;
};

// A way to go on past damage: the keys left open, as they stood after the
// additions before `added`, the names each held then, and the places to try.
struct GoingOn {
    std::vector<KeyState> open;
    std::vector<std::pair<const NameSet*, const NameSet*>> names;
    size_t added = 0;
    size_t from = 0;
    size_t to = SIZE_MAX;
};

// The names each of the keys held once what was added from `added` on is
// taken back, kept in `kept`.
std::vector<std::pair<const NameSet*, const NameSet*>> NamesBefore(const std::vector<KeyState>& open,
                                                                   const std::vector<Added>& added,
                                                                   size_t from, std::deque<NameSet>& kept)
{
    std::vector<std::pair<const NameSet*, const NameSet*>> names;
    for (const KeyState& state : open) {
        NameSet& values = kept.emplace_back();
        NameSet& subKeys = kept.emplace_back();
        for (const auto& value : state.node->values())
            values.insert(value.name);
        for (const auto& child : state.node->children())
            subKeys.insert(child->name());
        for (const Added& addition : added | std::views::drop(from)) {
            if (addition.key != state.node)
                continue;
            if (addition.subKey)
                subKeys.erase(addition.subKey->name());
            else
                values.erase(addition.value);
        }
        names.emplace_back(&values, &subKeys);
    }
    return names;
}

// The ways to go on: first each value read whole, the first first, taken for damaged when the walk goes on
// inside the bytes it was read from (a value whose size was damaged upwards swallows what followed it, and
// the walk then stops in what is left); then the record the walk stopped on, passed over within its key;
// then, from that record, the keys the walk was reading given up from the innermost out. A subkey count
// cannot be passed over, and a subkey read whole is not taken for damaged: passing over it could only place
// what it holds in the wrong key.
std::vector<GoingOn> WaysOn(const WalkLog& log, const std::vector<OpenKey>& open, std::deque<NameSet>& kept)
{
    std::vector<GoingOn> ways;
    for (const Mark& mark : log.marks) {
        if (mark.end)
            ways.push_back({.open = mark.open,
                            .names = NamesBefore(mark.open, log.added, mark.added, kept),
                            .added = mark.added,
                            .from = mark.at + 1,
                            .to = *mark.end - 1});
    }
    // Without anything taken back, the keys hold what the walk read into them.
    std::vector<KeyState> states;
    std::vector<std::pair<const NameSet*, const NameSet*>> names;
    for (const OpenKey& key : open) {
        states.push_back(key.state);
        names.emplace_back(&key.values, &key.subKeys);
    }
    if (log.stopped != Record::SubKeyCount)
        ways.push_back(
            {.open = states, .names = names, .added = log.added.size(), .from = log.stoppedAt + 1});
    for (size_t keys = states.size(); keys-- > 1;)
        ways.push_back({.open = {states.begin(), states.begin() + ptrdiff_t(keys)},
                        .names = {names.begin(), names.begin() + ptrdiff_t(keys)},
                        .added = log.added.size(),
                        .from = log.stoppedAt});
    return ways;
}

// Walks the rest of the bytes as the way's keys, the innermost first; only
// adds to them when apply; opened counts the keys it went back into.
bool WalkOn(Reader& reader, const GoingOn& way, bool apply, WalkLog* log, size_t& opened)
{
    size_t next = way.open.size();
    const auto outer = [&]() -> std::optional<OpenKey> {
        if (next == 0)
            return std::nullopt;
        --next;
        ++opened;
        OpenKey key{.state = way.open[next],
                    .valuesBefore = way.names[next].first,
                    .subKeysBefore = way.names[next].second};
        if (!apply)
            key.state.node = nullptr;
        return key;
    };
    std::vector<OpenKey> open;
    return reader.Walk(open, log, outer);
}

// Goes on past a damaged record: from the first place at which the rest of
// the file reads within the rules, as the rest of the keys left open,
// exactly to its last byte. Nothing in the format marks where a record
// begins, so only a place from which every following record reads whole and
// every count comes out right at the very end is taken: a false place would
// have to match every count and name rule to the last byte. A place from
// which only counts follow would recover nothing and is not taken, as a few
// bytes that read as counts are easily found. What was read from the damaged
// record on is taken back first. The search reads a bounded multiple of the
// file, so a store cut short, where no place can fit, costs little more than
// reading it. False when there is no place.
bool Resynchronise(std::span<const BYTE> bytes, WalkLog& log, const std::vector<OpenKey>& open)
{
    size_t budget = kResyncWork * bytes.size() + kResyncWorkFloor;
    std::deque<NameSet> kept;
    for (const GoingOn& way : WaysOn(log, open, kept)) {
        for (size_t at = way.from; at <= std::min(way.to, bytes.size()) && budget > 0; ++at) {
            Reader reader(bytes.subspan(at));
            size_t opened = 0;
            const bool read = WalkOn(reader, way, false, nullptr, opened);
            // Opening a key costs about as much as reading a record.
            budget -= std::min(budget, reader.position() + kOpenKeyWork * opened + 1);
            if (!read || reader.remaining() != 0 || reader.named() == 0)
                continue;
            for (size_t i = log.added.size(); i-- > way.added;) {
                const Added& addition = log.added[i];
                if (addition.subKey)
                    addition.key->RemoveChild(*addition.subKey);
                else
                    addition.key->RemoveValue(addition.value);
            }
            Reader applied(bytes.subspan(at));
            WalkLog ignored;
            WalkOn(applied, way, true, &ignored, opened);
            return true;
        }
    }
    return false;
}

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
    for (uint64_t number = NextDamagedCopyNumber(path_);; ++number) {
        const std::filesystem::path copy = DamagedCopyPath(path_, number);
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
    return DamagedCopies(path_);
}

std::vector<BYTE> RegistryFile::Encode(const RegistryNode& top)
{
    std::vector<BYTE> bytes(kMagic.begin(), kMagic.end());
    Writer(bytes).Key(top);
    return bytes;
}

RegistryFile::Contents RegistryFile::Decode(std::span<const BYTE> bytes)
{
    // The top's name is empty, and its length's damage is passed over: the
    // top's values and subkeys read as they stand. Another magic is another
    // format, which is not read.
    Reader in(bytes);
    auto top = std::make_unique<RegistryNode>(u"");
    if (!in.Skip(kMagic))
        return {.top = std::move(top), .whole = false};
    uint32_t topName = 0;
    OpenKey opened{.state = {.node = top.get()}};
    if (!in.U32(topName) || !in.U32(opened.state.valuesLeft))
        return {.top = std::move(top), .whole = false};
    std::vector<OpenKey> open;
    open.push_back(std::move(opened));
    WalkLog log;
    if (in.Walk(open, &log))
        return {.top = std::move(top), .whole = topName == 0 && in.remaining() == 0};
    Resynchronise(bytes, log, open);
    return {.top = std::move(top), .whole = false};
}

} // namespace platform
