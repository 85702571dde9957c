// The fields of the option stream's values. Every read checks what it needs
// against the bytes left before it reads or allocates, so that a damaged
// file is refused instead of read past its end; each returns false then,
// with its destination unchanged, for the buffered and the direct reader
// alike.
#pragma once

#include "platform/base/types.h"

#include <string>

class FileReader;
class FileWriter;

bool ReadOptionU32(FileReader& reader, DWORD& value);
bool ReadOptionByte(FileReader& reader, BYTE& value);
// A stream string: a u32 count of UTF-16 units, then the units.
bool ReadOptionString(FileReader& reader, std::u16string& text);

bool WriteOptionByte(FileWriter& writer, bool value);
