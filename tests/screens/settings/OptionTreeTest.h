// Option trees on a device: the stream a tree writes, read back as bytes, a
// stream of bytes read into a tree with either reader, the expected bytes
// built by hand from the stream's layout, and a dump of every value of a tree
// for comparing trees.
#pragma once

#include "screens/settings/SampleOptionTree.h"
#include "support/DeviceTest.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace optiontree {

// Little-endian numbers and stream strings, appended one after the other.
class Bytes {
public:
    Bytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(char(value >> (8 * i)));
        return *this;
    }
    Bytes& Byte(uint8_t value)
    {
        bytes_.push_back(char(value));
        return *this;
    }
    Bytes& Str(std::u16string_view text)
    {
        U32(uint32_t(text.size()));
        for (char16_t unit : text)
            bytes_.push_back(char(unit)), bytes_.push_back(char(unit >> 8));
        return *this;
    }
    Bytes& Raw(const void* data, size_t size)
    {
        bytes_.append(static_cast<const char*>(data), size);
        return *this;
    }
    Bytes& Append(const std::string& more)
    {
        bytes_ += more;
        return *this;
    }
    const std::string& str() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

// The version and count, then records whose end positions follow from the
// bytes before them.
class Stream {
public:
    explicit Stream(uint32_t count, uint32_t version = 1) { bytes_.U32(version).U32(count); }
    Stream& Record(int32_t id, OptionKind kind, const Bytes& value)
    {
        bytes_.U32(uint32_t(bytes_.size() + 12 + value.size())).U32(uint32_t(id)).U32(uint32_t(kind));
        bytes_.Append(value.str());
        return *this;
    }
    const std::string& str() const { return bytes_.str(); }

private:
    Bytes bytes_;
};

// Every item in pre-order with what it stores and shows.
std::string DumpValues(const OptionItem& item, int depth = 0);

class OptionTreeTest : public DeviceTest {
protected:
    static constexpr char16_t kPath[] = u"\\options.qopt";

    std::string Write(OptionItem& root, FileBuffering buffering = FileBuffering::Direct)
    {
        FileWriter writer(buffering);
        EXPECT_TRUE(writer.Open(kPath));
        EXPECT_TRUE(root.WriteOptions(writer));
        EXPECT_TRUE(writer.Close());
        return ReadHostFile(kPath);
    }
    bool Read(OptionItem& root, const std::string& bytes, FileBuffering buffering = FileBuffering::Direct)
    {
        WriteHostFile(kPath, bytes);
        FileReader reader(buffering);
        EXPECT_TRUE(reader.Open(kPath));
        return root.ReadOptions(reader);
    }
};

} // namespace optiontree
