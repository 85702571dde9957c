/*
 * Sorts a number into one of three routes: a plain call through the phone library, a USSD request
 * through TapiLine, or a message to the call-policy window. MakeCall does the sorting and rejects
 * an empty number first, because IsServiceCode and WithAreaCode read its last and first character
 * unchecked. Exceptions end there as a logged failure.
 */
#include "phone/PhoneControl.h"

#include "app/LibraryOrdinal.h"
#include "app/Log.h"
#include "phone/TapiLine.h"
#include "platform/base/errors.h"
#include "platform/loader/loader.h"
#include "platform/phone/phone.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char16_t kImeiCode[] = u"*#06#";
constexpr char16_t kCallPolicyClass[] = u"CallPol";
constexpr char16_t kPhoneLibrary[] = u"phone.dll";
constexpr DWORD kCallPolicyVersion = 1;

using PlaceCallFunction = LONG (*)(const PHONECALLREQUEST*);

bool IsServiceCode(const std::u16string& number)
{
    return number.back() == u'#' && number.find_first_of(u"pw,") == std::u16string::npos;
}

// With a limit of 2, "*100#" has one star and one hash and goes as USSD, while "*#100#" has two
// hashes and does not. With a limit of 4 and quiet set, "**21#" counts 3 and passes.
bool GoesAsUssd(const std::u16string& code, bool quiet, DWORD limit)
{
    if (code == kImeiCode)
        return true;
    const auto stars = DWORD(std::count(code.begin(), code.end(), u'*'));
    const auto hashes = DWORD(std::count(code.begin(), code.end(), u'#'));
    if (limit <= 2)
        return stars == 1 && hashes == 1;
    return quiet && stars + hashes <= limit;
}

// Hands the code to the platform's call-policy window and waits while it
// takes it; false when there is no such window.
bool SendToCallPolicy(const std::u16string& code)
{
    const HWND window = FindWindowW(kCallPolicyClass, nullptr);
    if (!window)
        return false;
    const size_t textBytes = code.size() * sizeof(char16_t);
    // Rounds down to a multiple of 4 and still leaves room for the 20-byte head, the text and its
    // terminator: 5 characters take 10 bytes, 34 becomes 32, and 20 + 10 + 2 is 32.
    std::vector<BYTE> data((textBytes + 24) & ~size_t(3), 0);
    // The version goes at byte 0 and the text's offset at byte 4; the rest of the head stays zero.
    std::memcpy(data.data(), &kCallPolicyVersion, sizeof kCallPolicyVersion);
    std::memcpy(data.data() + 4, &PhoneControl::kCallPolicyTextOffset,
                sizeof PhoneControl::kCallPolicyTextOffset);
    std::memcpy(data.data() + PhoneControl::kCallPolicyTextOffset, code.c_str(),
                textBytes + sizeof(char16_t));
    COPYDATASTRUCT copy{
        .dwData = PhoneControl::kCallPolicyCode, .cbData = DWORD(data.size()), .lpData = data.data()};
    // Sent, not posted, since the data must stay alive until the receiver has read it.
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    return true;
}

std::u16string WithAreaCode(const std::u16string& number, const std::u16string& areaCode)
{
    if (number.front() == u'+' || areaCode.empty())
        return number;
    // An area code "0 30" and the number "1234" give "0301234".
    std::u16string dialled = areaCode;
    std::erase(dialled, u' ');
    return dialled + number;
}

// Places the call through the phone library's make-call (ordinal 5).
bool PlaceCall(const std::u16string& number)
{
    const HMODULE library = LoadLibraryW(kPhoneLibrary);
    if (!library) {
        WriteLogWarning(u"LoadLibrary phone.dll failed: 0x%x", GetLastError());
        return false;
    }
    const auto placeCall = LibraryOrdinal<PlaceCallFunction>(library, kPhonePlaceCallOrdinal);
    // Stays -1 when the import is missing, so that case returns false as well.
    LONG result = -1;
    if (placeCall) {
        PHONECALLREQUEST request{};
        request.cbSize = kPhoneCallRequestSize;
        request.dwFlags = PHONE_CALL_DIRECT;
        request.pszDestAddress = number.c_str();
        result = placeCall(&request);
        if (result != 0)
            WriteLogWarning(u"PhoneMakeCall failed: 0x%x", DWORD(result));
    } else {
        WriteLogWarning(u"PhoneMakeCall import failed");
    }
    FreeLibrary(library);
    return result == 0;
}

} // namespace

namespace PhoneControl {

bool MakeCall(const std::u16string& number, std::u16string& text, const std::u16string& areaCode, bool quiet,
              DWORD limit)
{
    try {
        text.clear();
        if (number.empty())
            return false;
        if (!IsServiceCode(number))
            return PlaceCall(WithAreaCode(number, areaCode));
        // The window is tried only for a code that is not plain USSD; when it does not exist, the
        // test fails and the code falls through to SendUssd.
        if (!GoesAsUssd(number, quiet, limit) && SendToCallPolicy(number))
            return false;
        return TapiLine::SendUssd(number, text,
                                  quiet ? TapiLine::UssdMode::Quiet : TapiLine::UssdMode::Normal);
    } catch (...) {
        WriteLogWarning(u"PC: MC");
        return false;
    }
}

} // namespace PhoneControl
