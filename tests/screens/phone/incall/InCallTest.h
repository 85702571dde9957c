// The in-call call list on the phone screens' device, with the contacts and
// categories the incoming-call tests set up, a skin whose caller-area images
// have chosen sizes, and call records made by hand in the program's call
// list, their connect times counted back from the device clock.
#pragma once

#include "screens/TestInCallPage.h"
#include "screens/phone/incoming/IncomingCallTest.h"

#include "app/DateTime.h"
#include "screens/phone/incall/CallInfoView.h"
#include "screens/phone/incall/CallListPage.h"

class InCallTest : public IncomingCallTest {
protected:
    static constexpr int kAreaHeight = 120;
    static constexpr int kPhotoSize = 100;
    static constexpr int kSmallPhotoSize = 40;
    static constexpr int kNoPhotoSize = 50;
    static constexpr int kMarkSize = 12;
    static constexpr uint64_t kSecond = 10000000;

    void SetUp() override
    {
        IncomingCallTest::SetUp();
        LoadCallSkin({SkinImageId::CallerBackdrop});
        page_ = Place(std::make_unique<CallListPage>(calls_, calls_));
    }

    void TearDown() override
    {
        root_.reset();
        IncomingCallTest::TearDown();
    }

    // The images that are missing from the skin.
    void LoadCallSkin(std::set<uint32_t> missing)
    {
        UseSkin({.width = kWidth,
                 .height = kHeight,
                 .sizes = {{SkinImageId::CallerArea, {kWidth, kAreaHeight}},
                           {SkinImageId::CallerOverlay, {kWidth, kAreaHeight}},
                           {SkinImageId::CallerPhoto, {kPhotoSize, kPhotoSize}},
                           {SkinImageId::PictureFrame, {kSmallPhotoSize, kSmallPhotoSize}},
                           {SkinImageId::CallerPhotoNone, {kNoPhotoSize, kNoPhotoSize}},
                           {SkinImageId::HeldCallMark, {kMarkSize, kMarkSize}},
                           {SkinImageId::CallerBackdrop, {kWidth, kHeight}},
                           {SkinImageId::PhoneTypeFirst, {60, 10}}},
                 .missing = std::move(missing)});
    }

    // A record of the program's call list; connected that many seconds ago
    // when given.
    static CallRecord& AddRecord(HCALL call, CallState state, std::u16string number,
                                 std::optional<uint64_t> connectedSecondsAgo = {})
    {
        CallRecord record;
        record.hCall = call;
        record.state = state;
        record.number = std::move(number);
        if (connectedSecondsAgo) {
            const FILETIME now = GetCurrentFileTime(TimeBase::Utc);
            const uint64_t units =
                (uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime) - *connectedSecondsAgo * kSecond;
            record.connectTime = {DWORD(units), DWORD(units >> 32)};
        }
        return CallList::Instance().records.emplace_back(std::move(record));
    }

    void Rebuild() { page_->Rebuild(CallList::Instance()); }

    TestInCallPage calls_;
    CallListPage* page_ = nullptr;
};
