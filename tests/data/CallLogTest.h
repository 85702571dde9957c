// Tests of the call history against the device's call log: the data folder
// fixed, a clock set to a known time, and helpers that write the platform's
// log as the phone application does and the calls cache as the program does.
#pragma once

#include "DataTest.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/Log.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"
#include "platform/base/errors.h"
#include "platform/device/PimService.h"
#include "platform/files/files.h"
#include "platform/kernel/time.h"
#include "platform/phone/CallLogRecords.h"

#include <cstring>
#include <string>
#include <vector>

// A FILETIME counts steps of 100 ns, so 10,000,000 of them make one second.
inline constexpr uint64_t kSecond = 10000000;
// 2026-01-28 10:00:00 UTC, a Wednesday.
inline constexpr uint64_t kNow = 134140680000000000ull;

// The first cast keeps the low 32 bits and the shift brings down the high ones, in the order in
// which FILETIME declares its two fields. AsUnits is the inverse.
inline FILETIME AsFileTime(uint64_t value)
{
    return {DWORD(value), DWORD(value >> 32)};
}

inline uint64_t AsUnits(const FILETIME& time)
{
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// A call as the tests give and compare it: start and length from kNow.
struct Call {
    CallKind kind = CallKind::Outgoing;
    std::u16string number;
    int64_t startSeconds = 0;
    int64_t seconds = 0;
    // 0 stands for a call without a platform record, as one read from the cache alone. The field
    // takes part in the comparison, so an expected call needs the right id as well as the right
    // number and times.
    DWORD recordId = 0;
    std::u16string name;

    bool operator==(const Call&) const = default;
};

// GoogleTest finds this overload by the type of its argument and uses it in failure messages. The
// name is compared but not printed, so two calls that differ just in name look alike there.
inline void PrintTo(const Call& call, std::ostream* out)
{
    *out << "{kind " << int(call.kind) << ", " << platform::ToUtf8(call.number) << ", start "
         << call.startSeconds << ", " << call.seconds << " s, record " << call.recordId << "}";
}

// Builds an entry the caller owns and can hand to AddCall. Extra is not set here; a test that
// needs it sets it on the entry afterwards.
inline std::unique_ptr<CallLogEntry> MakeEntry(const Call& call)
{
    auto entry = std::make_unique<CallLogEntry>();
    entry->RecordId = call.recordId;
    entry->Kind = call.kind;
    entry->Number = call.number;
    entry->Name = call.name;
    // A negative start is converted to unsigned and wraps, but the sum wraps back: a start of -1
    // gives kNow - 10,000,000, one second before kNow.
    entry->StartTime = AsFileTime(kNow + call.startSeconds * kSecond);
    entry->EndTime = AsFileTime(kNow + (call.startSeconds + call.seconds) * kSecond);
    return entry;
}

// Inverse of MakeEntry for times of whole seconds; a fraction of a second is cut off by the
// division.
inline Call AsCall(const CallLogEntry& entry)
{
    // Both operands are made signed first, because most test calls lie before kNow. An entry 500 s
    // earlier gives -500, where an unsigned difference would wrap to a huge number.
    const int64_t start = (int64_t(AsUnits(entry.StartTime)) - int64_t(kNow)) / int64_t(kSecond);
    const int64_t end = (int64_t(AsUnits(entry.EndTime)) - int64_t(kNow)) / int64_t(kSecond);
    return {entry.Kind, entry.Number, start, end - start, entry.RecordId, entry.Name};
}

// Writes down what it is told, reading each entry while it is told.
class RecordingListener : public CallLogListener {
public:
    void OnCallsReloaded() override { heard.push_back("reloaded"); }
    // The number is copied into text during the call, so the record stays readable after the entry
    // has left the history.
    void OnCallAdded(const CallLogEntry& entry) override
    {
        heard.push_back("added " + platform::ToUtf8(entry.Number));
    }
    void OnCallDeleted(const CallLogEntry& entry) override
    {
        heard.push_back("deleted " + platform::ToUtf8(entry.Number));
    }

    std::vector<std::string> heard;
};

// Fixture for tests that need a fixed time. Calls are given in seconds from kNow, and the same
// Call value can be written to the platform's log, put in a cache file or compared with the listed
// history.
class CallLogTest : public DataTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the folder and the clock are set on the device it prepares.
        DataTest::SetUp();
        SetAppFolder(kDataFolder, u"\\data");
        const FILETIME now = AsFileTime(kNow);
        SYSTEMTIME fields{};
        ASSERT_TRUE(FileTimeToSystemTime(&now, &fields));
        // SetSystemTime takes UTC, which is what kNow is, so no zone conversion is needed.
        ASSERT_TRUE(SetSystemTime(&fields));
    }

    platform::PimService& store() { return *device().sharedPim(); }

    // A call of the platform's log; its record id.
    CEOID AddPlatformCall(const Call& call, DWORD flags)
    {
        CEOID record = 0;
        EXPECT_EQ(platform::WriteCallLogRecord(store(),
                                               {.start = kNow + call.startSeconds * kSecond,
                                                .end = kNow + (call.startSeconds + call.seconds) * kSecond,
                                                .flags = flags,
                                                .number = call.number,
                                                .name = call.name},
                                               record),
                  DWORD(ERROR_SUCCESS));
        return record;
    }
    CEOID AddPlatformCall(const Call& call)
    {
        // Indexed by CallKind, so the order must follow the enum: Missed is 0, Incoming 1 and
        // Outgoing 2. These are also the numbers the cache file stores.
        constexpr DWORD kFlags[] = {platform::kCallLogMissedFlags, platform::kCallLogIncomingFlags,
                                    platform::kCallLogOutgoingFlags};
        return AddPlatformCall(call, kFlags[size_t(call.kind)]);
    }

    // The history, newest first.
    static std::vector<Call> Listed()
    {
        // Keeps the order of Calls() without sorting, so a comparison with this list also checks
        // the order of the history.
        std::vector<Call> calls;
        for (const auto& entry : CallLogDatabase::Calls())
            calls.push_back(AsCall(*entry));
        return calls;
    }

    // Returns the first entry with this number, or null if none has it. The pointer is borrowed
    // from the history and must not be used once the entry is removed or the history is loaded
    // again.
    static const CallLogEntry* ListedEntry(std::u16string_view number)
    {
        for (const auto& entry : CallLogDatabase::Calls()) {
            if (entry->Number == number)
                return entry.get();
        }
        return nullptr;
    }

    // Copies the four bytes as they lie in memory, which is low byte first on a little-endian
    // host: 1 becomes 01 00 00 00.
    static std::string U32(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
    static std::string Text(std::u16string_view text)
    {
        // The length counts UTF-16 units, not bytes, and no terminator follows. "Ada" is written
        // as 3 and then six bytes; an empty text is just the four bytes of its zero length.
        return U32(DWORD(text.size())) +
               std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    }
    static std::string Time(uint64_t value) { return U32(DWORD(value)) + U32(DWORD(value >> 32)); }
    // A record of the calls cache.
    static std::string CacheRecord(const Call& call, std::u16string_view extra = u"")
    {
        // The order is kind, number, name, extra, start, end. With empty texts a record takes 32
        // bytes and each UTF-16 unit adds 2, so a seven-digit number alone makes 46. The record id
        // is not part of it.
        return U32(DWORD(call.kind)) + Text(call.number) + Text(call.name) + Text(extra) +
               Time(kNow + call.startSeconds * kSecond) +
               Time(kNow + (call.startSeconds + call.seconds) * kSecond);
    }
    // A calls cache of the calls given oldest first.
    static std::string CacheFile(const std::vector<Call>& oldestFirst, DWORD version = 1)
    {
        // The header is eight bytes, the version and then the number of records. The caller must
        // give the calls oldest first, the reverse of what Listed returns.
        std::string bytes = U32(version) + U32(DWORD(oldestFirst.size()));
        for (const Call& call : oldestFirst)
            bytes += CacheRecord(call);
        return bytes;
    }
    void WriteCache(const std::string& bytes) { WriteHostFile(u"\\data\\qlcaldb.qdb", bytes); }
    std::string Cache() const { return ReadHostFile(u"\\data\\qlcaldb.qdb"); }
    bool CacheExists() const { return std::filesystem::exists(Host(u"\\data\\qlcaldb.qdb")); }
    std::string Log() const { return ReadHostFile(GetLogFilePath()); }
};
