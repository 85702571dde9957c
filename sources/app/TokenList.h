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

    size_t size() const { return tokens_.size(); }
    bool empty() const { return tokens_.empty(); }
    const char16_t* operator[](size_t index) const { return tokens_[index]; }

private:
    std::u16string text_;
    std::vector<const char16_t*> tokens_;
};
