#include "platform/ossvcs/eventsound.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/SoundService.h"
#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/DeviceTest.h"
#include "support/TestSounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<UINT> g_received;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEventSoundDoneMessage)
        g_received.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

class EventSoundTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_received.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = u"SoundTarget";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, u"SoundTarget", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        DeviceTest::TearDown();
    }

    static void SetSoundEvent(const std::u16string& event, const std::u16string& file,
                              const std::u16string& category)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (u"ControlPanel\\Sounds\\" + event).c_str(), 0, nullptr,
                                  0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"Sound", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       DWORD((file.size() + 1) * 2));
        RegSetValueExW(key, u"Category", 0, REG_SZ, reinterpret_cast<const BYTE*>(category.c_str()),
                       DWORD((category.size() + 1) * 2));
        RegCloseKey(key);
    }
    static void SetCategoryLevel(const std::u16string& category, DWORD level)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (u"ControlPanel\\SoundCategories\\" + category).c_str(),
                                  0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"InitVol", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), sizeof level);
        RegCloseKey(key);
    }
    std::vector<platform::SoundPlay> Plays()
    {
        std::vector<platform::SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), ERROR_SUCCESS);
        return plays;
    }
    // Moves the clock and runs the thread's messages, timers included.
    void Advance(uint64_t milliseconds)
    {
        AdvanceClock(milliseconds);
        MSG message{};
        while (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    HWND window_ = 0;
};

TEST_F(EventSoundTest, PlaysTheEventsFileAtItsCategorysLevelAndPostsItsEndAfterTheFilesLength)
{
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t lengthMs;
    };
    const Case cases[] = {
        {.name = "a WAV file lasts as its header says", .bytes = WaveFile(8000, 16000), .lengthMs = 2000},
        {.name = "anything else lasts the default", .bytes = "not a sound", .lengthMs = kEventSoundDefaultMs},
    };
    SetCategoryLevel(u"Ours", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        WriteHostFile(u"\\tune.wav", c.bytes);
        SetSoundEvent(u"Tune", u"\\tune.wav", u"Ours");
        const size_t before = Plays().size();

        ASSERT_EQ(EventSoundPlay(u"Tune", u"v0p", window_), S_OK);

        const std::vector<platform::SoundPlay> plays = Plays();
        ASSERT_EQ(plays.size(), before + 1);
        EXPECT_EQ(plays.back().event, u"Tune");
        EXPECT_EQ(plays.back().file, u"\\tune.wav");
        EXPECT_EQ(plays.back().script, u"v0p");
        EXPECT_EQ(plays.back().level, 2u);
        EXPECT_EQ(plays.back().lengthMs, c.lengthMs);
        Advance(c.lengthMs - 1);
        EXPECT_TRUE(g_received.empty());
        Advance(1);
        EXPECT_EQ(g_received, std::vector<UINT>{kEventSoundDoneMessage});
    }
}

TEST_F(EventSoundTest, AnEventWithoutAFileToPlayFailsAndRecordsNothing)
{
    SetSoundEvent(u"Gone", u"\\missing.wav", u"");
    EXPECT_TRUE(FAILED(EventSoundPlay(u"Gone", u"p", window_)));
    EXPECT_TRUE(FAILED(EventSoundPlay(u"NoSuchEvent", u"p", window_)));
    EXPECT_EQ(EventSoundPlay(nullptr, u"p", window_), E_INVALIDARG);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(EventSoundTest, StoppingEndsTheSoundWithoutItsMessageAndANewSoundEndsTheOneBefore)
{
    WriteHostFile(u"\\tune.wav", WaveFile(1000, 1000));
    SetSoundEvent(u"Tune", u"\\tune.wav", u"");
    ASSERT_EQ(EventSoundPlay(u"Tune", u"p", window_), S_OK);
    Advance(100);
    EXPECT_EQ(EventSoundStop(), S_OK);
    EXPECT_EQ(EventSoundStop(), S_FALSE);
    Advance(2000);
    EXPECT_TRUE(g_received.empty());
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].level, 5u) << "a category without a level plays at the top";
    EXPECT_EQ(Plays()[0].stoppedAt, Plays()[0].startedAt + 100);

    ASSERT_EQ(EventSoundPlay(u"Tune", u"p", window_), S_OK);
    Advance(500);
    ASSERT_EQ(EventSoundPlay(u"Tune", u"p", window_), S_OK);
    Advance(999);
    EXPECT_TRUE(g_received.empty()) << "the first sound's end never comes";
    Advance(1);
    EXPECT_EQ(g_received.size(), 1u);
    EXPECT_TRUE(Plays()[1].stoppedAt);
    EXPECT_FALSE(Plays()[2].stoppedAt);
}

TEST_F(EventSoundTest, AStopAtTheDevicesFirstMomentIsAStop)
{
    WriteHostFile(u"\\tune.wav", WaveFile(1000, 1000));
    SetSoundEvent(u"Tune", u"\\tune.wav", u"");
    ASSERT_EQ(EventSoundPlay(u"Tune", u"p", window_), S_OK);
    EXPECT_EQ(EventSoundStop(), S_OK);
    ASSERT_EQ(Plays().size(), 1u);
    ASSERT_EQ(Plays()[0].startedAt, 0u) << "the device's clock has not moved";
    EXPECT_EQ(Plays()[0].stoppedAt, 0u);
}

TEST_F(EventSoundTest, TheServicesLibraryGivesPlayAndStopByOrdinal)
{
    const HMODULE library = LoadLibraryW(u"\\windows\\ossvcs.dll");
    ASSERT_NE(library, 0u);
    EXPECT_EQ(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(kEventSoundPlayOrdinal))),
        reinterpret_cast<void (*)()>(&EventSoundPlay));
    EXPECT_EQ(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(kEventSoundStopOrdinal))),
        reinterpret_cast<void (*)()>(&EventSoundStop));
    FreeLibrary(library);
}

} // namespace
