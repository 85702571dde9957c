#include "platform/device/ProgramPath.h"

namespace platform {

namespace {

constexpr std::u16string_view kProgramFolder = u"\\Windows\\";

} // namespace

std::u16string ProgramPath(std::u16string_view name)
{
    std::u16string path(name);
    if (path.find_first_of(u"\\/") == std::u16string::npos)
        path.insert(0, kProgramFolder);
    const size_t fileName = path.find_last_of(u"\\/") + 1;
    if (path.find(u'.', fileName) == std::u16string::npos)
        path += u".exe";
    return path;
}

} // namespace platform
