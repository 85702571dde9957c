// The main pages on a 240 x 320 screen with the dial pad's images at chosen
// sizes: portrait keys of 60 x 40 (a column fits beside the grid), landscape
// keys of 36 x 30 with a call key of 48 x 30, 3:5 keys of 60 x 50, a field of
// 50 or 70 and photo frames of 40 or 56. Keys are pressed with the finger at
// their centres, pass by pass on the virtual clock. Calls go straight into
// the history, newest first, as the loading would put them, and contacts
// straight into the map.
#pragma once

#include "screens/phone/pages/MainPagesTest.h"

#include "data/CallLogDatabase.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "phone/WavePlayer.h"
#include "platform/device/TelephonyService.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/dialpad/DialKeyButton.h"
#include "screens/phone/dialpad/DialPadScreen.h"

#include <map>
#include <memory>
#include <string>

namespace mainpages {

inline constexpr int kFieldHeight = 50;
inline constexpr int kTallFieldHeight = 70;

// The first (normal) image of a key in a form: 0 portrait, 1 landscape,
// 2 portrait 3:5.
inline int KeyImageOf(int id, int form)
{
    if (id == DialKeyButton::AddContact)
        return SkinImageId::DialKeyFirst + (form == 0 ? 0 : 2);
    int first = 28 + 6 * id;
    if (id == DialKeyButton::Call)
        first = 4;
    else if (id == DialKeyButton::Delete)
        first = 10;
    else if (id == DialKeyButton::Star)
        first = 16;
    else if (id == DialKeyButton::Hash)
        first = 22;
    return SkinImageId::DialKeyFirst + first + 2 * form;
}

inline std::map<uint32_t, TestImageSize> DialPadImageSizes()
{
    std::map<uint32_t, TestImageSize> sizes{
        {SkinImageId::DialFieldFirst, {8, kFieldHeight}},
        {SkinImageId::DialFieldFirst + 1, {8, kTallFieldHeight}},
        {SkinImageId::DialPhotoFirst, {40, 40}},
        {SkinImageId::DialPhotoFirst + 1, {56, 56}},
    };
    const TestImageSize forms[] = {{60, 40}, {36, 30}, {60, 50}};
    for (int id = 0; id < DialKeyButton::KeyCount; ++id) {
        for (int form = 0; form < 3; ++form) {
            TestImageSize size = forms[form];
            if (form == 1 && id == DialKeyButton::Call)
                size.width = 48;
            const int image = KeyImageOf(id, form);
            sizes[uint32_t(image)] = size;
            sizes[uint32_t(image + 1)] = size;
        }
    }
    return sizes;
}

class DialPadTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        UseTexts(u"||154|Unknown number||\n||570|Speed dial||\n||703|Dial||\n");
        OpenScreen(240, 320, kHeaderHeight, DialPadImageSizes());
        pages_->ShowPage(MainPagesWindow::DialPad);
        Pass();
    }
    void TearDown() override
    {
        CloseScreen();
        ContactsDatabase::ClearContacts();
        WavePlayer::Stop();
        MainPagesTest::TearDown();
    }

    POINT KeyPoint(int id) const
    {
        const RECT rect = dialPad().key(id).ScreenRect();
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void TapKey(int id) { Tap(KeyPoint(id)); }
    // Down on the key, then passes for ms in steps of kPassMs, still down.
    void HoldKey(int id, uint32_t ms)
    {
        Down(KeyPoint(id));
        for (uint32_t held = 0; held < ms; held += kPassMs)
            Pass();
    }
    void LetGo(int id) { Release(KeyPoint(id)); }

    // Calls put straight into the history, newest first, as the loading
    // would, and contacts straight into the map.
    const CallLogEntry* AddCall(std::u16string number, CallKind kind, uint64_t startSeconds)
    {
        auto entry = std::make_unique<CallLogEntry>();
        entry->Number = std::move(number);
        entry->Kind = kind;
        const uint64_t ticks = startSeconds * 10000000ull + 130000000000000000ull;
        entry->StartTime = {DWORD(ticks), DWORD(ticks >> 32)};
        entry->EndTime = entry->StartTime;
        return CallLogDatabase::AddCall(std::move(entry), CallLogDatabase::DuplicateCheck::Off);
    }
    ContactRecord* AddPerson(int32_t id, std::u16string name, std::u16string mobile, std::u16string work)
    {
        auto record = std::make_unique<ContactRecord>();
        record->id = id;
        record->firstName = name;
        record->fileAs = name;
        record->SetPhone(0, mobile);
        record->SetPhone(1, work);
        return ContactsDatabase::AddToMap(std::move(record));
    }
    // Passes until the pages show a contact picker; null when none came
    // within ms.
    const ContactPickerDialog* AwaitPicker(uint32_t ms)
    {
        for (uint32_t waited = 0; waited < ms && !pages_->popup(); waited += kPassMs)
            Pass();
        return dynamic_cast<const ContactPickerDialog*>(pages_->popup());
    }
    uint64_t CallsPlaced()
    {
        platform::NetworkState network;
        device().telephony().State(network);
        return network.calls.size();
    }
};

} // namespace mainpages
