/*
 * Maps the text once into a fixed buffer, and again into a measured one when the key does not fit.
 */
#include "screens/contacts/CollationKey.h"

#include "platform/locale/locale.h"

std::string CollationKeyOf(std::u16string_view text)
{
    std::string key(256, '\0');
    const auto map = [&] {
        return text.empty()
                   ? 0
                   : LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(),
                                  int(text.size()), reinterpret_cast<LPWSTR>(key.data()), int(key.size()));
    };
    int length = map();
    // Zero for a non-empty text can mean that 256 bytes were too few; a second failure leaves the
    // key empty.
    if (length == 0 && !text.empty()) {
        key.resize(size_t(LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(),
                                       int(text.size()), nullptr, 0)));
        length = key.empty() ? 0 : map();
    }
    key.resize(size_t(length));
    return key;
}
