#include "platform/registry/RegistryFile.h"

#include "platform/base/wstring.h"
#include "platform/registry/KeyPath.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>

namespace platform {

namespace {

constexpr std::array<BYTE, 8> kMagic = {'T', 'o', 'l', 'v', 'R', 'e', 'g', '1'};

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

    // depth counts the names of the key's path: 0 for the nameless top.
    std::unique_ptr<RegistryNode> Key(size_t depth)
    {
        std::u16string name;
        if (depth > kMaxKeyPathNames || !Text(name))
            return nullptr;
        if (name.empty() != (depth == 0) || name.find(u'\\') != std::u16string::npos)
            return nullptr;
        auto key = std::make_unique<RegistryNode>(std::move(name));

        uint32_t valueCount = 0;
        if (!U32(valueCount))
            return nullptr;
        std::set<std::u16string, NoCaseLess> seen;
        for (uint32_t i = 0; i < valueCount; ++i) {
            std::u16string valueName;
            RegistryValue value;
            if (!Text(valueName) || !U32(value.type) || !Data(value.data) || !seen.insert(valueName).second)
                return nullptr;
            key->AddValue(std::move(valueName), std::move(value));
        }

        uint32_t subKeyCount = 0;
        if (!U32(subKeyCount))
            return nullptr;
        seen.clear();
        for (uint32_t i = 0; i < subKeyCount; ++i) {
            auto child = Key(depth + 1);
            if (!child || !seen.insert(child->name()).second)
                return nullptr;
            key->AddChild(std::move(child));
        }
        return key;
    }

private:
    std::span<const BYTE> bytes_;
};

} // namespace

RegistryFile::RegistryFile(std::filesystem::path path) : path_(std::move(path)) {}

std::unique_ptr<RegistryNode> RegistryFile::Load() const
{
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return nullptr;
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return nullptr;
    return Decode(bytes);
}

bool RegistryFile::Save(const RegistryNode& top) const
{
    const std::vector<BYTE> bytes = Encode(top);
    std::filesystem::path temporary = path_;
    temporary += ".new";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path_, error);
    return !error;
}

std::vector<BYTE> RegistryFile::Encode(const RegistryNode& top)
{
    std::vector<BYTE> bytes(kMagic.begin(), kMagic.end());
    Writer(bytes).Key(top);
    return bytes;
}

std::unique_ptr<RegistryNode> RegistryFile::Decode(std::span<const BYTE> bytes)
{
    Reader in(bytes);
    if (!in.Skip(kMagic))
        return nullptr;
    auto top = in.Key(0);
    return top && in.remaining() == 0 ? std::move(top) : nullptr;
}

} // namespace platform
