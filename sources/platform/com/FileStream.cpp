#include "platform/com/FileStream.h"

#include "platform/kernel/handles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

namespace {

HRESULT LastFileError()
{
    const DWORD error = GetLastError();
    return error == NO_ERROR ? E_FAIL : HRESULT_FROM_WIN32(error);
}

} // namespace

HRESULT FileStream::Open(std::u16string_view path, FileStreamMode mode, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    const std::u16string name(path);
    const bool create = mode == FileStreamMode::Create;
    const HANDLE file = CreateFileW(name.c_str(), create ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE)
        return LastFileError();
    try {
        *stream = new FileStream(file, name, create ? STGM_READWRITE : STGM_READ);
    } catch (const std::bad_alloc&) {
        CloseHandle(file);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

FileStream::FileStream(HANDLE file, std::u16string name, DWORD mode)
    : file_(file), name_(std::move(name)), mode_(mode)
{
}

FileStream::~FileStream()
{
    CloseHandle(file_);
}

bool FileStream::Move(LONGLONG move, DWORD method, ULONGLONG& position) const
{
    LONG high = LONG(move >> 32);
    SetLastError(NO_ERROR);
    const DWORD low = SetFilePointer(file_, LONG(move & 0xFFFFFFFF), &high, method);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return false;
    position = (ULONGLONG(DWORD(high)) << 32) | low;
    return true;
}

HRESULT FileStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (read)
        *read = 0;
    if (!buffer && size > 0)
        return STG_E_INVALIDPOINTER;
    DWORD count = 0;
    if (!ReadFile(file_, buffer, size, &count, nullptr))
        return LastFileError();
    if (read)
        *read = count;
    return S_OK;
}

HRESULT FileStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (written)
        *written = 0;
    if (!buffer && size > 0)
        return STG_E_INVALIDPOINTER;
    DWORD count = 0;
    if (!WriteFile(file_, buffer, size, &count, nullptr))
        return LastFileError();
    if (written)
        *written = count;
    return S_OK;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    if (origin > STREAM_SEEK_END)
        return STG_E_INVALIDFUNCTION;
    // The stream origins have the file calls' values.
    ULONGLONG now = 0;
    if (!Move(move.QuadPart, origin, now))
        return STG_E_INVALIDFUNCTION;
    if (position)
        position->QuadPart = now;
    return S_OK;
}

HRESULT FileStream::SetSize(ULARGE_INTEGER size)
{
    ULONGLONG kept = 0;
    ULONGLONG ignored = 0;
    if (!Move(0, FILE_CURRENT, kept) || !Move(LONGLONG(size.QuadPart), FILE_BEGIN, ignored))
        return LastFileError();
    const bool cut = SetEndOfFile(file_);
    const HRESULT result = cut ? S_OK : LastFileError();
    Move(LONGLONG(kept), FILE_BEGIN, ignored);
    return result;
}

HRESULT FileStream::Commit(DWORD)
{
    return FlushFileBuffers(file_) ? S_OK : LastFileError();
}

HRESULT FileStream::Stat(STATSTG* stat, DWORD flags)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(file_, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return LastFileError();
    if (!(flags & STATFLAG_NONAME)) {
        const size_t bytes = (name_.size() + 1) * sizeof(WCHAR);
        stat->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!stat->pwcsName)
            return E_OUTOFMEMORY;
        std::memcpy(stat->pwcsName, name_.c_str(), bytes);
    }
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = (ULONGLONG(high) << 32) | low;
    stat->grfMode = mode_;
    return S_OK;
}

HRESULT FileStream::Clone(IStream** stream)
{
    if (stream)
        *stream = nullptr;
    return E_NOTIMPL;
}

} // namespace platform
