/*
 * Checks process calls both as they travel over a served connection and as the local table carries
 * them out. Serve binds a table to calls_, runs a ServedChannel that answers from it in the name
 * of kCaller, and puts a RemoteProcesses on that channel; a test then calls remote_ and compares
 * the results with the table behind it. Tests of malformed or hand-made requests send raw bytes
 * through Ask instead, and tests of record keeping use a LocalProcesses directly, without Serve.
 * The fixture's table draws its ids from nextId_, so a test can predict an id or see that none was
 * taken.
 */
#include "platform/device/wire/ProcessWire.h"
#include "platform/base/errors.h"
#include "platform/device/local/LocalProcesses.h"
#include "platform/device/remote/RemoteProcesses.h"
#include "platform/device/service/ServiceAnswers.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/kernel/thread.h"

#include "ServedChannel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace platform;
using namespace platform::wire;

namespace {

// A process table, or a stand-in for one, served over one connection by a
// thread of its own, as the device service serves each process.
class ProcessWireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tolvar-process-wire-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        // The step is added before the id is returned, so from 0x40000 the first id handed out is
        // 0x50000.
        table_ = std::make_shared<LocalProcesses>(root_, [this] { return nextId_ += 0x10000; });
    }

    // Has to come before any use of remote_ or Ask, since both go through connection_. The served
    // table is passed by reference, so it must live for as long as requests are made.
    void Serve(ProcessService& served)
    {
        AnswerProcessCalls(calls_, served);
        connection_ =
            std::make_unique<ServedChannel>(DeviceServiceId::Processes, [this](WireReader& request) {
                // The caller's id is supplied here, on the serving side, and not read from the
                // request. That is why a parent or holder named by the client has no say.
                return calls_.Answer(kCaller, request);
            });
        remote_ = std::make_unique<RemoteProcesses>(connection_->channel());
    }

    void TearDown() override
    {
        // The client was built on the connection's channel, so it goes first. In a test that never
        // called Serve both pointers are null and the resets do nothing.
        remote_.reset();
        connection_.reset();
        std::filesystem::remove_all(root_);
    }

    // What a request the test writes itself is answered with.
    std::vector<uint8_t> Ask(const WireWriter& request)
    {
        return *connection_->channel()->Request(request.data());
    }

    static constexpr DWORD kCaller = 0x30000;
    std::filesystem::path root_;
    DWORD nextId_ = 0x40000;
    std::shared_ptr<LocalProcesses> table_;
    CallTable calls_;
    std::unique_ptr<ServedChannel> connection_;
    std::unique_ptr<RemoteProcesses> remote_;
};

// Reads from a made-up memory where byte i of the address space is i % 251,
// readable below limit, and counts the requests it gets.
class PatternMemory : public LocalProcesses {
public:
    explicit PatternMemory(uint64_t limit) : LocalProcesses({}, [] { return 0; }), limit_(limit) {}

    // Gives the readable bytes from address up to limit_, with a status to match: all of them is
    // success, some is ERROR_PARTIAL_COPY, none is ERROR_NOACCESS. The pattern repeats every 251
    // bytes, which divides no power of two, so a piece put in the wrong place shows: 4096 bytes
    // off, for one, shifts the values by 80.
    DWORD ReadMemory(DWORD, uint64_t address, uint32_t size, std::vector<uint8_t>& bytes) override
    {
        ++reads;
        largest = std::max(largest, size);
        bytes.clear();
        for (uint64_t at = address; at < address + size && at < limit_; ++at)
            bytes.push_back(uint8_t(at % 251));
        if (bytes.size() == size)
            return ERROR_SUCCESS;
        return bytes.empty() ? ERROR_NOACCESS : ERROR_PARTIAL_COPY;
    }

    int reads = 0;
    uint32_t largest = 0;

private:
    const uint64_t limit_;
};

// Opens objects as the device service does, keeping who asked for which.
class OpeningTable : public LocalProcesses {
public:
    OpeningTable() : LocalProcesses({}, [] { return 0; }) {}

    DWORD OpenObject(DWORD caller, DWORD processId, uint32_t& object) override
    {
        holder = caller;
        opened = processId;
        // A fixed number, so that the test can tell it came back through the connection.
        object = 0x77;
        return ERROR_SUCCESS;
    }

    DWORD holder = 0;
    DWORD opened = 0;
};

// Compares each byte with the one its own address calls for, so a piece that is missing or
// repeated in the middle is noticed. Empty bytes pass, so the length has to be checked separately.
bool IsPattern(const std::vector<uint8_t>& bytes, uint64_t address)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != uint8_t((address + i) % 251))
            return false;
    }
    return true;
}

} // namespace

TEST_F(ProcessWireTest, StartsAndRecordsReachTheServedTableWithTheCallerAsParent)
{
    Serve(*table_);
    table_->Joined(kCaller, ProcessIntro{.hostProcessId = 4321, .modulePath = u"\\Windows\\Tolvar.exe"});

    ProcessRecord started;
    // The root folder holds no such file, yet the start succeeds and its record comes back as
    // already ended. The accented letters check that text beyond ASCII survives the trip.
    ASSERT_EQ(remote_->Start(0, u"\\Windows\\calendar.exe", u"-today \u00e9t\u00e9", started), ERROR_SUCCESS);
    EXPECT_EQ(started.id, 0x50000u);
    EXPECT_EQ(started.parentId, kCaller);
    EXPECT_EQ(started.commandLine, u"-today \u00e9t\u00e9");
    EXPECT_FALSE(started.running);

    ProcessRecord found;
    ASSERT_EQ(remote_->Find(kCaller, found), ERROR_SUCCESS);
    EXPECT_EQ(found.hostProcessId, 4321u);
    EXPECT_TRUE(found.running);
    EXPECT_EQ(found.exitCode, STILL_ACTIVE);
    // An id the table has never seen is an error, unlike that of an ended process, which can still
    // be found.
    EXPECT_EQ(remote_->Find(0x12345, found), ERROR_INVALID_PARAMETER);

    std::vector<ProcessRecord> listed;
    ASSERT_EQ(remote_->List(listed), ERROR_SUCCESS);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].modulePath, u"\\Windows\\Tolvar.exe");
    EXPECT_EQ(listed[1].modulePath, u"\\Windows\\calendar.exe");
    EXPECT_EQ(remote_->Terminate(started.id, 5), ERROR_INVALID_PARAMETER) << "it has ended";
    uint32_t object = 0;
    EXPECT_EQ(remote_->OpenObject(0, kCaller, object), ERROR_NOT_SUPPORTED)
        << "only the service keeps objects";
}

TEST_F(ProcessWireTest, WhatAProcessStartsHasItAsParentWhateverParentItNames)
{
    Serve(*table_);
    ProcessRecord started;
    // The client names 0x90000 as parent, but the record must carry kCaller, 0x30000. kCaller has
    // not joined the table here, so a start does not depend on its parent having a record.
    ASSERT_EQ(remote_->Start(0x90000, u"\\Windows\\calc.exe", u"", started), ERROR_SUCCESS);
    EXPECT_EQ(started.parentId, kCaller);
    ProcessRecord found;
    ASSERT_EQ(remote_->Find(started.id, found), ERROR_SUCCESS);
    EXPECT_EQ(found.parentId, kCaller);
}

TEST_F(ProcessWireTest, TextsLongerThanThePlatformAllowsStartNothingAndTakeNoId)
{
    Serve(*table_);
    const std::u16string folder = u"\\Windows\\";
    // Each limit is tried at its last allowed length and one past it, as the limits count a
    // terminating null. With a MAX_PATH of 260 and the 9 characters of the folder, 250 letters
    // make a path of 259, which is accepted, and 251 make 260, which is refused.
    const struct {
        const char* name;
        std::u16string modulePath;
        std::u16string commandLine;
        DWORD status;
    } cases[] = {
        {.name = "longest path",
         .modulePath = folder + std::u16string(MAX_PATH - 1 - folder.size(), u'p'),
         .status = ERROR_SUCCESS},
        {.name = "path too long",
         .modulePath = folder + std::u16string(MAX_PATH - folder.size(), u'p'),
         .status = ERROR_FILENAME_EXCED_RANGE},
        {.name = "longest command line",
         .modulePath = u"\\Windows\\calc.exe",
         .commandLine = std::u16string(kMaxCommandLine - 1, u'c'),
         .status = ERROR_SUCCESS},
        {.name = "command line too long",
         .modulePath = u"\\Windows\\calc.exe",
         .commandLine = std::u16string(kMaxCommandLine, u'c'),
         .status = ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // nextId_ is the very counter the table draws from, so finding it unchanged after a
        // refused start shows that the length was checked before an id was taken.
        const DWORD idBefore = nextId_;
        std::vector<ProcessRecord> before;
        ASSERT_EQ(table_->List(before), ERROR_SUCCESS);
        ProcessRecord started;
        EXPECT_EQ(remote_->Start(0, c.modulePath, c.commandLine, started), c.status);
        std::vector<ProcessRecord> after;
        ASSERT_EQ(table_->List(after), ERROR_SUCCESS);
        if (c.status == ERROR_SUCCESS) {
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.back().commandLine, c.commandLine);
        } else {
            EXPECT_EQ(after.size(), before.size());
            EXPECT_EQ(nextId_, idBefore);
        }
    }
}

TEST_F(ProcessWireTest, OnlyTheLatestEndsStayBesideEveryRunningProcess)
{
    const auto intro = [](std::u16string_view name) {
        return ProcessIntro{.modulePath = u"\\Windows\\" + std::u16string(name) + u".exe"};
    };
    constexpr DWORD kOldest = 0x10000;
    constexpr DWORD kEndsLast = 0x20000;
    table_->Joined(kOldest, intro(u"oldest"));
    table_->Joined(kEndsLast, intro(u"endslast"));
    constexpr DWORD kFirstPassing = 0x30000;
    // Five more than the table keeps, so that some ended records have to be dropped.
    constexpr size_t kPassing = LocalProcesses::kKeptEnded + 5;
    for (size_t i = 0; i < kPassing; ++i) {
        const DWORD id = kFirstPassing + DWORD(i) * 0x10000;
        table_->Joined(id, intro(u"passing"));
        table_->Left(id);
    }
    // Joined second but ended last. If ends were dropped by age of joining, this record would be
    // among the first to go.
    table_->Left(kEndsLast);

    std::vector<ProcessRecord> listed;
    ASSERT_EQ(table_->List(listed), ERROR_SUCCESS);
    ASSERT_EQ(listed.size(), 1 + LocalProcesses::kKeptEnded) << "every running one and the kept ends";
    EXPECT_EQ(listed[0].id, kOldest);
    EXPECT_TRUE(listed[0].running) << "a running process stays however old";
    EXPECT_EQ(listed[1].id, kEndsLast) << "kept by when it ended, listed by when it came";
    EXPECT_FALSE(listed[1].running);
    // kEndsLast takes one of the kept places, leaving kKeptEnded - 1 for the passing ones. Of
    // kKeptEnded + 5 passing processes the first six are therefore dropped, and the oldest kept
    // has index 6: 0x30000 + 6 * 0x10000 = 0x90000. The id just below it, 0x80000, must no longer
    // be found.
    const DWORD firstKept = kFirstPassing + DWORD(kPassing - (LocalProcesses::kKeptEnded - 1)) * 0x10000;
    EXPECT_EQ(listed[2].id, firstKept);
    EXPECT_EQ(listed.back().id, kFirstPassing + DWORD(kPassing - 1) * 0x10000);
    ProcessRecord record;
    EXPECT_EQ(table_->Find(firstKept - 0x10000, record), ERROR_INVALID_PARAMETER) << "its end made way";
    EXPECT_EQ(table_->Find(kEndsLast, record), ERROR_SUCCESS);
}

TEST_F(ProcessWireTest, AnIdGivenAgainTakesThePlaceOfTheEndedProcessThatHadIt)
{
    constexpr DWORD kId = 0x50000;
    table_->Joined(kId, ProcessIntro{.modulePath = u"\\Windows\\first.exe"});
    table_->Left(kId);
    // The first way an id comes back: a process joins under it after the earlier one has left.
    // Find must then give the new record, not the ended one.
    table_->Joined(kId, ProcessIntro{.modulePath = u"\\Windows\\second.exe"});
    ProcessRecord found;
    ASSERT_EQ(table_->Find(kId, found), ERROR_SUCCESS);
    EXPECT_EQ(found.modulePath, u"\\Windows\\second.exe");
    EXPECT_TRUE(found.running);

    // The second way is through Start. Setting the counter one step back makes the next id drawn
    // 0x50000 again, and Left comes first so that the id belongs to an ended process.
    nextId_ = kId - 0x10000;
    table_->Left(kId);
    ProcessRecord started;
    ASSERT_EQ(table_->Start(0, u"\\Windows\\third.exe", u"", started), ERROR_SUCCESS);
    ASSERT_EQ(started.id, kId);
    std::vector<ProcessRecord> listed;
    ASSERT_EQ(table_->List(listed), ERROR_SUCCESS);
    ASSERT_EQ(listed.size(), 1u) << "one record for the id";
    EXPECT_EQ(listed[0].modulePath, u"\\Windows\\third.exe");
}

TEST_F(ProcessWireTest, TheIdOfAProgramThatDoesNotRunIsGivenBack)
{
    // A file the host may run but cannot start.
    std::filesystem::create_directories(root_ / "Windows");
    const auto broken = root_ / "Windows" / "broken.exe";
    {
        std::FILE* file = std::fopen(broken.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("not a program\n", file);
        std::fclose(file);
    }
    // With execute permission the file gets past the permission check, so the start fails on its
    // content and gives ERROR_BAD_EXE_FORMAT.
    std::filesystem::permissions(broken, std::filesystem::perms::owner_all);

    DWORD nextId = 0x10000;
    std::vector<DWORD> released;
    // A table of its own, since this test needs the callback that is told of each id given back.
    // Its counter starts at 0x10000, so the two starts draw 0x20000 and 0x30000.
    const auto table = std::make_shared<LocalProcesses>(
        root_, [&nextId] { return nextId += 0x10000; }, LocalProcesses::EndRequest{},
        [&released](DWORD processId) { released.push_back(processId); });
    ProcessRecord started;
    ASSERT_EQ(table->Start(0, u"\\Windows\\calc.exe", u"", started), ERROR_SUCCESS);
    // Looked at right after Start returns, so the id must have been given back by then, with no
    // waiting.
    EXPECT_EQ(released, std::vector<DWORD>{0x20000}) << "a platform program has ended at once";
    // The failed start had already drawn 0x30000, which must be given back too or it would be lost
    // to later processes.
    EXPECT_EQ(table->Start(0, u"\\Windows\\broken.exe", u"", started), ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(released, (std::vector<DWORD>{0x20000, 0x30000}));
    // An id source that returns 0 has no id to give, and the start fails before it can make a
    // process with id 0.
    const auto none = std::make_shared<LocalProcesses>(root_, [] { return DWORD(0); });
    EXPECT_EQ(none->Start(0, u"\\Windows\\calc.exe", u"", started), ERROR_NOT_ENOUGH_MEMORY)
        << "no id is free";
}

TEST_F(ProcessWireTest, AnOpenedObjectIsTheCallersWhateverHolderItNames)
{
    OpeningTable opening;
    Serve(opening);
    uint32_t object = 0;
    // The first argument names a holder, 0x90000, which must be replaced by kCaller; the second,
    // the process to open, must arrive unchanged.
    ASSERT_EQ(remote_->OpenObject(0x90000, 0x50000, object), ERROR_SUCCESS);
    EXPECT_EQ(object, 0x77u);
    EXPECT_EQ(opening.holder, kCaller);
    EXPECT_EQ(opening.opened, 0x50000u);
}

TEST_F(ProcessWireTest, AFailedReadAnswersWithNothingReadWhateverTheRequestCarried)
{
    Serve(*table_);
    WireWriter request;
    request.U8(uint8_t(DeviceServiceId::Processes)).U8(uint8_t(ProcessCall::ReadMemory));
    // The request asks for 3 bytes and carries 3 of its own. None of them may come back as if they
    // had been read.
    request.U32(0x12345).U64(0x1000).U32(3).Bytes(std::vector<uint8_t>{1, 2, 3});
    WireWriter failed;
    // The whole answer is compared: the status, then an empty run of bytes.
    failed.U32(ERROR_INVALID_PARAMETER).Bytes({});
    EXPECT_EQ(Ask(request), failed.data());

    // Filled beforehand, so that an empty result shows the call cleared the buffer and did not
    // merely leave it alone.
    std::vector<uint8_t> bytes(3, 0xFF);
    EXPECT_EQ(remote_->ReadMemory(0x12345, 0x1000, 3, bytes), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ProcessWireTest, LongReadsTravelInPiecesAndStopAtTheFirstUnreadableByte)
{
    const uint64_t base = 0x7000'0000;
    // Two full pieces and 100 bytes are readable from base, so a long read can run out inside its
    // third piece.
    const uint64_t limit = base + 2 * kMaxMemoryRead + 100;
    PatternMemory memory(limit);
    Serve(memory);
    // "Several pieces" ends at base + 2 * kMaxMemoryRead + 93, 7 bytes short of the limit, and
    // takes two full requests and one of 90. "Unreadable in the last piece" gets two full pieces
    // and then 100 bytes of the third.
    const struct {
        const char* name;
        uint64_t address;
        uint32_t size;
        // The status is for the read as a whole. When a piece starts right at the limit, that
        // piece alone gives ERROR_NOACCESS, but the caller must see ERROR_PARTIAL_COPY because an
        // earlier piece was read. ERROR_NOACCESS is left for a read that got nothing.
        DWORD status;
        size_t read;
        // Counts the request that meets the unreadable byte as well, and shows that none follows
        // it: "unreadable" takes one.
        int requests;
    } cases[] = {
        {.name = "small", .address = base, .size = 64, .status = ERROR_SUCCESS, .read = 64, .requests = 1},
        {.name = "several pieces",
         .address = base + 3,
         .size = 2 * kMaxMemoryRead + 90,
         .status = ERROR_SUCCESS,
         .read = 2 * kMaxMemoryRead + 90,
         .requests = 3},
        {.name = "unreadable in the last piece",
         .address = base,
         .size = 3 * kMaxMemoryRead,
         .status = ERROR_PARTIAL_COPY,
         .read = 2 * kMaxMemoryRead + 100,
         .requests = 3},
        {.name = "unreadable where a piece starts",
         .address = limit - kMaxMemoryRead,
         .size = 2 * kMaxMemoryRead,
         .status = ERROR_PARTIAL_COPY,
         .read = kMaxMemoryRead,
         .requests = 2},
        {.name = "unreadable",
         .address = limit,
         .size = 8,
         .status = ERROR_NOACCESS,
         .read = 0,
         .requests = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the count starts afresh for each case; largest keeps the biggest request of all
        // cases so far, which must stay within the limit in any event.
        memory.reads = 0;
        std::vector<uint8_t> bytes(3, 0xFF);
        EXPECT_EQ(remote_->ReadMemory(7, c.address, c.size, bytes), c.status);
        EXPECT_EQ(bytes.size(), c.read);
        EXPECT_TRUE(IsPattern(bytes, c.address));
        EXPECT_EQ(memory.reads, c.requests);
        EXPECT_LE(memory.largest, kMaxMemoryRead);
    }
}

TEST_F(ProcessWireTest, MalformedRequestsAreRefusedWithoutEffect)
{
    Serve(*table_);
    const auto request = [](ProcessCall call) {
        WireWriter writer;
        writer.U8(uint8_t(DeviceServiceId::Processes)).U8(uint8_t(call));
        return writer;
    };
    WireWriter noCall;
    noCall.U8(uint8_t(DeviceServiceId::Processes));
    WireWriter unknownCall;
    unknownCall.U8(uint8_t(DeviceServiceId::Processes)).U8(0xEE);
    WireWriter startWithoutCommandLine = request(ProcessCall::Start);
    startWithoutCommandLine.Text(u"\\Windows\\calc.exe");
    // Both texts and a record are there, then one byte too many: a request must be used up
    // exactly, not just far enough.
    WireWriter startWithMore = request(ProcessCall::Start);
    startWithMore.Text(u"\\Windows\\calc.exe").Text(u"");
    WriteProcessRecord(startWithMore, ProcessRecord{});
    startWithMore.U8(1);
    WireWriter startWithTooLongText = request(ProcessCall::Start);
    // The length claims far more text than follows, so it has to be checked against what is left
    // of the request before anything is read or set aside for it.
    startWithTooLongText.U32(0x7FFFFFFF);
    WireWriter listWithMore = request(ProcessCall::List);
    listWithMore.U32(0).U8(1);
    WireWriter findShort = request(ProcessCall::Find);
    findShort.U8(1);
    WireWriter readTooMuch = request(ProcessCall::ReadMemory);
    // One byte over what a single read request may ask for; the client splits longer reads so that
    // it never sends this.
    readTooMuch.U32(kCaller).U64(0x1000).U32(kMaxMemoryRead + 1).Bytes({});
    WireWriter terminateWithoutCode = request(ProcessCall::Terminate);
    terminateWithoutCode.U32(kCaller);

    // The cases refer to the writers and do not copy them, so each writer must be a named object
    // that outlives the loop.
    const struct {
        const char* name;
        const WireWriter& request;
    } cases[] = {
        {.name = "no call", .request = noCall},
        {.name = "unknown call", .request = unknownCall},
        {.name = "start without command line", .request = startWithoutCommandLine},
        {.name = "start with more", .request = startWithMore},
        {.name = "text longer than the request", .request = startWithTooLongText},
        {.name = "list with more", .request = listWithMore},
        {.name = "short id", .request = findShort},
        {.name = "read beyond the limit", .request = readTooMuch},
        {.name = "terminate without code", .request = terminateWithoutCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WireWriter refused;
        // A refusal is the status alone. A read that reached the table and failed would have a run
        // of bytes after it, so the comparison also tells the two apart.
        refused.U32(ERROR_INVALID_PARAMETER);
        EXPECT_EQ(Ask(c.request), refused.data());
    }
    // Asked of the table itself, not through the connection, so the check does not lean on the
    // answers under test.
    std::vector<ProcessRecord> listed;
    EXPECT_EQ(table_->List(listed), ERROR_SUCCESS);
    EXPECT_TRUE(listed.empty()) << "nothing was started";
}
