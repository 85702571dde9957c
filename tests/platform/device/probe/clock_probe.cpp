// clock_probe TICKS: links to the device, prints its process id and the tick
// count, then waits until the device clock reaches TICKS and prints it again.
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const DWORD target = DWORD(std::strtoul(argv[1], nullptr, 10));
    std::printf("pid %u\nticks %u\n", GetCurrentProcessId(), GetTickCount());
    std::fflush(stdout);
    // Short sleeps rather than one long one: the clock may move before the
    // first sleep starts.
    while (GetTickCount() < target)
        Sleep(10);
    std::printf("reached %u\n", GetTickCount());
    return 0;
}
