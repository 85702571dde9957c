// simdevice --root FOLDER: runs the device service for the device whose
// root is FOLDER. It prints "ready" once it accepts connections, so that
// whoever started it knows when processes may connect.
#include "platform/device/DeviceServer.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string root;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0)
            root = argv[++i];
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: simdevice --root FOLDER\n");
        return 2;
    }
    platform::DeviceServer server(root);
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
