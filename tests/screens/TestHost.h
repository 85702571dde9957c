// The frame as the screens see it, standing in for the program's: it records
// what the screens ask of it and answers with what the test sets.
#pragma once

#include "screens/ScreenHost.h"

#include <algorithm>
#include <vector>

class TestHost : public ScreenHost {
public:
    bool callsActive = false;
    bool multiCall = false;
    std::vector<int> activated;
    int hidden = 0;
    int inputPanelHidden = 0;
    int callsEnded = 0;
    UINT_PTR news = 0;
    // How deep the application lock is held, and the most it was.
    int lockDepth = 0;
    int mostLockDepth = 0;
    std::vector<UINT> timerPeriods;
    // What LoadTheme answers, and how often each was asked for.
    bool themeLoads = true;
    int themeLoadCount = 0;
    int settingsNotices = 0;

    void OnCallsEnded() override { ++callsEnded; }
    bool callInProgress() const override { return callsActive; }
    bool multiCallState() const override { return multiCall; }
    void ActivateApp(int page) override { activated.push_back(page); }
    void HideProgram() override { ++hidden; }
    void HideInputPanelButton() override { ++inputPanelHidden; }
    HWND window() const override { return 0; }
    bool windowActive() const override { return false; }
    void SetTurnOffTimer(bool) override {}
    void TakeOverPhoneWindows() override {}
    // Each timer gets the next id; the periods are kept in order.
    UINT_PTR CreateTimer(UINT milliseconds, UINT_PTR) override
    {
        timerPeriods.push_back(milliseconds);
        return timerPeriods.size();
    }
    void DestroyTimer(UINT_PTR& slot) override { slot = 0; }
    UINT_PTR& newsTimer() override { return news; }
    void LockApplication() override { mostLockDepth = std::max(mostLockDepth, ++lockDepth); }
    void UnlockApplication() override { --lockDepth; }
    bool LoadTheme() override
    {
        ++themeLoadCount;
        return themeLoads;
    }
    void NotifySettingsChanged() override { ++settingsNotices; }
};
