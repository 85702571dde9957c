/*
 * Converts text between UTF-16 and the code pages with ICU converters, and chooses the ANSI page
 * of a locale. ToBytes and ToWide take the same path: check the arguments, open a converter, ask
 * ICU for the length, convert into a string of that size and hand it to CopyOut. Each call opens
 * its own converter, so the callbacks and the substitute set on it affect no other call. Open
 * turns CP_ACP into a real page through AnsiCodePageOf.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/locale/locale.h"
#include "platform/locale/nls.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace {

// No flag is accepted in this direction: any set bit ends in ERROR_INVALID_FLAGS.
constexpr DWORD kToBytesFlags = 0;
// MB_PRECOMPOSED is accepted but changes nothing; only MB_ERR_INVALID_CHARS is acted on.
constexpr DWORD kToWideFlags = MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;

struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// The ICU converter's name of a page the device has; null for any other.
const char* IcuName(UINT codePage)
{
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "windows-31j";
    case 936:
        return "windows-936";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case CP_UTF8:
        return "UTF-8";
    default:
        return nullptr;
    }
}

DWORD Open(UINT codePage, Converter& converter)
{
    // CP_ACP has no converter name of its own, so it must be replaced before IcuName is asked.
    if (codePage == CP_ACP)
        codePage = platform::AnsiCodePageOf(GetUserDefaultLCID());
    const char* name = IcuName(codePage);
    if (!name)
        return ERROR_INVALID_PARAMETER;
    UErrorCode status = U_ZERO_ERROR;
    converter.reset(ucnv_open(name, &status));
    return U_SUCCESS(status) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

bool IsUtf8(UINT codePage)
{
    // Judged by the number the caller passed. CP_ACP needs no second look, as AnsiCodePageOf never
    // gives UTF-8.
    return codePage == CP_UTF8;
}

// Substitutes as ICU does, noting that it had to.
void NoteSubstitution(const void* context, UConverterFromUnicodeArgs* arguments, const UChar* units,
                      int32_t length, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* status)
{
    // Reasons up to UCNV_IRREGULAR report text that could not be converted; the higher ones are
    // notices such as reset and close. The close notice comes when the converter is destroyed,
    // after the flag in ToBytes has gone out of scope, so it must not write through context.
    if (reason <= UCNV_IRREGULAR)
        *static_cast<bool*>(const_cast<void*>(context)) = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, arguments, units, length, codePoint, reason, status);
}

DWORD ToBytes(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR bytes, int byteLength,
              LPCSTR defaultChar, BOOL* usedDefault, int& count)
{
    if (!wide || wideLength == 0 || wideLength < -1)
        return ERROR_INVALID_PARAMETER;
    if (const DWORD error = platform::CheckBuffer(bytes, byteLength))
        return error;
    // A default character and a report of its use are refused for UTF-8, whether or not the text
    // would need them.
    if (IsUtf8(codePage) && (defaultChar || usedDefault))
        return ERROR_INVALID_PARAMETER;
    if (flags & ~kToBytesFlags)
        return ERROR_INVALID_FLAGS;
    Converter converter;
    if (const DWORD error = Open(codePage, converter))
        return error;
    UErrorCode status = U_ZERO_ERROR;
    // The substitute is a single byte: the first of defaultChar, or a question mark when the
    // caller gives none.
    const char substitute = defaultChar ? defaultChar[0] : '?';
    if (!IsUtf8(codePage))
        ucnv_setSubstChars(converter.get(), &substitute, 1, &status);
    bool substituted = false;
    ucnv_setFromUCallBack(converter.get(), NoteSubstitution, &substituted, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return ERROR_INVALID_PARAMETER;

    // With -1 the terminator is converted like any other character, so "ab" counts as 3 units and
    // the result ends in a zero byte. With an explicit length of 2 the result has no terminator.
    const size_t length = wideLength == -1 ? wcslen(wide) + 1 : size_t(wideLength);
    std::string converted;
    // A null buffer of size 0 makes ICU only count the bytes. It then reports
    // U_BUFFER_OVERFLOW_ERROR, which is the expected outcome here and not a failure.
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, wide, int32_t(length), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return ERROR_INVALID_PARAMETER;
    converted.resize(size_t(needed));
    // ICU calls return at once when handed a failing status, so the overflow from the counting
    // pass has to be cleared. The counting pass may also have set substituted; the converting pass
    // sets it afresh.
    status = U_ZERO_ERROR;
    substituted = false;
    ucnv_fromUChars(converter.get(), converted.data(), needed, wide, int32_t(length), &status);
    // The buffer has no room for ICU's own terminator. ICU reports that as a warning, which
    // U_FAILURE does not count.
    if (U_FAILURE(status))
        return ERROR_INVALID_PARAMETER;
    if (const DWORD error = platform::CopyOut(std::span<const char>(converted), bytes, byteLength, count))
        return error;
    // Written only once the copy has succeeded; on an error the caller's variable keeps its value.
    if (usedDefault)
        *usedDefault = substituted ? TRUE : FALSE;
    return NO_ERROR;
}

DWORD ToWide(UINT codePage, DWORD flags, LPCSTR bytes, int byteLength, LPWSTR wide, int wideLength,
             int& count)
{
    if (!bytes || byteLength == 0 || byteLength < -1)
        return ERROR_INVALID_PARAMETER;
    if (const DWORD error = platform::CheckBuffer(wide, wideLength))
        return error;
    if (flags & ~kToWideFlags)
        return ERROR_INVALID_FLAGS;
    Converter converter;
    if (const DWORD error = Open(codePage, converter))
        return error;
    UErrorCode status = U_ZERO_ERROR;
    // ICU's default is to replace malformed bytes. The stop callback makes it end with an error
    // status instead, which is turned into ERROR_NO_UNICODE_TRANSLATION below.
    if (flags & MB_ERR_INVALID_CHARS)
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return ERROR_INVALID_PARAMETER;

    const size_t length = byteLength == -1 ? std::strlen(bytes) + 1 : size_t(byteLength);
    const int32_t needed = ucnv_toUChars(converter.get(), nullptr, 0, bytes, int32_t(length), &status);
    // These three statuses mean bad input rather than a bad call. UTF-8 text that ends after the
    // lead byte 0xE2, for instance, gives U_TRUNCATED_CHAR_FOUND when MB_ERR_INVALID_CHARS is set.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND ||
                       status == U_TRUNCATED_CHAR_FOUND
                   ? ERROR_NO_UNICODE_TRANSLATION
                   : ERROR_INVALID_PARAMETER;
    std::u16string converted(size_t(needed), u'\0');
    status = U_ZERO_ERROR;
    ucnv_toUChars(converter.get(), converted.data(), needed, bytes, int32_t(length), &status);
    if (U_FAILURE(status))
        return ERROR_NO_UNICODE_TRANSLATION;
    return platform::CopyOut(std::span<const char16_t>(converted), wide, wideLength, count);
}

} // namespace

namespace platform {

UINT AnsiCodePageOf(LCID lcid)
{
    const LANGID language = LanguageOf(lcid);
    // The low ten bits are the primary language, so all regions of a language share a case: 0x0419
    // gives 0x19 and page 1251, while 0x0407 gives 0x07, matches no case and takes 1252.
    switch (language & 0x3FF) {
    case 0x05: // Czech
    case 0x0E: // Hungarian
    case 0x15: // Polish
    case 0x18: // Romanian
    case 0x1A: // Croatian
    case 0x1B: // Slovak
    case 0x1C: // Albanian
    case 0x24: // Slovenian
        return 1250;
    case 0x02: // Bulgarian
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x2F: // Macedonian
        return 1251;
    case 0x08:
        return 1253;
    case 0x1F:
        return 1254;
    case 0x0D:
        return 1255;
    case 0x01: // Arabic
    case 0x20: // Urdu
    case 0x29: // Persian
        return 1256;
    case 0x25: // Estonian
    case 0x26: // Latvian
    case 0x27: // Lithuanian
        return 1257;
    case 0x2A:
        return 1258;
    case 0x1E:
        return 874;
    case 0x11:
        return 932;
    // Here the region decides, so the whole language ID is compared: 0x0404 gives 950 and 0x0804
    // gives 936.
    case 0x04:
        // Taiwan, Hong Kong and Macao write the traditional characters.
        return language == 0x0404 || language == 0x0C04 || language == 0x1404 ? 950 : 936;
    case 0x12:
        return 949;
    default:
        return 1252;
    }
}

} // namespace platform

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR bytes, int byteLength,
                        LPCSTR defaultChar, BOOL* usedDefault)
{
    return platform::RunNls([&](int& count) {
        return ToBytes(codePage, flags, wide, wideLength, bytes, byteLength, defaultChar, usedDefault, count);
    });
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteLength, LPWSTR wide, int wideLength)
{
    return platform::RunNls(
        [&](int& count) { return ToWide(codePage, flags, bytes, byteLength, wide, wideLength, count); });
}
