// A call history and contacts for the call-log page's tests: the device's
// clock stands at noon local time on Wednesday 28 January 2026, in a zone two
// hours ahead of UTC (so that a local day and a UTC day differ), the calls
// are written into the platform's call log as the phone application writes
// them and the history is loaded from there.
#pragma once

#include "app/AppFolders.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "platform/base/errors.h"
#include "platform/device/PimService.h"
#include "platform/files/files.h"
#include "platform/kernel/time.h"
#include "platform/phone/CallLogRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace callhistory {

inline constexpr uint64_t kMinute = 600000000;
inline constexpr uint64_t kHour = 60 * kMinute;
inline constexpr uint64_t kDay = 24 * kHour;
// 2026-01-28 10:00 UTC, 12:00 local.
inline constexpr uint64_t kNowUtc = 134140680000000000ull;
inline constexpr LONG kBias = -120;
// Local midnight that starts today, in UTC.
inline constexpr uint64_t kTodayUtc = kNowUtc - 12 * kHour;

inline FILETIME AsFileTime(uint64_t value)
{
    return {DWORD(value), DWORD(value >> 32)};
}

// The local time of day on a day counted from today (-1 yesterday), as UTC.
inline uint64_t At(int day, int hour, int minute = 0)
{
    return kTodayUtc + uint64_t(int64_t(day) * int64_t(kDay)) + uint64_t(hour) * kHour +
           uint64_t(minute) * kMinute;
}

struct Call {
    CallKind kind = CallKind::Outgoing;
    std::u16string number;
    uint64_t start = 0;
    std::u16string name;
};

inline void SetClock()
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = kBias;
    ASSERT_TRUE(SetTimeZoneInformation(&zone));
    const FILETIME now = AsFileTime(kNowUtc);
    SYSTEMTIME fields{};
    ASSERT_TRUE(FileTimeToSystemTime(&now, &fields));
    ASSERT_TRUE(SetSystemTime(&fields));
}

// Writes the calls into the platform's log and loads the history from it.
inline void LoadHistory(platform::PimService& volume, const std::vector<Call>& calls)
{
    SetAppFolder(kDataFolder, u"\\data");
    CreateDirectoryW(u"\\data", nullptr);
    constexpr DWORD kFlags[] = {platform::kCallLogMissedFlags, platform::kCallLogIncomingFlags,
                                platform::kCallLogOutgoingFlags};
    for (const Call& call : calls) {
        CEOID record = 0;
        ASSERT_EQ(platform::WriteCallLogRecord(volume,
                                               {.start = call.start,
                                                .end = call.start + kMinute,
                                                .flags = kFlags[size_t(call.kind)],
                                                .number = call.number,
                                                .name = call.name},
                                               record),
                  DWORD(ERROR_SUCCESS));
    }
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
}

// The listed entry of the call that started then.
inline const CallLogEntry* EntryAt(uint64_t start)
{
    const FILETIME time = AsFileTime(start);
    for (const auto& entry : CallLogDatabase::Calls()) {
        if (CompareFileTime(&entry->StartTime, &time) == 0)
            return entry.get();
    }
    return nullptr;
}

// A store contact with a mobile phone, in the contacts map.
inline ContactRecord* AddContact(int32_t id, std::u16string_view name, std::u16string_view mobile)
{
    auto record = std::make_unique<ContactRecord>();
    record->id = id;
    record->lastName = name;
    record->fileAs = name;
    record->SetPhone(0, mobile);
    return ContactsDatabase::AddToMap(std::move(record));
}

} // namespace callhistory
