// A key typed and let go as the phone's keyboard gives it: its character
// comes while the key is down, and its release is polled by the passes after.
#pragma once

#include "phone/Keys.h"
#include "platform/windows/keyboard.h"

template <typename Pass> void TypeKey(char16_t key, Pass&& pass)
{
    keybd_event(BYTE(key), 0, 0, 0);
    Keys::AddHeldKey(key);
    Keys::OnChar(key);
    pass();
    keybd_event(BYTE(key), 0, KEYEVENTF_KEYUP, 0);
    Keys::RemoveHeldKey(key);
    for (int release = 0; release < 3; ++release)
        pass();
}
