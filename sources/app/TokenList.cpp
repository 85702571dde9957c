/*
 * Cuts its own copy of the text in place: wcstok puts a null after each token, so "a;;b" split at
 * ";" gives starts 0 and 3.
 */
#include "app/TokenList.h"

#include "platform/base/wstring.h"

void TokenList::Split(std::u16string_view text, std::u16string_view delimiters)
{
    text_ = text;
    starts_.clear();
    const std::u16string stops(delimiters);
    WCHAR* context = nullptr;
    for (WCHAR* token = wcstok(text_.data(), stops.c_str(), &context); token;
         token = wcstok(nullptr, stops.c_str(), &context))
        starts_.push_back(size_t(token - text_.data()));
}
