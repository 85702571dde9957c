#include "phone/NewsAnswer.h"

#include "app/TokenList.h"
#include "platform/base/wstring.h"

namespace {

// How many bytes the UTF-8 sequence a lead byte starts has; 1 for a byte
// that starts none.
size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// Where the last sequence of bytes starts when it is cut short; the size of
// bytes when it is whole.
size_t CompleteLength(std::string_view bytes)
{
    const size_t lookBack = std::min<size_t>(bytes.size(), 3);
    for (size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        return SequenceLength(byte) > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

} // namespace

bool NewsAnswer::Append(std::string_view block)
{
    if (capped_)
        return false;
    pending_.append(block);
    const size_t complete = CompleteLength(pending_);
    text_ += platform::ToUtf16(std::string_view(pending_).substr(0, complete));
    pending_.erase(0, complete);
    capped_ = text_.size() > kMostCharacters;
    return !capped_;
}

void NewsAnswer::Finish()
{
    if (!capped_ && !pending_.empty())
        text_ += platform::ToUtf16(pending_);
    pending_.clear();
}

std::vector<NewsItem> NewsAnswer::Items() const
{
    std::vector<NewsItem> items;
    if (text_.empty())
        return items;
    TokenList tokens;
    tokens.Split(text_, u"|");
    if (tokens.size() % 3 != 0)
        return items;
    size_t groups = tokens.size() / 3;
    if (capped_ && groups > 0)
        --groups;
    for (size_t group = 0; group < groups; ++group) {
        NewsItem item{
            .title = tokens[group * 3], .text = tokens[group * 3 + 1], .link = tokens[group * 3 + 2]};
        if (item.link == u"link")
            item.link.clear();
        items.push_back(std::move(item));
    }
    return items;
}
