// Writes the program's little-endian binary files (see FileReader for the
// encoding). A buffered writer collects everything in memory and replaces the
// file at Close in one piece: it writes the pending copy beside the target
// (ReplacedFile.h) and moves it over the target in one step, so a failure or
// a stop at any point leaves the previous file whole. An unbuffered writer
// writes straight into the file.
#pragma once

#include "app/FileReader.h"
#include "app/UninitializedAllocator.h"
#include "platform/base/types.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class FileWriter {
public:
    explicit FileWriter(FileBuffering buffering);
    // Closes an open file; data of a buffered writer that was not written by
    // Close is dropped.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Buffered, opens nothing yet and returns true.
    bool Open(std::u16string_view path);

    bool Write(const void* src, size_t n);
    bool WriteU32(DWORD value);
    bool WriteFileTime(const FILETIME& value);
    // The units before the first NUL, after their count.
    bool WriteString(std::u16string_view text);

    // Absolute position for the next write; writes there overwrite.
    bool Seek(DWORD position);
    DWORD Position() const;

    // Buffered: makes room for n more bytes past the position at once, so
    // that a file written in many small pieces grows its buffer once.
    void Reserve(size_t n);
    // Buffered: the n bytes at the position, which moves past them, for the
    // caller to fill in place; valid until the next write. Null when
    // unbuffered or when the file would pass 4 GB.
    BYTE* Claim(size_t n);

    // How WriteU32 and WriteString lay their values out, for a caller that
    // fills claimed bytes: each puts its bytes at the place and gives the
    // place after them.
    static BYTE* PutU32(BYTE* at, DWORD value)
    {
        at[0] = BYTE(value);
        at[1] = BYTE(value >> 8);
        at[2] = BYTE(value >> 16);
        at[3] = BYTE(value >> 24);
        return at + 4;
    }
    // The units of the text that WriteString writes: those before the first
    // NUL.
    static std::u16string_view UnitsToWrite(std::u16string_view text)
    {
        return text.substr(0, text.find(u'\0'));
    }
    // The count of the units, then the units, all of them: what WriteString
    // writes of a text when given its UnitsToWrite.
    static BYTE* PutUnits(BYTE* at, std::u16string_view units)
    {
        at = PutU32(at, DWORD(units.size()));
        if constexpr (std::endian::native == std::endian::little) {
            if (!units.empty())
                std::memcpy(at, units.data(), units.size() * 2);
        } else {
            for (size_t i = 0; i < units.size(); ++i) {
                at[2 * i] = BYTE(units[i]);
                at[2 * i + 1] = BYTE(units[i] >> 8);
            }
        }
        return at + units.size() * 2;
    }

    // False when the data did not reach the file. A buffered writer without
    // data creates no file and leaves an existing one alone.
    bool Close();
    // Buffered: Close, and once the file holds the data, the same bytes
    // replace the companion the same way, its attributes cleared first: a
    // copy of the file that needs no read of it. False when either did not
    // get them; when the file did not, the companion is left as it was. A
    // direct writer keeps no copy of its data: it closes and returns false.
    bool CloseWithCompanion(std::u16string_view companion);

private:
    // Buffered: replaces the file at the path with the buffer's bytes.
    bool CommitBuffer(const std::u16string& path) const;
    // Buffered: the buffer's n bytes at the position, which moves past
    // them; null when the file would pass 4 GB.
    BYTE* Room(size_t n);

    FILE* file_ = nullptr;
    bool buffered_;
    bool failed_ = false;
    DWORD position_ = 0;
    std::u16string path_;
    // Every byte up to its size is written before the file is, so growing it
    // need not zero the new bytes first.
    std::vector<BYTE, UninitializedAllocator<BYTE>> buffer_;
};
