// What the line function tests share: a fresh device, line applications whose
// callback writes down every message it is given, and buffers poisoned with
// 0xFF bytes for the variable-size structures.
#pragma once

#include "platform/base/errors.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "platform/tapi/tapi.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

inline constexpr DWORD kCellular = 2;

struct Heard {
    DWORD device;
    DWORD message;
    DWORD_PTR instance;
    DWORD_PTR param1;
    DWORD_PTR param2;
    DWORD_PTR param3;
};

void Callback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
              DWORD_PTR param3);

template <typename T> std::vector<BYTE> Sentinel(DWORD total)
{
    std::vector<BYTE> buffer(total, 0xFF);
    std::memcpy(buffer.data(), &total, sizeof total);
    return buffer;
}

template <typename T> T* As(std::vector<BYTE>& buffer)
{
    return reinterpret_cast<T*>(buffer.data());
}

// The text of a structure's size and offset pair, without its terminator.
std::u16string Text(const std::vector<BYTE>& buffer, DWORD size, DWORD offset);

class LineTest : public DeviceTest {
protected:
    void SetUp() override;
    // An application's callback thread must not outlive the test: it would
    // go on filling what the next test, or the process's exit, tears down.
    void TearDown() override;

    HLINEAPP Initialize();
    HLINE Open(HLINEAPP app, DWORD privileges = LINECALLPRIVILEGE_OWNER | LINECALLPRIVILEGE_MONITOR);
    // An order of the network: the call it made.
    DWORD Act(const platform::CallOrder& order);
    // Every message the callbacks were given so far, once they have all been
    // called back.
    static std::vector<Heard> HeardSoFar();
    // And forgets them.
    static std::vector<Heard> TakeHeard();

private:
    std::vector<HLINEAPP> apps_;
};
