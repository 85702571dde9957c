// Reads the program's little-endian binary files: u32 numbers, FILETIMEs and
// strings (a u32 count of UTF-16 units, then the units). A buffered reader
// reads the whole file at Open and parses from memory; there a read past the
// end throws FileReadError, which the loading operation catches. An unbuffered
// reader reads from the open file and reports nothing from the chained reads;
// callers make sense of the data by their format's counts and versions.
#pragma once

#include "platform/base/types.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class FileReadError : public std::runtime_error {
public:
    FileReadError() : std::runtime_error("read past the end of the file") {}
};

enum class FileBuffering { Direct, Buffered };

class FileReader {
public:
    explicit FileReader(FileBuffering buffering);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool Open(std::u16string_view path);

    // True only when all n bytes were read; a buffered read never reads past
    // the memory copy.
    bool Read(void* dest, size_t n);

    FileReader& ReadU32(DWORD& dest);
    FileReader& ReadFileTime(FILETIME& dest);
    // A count larger than the bytes left is refused before anything is
    // allocated: buffered, it throws; unbuffered, the string is left empty.
    FileReader& ReadString(std::u16string& dest);

    // Absolute position from the start of the file (or of the memory copy).
    bool Seek(DWORD position);
    DWORD Position() const;
    // From the position to the end of the file (or of the memory copy).
    size_t BytesLeft() const;

private:
    void ReadOrThrow(void* dest, size_t n);

    FILE* file_ = nullptr;
    bool buffered_;
    DWORD position_ = 0;
    std::vector<BYTE> data_;
};
