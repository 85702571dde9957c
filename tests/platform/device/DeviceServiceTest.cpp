#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Spawned {
    pid_t pid = -1;
    int output = -1;
};

// Starts a program with its standard output on a pipe.
Spawned Spawn(const std::vector<std::string>& arguments,
              const std::vector<std::string>& extraEnvironment = {})
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    Spawned spawned;
    if (posix_spawn(&spawned.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        spawned.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    spawned.output = pipeEnds[0];
    return spawned;
}

std::string ReadAll(int descriptor)
{
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(descriptor);
    return text;
}

class DeviceServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tolvar-service-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        service_ = Spawn({TOLVAR_SIMDEVICE, "--root", root_.string()});
        ASSERT_GT(service_.pid, 0);
        std::string line;
        for (char c; line.size() < 16 && read(service_.output, &c, 1) == 1 && c != '\n';)
            line.push_back(c);
        ASSERT_EQ(line, "ready");
    }

    void TearDown() override
    {
        platform::Device::Stop();
        if (service_.pid > 0) {
            kill(service_.pid, SIGTERM);
            waitpid(service_.pid, nullptr, 0);
            close(service_.output);
        }
        service_ = {};
        std::filesystem::remove_all(root_);
    }

    // Runs a program as another process of the device; its exit code and
    // output.
    std::pair<int, std::string> Run(std::vector<std::string> command)
    {
        const Spawned program = Spawn(command, {"TOLVAR_DEVICE_ROOT=" + root_.string()});
        const std::string output = ReadAll(program.output);
        int status = 0;
        waitpid(program.pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    std::pair<int, std::string> Probe(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {TOLVAR_PROBE_DIR "/registry_probe"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return Run(command);
    }

    void StartThisProcess()
    {
        platform::Device::Start({.root = root_,
                                 .clock = platform::ClockMode::Virtual,
                                 .connection = platform::DeviceConnection::ServiceIfRunning});
    }

    std::filesystem::path root_;
    Spawned service_;
};

} // namespace

TEST_F(DeviceServiceTest, RegistryValueWrittenByOneProcessIsReadByAnother)
{
    ASSERT_EQ(Probe({"set", "Software\\Quillent\\Tolvar 3", "sAppPath", "\\Program Files\\Tolvar"}).first, 0);

    StartThisProcess();
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quillent\\Tolvar 3", 0, 0, &key), ERROR_SUCCESS);
    WCHAR text[64] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegQueryValueExW(key, u"sAppPath", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"\\Program Files\\Tolvar");

    const std::u16string today = u"0x1234";
    ASSERT_EQ(RegSetValueExW(key, u"Today", 0, REG_SZ, reinterpret_cast<const BYTE*>(today.c_str()),
                             DWORD((today.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Probe({"get", "Software\\Quillent\\Tolvar 3", "Today"}),
              (std::pair<int, std::string>{0, "0x1234"}));
}

TEST_F(DeviceServiceTest, MalformedRequestsNeverBringTheServiceDown)
{
    const auto socketPath = platform::DeviceLink::SocketPath(root_);
    {
        auto client = platform::wire::FrameSocket::Connect(socketPath);
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->Send(std::vector<uint8_t>{0x77, 1, 2, 3}));
        EXPECT_EQ(client->Receive(), (std::vector<uint8_t>{uint8_t(ERROR_INVALID_PARAMETER), 0, 0, 0}));
        ASSERT_TRUE(client->Send(std::vector<uint8_t>{1, 2, 0xFF, 0xFF, 0xFF, 0x7F}));
        EXPECT_EQ(client->Receive(), (std::vector<uint8_t>{uint8_t(ERROR_INVALID_PARAMETER), 0, 0, 0}));
        // A hello whose texts run past the frame.
        ASSERT_TRUE(client->Send(std::vector<uint8_t>{3, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
        EXPECT_EQ(client->Receive(), (std::vector<uint8_t>{uint8_t(ERROR_INVALID_PARAMETER), 0, 0, 0}));
    }
    {
        auto client = platform::wire::FrameSocket::Connect(socketPath);
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->Send(std::vector<uint8_t>{3, 2, 0x00, 0x00, 0x77, 0x00, 1}));
        EXPECT_FALSE(client->Receive()) << "a connection claiming a process that never said hello is dropped";
    }
    {
        auto client = platform::wire::FrameSocket::Connect(socketPath);
        ASSERT_TRUE(client);
        const uint8_t oversized[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        ASSERT_EQ(::send(client->descriptor(), oversized, sizeof oversized, MSG_NOSIGNAL), 4);
        EXPECT_FALSE(client->Receive()) << "the service drops a connection that sends an oversized frame";
    }
    {
        auto client = platform::wire::FrameSocket::Connect(socketPath);
        ASSERT_TRUE(client);
        const uint8_t cut[6] = {100, 0, 0, 0, 1, 1};
        ASSERT_EQ(::send(client->descriptor(), cut, sizeof cut, MSG_NOSIGNAL), 6);
    }
    EXPECT_EQ(Probe({"set", "Software\\Probe", "Alive", "yes"}).first, 0);
    EXPECT_EQ(Probe({"get", "Software\\Probe", "Alive"}), (std::pair<int, std::string>{0, "yes"}));
}

TEST_F(DeviceServiceTest, DevicectlSetsAndDumpsTheRegistryAndStopsTheDevice)
{
    const std::string root = root_.string();
    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root, "reg", "set", "HKEY_LOCAL_MACHINE\\Ident", "OrigName",
                   "sz", "Phone"})
                  .first,
              0);
    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root, "reg", "set", "HKEY_LOCAL_MACHINE\\Ident", "Count",
                   "dword", "0x10"})
                  .first,
              0);
    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root, "reg", "dump", "HKEY_LOCAL_MACHINE\\Ident"}),
              (std::pair<int, std::string>{
                  0, "[HKEY_LOCAL_MACHINE\\Ident]\n\"OrigName\"=sz:Phone\n\"Count\"=dword:16\n"}));
    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root, "reg", "dump", "HKEY_LOCAL_MACHINE\\Missing"}).first, 1);

    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root, "stop"}).first, 0);
    int status = -1;
    ASSERT_EQ(waitpid(service_.pid, &status, 0), service_.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    service_.pid = -1;
    close(service_.output);
    EXPECT_EQ(Run({TOLVAR_DEVICECTL, "--root", root, "stop"}).first, 1) << "no device service runs any more";
}
