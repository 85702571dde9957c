#include "app/FileReader.h"

#include "platform/files/files.h"

#include <cstring>

FileReader::FileReader(FileBuffering buffering) : buffered_(buffering == FileBuffering::Buffered) {}

FileReader::~FileReader()
{
    if (file_)
        fclose(file_);
}

bool FileReader::Open(std::u16string_view path)
{
    const std::u16string text(path);
    FILE* file = _wfopen(text.c_str(), u"rb");
    if (!file)
        return false;
    if (!buffered_) {
        file_ = file;
        return true;
    }
    bool ok = fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? ftell(file) : -1;
    ok = length >= 0 && length <= long(UINT32_MAX) && fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        data_.resize(size_t(length));
        ok = fread(data_.data(), 1, data_.size(), file) == data_.size();
    }
    fclose(file);
    if (!ok)
        data_.clear();
    position_ = 0;
    return ok;
}

bool FileReader::Read(void* dest, size_t n)
{
    if (!buffered_)
        return file_ && fread(dest, 1, n, file_) == n;
    if (n > BytesLeft())
        return false;
    if (n) // The copy's data() may be null when empty.
        std::memcpy(dest, data_.data() + position_, n);
    position_ += DWORD(n);
    return true;
}

void FileReader::ReadOrThrow(void* dest, size_t n)
{
    if (!Read(dest, n) && buffered_)
        throw FileReadError();
}

FileReader& FileReader::ReadU32(DWORD& dest)
{
    // An unbuffered read cut short by the end of the file keeps the bytes
    // of dest that were not there.
    BYTE bytes[4] = {BYTE(dest), BYTE(dest >> 8), BYTE(dest >> 16), BYTE(dest >> 24)};
    ReadOrThrow(bytes, sizeof bytes);
    dest = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    return *this;
}

FileReader& FileReader::ReadFileTime(FILETIME& dest)
{
    DWORD low = dest.dwLowDateTime;
    DWORD high = dest.dwHighDateTime;
    ReadU32(low).ReadU32(high);
    dest = {low, high};
    return *this;
}

FileReader& FileReader::ReadString(std::u16string& dest)
{
    BYTE countBytes[4];
    if (!Read(countBytes, sizeof countBytes)) {
        if (buffered_)
            throw FileReadError();
        dest.clear();
        return *this;
    }
    const DWORD count = DWORD(countBytes[0]) | DWORD(countBytes[1]) << 8 | DWORD(countBytes[2]) << 16 |
                        DWORD(countBytes[3]) << 24;
    if (uint64_t(count) * 2 > BytesLeft()) {
        if (buffered_)
            throw FileReadError();
        dest.clear();
        return *this;
    }
    std::vector<BYTE> units(size_t(count) * 2);
    if (!Read(units.data(), units.size())) {
        dest.clear();
        return *this;
    }
    dest.resize(count);
    for (size_t i = 0; i < count; ++i)
        dest[i] = char16_t(units[2 * i] | units[2 * i + 1] << 8);
    return *this;
}

bool FileReader::Seek(DWORD position)
{
    if (!buffered_)
        return file_ && fseek(file_, long(position), SEEK_SET) == 0;
    if (position > data_.size())
        return false;
    position_ = position;
    return true;
}

DWORD FileReader::Position() const
{
    if (!buffered_)
        return file_ ? DWORD(ftell(file_)) : 0;
    return position_;
}

size_t FileReader::BytesLeft() const
{
    if (buffered_)
        return data_.size() - position_;
    if (!file_)
        return 0;
    const long here = ftell(file_);
    if (here < 0 || fseek(file_, 0, SEEK_END) != 0)
        return 0;
    const long end = ftell(file_);
    fseek(file_, here, SEEK_SET);
    return end > here ? size_t(end - here) : 0;
}
