#include "data/CallLogDatabase.h"

#include "app/FileWriter.h"
#include "app/Log.h"
#include "platform/kernel/ProcessState.h"

#include <atomic>
#include <string>

namespace {

constexpr DWORD kTodayFileVersion = 2;
constexpr char16_t kTodayFileName[] = u"\\qltcaldb.qdb";

std::atomic<bool> g_loaded = false;
std::atomic<bool> g_loading = false;
platform::ProcessState::Holder g_loadReset([] {
    g_loaded = false;
    g_loading = false;
});

} // namespace

bool CallLogDatabase::Init(ProgressTracker* progress)
{
    g_loading = true;
    g_loaded = false;
    try {
        if (progress) {
            // The platform's log holds no call the program can read yet.
            progress->BeginStep(ProgressStep(0));
            progress->EndStep();
        }
        g_loaded = true;
    } catch (...) {
        WriteLogWarning(u"CL::I");
    }
    g_loading = false;
    return g_loaded;
}

bool CallLogDatabase::IsLoaded()
{
    return g_loaded;
}

bool CallLogDatabase::IsLoading()
{
    return g_loading;
}

bool CallLogDatabase::WriteTodayFile(std::u16string_view folder)
{
    try {
        FileWriter writer(FileBuffering::Buffered);
        std::u16string path(folder);
        path += kTodayFileName;
        // No recent call to choose while the history is empty.
        const DWORD count = 0;
        return writer.Open(path) && writer.WriteU32(kTodayFileVersion) && writer.WriteU32(count) &&
               writer.Close();
    } catch (...) {
        WriteLogWarning(u"CL::TF");
        return false;
    }
}
