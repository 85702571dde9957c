// A format picture split into fields (a run of one picture letter) and the
// literal text between them, the quoting resolved: 'text' is literal and '' is
// a quote, inside quotes or out. The platform's pictures and ICU's patterns
// quote alike, so both are read with it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PictureToken {
    // 0 for literal text.
    char16_t letter = 0;
    int count = 0;
    std::u16string text;

    bool isField() const { return letter != 0; }
};

class FormatPicture {
public:
    FormatPicture() = default;
    // letters are the field letters; every other character is literal.
    FormatPicture(std::u16string_view text, std::u16string_view letters);

    const std::vector<PictureToken>& tokens() const { return tokens_; }
    bool Has(char16_t letter) const;

    // Literal text joins the literal text before it.
    void Append(PictureToken token);
    // Removes the fields drop selects, each with the literal text that
    // separates it from the field before it, or from the one after it when no
    // field comes before.
    void Drop(const std::function<bool(const PictureToken&)>& drop);

    // The picture written back, literal text that holds letters quoted.
    std::u16string ToString() const;

private:
    std::vector<PictureToken> tokens_;
};

} // namespace platform
