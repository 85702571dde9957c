/*
 * Builds each seed by playing it on a fresh device while its frames are recorded. MakeSubjects
 * runs first, so a script opens with the requests that create the subjects, and later frames can
 * name them. Steps then adds and plays its own frames, and Write stores the script under the
 * seed's name. Refuse collects the failures that written() reports.
 */
#include "SeedWriter.h"

#include <cstdio>
#include <fstream>

using namespace platform;
using namespace platform::wire;

SeedWriter::SeedWriter(std::filesystem::path folder, std::filesystem::path root)
    : folder_(std::move(folder)), root_(std::move(root))
{
    // Errors are dropped here; if the folder cannot be created, Write fails to open its file and
    // refuses the seed.
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    std::filesystem::create_directories(folder_, error);
}

SeedSubjects SeedWriter::MakeSubjects(FuzzedDevice& device, RecordingChannel& channel)
{
    SeedSubjects subjects;
    subjects.process = device.linkedProcess();
    subjects.root = device.handles().ToCanonical(Invoke<window_calls::Root>(&channel));
    const HWND window = Invoke<window_calls::Add>(&channel, Plausible<WindowRecord>(subjects));
    subjects.window = device.handles().ToCanonical(window);
    bool created = false;
    RegistryKey key;
    // A braced list evaluates its calls from left to right, which SetValue needs: it uses the key
    // that CreateKey fills in.
    const DWORD made[] = {
        window != 0 ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_INVALID_WINDOW_HANDLE),
        Invoke<object_calls::CreateEvent>(&channel, subjects.name, EventReset::Manual, false, subjects.event,
                                          created),
        Invoke<registry_calls::CreateKey>(&channel, RegistryKey{.path = u"HKEY_CURRENT_USER"}, u"Software",
                                          key, created),
        // By path alone: a key's serial comes from a counter of the whole
        // process, as handles do.
        Invoke<registry_calls::SetValue>(&channel, RegistryKey{.path = key.path}, subjects.name,
                                         Plausible<RegistryValue>(subjects)),
        Invoke<notification_calls::Set>(&channel, HANDLE(0), Plausible<NotificationRecord>(subjects),
                                        subjects.notification),
        Invoke<telephony_calls::OpenLine>(&channel, subjects.line, DWORD(0)),
        Invoke<hot_key_calls::Register>(&channel, Plausible<HotKey>(subjects)),
    };
    subjects.key = {.path = key.path};
    subjects.keyPath = key.path;
    for (const DWORD status : made) {
        if (status != ERROR_SUCCESS)
            Refuse("subjects", "the device did not make what the seeds work on");
    }
    return subjects;
}

void SeedWriter::Steps(std::string_view name, const std::vector<Step>& steps)
{
    FuzzedDevice device(root_);
    RecordingChannel channel(device);
    const SeedSubjects subjects = MakeSubjects(device, channel);
    // Copied once the subjects are made: the steps below go straight to the device, past the
    // channel, so each is appended here by hand.
    std::vector<uint8_t> script = channel.script();
    for (const Step& step : steps) {
        // kCloses is a flag on top of the connection's number: the device gets the number without
        // it, the script keeps it.
        const size_t connection = step.connection & ~kCloses;
        if (step.connection & kCloses) {
            AppendScriptedFrame(script, step.connection, {});
            device.Close(connection);
            continue;
        }
        const std::vector<uint8_t> frame = step.frame(subjects);
        AppendScriptedFrame(script, step.connection, frame);
        device.Deliver(connection, frame);
    }
    Write(name, script);
}

void SeedWriter::Write(std::string_view name, const std::vector<uint8_t>& script)
{
    std::ofstream file(folder_ / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(script.data()), std::streamsize(script.size()));
    if (!file)
        Refuse(name, "it cannot be written");
}

void SeedWriter::Refuse(std::string_view name, std::string_view why)
{
    // A string_view need not end in a null, so each length is passed along with its pointer.
    std::fprintf(stderr, "no seed %.*s: %.*s\n", int(name.size()), name.data(), int(why.size()), why.data());
    refused_.emplace_back(name);
}
