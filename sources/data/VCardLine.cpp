/*
 * Joins a tag and a value into one property line, escaping the value when it holds a line break.
 */
#include "data/VCardLine.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kQuotedPrintable = u";ENCODING=QUOTED-PRINTABLE";

std::u16string Encoded(std::u16string_view value)
{
    std::u16string encoded;
    encoded.reserve(value.size());
    for (const char16_t unit : value) {
        if (unit == u'\r')
            encoded += u"=0D";
        else if (unit == u'\n')
            encoded += u"=0A";
        else if (unit == u'=')
            encoded += u"=3D";
        else
            encoded += unit;
    }
    return encoded;
}

} // namespace

std::u16string VCardLine(std::u16string_view tag, std::u16string_view value)
{
    std::u16string line(tag);
    if (value.find_first_of(u"\r\n") == std::u16string_view::npos)
        return line.append(value);
    // Without a colon find gives npos, and min puts the parameter at the tag's end. "NOTE:" with
    // "a", LF, "b=c" gives "NOTE;ENCODING=QUOTED-PRINTABLE:a=0Ab=3Dc".
    line.insert(std::min(line.find(u':'), line.size()), kQuotedPrintable);
    return line.append(Encoded(value));
}
