#include "smsrule/ProgramAnswer.h"

#include "platform/base/wstring.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/toolhelp/toolhelp.h"

#include <algorithm>
#include <array>

namespace {

constexpr WCHAR kProgramFileName[] = u"Tolvar.exe";

// The first process of the program; 0 when none runs. During a hand-over
// between two copies the other one holds no answer, and the read finds none.
DWORD FindProgram()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD found = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = kProcessEntry32Size;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, kProgramFileName) == 0)
            found = entry.th32ProcessID;
    }
    CloseToolhelp32Snapshot(snapshot);
    return found;
}

} // namespace

std::optional<SenderFields> ReadProgramAnswer(DWORD_PTR address)
{
    const DWORD program = FindProgram();
    if (!program)
        return std::nullopt;
    const HANDLE process = OpenProcess(0, FALSE, program);
    if (!process)
        return std::nullopt;
    // One unit more than the program writes, so the text always ends here.
    std::array<char16_t, kSenderAnswerBytes / sizeof(char16_t) + 1> answer{};
    DWORD read = 0;
    const BOOL readWhole = ReadProcessMemory(process, reinterpret_cast<LPCVOID>(address), answer.data(),
                                             kSenderAnswerBytes, &read);
    CloseHandle(process);
    if (!readWhole)
        return std::nullopt;
    const auto end = std::find(answer.begin(), answer.end() - 1, u'\0');
    if (end == answer.end() - 1)
        return std::nullopt;
    return ParseSenderFields(std::u16string_view(answer.data(), size_t(end - answer.begin())));
}
