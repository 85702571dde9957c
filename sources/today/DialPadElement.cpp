#include "today/DialPadElement.h"

#include "app/Resources.h"

namespace {

constexpr int kDialPadPageOffset = 3;

} // namespace

DialPadElement::DialPadElement() : TodayButtonElement(kTodayDialPad, SkinImageId::TodayDialPad) {}

bool DialPadElement::Activate()
{
    OpenMainPage(kDialPadPageOffset);
    return true;
}
