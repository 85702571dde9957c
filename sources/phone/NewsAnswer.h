// The news server's answer as it is read: UTF-8 bytes in blocks, turned into
// text and then into items. A character that a block boundary cuts is kept
// back until the next block completes it. The text is capped just above 4096
// characters, so that a large or endless answer cannot grow memory without
// bound; an answer cut by the cap gives up its last item, which may be cut.
#pragma once

#include "phone/NewsFeed.h"

#include <string>
#include <string_view>
#include <vector>

class NewsAnswer {
public:
    static constexpr size_t kMostCharacters = 4096;

    // False once the text has passed the cap: read no more.
    bool Append(std::string_view block);
    // The end of the answer: a character still incomplete is taken as it is.
    void Finish();

    const std::u16string& text() const { return text_; }
    bool capped() const { return capped_; }

    // The answer's fields separated by "|", three per item (title, text,
    // link; a link "link" stands for none), in the answer's order. None when
    // the number of fields is not a multiple of three.
    std::vector<NewsItem> Items() const;

private:
    std::u16string text_;
    std::string pending_;
    bool capped_ = false;
};
