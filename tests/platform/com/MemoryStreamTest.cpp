#include "support/DeviceTest.h"

#include "platform/com/ComPtr.h"
#include "platform/com/com.h"
#include "platform/kernel/memory.h"

#include <array>
#include <cstring>
#include <string>

namespace {

using platform::ComPtr;
using MemoryStreamTest = DeviceTest;

LARGE_INTEGER Move(LONGLONG distance)
{
    return LARGE_INTEGER{distance};
}

ULONGLONG Position(IStream* stream)
{
    ULARGE_INTEGER position{0xdeadbeef};
    EXPECT_EQ(stream->Seek(Move(0), STREAM_SEEK_CUR, &position), S_OK);
    return position.QuadPart;
}

ULONGLONG SizeOf(IStream* stream)
{
    STATSTG stat;
    std::memset(&stat, 0xFF, sizeof stat);
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.pwcsName, nullptr) << "memory streams have no name";
    return stat.cbSize.QuadPart;
}

std::string ReadAll(IStream* stream)
{
    EXPECT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    std::string text(size_t(SizeOf(stream)), '\0');
    ULONG read = 0;
    EXPECT_EQ(stream->Read(text.data(), ULONG(text.size()), &read), S_OK);
    EXPECT_EQ(read, text.size());
    return text;
}

void Write(IStream* stream, const std::string& text)
{
    ULONG written = 0xdeadbeef;
    EXPECT_EQ(stream->Write(text.data(), ULONG(text.size()), &written), S_OK);
    EXPECT_EQ(written, text.size());
}

} // namespace

TEST_F(MemoryStreamTest, OwnBytesGrowAsTheyAreWritten)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
    EXPECT_EQ(SizeOf(stream.get()), 0u);
    Write(stream.get(), "hello");
    EXPECT_EQ(Position(stream.get()), 5u);

    SCOPED_TRACE("a write past the end fills the gap with zeros");
    ULARGE_INTEGER position{};
    ASSERT_EQ(stream->Seek(Move(3), STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 8u);
    Write(stream.get(), "!");
    EXPECT_EQ(ReadAll(stream.get()), std::string("hello\0\0\0!", 9));

    SCOPED_TRACE("a read at the end gets what there is");
    ASSERT_EQ(stream->Seek(Move(-2), STREAM_SEEK_END, nullptr), S_OK);
    std::array<char, 8> buffer;
    buffer.fill('\xFF');
    ULONG read = 0xdeadbeef;
    EXPECT_EQ(stream->Read(buffer.data(), ULONG(buffer.size()), &read), S_OK);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer.data(), 3), std::string("\0!\xFF", 3));

    SCOPED_TRACE("shrinking and growing again reads zeros");
    ASSERT_EQ(stream->SetSize(ULARGE_INTEGER{2}), S_OK);
    ASSERT_EQ(stream->SetSize(ULARGE_INTEGER{4}), S_OK);
    EXPECT_EQ(ReadAll(stream.get()), std::string("he\0\0", 4));
}

TEST_F(MemoryStreamTest, SeekingBeforeTheStartFails)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
    Write(stream.get(), "abc");
    ULARGE_INTEGER position{0xdeadbeef};
    EXPECT_EQ(stream->Seek(Move(-4), STREAM_SEEK_CUR, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(position.QuadPart, 0xdeadbeefu);
    EXPECT_EQ(Position(stream.get()), 3u) << "the position stays";
    EXPECT_EQ(stream->Seek(Move(0), 7, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->LockRegion(ULARGE_INTEGER{0}, ULARGE_INTEGER{1}, 0), STG_E_INVALIDFUNCTION);
}

TEST_F(MemoryStreamTest, ClonesShareBytesButNotPosition)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
    Write(stream.get(), "abcdef");
    ASSERT_EQ(stream->Seek(Move(2), STREAM_SEEK_SET, nullptr), S_OK);
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.Out()), S_OK);
    EXPECT_EQ(Position(clone.get()), 2u);
    Write(clone.get(), "XY");
    EXPECT_EQ(Position(stream.get()), 2u);
    stream.Reset();
    EXPECT_EQ(ReadAll(clone.get()), "abXYef") << "the bytes outlive the first stream";
}

TEST_F(MemoryStreamTest, CopyToMovesBothPositions)
{
    ComPtr<IStream> source;
    ComPtr<IStream> target;
    ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, source.Out()), S_OK);
    ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, target.Out()), S_OK);
    Write(source.get(), "0123456789");
    ASSERT_EQ(source->Seek(Move(4), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER read{0xdeadbeef}, written{0xdeadbeef};
    ASSERT_EQ(source->CopyTo(target.get(), ULARGE_INTEGER{100}, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 6u);
    EXPECT_EQ(written.QuadPart, 6u);
    EXPECT_EQ(Position(source.get()), 10u);
    EXPECT_EQ(ReadAll(target.get()), "456789");
    EXPECT_EQ(source->CopyTo(nullptr, ULARGE_INTEGER{1}, nullptr, nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(MemoryStreamTest, BlockStreamsKeepTheBlocksSize)
{
    const HLOCAL block = LocalAlloc(LMEM_FIXED, 4);
    ASSERT_NE(block, 0u);
    std::memcpy(LocalLock(block), "wxyz", 4);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, stream.Out()), S_OK);
    EXPECT_EQ(SizeOf(stream.get()), 4u);
    EXPECT_EQ(ReadAll(stream.get()), "wxyz");

    ASSERT_EQ(stream->Seek(Move(2), STREAM_SEEK_SET, nullptr), S_OK);
    ULONG written = 0xdeadbeef;
    EXPECT_EQ(stream->Write("ABC", 3, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{5}), STG_E_MEDIUMFULL);
    Write(stream.get(), "AB");
    EXPECT_EQ(std::string(static_cast<char*>(LocalLock(block)), 4), "wxAB") << "the stream writes the block";

    stream.Reset();
    EXPECT_EQ(LocalSize(block), 4u) << "kept without deleteOnRelease";
    EXPECT_EQ(LocalFree(block), 0u);
}

TEST_F(MemoryStreamTest, DeleteOnReleaseFreesTheBlockWithTheLastStream)
{
    const HLOCAL block = LocalAlloc(LPTR, 8);
    ASSERT_NE(block, 0u);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, stream.Out()), S_OK);
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.Out()), S_OK);
    stream.Reset();
    EXPECT_EQ(LocalSize(block), 8u) << "the clone still uses it";
    clone.Reset();
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalSize(block), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(MemoryStreamTest, CreationNeedsAnOutPointerAndABlock)
{
    EXPECT_EQ(CreateStreamOnHGlobal(0, TRUE, nullptr), E_INVALIDARG);
    IStream* stream = reinterpret_cast<IStream*>(0x1234);
    EXPECT_EQ(CreateStreamOnHGlobal(0x4444, TRUE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
}

TEST_F(MemoryStreamTest, StreamAnswersForItsInterfaces)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, stream.Out()), S_OK);
    for (const IID& iid : {IID_IUnknown, IID_ISequentialStream, IID_IStream}) {
        void* object = nullptr;
        ASSERT_EQ(stream->QueryInterface(iid, &object), S_OK);
        EXPECT_EQ(object, static_cast<void*>(stream.get()));
        stream->Release();
    }
    EXPECT_EQ(stream->QueryInterface(IID_IStream, nullptr), E_POINTER);
}
