// A stream over a device file, read and written through the platform's file
// calls. It owns the file handle and closes it when released. Clones are not
// supported (E_NOTIMPL).
#pragma once

#include "platform/com/StreamObject.h"

#include <string>
#include <string_view>

namespace platform {

enum class FileStreamMode { Read, Create };

class FileStream : public StreamObject {
public:
    // Read opens an existing file; Create makes a new file or empties one.
    // Failures come from the file calls, as HRESULT_FROM_WIN32 of their error.
    static HRESULT Open(std::u16string_view path, FileStreamMode mode, IStream** stream);

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** stream) override;

private:
    FileStream(HANDLE file, std::u16string name, DWORD mode);
    ~FileStream() override;

    // Where the file pointer is; false with the last error set on failure.
    bool Move(LONGLONG move, DWORD method, ULONGLONG& position) const;

    const HANDLE file_;
    const std::u16string name_;
    const DWORD mode_;
};

} // namespace platform
