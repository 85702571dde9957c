// The frame's page for everything that is not a call (element id 0): a stack
// of pages whose bottom page is the main pages, on which other screens are
// pushed; it also dials for every screen. Made, it hands the sender-lookup
// settings to the messaging. The start-up prompts and the options it applies
// when notified, beyond the news timer (the reminders), come with the
// screens and services that build them.
#pragma once

#include "app/InstanceSlot.h"
#include "ui/ContainerPanel.h"

#include <cstdint>
#include <string>

class MainPagesWindow;

class PhoneWindow : public ContainerPanel, public InstanceSlot<PhoneWindow> {
public:
    static constexpr int kElementId = 0;
    // How often the news are fetched while the news option is on: 4 hours.
    static constexpr UINT kNewsPeriodMs = 14400000;

    PhoneWindow();
    ~PhoneWindow() override;

    MainPagesWindow& pages() const { return *pages_; }

    // The start-up prompt word, program-wide: 0 none, 4 finished, any other
    // value a prompt pending. No prompt is made yet, so it stays 0.
    static uint32_t PromptState();
    // The program's millisecond counter at the last dial; 0 before one.
    static uint32_t LastDialTick();

    // Back to the pages: a page pushed over them goes, the tab shows (4 keeps
    // the tab that shows) and the list pages return to their first row.
    void ShowPage(int page);
    // Reduces the number to its dialable characters and places the call.
    // False when nothing is left to dial or the call was not placed; a reply
    // text from a service code also gives false. owner is the screen that
    // is to show such a reply, once the message dialog exists.
    bool Dial(const std::u16string& number, SkinElement* owner);
    // Applies the options each time, then passes the code on: the frame's
    // news timer runs while the news setting (flag 29) is on.
    bool Notify(NotifyCode code) override;
    // Takes the volume keys as it shows and gives them back as it hides.
    void OnShow(bool shown) override;
    // The page background under the pages, which leave parts of it open
    // before a tab is chosen.
    void Draw(Surface& surface, int x, int y) override;

private:
    MainPagesWindow* pages_ = nullptr;
};
