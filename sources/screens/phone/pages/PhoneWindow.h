// The frame's page for everything that is not a call (element id 0): a stack
// of pages whose bottom page is the main pages, on which other screens are
// pushed. For the whole program it loads the contacts at start-up and offers
// to read the SIM's phone book, brings the options in line with the system
// each time it shows, dials, and opens new messages. Made, it hands the
// sender-lookup settings to the messaging.
#pragma once

#include "app/InstanceSlot.h"
#include "app/TextPair.h"
#include "data/ContactsListener.h"
#include "phone/NewsFeed.h"
#include "ui/ContainerPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class BitmapImage;
class InCallStatus;
class MainPagesWindow;
class Surface;

class PhoneWindow : public ContainerPanel,
                    public InstanceSlot<PhoneWindow>,
                    public NewsListener,
                    public ContactsListener {
public:
    static constexpr int kElementId = 0;
    // How often the news are fetched while the news option is on: 4 hours.
    static constexpr UINT kNewsPeriodMs = 14400000;
    // The start-up prompt word's bits.
    static constexpr uint32_t kPromptLoadContacts = 1;
    static constexpr uint32_t kPromptReadSim = 4;
    static constexpr uint32_t kPromptShowing = 8;
    // The SIM is offered no sooner than this long after the first pass that
    // had a prompt to make.
    static constexpr uint32_t kSimPromptDelayMs = 40001;
    // The popups' ids: the start-up dialogs, the restart question and a
    // service code's reply.
    static constexpr int kPromptDialogId = 0;
    static constexpr int kRestartDialogId = 1;
    static constexpr int kServiceReplyDialogId = 7;

    // The in-call page whose calls the pages' strip shows and end; the frame,
    // which makes the phone window before the page, reaches it.
    explicit PhoneWindow(InCallStatus& calls);
    ~PhoneWindow() override;

    MainPagesWindow& pages() const { return *pages_; }

    // The start-up prompt word, program-wide: 1 once the program has started
    // up, 0 when nothing is left to offer, 4 while the SIM offer waits; bit 8
    // is set while a prompt dialog shows.
    static uint32_t PromptState();
    // The program's start-up: the next pass loads the contacts under a
    // dialog.
    static void ArmStartUpPrompts();
    // The program's millisecond counter at the last dial; 0 before one.
    static uint32_t LastDialTick();

    // The start-up prompts, run by the frame on every pass: the contacts load
    // under a progress dialog, then, with SimContacts on and after a delay,
    // the offer to read the SIM. A menu mark that the news asked for is set
    // here, on the user-interface thread.
    void ProcessPrompts();

    // Back to the pages: a page pushed over them goes, the tab shows (4 keeps
    // the tab that shows) and the list pages return to their first row.
    void ShowPage(int page);
    // Reduces the number to its dialable characters and places the call.
    // False when nothing is left to dial or the call was not placed; a reply
    // text from a service code also gives false, and a reply of a code that
    // went through shows over owner (the phone window when null).
    bool Dial(const std::u16string& number, SkinElement* owner);

    // The messaging client (or the compose window) on a new message, with the
    // numbers reduced to their dialable characters. They need no phone
    // window: any screen may compose.
    static void ComposeSmsToNumber(std::u16string_view name, std::u16string_view number,
                                   std::u16string_view text);
    // recipients: (display name, number) each.
    static void ComposeSmsToNumbers(std::vector<TextPair> recipients, std::u16string_view text);
    static void ComposeMmsToNumber(std::u16string_view name, std::u16string_view number,
                                   const std::vector<std::u16string>& attachments);
    static void ComposeEmail(std::u16string_view address, std::u16string_view account);

    // Marks the dial-pad tab's item of the main menu for drawing again, once.
    void MarkMenuCommand4();

    // One row of a list over a tall background that the rows continue; rows
    // -1 and rowCount are the ends, which carry the separator's halves. An
    // empty background draws nothing.
    static void DrawListRowBackground(Surface& surface, int y, int width, int rowHeight, int rowIndex,
                                      int rowCount, const BitmapImage& background,
                                      const BitmapImage& separator, const BitmapImage& edge);

    // Shown or restyled, it brings the options in line with the system first.
    bool Notify(NotifyCode code) override;
    void OnMessageOk(SkinElement* popup) override;
    // Takes the volume keys as it shows and gives them back as it hides.
    void OnShow(bool shown) override;
    // The page background under the pages, which leave parts of it open
    // before a tab is chosen.
    void Draw(Surface& surface, int x, int y) override;

    // The news come on the fetch's thread: only the request is kept here.
    void OnNewsUnchanged() override {}
    void OnNewsAdded() override;
    void OnNewsFailed() override {}

    // The start-up load has ended: the Today item reads the contacts again
    // and a first start gives the built-in categories their pictures, before
    // the pages hear of the contacts; then the prompts move on to the SIM
    // offer, or end.
    void OnContactsLoaded() override;

private:
    void ShowPrompt(int text);
    void OfferSim();
    void SyncOptions();

    MainPagesWindow* pages_ = nullptr;
};
