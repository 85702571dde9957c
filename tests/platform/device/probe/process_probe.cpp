// process_probe COMMAND: a program for tests of processes on a device. Its
// command comes from its arguments when a test starts it, and from its
// command line when the device starts it.
//   record FILE CODE  writes its process id, module path and command line to
//                     the device file FILE, one a line, and ends with CODE
//   hold              prints its process id and the address of 64 bytes
//                     (byte i is i * 3) that an unreadable page follows, then
//                     waits until it is ended
//   return CODE       returns CODE (a decimal int) from main
//   exit CODE         ends with ExitProcess(CODE)
#include "platform/base/wstring.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
        const size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

int Record(const std::string& file, const std::string& code)
{
    WCHAR module[MAX_PATH] = {};
    GetModuleFileNameW(0, module, MAX_PATH);
    const std::string text = "id " + std::to_string(GetCurrentProcessId()) + "\nmodule " +
                             platform::ToUtf8(module) + "\ncommand " + platform::ToUtf8(GetCommandLineW()) +
                             "\n";
    const std::u16string path = platform::ToUtf16(file);
    const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
    if (out == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(out);
    ExitProcess(UINT(std::stoul(code, nullptr, 0)));
}

int Hold()
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<unsigned char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (pages == MAP_FAILED || mprotect(pages + page, page, PROT_NONE) != 0)
        return 1;
    unsigned char* bytes = pages + page - 64;
    for (int i = 0; i < 64; ++i)
        bytes[i] = static_cast<unsigned char>(i * 3);
    std::printf("pid %u\naddress %llx\n", GetCurrentProcessId(),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(bytes)));
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> command = argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                                                      : Words(platform::ToUtf8(GetCommandLineW()));
    if (command.size() == 3 && command[0] == "record")
        return Record(command[1], command[2]);
    if (command.size() == 1 && command[0] == "hold")
        return Hold();
    if (command.size() == 2 && (command[0] == "return" || command[0] == "exit")) {
        const int code = std::stoi(command[1]);
        if (command[0] == "exit")
            ExitProcess(UINT(code));
        return code;
    }
    return 2;
}
