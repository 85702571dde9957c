// A contact's search keys: the texts the dial pad and the contacts page
// search, prepared once per contact so that a search neither formats nor
// lower-cases. The seven keys share one block, so that a search over every
// contact finds a contact's keys next to each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

inline constexpr size_t kSearchKeyCount = 7;

// The keys, by the search field each stands for. The settings' search field
// lists name the fields by the ids 1, 2, 4, ... 64, one bit per key.
enum SearchKeyIndex : size_t {
    // The display name, lower-cased.
    kNameKey = 0,
    // Each phone laid out for display and followed by a tab.
    kPhonesKey = 1,
    // The company line, lower-cased.
    kCompanyKey = 2,
    // The e-mail addresses, the web page and the secondary texts, each
    // followed by a blank, lower-cased.
    kInternetKey = 3,
    // The work, home and postal addresses, lower-cased.
    kAddressKey = 4,
    // The notes, lower-cased.
    kNotesKey = 5,
    // Nothing fills it, so a search on it never finds anything.
    kSpareKey = 6,
};

class SearchKeys {
public:
    using Texts = std::array<std::u16string, kSearchKeyCount>;

    SearchKeys() = default;
    SearchKeys(const SearchKeys& other);
    SearchKeys(SearchKeys&&) noexcept = default;
    SearchKeys& operator=(const SearchKeys& other);
    SearchKeys& operator=(SearchKeys&&) noexcept = default;

    // Empty for an absent key.
    std::u16string_view operator[](size_t key) const
    {
        if (!block_ || key >= kSearchKeyCount)
            return {};
        const uint32_t start = Offset(key);
        return std::u16string_view(block_.get() + kHeaderUnits + start, Offset(key + 1) - start);
    }

    // An empty text leaves its key absent.
    void Assign(const Texts& texts);
    void Clear() { block_.reset(); }

    friend bool operator==(const SearchKeys& a, const SearchKeys& b);

private:
    // The block starts with the offsets of the keys' texts and of their end,
    // counted in units after the offsets.
    static constexpr size_t kOffsetUnits = sizeof(uint32_t) / sizeof(char16_t);
    static constexpr size_t kHeaderUnits = (kSearchKeyCount + 1) * kOffsetUnits;

    uint32_t Offset(size_t key) const
    {
        uint32_t offset = 0;
        std::memcpy(&offset, block_.get() + key * kOffsetUnits, sizeof offset);
        return offset;
    }

    std::unique_ptr<char16_t[]> block_;
};
