/*
 * Hands a tap on the dial pad button over to OpenMainPage with its page offset.
 */
#include "today/DialPadElement.h"

#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"

DialPadElement::DialPadElement() : TodayButtonElement(kTodayDialPad, SkinImageId::TodayDialPad) {}

bool DialPadElement::Activate()
{
    OpenMainPage(kDialPadPageOffset);
    return true;
}
