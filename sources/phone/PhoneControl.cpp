#include "phone/PhoneControl.h"

namespace PhoneControl {

bool MakeCall(const std::u16string&, std::u16string& text, const std::u16string&, bool, DWORD)
{
    text.clear();
    return false;
}

} // namespace PhoneControl
