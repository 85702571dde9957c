// clipboard [TEXT]: sets the device clipboard's text, as a program that
// copies does, or prints the text it holds (nothing when it holds none).
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteClipboard.h"
#include "platform/windows/clipboard.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

int ClipboardFailed(const char* step, DWORD status)
{
    std::fprintf(stderr, "devicectl: the clipboard could not be %s (error %u)\n", step, unsigned(status));
    return 1;
}

} // namespace

int ClipboardCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() > 1)
        return 2;
    platform::RemoteClipboard clipboard(tool.channel);
    // The tool's own thread, so that it holds the clipboard as any other.
    const platform::WindowThread thread{0, DWORD(getpid())};
    if (const DWORD status = clipboard.Open(thread))
        return ClipboardFailed("opened", status);
    DWORD status = ERROR_SUCCESS;
    platform::ClipboardData data;
    if (arguments.empty()) {
        status = clipboard.Get(thread, CF_UNICODETEXT, data);
    } else {
        const std::u16string text = platform::ToUtf16(arguments[0]);
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
        uint64_t stamp = 0;
        status = clipboard.Empty(thread);
        if (status == ERROR_SUCCESS)
            status = clipboard.Set(thread, CF_UNICODETEXT,
                                   std::vector<uint8_t>(bytes, bytes + (text.size() + 1) * sizeof(char16_t)),
                                   stamp);
    }
    clipboard.Close(thread);
    if (status != ERROR_SUCCESS)
        return ClipboardFailed(arguments.empty() ? "read" : "written", status);
    if (data.present) {
        std::u16string text(data.bytes.size() / sizeof(char16_t), u'\0');
        std::memcpy(text.data(), data.bytes.data(), text.size() * sizeof(char16_t));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        std::printf("%s\n", platform::ToUtf8(text).c_str());
    }
    return 0;
}
