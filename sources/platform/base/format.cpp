/*
 * Expands a printf-style UTF-16 format against a list of typed arguments and returns a new string.
 * One left-to-right pass copies plain text and parses each directive into a Spec, which then goes
 * to the conversion for its letter and ends up in the shared output. The read position and the
 * argument index only move forward, so a directive's stars take their arguments before its value
 * does. Numbers from snprintf arrive already padded; the other converted fields get their padding
 * in one common step. The argument accessors and the bounded buffer copy behind the header's
 * wrappers complete it.
 */
#include "platform/base/format.h"

#include "platform/base/wstring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace platform {

namespace {

// No real format asks for more; the caps keep a corrupt format from asking for
// gigabytes of padding or digits.
constexpr int kMaxWidth = 1 << 16;
constexpr int kMaxPrecision = 512;

// Long stays apart from Default although both mean 32 bits for integers, because it also selects
// wide text for %s and %c.
enum class Length { Default, Char, Short, Long, LongLong };

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: %.0d prints nothing for zero, while
    // %d prints 0.
    int precision = -1;
    Length length = Length::Default;
    char16_t conversion = 0;
};

bool IsInteger(const FormatArg& arg)
{
    return arg.kind() == FormatArg::Kind::Signed || arg.kind() == FormatArg::Kind::Unsigned;
}

bool IsPointer(const FormatArg& arg)
{
    return arg.kind() == FormatArg::Kind::Pointer;
}

int IntegerBits(Length length)
{
    switch (length) {
    case Length::Char:
        return 8;
    case Length::Short:
        return 16;
    case Length::LongLong:
        return 64;
    case Length::Default:
    case Length::Long:
        break;
    }
    return 32;
}

// Whether a %s or %c conversion takes narrow text: h forces narrow and l or w
// wide; without either the upper-case conversion is the narrow one.
bool IsNarrowText(const Spec& spec)
{
    if (spec.length == Length::Short || spec.length == Length::Char)
        return true;
    if (spec.length == Length::Long)
        return false;
    return spec.conversion == u'S' || spec.conversion == u'C';
}

// Converts without the undefined behaviour of an out-of-range cast: NaN becomes 0 and anything
// beyond the type's range becomes its nearest limit, so 1e30 gives the maximum.
template <typename Integer> Integer SaturatingCast(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<Integer>::min()))
        return std::numeric_limits<Integer>::min();
    // The 64-bit maximum is not representable as a double and rounds up to the next power of two.
    // The comparison must therefore include equality, or that power itself would reach the cast
    // and overflow.
    if (value >= double(std::numeric_limits<Integer>::max()))
        return std::numeric_limits<Integer>::max();
    return Integer(value);
}

class Formatter {
public:
    Formatter(std::u16string_view format, std::span<const FormatArg> args) : format_(format), args_(args) {}

    std::u16string Run()
    {
        out_.reserve(format_.size());
        while (pos_ < format_.size()) {
            const char16_t c = format_[pos_++];
            if (c == u'%')
                Directive();
            else
                out_ += c;
        }
        // The result is moved out and pos_ stays at the end, so a Formatter serves for one run.
        return std::move(out_);
    }

private:
    bool AtEnd() const { return pos_ >= format_.size(); }
    // Reads as 0 at the end of the format, which matches no flag, digit, star or dot, so the
    // parsing steps need no end checks of their own.
    char16_t Peek() const { return AtEnd() ? 0 : format_[pos_]; }

    const FormatArg* NextArg() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

    // A * takes the device's int from the next argument; anything else there
    // leaves the width or precision unset.
    std::optional<int> StarValue()
    {
        const FormatArg* arg = NextArg();
        if (!arg || !IsInteger(*arg))
            return std::nullopt;
        // Keeps the low 32 bits and reads them as signed, so an unsigned 0xFFFFFFFB counts as -5.
        return int(int32_t(uint32_t(arg->AsUnsigned())));
    }

    // Consumes all the digits even once the value has reached cap, so none leak into the output.
    // With the width cap, 99999 becomes 65536. No digits give 0, and the 64-bit product cannot
    // overflow before it is clamped.
    int Number(int cap)
    {
        int value = 0;
        while (Peek() >= u'0' && Peek() <= u'9')
            value = int(std::min(int64_t(value) * 10 + (format_[pos_++] - u'0'), int64_t(cap)));
        return value;
    }

    // Parses in the fixed order flags, width, precision, length, conversion, starting just past
    // the percent sign.
    void Directive()
    {
        Spec spec;
        // Flags may come in any order and repeat. Leading zeros are taken here as the 0 flag, so
        // in %08d the width parser sees only the 8.
        for (;; ++pos_) {
            const char16_t c = Peek();
            if (c == u'-')
                spec.left = true;
            else if (c == u'+')
                spec.plus = true;
            else if (c == u' ')
                spec.space = true;
            else if (c == u'#')
                spec.alternate = true;
            else if (c == u'0')
                spec.zero = true;
            else
                break;
        }
        if (Peek() == u'*') {
            ++pos_;
            const int width = StarValue().value_or(0);
            spec.left = spec.left || width < 0;
            // A negative star width means left alignment: -5 becomes 5 with left set. Negating in
            // 64 bits keeps the smallest int from overflowing.
            spec.width = int(std::min(width < 0 ? -int64_t(width) : int64_t(width), int64_t(kMaxWidth)));
        } else {
            spec.width = Number(kMaxWidth);
        }
        if (Peek() == u'.') {
            ++pos_;
            if (Peek() == u'*') {
                ++pos_;
                // Any negative star value, like a missing or unsuitable argument, counts as no
                // precision.
                spec.precision = std::max(StarValue().value_or(-1), -1);
            } else {
                // A dot without digits means precision 0. The cap is only int's range because a
                // string precision merely truncates; the numeric conversions apply kMaxPrecision
                // themselves.
                spec.precision = Number(std::numeric_limits<int>::max());
            }
        }
        spec.length = ParseLength();
        // A format that ends inside a directive prints nothing for it.
        if (AtEnd())
            return;
        spec.conversion = format_[pos_++];
        Convert(spec);
    }

    Length ParseLength()
    {
        // The first match wins, so a longer prefix must come before any shorter one it starts
        // with. With h ahead of hh, %hhd would take the second h as its conversion letter.
        static constexpr std::pair<std::u16string_view, Length> kLengths[] = {
            {u"hh", Length::Char},     {u"h", Length::Short},   {u"ll", Length::LongLong},
            {u"l", Length::Long},      {u"w", Length::Long},    {u"I64", Length::LongLong},
            {u"I32", Length::Default}, {u"I", Length::Default}, {u"j", Length::LongLong},
            {u"z", Length::Default},   {u"t", Length::Default}, {u"L", Length::Default},
        };
        for (const auto& [prefix, length] : kLengths) {
            if (format_.substr(pos_).starts_with(prefix)) {
                pos_ += prefix.size();
                return length;
            }
        }
        return Length::Default;
    }

    // Conversions that take a value consume an argument even if its kind does not fit, so one
    // mismatch leaves the later directives aligned. The percent sign and unknown letters consume
    // none.
    void Convert(Spec spec)
    {
        switch (spec.conversion) {
        case u'%':
            out_ += u'%';
            return;
        case u'n':
            // Nothing is written through the argument, but it must be skipped to keep the
            // following ones in step.
            NextArg();
            return;
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            // A pointer prints its address, as it does on the device.
            if (const FormatArg* arg = NextArg(); arg && (IsInteger(*arg) || IsPointer(*arg)))
                return Integer(spec, arg->AsUnsigned());
            return EmptyField(spec);
        case u'p':
            if (const FormatArg* arg = NextArg(); arg && (IsInteger(*arg) || IsPointer(*arg))) {
                // The device prints its 32-bit pointers as eight upper-case
                // digits; host addresses that need more get sixteen.
                const unsigned long long value = arg->AsUnsigned();
                spec.conversion = u'X';
                // Without the 64-bit length, Integer would mask the address to its low 32 bits.
                // The precision then supplies the leading zeros: 0x1234 prints as 00001234.
                spec.length = Length::LongLong;
                spec.precision = value > 0xFFFFFFFFu ? 16 : 8;
                return Integer(spec, value);
            }
            return EmptyField(spec);
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            if (const FormatArg* arg = NextArg(); arg && arg->kind() == FormatArg::Kind::Float)
                return Float(spec, arg->AsFloat());
            return EmptyField(spec);
        case u'c':
        case u'C':
            if (const FormatArg* arg = NextArg(); arg && IsInteger(*arg))
                return Character(spec, arg->AsUnsigned());
            return EmptyField(spec);
        case u's':
        case u'S':
            return String(spec, NextArg());
        default:
            // The device runtime drops the directive and keeps the character.
            out_ += spec.conversion;
            return;
        }
    }

    // Cuts the value to the width its length modifier asks for, splits it into sign and magnitude,
    // then builds the digits and prefix separately for Field. For example, 0xFFFF prints as -1
    // with %hd and as 65535 with %hu.
    void Integer(Spec spec, unsigned long long bits)
    {
        const int width = IntegerBits(spec.length);
        // The guard matters because shifting a 64-bit value by 64 is undefined.
        if (width < 64)
            bits &= (1ull << width) - 1;
        const bool isSigned = spec.conversion == u'd' || spec.conversion == u'i';
        bool negative = false;
        // Copies the sign bit of a narrower value into the upper bits, so that the test of bit 63
        // below works for each width.
        if (isSigned && width < 64 && (bits >> (width - 1)) & 1)
            bits |= ~((1ull << width) - 1);
        if (isSigned && (bits >> 63)) {
            negative = true;
            // Negating in unsigned arithmetic also works for the most negative value, whose
            // magnitude does not fit a signed 64-bit integer.
            bits = ~bits + 1;
        }

        const int base =
            spec.conversion == u'o' ? 8 : (spec.conversion == u'x' || spec.conversion == u'X' ? 16 : 10);
        // The longest case, 64 bits in octal, takes 22 digits, so to_chars cannot run out of room.
        char digits[64];
        const char* end = std::to_chars(digits, digits + sizeof(digits), bits, base).ptr;
        std::u16string body;
        // For integers the precision is a minimum digit count and overrides the 0 flag: 42 with
        // %08.5d gives three blanks and 00042.
        if (spec.precision >= 0) {
            spec.zero = false;
            const size_t precision = size_t(std::min(spec.precision, kMaxPrecision));
            if (precision > size_t(end - digits))
                body.append(precision - size_t(end - digits), u'0');
            if (precision == 0 && bits == 0)
                end = digits;
        }
        for (const char* d = digits; d != end; ++d)
            body += spec.conversion == u'X' && *d >= 'a' ? char16_t(*d - 'a' + u'A') : char16_t(*d);
        // Octal's alternate form needs one leading zero, and it is added only when the digits lack
        // it: 8 prints as 010, and zero with %#.0o still prints 0.
        if (spec.alternate && base == 8 && (body.empty() || body[0] != u'0'))
            body.insert(body.begin(), u'0');

        // Kept apart from the digits so that zero padding can go between them: 42 with %+05d gives
        // +0042.
        std::u16string_view prefix;
        if (negative)
            prefix = u"-";
        else if (isSigned && spec.plus)
            prefix = u"+";
        else if (isSigned && spec.space)
            prefix = u" ";
        else if (spec.alternate && base == 16 && bits != 0)
            prefix = spec.conversion == u'X' ? u"0X" : u"0x";
        Field(prefix, body, spec);
    }

    // Rebuilds the directive as a narrow format and leaves rounding, sign and padding to snprintf.
    // The text comes back at full width, so it is appended directly; going through Field would pad
    // it again.
    void Float(const Spec& spec, double value)
    {
        std::string format = "%";
        if (spec.left)
            format += '-';
        if (spec.plus)
            format += '+';
        if (spec.space)
            format += ' ';
        if (spec.alternate)
            format += '#';
        if (spec.zero)
            format += '0';
        format += "*.*";
        format += char(spec.conversion);
        // The minimum leaves -1 alone, and snprintf treats a negative star precision as omitted,
        // giving its default.
        const int precision = std::min(spec.precision, kMaxPrecision);
        // The first call only measures. The second needs room for the terminator, which is dropped
        // again before the text is appended.
        const int size = std::snprintf(nullptr, 0, format.c_str(), spec.width, precision, value);
        if (size <= 0)
            return EmptyField(spec);
        std::string text(size_t(size) + 1, '\0');
        std::snprintf(text.data(), text.size(), format.c_str(), spec.width, precision, value);
        text.pop_back();
        out_.append(text.begin(), text.end());
    }

    void Character(const Spec& spec, unsigned long long value)
    {
        if (IsNarrowText(spec)) {
            const char byte = char(value & 0xFF);
            return Field({}, ToUtf16(std::string_view(&byte, 1)), spec);
        }
        // A wide character keeps only the low 16 bits of the argument. Neither form applies a
        // precision.
        const char16_t unit = char16_t(value);
        Field({}, std::u16string_view(&unit, 1), spec);
    }

    void String(const Spec& spec, const FormatArg* arg)
    {
        const FormatArg::Kind wanted = IsNarrowText(spec) ? FormatArg::Kind::Narrow : FormatArg::Kind::Wide;
        if (!arg || arg->kind() != wanted)
            return EmptyField(spec);
        // Declared outside the branch because view points into it until Field has copied the text.
        std::u16string converted;
        std::u16string_view view = arg->wide();
        if (wanted == FormatArg::Kind::Narrow) {
            converted = ToUtf16(arg->narrow());
            view = converted;
        }
        // Cuts after conversion, so the limit counts output units and not UTF-8 bytes. A precision
        // beyond the end leaves the text whole.
        if (spec.precision >= 0)
            view = view.substr(0, size_t(spec.precision));
        Field({}, view, spec);
    }

    // Drops the 0 flag so that a missing value shows as blanks, not as zeros that look like a
    // number: %05d without an argument gives five spaces.
    void EmptyField(Spec spec)
    {
        spec.zero = false;
        Field({}, {}, spec);
    }

    // Like the device runtime, the 0 flag pads every conversion with zeros
    // (after any sign or radix prefix), not only numbers.
    void Field(std::u16string_view prefix, std::u16string_view body, const Spec& spec)
    {
        const size_t length = prefix.size() + body.size();
        // Compares before subtracting because the sizes are unsigned; text longer than the width
        // is never cut.
        const size_t fill = size_t(spec.width) > length ? size_t(spec.width) - length : 0;
        // Left alignment is tested first, so it wins over the 0 flag.
        if (spec.left) {
            out_ += prefix;
            out_ += body;
            out_.append(fill, u' ');
        } else if (spec.zero) {
            out_ += prefix;
            out_.append(fill, u'0');
            out_ += body;
        } else {
            out_.append(fill, u' ');
            out_ += prefix;
            out_ += body;
        }
    }

    // Both the format and the arguments are borrowed and must outlive the run; only out_ is owned.
    std::u16string_view format_;
    std::span<const FormatArg> args_;
    size_t pos_ = 0;
    size_t next_ = 0;
    std::u16string out_;
};

} // namespace

long long FormatArg::AsSigned() const
{
    switch (kind_) {
    case Kind::Signed:
        return signed_;
    case Kind::Unsigned:
    case Kind::Pointer:
        // Values of 2^63 and above come out negative.
        return static_cast<long long>(unsigned_);
    case Kind::Float:
        return SaturatingCast<long long>(float_);
    case Kind::Wide:
    case Kind::Narrow:
        break;
    }
    return 0;
}

// Negative values wrap as in two's complement, so a signed -1 gives all ones. Integer relies on
// this and recovers the sign after masking.
unsigned long long FormatArg::AsUnsigned() const
{
    switch (kind_) {
    case Kind::Signed:
        return static_cast<unsigned long long>(signed_);
    case Kind::Unsigned:
    case Kind::Pointer:
        return unsigned_;
    case Kind::Float:
        // A negative float goes through the signed type first, so -1.5 becomes -1 and then wraps;
        // converting it directly would clamp it to 0.
        return float_ < 0 ? static_cast<unsigned long long>(SaturatingCast<long long>(float_))
                          : SaturatingCast<unsigned long long>(float_);
    case Kind::Wide:
    case Kind::Narrow:
        break;
    }
    return 0;
}

double FormatArg::AsFloat() const
{
    switch (kind_) {
    case Kind::Signed:
        return double(signed_);
    case Kind::Unsigned:
    case Kind::Pointer:
        return double(unsigned_);
    case Kind::Float:
        return float_;
    case Kind::Wide:
    case Kind::Narrow:
        break;
    }
    return 0;
}

std::u16string FormatArgs(std::u16string_view format, std::span<const FormatArg> args)
{
    return Formatter(format, args).Run();
}

int CopyToBuffer(WCHAR* buffer, size_t count, std::u16string_view text)
{
    // Nothing can be stored here, not even a terminator. Only empty text with a count of 0 is
    // reported as a fit.
    if (!buffer || count == 0)
        return text.empty() && count == 0 ? 0 : -1;
    // One unit is held back for the terminator: abcd with a count of 4 stores abc and returns -1,
    // and with a count of 5 it returns 4.
    const size_t copied = std::min(text.size(), count - 1);
    std::copy_n(text.begin(), copied, buffer);
    buffer[copied] = 0;
    return copied == text.size() ? int(copied) : -1;
}

} // namespace platform
