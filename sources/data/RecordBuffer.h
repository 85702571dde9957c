// The buffer that the object store's record reads fill, reused for every
// record of a walk and grown by the reads themselves; freed with the buffer.
#pragma once

#include "platform/kernel/memory.h"
#include "platform/objectstore/objectstore.h"

class RecordBuffer {
public:
    RecordBuffer() = default;
    ~RecordBuffer()
    {
        if (bytes)
            LocalFree(bytes);
    }
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;

    // Reads every property of the database's current record: its object id,
    // 0 when it could not be read. The properties stay until the next read.
    CEOID Read(HANDLE database)
    {
        count = 0;
        return CeReadRecordPropsEx(database, CEDB_ALLOWREALLOC, &count, nullptr, &bytes, &size, 0);
    }
    const CEPROPVAL* values() const { return reinterpret_cast<const CEPROPVAL*>(bytes); }

    LPBYTE bytes = nullptr;
    DWORD size = 0;
    WORD count = 0;
};
