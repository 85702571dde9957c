/*
 * Copies one text out of a TAPI structure after checking its bounds.
 */
#include "phone/TapiStructure.h"

namespace TapiStructure {

std::u16string TextAt(std::span<const BYTE> buffer, DWORD size, DWORD offset)
{
    // Offset is tested first, so the unsigned subtraction cannot wrap below zero.
    if (size < sizeof(char16_t) || offset > buffer.size() || size > buffer.size() - offset)
        return {};
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), buffer.data() + offset, text.size() * sizeof(char16_t));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

} // namespace TapiStructure
