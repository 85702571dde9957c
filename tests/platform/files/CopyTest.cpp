/*
 * Exercises file copying on the simulated device: content, progress reports, cancelling, replacing
 * a target and the errors for impossible copies. Most tests pass a Recorder as the callback data
 * of CopyFileExW; its static routine notes every report and returns the answer the test scripted
 * for that call number. A copy that fails or is cancelled must leave the old target intact and no
 * temporary file behind, which is checked by comparing the state folder before and after. Call
 * numbers start at 0 with the stream switch, so call 1 is the first finished chunk.
 */
#include "FilesTest.h"

#include <algorithm>
#include <functional>

namespace {

// One report as the routine saw it. The source size is read through the handle passed to the
// routine, so comparing it also proves that this handle is usable during the copy.
struct ProgressCall {
    uint64_t total;
    uint64_t transferred;
    DWORD reason;
    DWORD sourceSize;

    bool operator==(const ProgressCall&) const = default;
};

// Records each call of the progress routine and answers with what the test
// scripted for it.
struct Recorder {
    std::vector<ProgressCall> calls;
    // Receives the zero-based number of the call. Unless a test replaces it, the copy runs to its
    // end.
    std::function<DWORD(size_t call)> answer = [](size_t) { return PROGRESS_CONTINUE; };

    // Static because the API takes a plain function pointer; the Recorder comes back through the
    // data argument. The stream values must equal the file values, as the file is copied as a
    // single stream with number 1.
    static DWORD Routine(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER streamSize,
                         LARGE_INTEGER streamTransferred, DWORD stream, DWORD reason, HANDLE source,
                         HANDLE destination, LPVOID data)
    {
        auto& self = *static_cast<Recorder*>(data);
        EXPECT_EQ(streamSize.QuadPart, total.QuadPart);
        EXPECT_EQ(streamTransferred.QuadPart, transferred.QuadPart);
        EXPECT_EQ(stream, 1u);
        EXPECT_NE(destination, INVALID_HANDLE_VALUE);
        // The call is stored before the answer is asked for, so the number handed to the script is
        // size - 1, which is 0 for the first call.
        self.calls.push_back(
            {uint64_t(total.QuadPart), uint64_t(transferred.QuadPart), reason, GetFileSize(source, nullptr)});
        return self.answer(self.calls.size() - 1);
    }
};

class CopyTest : public FilesTest {
protected:
    // 150 KiB: two full 64 KiB chunks and a part.
    static constexpr uint64_t kSize = 150 * 1024;

    void SetUp() override
    {
        FilesTest::SetUp();
        content_.resize(kSize);
        // The pattern repeats every 23 bytes, which does not divide 65536, so the chunks start at
        // different letters: 'a' at 0, 'j' at 65536 (remainder 9) and 's' at 131072 (remainder
        // 18). A chunk that was repeated or put in the wrong place would therefore change the
        // content.
        for (size_t i = 0; i < content_.size(); ++i)
            content_[i] = char('a' + i % 23);
        WriteHostFile(u"\\Source.bin", content_);
        WriteHostFile(u"\\Old.bin", "old");
    }

    // Names the source in lower case although the host file is Source.bin, so these copies depend
    // on lookup that ignores case as well.
    BOOL Copy(const std::u16string& target, Recorder& recorder, BOOL* cancel = nullptr, DWORD flags = 0)
    {
        return CopyFileExW(u"\\source.bin", target.c_str(), &Recorder::Routine, &recorder, cancel, flags);
    }

    // Directory iteration has no defined order, so the names are sorted to make two snapshots
    // comparable with ==.
    std::vector<std::string> StateFolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(root_ / platform::Device::kStateFolderName))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string content_;
};

TEST_F(CopyTest, ProgressIsReportedAfterEachChunk)
{
    Recorder recorder;
    ASSERT_TRUE(Copy(u"\\Copy.bin", recorder));

    // The first report comes before any data is copied. After it the count grows by 65536 to
    // 131072, and the last part of 22528 bytes brings it to 153600.
    const std::vector<ProgressCall> expected = {
        {kSize, 0, CALLBACK_STREAM_SWITCH, DWORD(kSize)},
        {kSize, 65536, CALLBACK_CHUNK_FINISHED, DWORD(kSize)},
        {kSize, 131072, CALLBACK_CHUNK_FINISHED, DWORD(kSize)},
        {kSize, kSize, CALLBACK_CHUNK_FINISHED, DWORD(kSize)},
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(ReadHostFile(u"\\Copy.bin"), content_);
    EXPECT_EQ(GetFileAttributesW(u"\\Copy.bin"), FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(CopyTest, AnEmptyFileReportsOneFinishedChunk)
{
    WriteHostFile(u"\\Empty.bin", "");
    Recorder recorder;
    ASSERT_TRUE(CopyFileExW(u"\\Empty.bin", u"\\Copy.bin", &Recorder::Routine, &recorder, nullptr, 0));
    // With no data there is still a start and a finish report, so a caller that waits for a
    // finished chunk gets one.
    EXPECT_EQ(recorder.calls, (std::vector<ProgressCall>{{0, 0, CALLBACK_STREAM_SWITCH, 0},
                                                         {0, 0, CALLBACK_CHUNK_FINISHED, 0}}));
    EXPECT_TRUE(OnHost(u"\\Copy.bin"));
}

TEST_F(CopyTest, QuietStopsTheReportsButNotTheCopy)
{
    Recorder recorder;
    // Call 1 reports the first 64 KiB. Quiet from there on leaves calls 0 and 1 on record, while
    // the remaining two chunks are copied in silence.
    recorder.answer = [](size_t call) { return call == 1 ? PROGRESS_QUIET : PROGRESS_CONTINUE; };
    ASSERT_TRUE(Copy(u"\\Copy.bin", recorder));
    EXPECT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(ReadHostFile(u"\\Copy.bin"), content_);
}

// Covers the two ways to abort, the routine's answer and the shared cancel flag, at different
// moments of the copy. Both give ERROR_REQUEST_ABORTED, and so does PROGRESS_STOP: the partial
// copy is not kept.
TEST_F(CopyTest, ACancelledCopyLeavesTheTargetAsItWas)
{
    struct Row {
        const char* name;
        std::function<DWORD(size_t call, BOOL& cancel)> answer;
    };
    const Row rows[] = {
        {.name = "cancel at the start", .answer = [](size_t, BOOL&) { return PROGRESS_CANCEL; }},
        {.name = "cancel after a chunk",
         .answer = [](size_t call, BOOL&) { return call == 2 ? PROGRESS_CANCEL : PROGRESS_CONTINUE; }},
        {.name = "stop after a chunk",
         .answer = [](size_t call, BOOL&) { return call == 1 ? PROGRESS_STOP : PROGRESS_CONTINUE; }},
        {.name = "cancel flag set during the copy",
         .answer =
             [](size_t call, BOOL& cancel) {
                 // The flag is true during call 2 only, and a call 3 would set it back to FALSE.
                 // The copy must therefore look at it before it reports the next chunk.
                 cancel = call == 2;
                 return PROGRESS_CONTINUE;
             }},
        {.name = "cancel flag set after the last chunk",
         .answer =
             [](size_t call, BOOL& cancel) {
                 // Call 3 reports all 153600 bytes. The flag must still be honoured at this point,
                 // before the finished copy takes the target's place.
                 cancel = call == 3;
                 return PROGRESS_CONTINUE;
             }},
    };
    // Taken once before the first row, so a file left behind by any row also shows in the rows
    // after it.
    const auto stateBefore = StateFolderEntries();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each way of aborting runs against a target that exists and one that does not: the first
        // must keep its content, the second must not appear.
        for (const std::u16string target : {u"\\Old.bin", u"\\New.bin"}) {
            SCOPED_TRACE(platform::ToUtf8(target));
            BOOL cancel = FALSE;
            Recorder recorder;
            // Binds the row's script to this run's own flag, so a flag raised in one run cannot
            // abort the next.
            recorder.answer = [&](size_t call) { return row.answer(call, cancel); };
            SetLastError(0xdeadbeef);
            EXPECT_FALSE(Copy(target, recorder, &cancel));
            EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
            EXPECT_EQ(ReadHostFile(u"\\Old.bin"), "old");
            EXPECT_FALSE(OnHost(u"\\New.bin"));
            EXPECT_EQ(FindNames(u"\\*"), (std::vector<std::u16string>{u"Old.bin", u"Source.bin"}));
            EXPECT_EQ(StateFolderEntries(), stateBefore) << "temporary copy left behind";
        }
    }
}

TEST_F(CopyTest, ACopyCancelledBeforeItBeginsCallsNoRoutine)
{
    // The flag is already set when the call is made, so even the opening stream switch report must
    // not happen.
    BOOL cancel = TRUE;
    Recorder recorder;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Copy(u"\\Old.bin", recorder, &cancel));
    EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(ReadHostFile(u"\\Old.bin"), "old");
}

TEST_F(CopyTest, ExistingTargetsAreReplacedUnlessTheCallerSaysNot)
{
    Recorder recorder;
    SetLastError(0xdeadbeef);
    // The refusal comes before the copy begins, hence no progress calls. The target is spelled in
    // another case to show that "exists" is decided without regard to case.
    EXPECT_FALSE(Copy(u"\\OLD.BIN", recorder, nullptr, COPY_FILE_FAIL_IF_EXISTS));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(recorder.calls.empty());
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CopyFileW(u"\\Source.bin", u"\\old.bin", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadHostFile(u"\\Old.bin"), "old");

    const auto stateBefore = StateFolderEntries();
    // A replaced target takes the new content but keeps the spelling Old.bin, not the old.bin
    // given here.
    EXPECT_TRUE(CopyFileW(u"\\Source.bin", u"\\old.bin", FALSE));
    EXPECT_EQ(ReadHostFile(u"\\Old.bin"), content_);
    EXPECT_EQ(FindNames(u"\\old*"), std::vector<std::u16string>{u"Old.bin"})
        << "the target's name keeps its case";
    EXPECT_EQ(StateFolderEntries(), stateBefore) << "the replaced file left behind";
}

TEST_F(CopyTest, ATargetMadeReadOnlyDuringTheCopyIsKept)
{
    Recorder recorder;
    // The target is writable when the copy starts and is locked at call 1. A check made only at
    // the start would miss this, so the attribute has to count when the target is about to be
    // replaced.
    recorder.answer = [](size_t call) {
        if (call == 1)
            SetFileAttributesW(u"\\Old.bin", FILE_ATTRIBUTE_READONLY);
        return PROGRESS_CONTINUE;
    };
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Copy(u"\\Old.bin", recorder));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadHostFile(u"\\Old.bin"), "old");
}

TEST_F(CopyTest, TheCopyKeepsTheSourcesAttributesAndWriteTime)
{
    ASSERT_TRUE(SetFileAttributesW(u"\\Source.bin", FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CopyFileW(u"\\Source.bin", u"\\Copy.bin", TRUE));
    EXPECT_EQ(GetFileAttributesW(u"\\Copy.bin"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    // Compares the host's own time stamps, at their full resolution, so a copy stamped with the
    // current time would fail.
    EXPECT_EQ(std::filesystem::last_write_time(Host(u"\\Copy.bin")),
              std::filesystem::last_write_time(Host(u"\\Source.bin")));
}

TEST_F(CopyTest, CopiesThatCannotStartFail)
{
    std::filesystem::create_directory(root_ / "Folder");
    struct Row {
        const char* name;
        std::u16string source;
        std::u16string target;
        DWORD error;
    };
    // Files and folders fail differently: a missing last name of the source is
    // ERROR_FILE_NOT_FOUND, a missing folder on either side is ERROR_PATH_NOT_FOUND. A folder as
    // source or target is refused with ERROR_ACCESS_DENIED, and so is the device's own state
    // folder.
    const Row rows[] = {
        {.name = "missing source",
         .source = u"\\none.bin",
         .target = u"\\Copy.bin",
         .error = ERROR_FILE_NOT_FOUND},
        {.name = "source folder missing",
         .source = u"\\none\\x.bin",
         .target = u"\\Copy.bin",
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "target folder missing",
         .source = u"\\Source.bin",
         .target = u"\\none\\Copy.bin",
         .error = ERROR_PATH_NOT_FOUND},
        {.name = "source is a folder",
         .source = u"\\Folder",
         .target = u"\\Copy.bin",
         .error = ERROR_ACCESS_DENIED},
        {.name = "target is a folder",
         .source = u"\\Source.bin",
         .target = u"\\folder",
         .error = ERROR_ACCESS_DENIED},
        {.name = "target is the state folder",
         .source = u"\\Source.bin",
         .target = u"\\.simdevice",
         .error = ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CopyFileW(row.source.c_str(), row.target.c_str(), FALSE));
        EXPECT_EQ(GetLastError(), row.error);
    }
    EXPECT_FALSE(OnHost(u"\\Copy.bin"));
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "Folder"));
}

TEST_F(CopyTest, TheRoutineMayCloseTheHandlesItIsGiven)
{
    std::vector<HANDLE> closed;
    // The lambda captures nothing, which is what lets it convert to the routine's function pointer
    // type; the list of closed handles travels through the data argument instead.
    const LPPROGRESS_ROUTINE closer = [](LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                                         DWORD, HANDLE source, HANDLE destination, LPVOID data) -> DWORD {
        auto& closed = *static_cast<std::vector<HANDLE>*>(data);
        // CloseHandle succeeds once for a given handle, and the routine runs again for each chunk.
        // Recording successes alone gives exactly one source and one destination, and the copy
        // must finish without relying on either handle.
        if (CloseHandle(source))
            closed.push_back(source);
        if (CloseHandle(destination))
            closed.push_back(destination);
        return PROGRESS_CONTINUE;
    };
    ASSERT_TRUE(CopyFileExW(u"\\Source.bin", u"\\Copy.bin", closer, &closed, nullptr, 0));
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(ReadHostFile(u"\\Copy.bin"), content_);
}

} // namespace
