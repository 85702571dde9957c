// simdevice --root FOLDER [--virtual-clock]: runs the device service for the
// device whose root is FOLDER. With --virtual-clock the device's time stands
// still until a process or devicectl advances it, as tests want. It prints
// "ready" once it accepts connections, so that whoever started it knows when
// processes may link up.
#include "platform/device/DeviceServer.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string root;
    platform::DeviceServerOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
            root = argv[++i];
        else if (std::strcmp(argv[i], "--virtual-clock") == 0)
            options.clock = platform::ClockMode::Virtual;
        else
            root.clear(), i = argc;
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: simdevice --root FOLDER [--virtual-clock]\n");
        return 2;
    }
    const auto claim = platform::DeviceServer::ClaimRoot(root);
    if (!claim) {
        std::fprintf(stderr, "simdevice: a device service already runs for %s\n", root.c_str());
        return 1;
    }
    platform::DeviceServer server(root, options);
    if (!server.Listen()) {
        std::fprintf(stderr, "simdevice: cannot listen on %s\n",
                     platform::DeviceServer::SocketPath(root).c_str());
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    server.Run();
    return 0;
}
