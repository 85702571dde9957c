#include "app/FileWriter.h"

#include "app/ReplacedFile.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kInitialRoom = 32768;

} // namespace

FileWriter::FileWriter(FileBuffering buffering) : buffered_(buffering == FileBuffering::Buffered)
{
    if (buffered_)
        buffer_.reserve(kInitialRoom);
}

FileWriter::~FileWriter()
{
    if (file_)
        fclose(file_);
}

bool FileWriter::Open(std::u16string_view path)
{
    path_ = path;
    failed_ = false;
    position_ = 0;
    buffer_.clear();
    if (buffered_)
        return true;
    file_ = _wfopen(path_.c_str(), u"wb");
    return file_ != nullptr;
}

bool FileWriter::Write(const void* src, size_t n)
{
    if (!buffered_) {
        const bool written = file_ && fwrite(src, 1, n, file_) == n;
        failed_ = failed_ || !written;
        return written;
    }
    if (n == 0)
        return true;
    BYTE* at = Room(n);
    if (!at)
        return false;
    std::memcpy(at, src, n);
    return true;
}

BYTE* FileWriter::Room(size_t n)
{
    const size_t end = size_t(position_) + n;
    if (end > UINT32_MAX)
        return nullptr;
    if (end > buffer_.capacity())
        buffer_.reserve(std::max(end, buffer_.capacity() * 2));
    if (end > buffer_.size())
        buffer_.resize(end);
    BYTE* at = buffer_.data() + position_;
    position_ = DWORD(end);
    return at;
}

bool FileWriter::WriteU32(DWORD value)
{
    BYTE bytes[4];
    PutU32(bytes, value);
    return Write(bytes, sizeof bytes);
}

bool FileWriter::WriteFileTime(const FILETIME& value)
{
    const bool low = WriteU32(value.dwLowDateTime);
    return WriteU32(value.dwHighDateTime) && low;
}

bool FileWriter::WriteString(std::u16string_view text)
{
    const std::u16string_view units = UnitsToWrite(text);
    if (units.size() > UINT32_MAX / 2)
        return false;
    const size_t size = 4 + units.size() * 2;
    // Buffered, the text is laid out in its place: a save of thousands of
    // records makes no copy of each.
    if (buffered_) {
        BYTE* bytes = Room(size);
        if (bytes)
            PutUnits(bytes, units);
        return bytes != nullptr;
    }
    std::vector<BYTE> unbuffered(size);
    PutUnits(unbuffered.data(), units);
    return Write(unbuffered.data(), unbuffered.size());
}

bool FileWriter::Seek(DWORD position)
{
    if (!buffered_)
        return file_ && fseek(file_, long(position), SEEK_SET) == 0;
    if (position > buffer_.size())
        return false;
    position_ = position;
    return true;
}

DWORD FileWriter::Position() const
{
    if (!buffered_)
        return file_ ? DWORD(ftell(file_)) : 0;
    return position_;
}

void FileWriter::Reserve(size_t n)
{
    const size_t end = size_t(position_) + n;
    if (buffered_ && end <= UINT32_MAX && end > buffer_.capacity())
        buffer_.reserve(end);
}

BYTE* FileWriter::Claim(size_t n)
{
    return buffered_ ? Room(n) : nullptr;
}

bool FileWriter::Close()
{
    if (path_.empty())
        return false;
    if (!buffered_) {
        if (!file_)
            return false;
        const bool closed = fclose(file_) == 0;
        file_ = nullptr;
        return closed && !failed_;
    }
    if (buffer_.empty())
        return true;
    const bool committed = CommitBuffer(path_);
    buffer_.clear();
    position_ = 0;
    return committed;
}

bool FileWriter::CloseWithCompanion(std::u16string_view companion)
{
    if (!buffered_) {
        Close();
        return false;
    }
    if (path_.empty() || buffer_.empty())
        return Close();
    bool committed = CommitBuffer(path_);
    if (committed) {
        const std::u16string copy(companion);
        SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
        committed = CommitBuffer(copy);
    }
    buffer_.clear();
    position_ = 0;
    return committed;
}

bool FileWriter::CommitBuffer(const std::u16string& path) const
{
    const std::u16string pending = PendingCopyPath(path);
    FILE* file = _wfopen(pending.c_str(), u"wb");
    if (!file)
        return false;
    // The whole file is in the buffer: it goes to the host in one write, not
    // through the stream's own small buffer.
    setvbuf(file, nullptr, _IONBF, 0);
    const bool written = fwrite(buffer_.data(), 1, buffer_.size(), file) == buffer_.size();
    const bool closed = fclose(file) == 0;
    if (!written || !closed) {
        DeleteFileW(pending.c_str());
        return false;
    }
    // In one step: a stop between deleting the old file and naming the new
    // one would leave neither under the file's name.
    if (MoveFileExW(pending.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileW(pending.c_str());
    return false;
}
