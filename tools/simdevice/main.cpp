// simdevice --root FOLDER [--virtual-clock]: runs the device service for the
// device whose root is FOLDER. With --virtual-clock the device's time stands
// still until a process or devicectl advances it, as tests want. It prints
// "ready" once it accepts connections, so that whoever started it knows when
// processes may link up; a registry store, SIM file or contacts store it found
// damaged (or a contacts store held by another process) it names on its
// standard error before that. The device boots with its shell, when it has one.
// Where the host has a display (DISPLAY or WAYLAND_DISPLAY) it shows the
// device's screen in a window (ScreenWindow) and serves on another thread;
// with --headless, or without a display, it shows nothing. With its window
// it also plays the device's sounds through the host's audio (SoundPlayer).
// SIGTERM, SIGINT and SIGHUP stop it as devicectl's stop does.
#include "ScreenWindow.h"
#include "SoundPlayer.h"
#include "StopSignals.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/service/DeviceBoot.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/InputServer.h"
#include "platform/device/service/PimServer.h"
#include "platform/device/service/SimServer.h"
#include "platform/device/service/SoundServer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    StopSignals stopSignals;
    std::string root;
    platform::DeviceServerOptions options{.resets = true};
    bool headless = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
            root = argv[++i];
        else if (std::strcmp(argv[i], "--virtual-clock") == 0)
            options.clock = platform::ClockMode::Virtual;
        else if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else
            root.clear(), i = argc;
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: simdevice --root FOLDER [--virtual-clock] [--headless]\n");
        return 2;
    }
    const auto claim = platform::DeviceServer::ClaimRoot(root);
    if (!claim) {
        std::fprintf(stderr, "simdevice: a device service already runs for %s\n", root.c_str());
        return 1;
    }
    platform::DeviceServer server(root, options);
    if (const auto& recovery = server.registryRecovery(); recovery.damaged) {
        const auto store =
            server.root() / platform::Device::kStateFolderName / platform::LocalRegistry::kStoreFileName;
        if (recovery.keptCopy.empty())
            std::fprintf(stderr,
                         "simdevice: the registry store %s is damaged and could not be copied aside; it is "
                         "left as it is, and registry changes are kept in memory only\n",
                         store.c_str());
        else
            std::fprintf(stderr,
                         "simdevice: the registry store %s was damaged; it is kept as %s and the registry "
                         "holds what could be read of it\n",
                         store.c_str(), recovery.keptCopy.c_str());
    }
    if (const auto* sim =
            static_cast<platform::SimServer*>(server.Service(platform::wire::DeviceServiceId::Sim));
        sim && sim->card().damaged()) {
        const auto file = server.root() / platform::Device::kStateFolderName / platform::LocalSim::kFileName;
        if (sim->card().keptCopy().empty())
            std::fprintf(stderr,
                         "simdevice: the SIM file %s is damaged and could not be copied aside; it is left as "
                         "it is, and SIM changes are kept in memory only\n",
                         file.c_str());
        else
            std::fprintf(stderr,
                         "simdevice: the SIM file %s was damaged; it is kept as %s and the SIM holds what "
                         "could be read of it\n",
                         file.c_str(), sim->card().keptCopy().c_str());
    }
    if (auto* pim = static_cast<platform::PimServer*>(server.Service(platform::wire::DeviceServiceId::Pim))) {
        const auto volume = server.root() / platform::Device::kPimVolumeName;
        const auto recovery = pim->OpenVolume();
        if (recovery.locked)
            std::fprintf(stderr,
                         "simdevice: the contacts store %s is held by another process; it is left as it is "
                         "and opened when it is free\n",
                         volume.c_str());
        else if (recovery.damaged && recovery.keptCopy.empty())
            std::fprintf(
                stderr,
                "simdevice: the contacts store %s is damaged and could not be copied aside; it is left "
                "as it is, and contacts cannot be read or written\n",
                volume.c_str());
        else if (recovery.damaged)
            std::fprintf(stderr,
                         "simdevice: the contacts store %s was damaged; it is kept as %s and the new store "
                         "holds the %zu records that could be read of it\n",
                         volume.c_str(), recovery.keptCopy.c_str(), recovery.recordsRead);
    }
    if (!server.Listen()) {
        std::fprintf(stderr, "simdevice: cannot listen on %s\n",
                     platform::DeviceLink::SocketPath(root).c_str());
        return 1;
    }
    stopSignals.Watch(server);
    platform::BootDevice(server);
    auto* input = static_cast<platform::InputServer*>(server.Service(platform::wire::DeviceServiceId::Input));
    auto window = headless ? nullptr
                           : ScreenWindow::Open(server.root() / platform::Device::kStateFolderName /
                                                    platform::DeviceScreen::kFileName,
                                                input->input());
    auto* sounds =
        static_cast<platform::SoundServer*>(server.Service(platform::wire::DeviceServiceId::Sounds));
    const auto player = window ? SoundPlayer::Open(server.root(), sounds->sounds()) : nullptr;
    std::puts("ready");
    std::fflush(stdout);
    if (!window) {
        server.Run();
        return 0;
    }
    std::atomic<bool> serving = true;
    std::thread service([&] {
        server.Run();
        serving = false;
    });
    window->Run(serving);
    server.Stop();
    service.join();
    return 0;
}
