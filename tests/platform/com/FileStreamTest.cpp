#include "support/DeviceTest.h"

#include "platform/com/ComPtr.h"
#include "platform/com/FileStream.h"
#include "platform/files/files.h"

#include <string>

namespace {

using platform::ComPtr;
using platform::FileStream;
using platform::FileStreamMode;
using FileStreamTest = DeviceTest;

} // namespace

TEST_F(FileStreamTest, CreatedStreamWritesTheDeviceFile)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(FileStream::Open(u"\\out.bin", FileStreamMode::Create, stream.Out()), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("abcdef", 6, &written), S_OK);
    EXPECT_EQ(written, 6u);
    ASSERT_EQ(stream->SetSize(ULARGE_INTEGER{4}), S_OK);
    ULARGE_INTEGER position{};
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 6u) << "SetSize keeps the position";

    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 4u);
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"\\out.bin");
    CoTaskMemFree(stat.pwcsName);
    stream.Reset();
    EXPECT_EQ(ReadHostFile(u"\\out.bin"), "abcd");
}

TEST_F(FileStreamTest, ReadStreamReadsAndRefusesWrites)
{
    WriteHostFile(u"\\in.bin", "0123456789");
    ComPtr<IStream> stream;
    ASSERT_EQ(FileStream::Open(u"\\IN.BIN", FileStreamMode::Read, stream.Out()), S_OK);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{-3}, STREAM_SEEK_END, nullptr), S_OK);
    char buffer[8] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "789");
    EXPECT_TRUE(FAILED(stream->Write("x", 1, nullptr)));
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    IStream* clone = reinterpret_cast<IStream*>(0x1234);
    EXPECT_EQ(stream->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
}

TEST_F(FileStreamTest, OpeningFailsWithTheFilesError)
{
    IStream* stream = reinterpret_cast<IStream*>(0x1234);
    EXPECT_EQ(FileStream::Open(u"\\missing.bin", FileStreamMode::Read, &stream),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(FileStream::Open(u"\\no\\such.bin", FileStreamMode::Create, &stream),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(stream, nullptr);
}
