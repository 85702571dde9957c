// A text split into its non-empty runs between delimiter characters. The list
// owns its copy of the text; each split keeps its own tokenizer state, so
// lists can be split on several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TokenList {
public:
    void Split(std::u16string_view text, std::u16string_view delimiters);

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    const char16_t* operator[](size_t index) const { return text_.c_str() + starts_[index]; }

private:
    std::u16string text_;
    // Offsets rather than pointers, so that a copied or moved list reads its
    // own text.
    std::vector<size_t> starts_;
};
