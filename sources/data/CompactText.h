// A text that costs one pointer while it is empty. A contact carries some
// sixty texts of which most are empty, and ten thousand contacts must stay
// small: a filled text is one allocation that holds its length and its units.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class CompactText {
public:
    CompactText() = default;
    CompactText(std::u16string_view text) { Assign(text); }
    CompactText(const char16_t* text) : CompactText(std::u16string_view(text)) {}
    CompactText(const std::u16string& text) : CompactText(std::u16string_view(text)) {}
    CompactText(const CompactText& other) : CompactText(other.view()) {}
    CompactText(CompactText&&) noexcept = default;
    CompactText& operator=(const CompactText& other)
    {
        Assign(other.view());
        return *this;
    }
    CompactText& operator=(CompactText&&) noexcept = default;

    std::u16string_view view() const
    {
        return units_ ? std::u16string_view(units_.get() + kHeaderUnits, size()) : std::u16string_view();
    }
    operator std::u16string_view() const { return view(); }
    std::u16string str() const { return std::u16string(view()); }
    bool empty() const { return !units_; }
    size_t size() const
    {
        if (!units_)
            return 0;
        uint32_t size = 0;
        std::memcpy(&size, units_.get(), sizeof size);
        return size;
    }
    void clear() { units_.reset(); }

    friend bool operator==(const CompactText& a, std::u16string_view b) { return a.view() == b; }

private:
    // The length sits in the first two units of the block, ahead of the text.
    static constexpr size_t kHeaderUnits = sizeof(uint32_t) / sizeof(char16_t);

    void Assign(std::u16string_view text);

    std::unique_ptr<char16_t[]> units_;
};
