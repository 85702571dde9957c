#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "platform/files/files.h"
#include "support/DeviceTest.h"

#include <string>

using namespace std::string_literals;

namespace {

constexpr char16_t kPath[] = u"\\data\\cache.dat";

// One record of the program's caches: a version, a FILETIME and two strings.
void WriteRecord(FileWriter& writer)
{
    writer.WriteU32(1);
    writer.WriteFileTime(FILETIME{0x11223344, 0x55667788});
    writer.WriteString(u"abc");
    writer.WriteString(u"");
}

const std::string kRecordBytes = "\x01\x00\x00\x00"
                                 "\x44\x33\x22\x11\x88\x77\x66\x55"
                                 "\x03\x00\x00\x00\x61\x00\x62\x00\x63\x00"
                                 "\x00\x00\x00\x00"s;

class FileStreamsTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        CreateDirectoryW(u"\\data", nullptr);
    }
};

} // namespace

TEST_F(FileStreamsTest, BufferedAndDirectWritersProduceTheSameBytes)
{
    for (FileBuffering buffering : {FileBuffering::Buffered, FileBuffering::Direct}) {
        SCOPED_TRACE(buffering == FileBuffering::Buffered ? "buffered" : "direct");
        FileWriter writer(buffering);
        ASSERT_TRUE(writer.Open(kPath));
        WriteRecord(writer);
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(ReadHostFile(kPath), kRecordBytes);
    }
}

TEST_F(FileStreamsTest, StringIsCutAtAnEmbeddedNul)
{
    FileWriter writer(FileBuffering::Buffered);
    ASSERT_TRUE(writer.Open(kPath));
    writer.WriteString(u"ab\0cd"s);
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadHostFile(kPath), "\x02\x00\x00\x00\x61\x00\x62\x00"s);
}

TEST_F(FileStreamsTest, BothReadersReadTheRecordBack)
{
    WriteHostFile(kPath, kRecordBytes);
    for (FileBuffering buffering : {FileBuffering::Buffered, FileBuffering::Direct}) {
        SCOPED_TRACE(buffering == FileBuffering::Buffered ? "buffered" : "direct");
        FileReader reader(buffering);
        ASSERT_TRUE(reader.Open(kPath));
        DWORD version = 0;
        FILETIME time{};
        std::u16string text = u"sentinel", empty = u"sentinel";
        reader.ReadU32(version).ReadFileTime(time).ReadString(text).ReadString(empty);
        EXPECT_EQ(version, 1u);
        EXPECT_EQ(time.dwLowDateTime, 0x11223344u);
        EXPECT_EQ(time.dwHighDateTime, 0x55667788u);
        EXPECT_EQ(text, u"abc");
        EXPECT_EQ(empty, u"");
        EXPECT_EQ(reader.Position(), DWORD(kRecordBytes.size()));
    }
}

TEST_F(FileStreamsTest, BufferedReaderFailsInsteadOfReadingPastItsCopy)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {.name = "truncated inside a string's units", .bytes = "\x03\x00\x00\x00\x61\x00\x62"s},
        {.name = "count far beyond the file", .bytes = "\xFF\xFF\xFF\x7F\x61\x00"s},
        {.name = "truncated inside the count", .bytes = "\x03\x00"s},
        {.name = "empty file", .bytes = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHostFile(kPath, c.bytes);
        FileReader reader(FileBuffering::Buffered);
        ASSERT_TRUE(reader.Open(kPath));
        std::u16string text = u"sentinel";
        EXPECT_THROW(reader.ReadString(text), FileReadError);
        EXPECT_EQ(text, u"sentinel");
    }
}

TEST_F(FileStreamsTest, BufferedNumbersFailAtTheEndAndRawReadsReportIt)
{
    WriteHostFile(kPath, "\x01\x00\x00\x00\x02\x00"s);
    FileReader reader(FileBuffering::Buffered);
    ASSERT_TRUE(reader.Open(kPath));
    DWORD value = 0;
    reader.ReadU32(value);
    EXPECT_EQ(value, 1u);
    EXPECT_THROW(reader.ReadU32(value), FileReadError);
    BYTE bytes[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(reader.Read(bytes, 3));
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_TRUE(reader.Read(bytes, 2));
    EXPECT_FALSE(reader.Read(bytes, 1));
}

TEST_F(FileStreamsTest, DirectReaderKeepsWhatTheEndOfTheFileCutOff)
{
    WriteHostFile(kPath, "\x05\x00\x00\x00\x09\x00\x10\x00\x00\x00\x61\x00"s);
    FileReader reader(FileBuffering::Direct);
    ASSERT_TRUE(reader.Open(kPath));
    DWORD value = 0xAABBCCDD;
    FILETIME time{0xAABBCCDD, 0xAABBCCDD};
    std::u16string text = u"sentinel";
    reader.ReadU32(value).ReadString(text);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(text, u"") << "a count beyond the file must not size the string";
    reader.Seek(10);
    reader.ReadFileTime(time);
    EXPECT_EQ(time.dwLowDateTime, 0xAABB0061u);
    EXPECT_EQ(time.dwHighDateTime, 0xAABBCCDDu);
}

TEST_F(FileStreamsTest, BufferedWriterWithoutDataLeavesTheFileAlone)
{
    {
        FileWriter writer(FileBuffering::Buffered);
        ASSERT_TRUE(writer.Open(kPath));
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_FALSE(std::filesystem::exists(Host(kPath)));

    WriteHostFile(kPath, "previous");
    {
        FileWriter writer(FileBuffering::Buffered);
        ASSERT_TRUE(writer.Open(kPath));
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(ReadHostFile(kPath), "previous");
}

TEST_F(FileStreamsTest, BufferedWriterDestroyedWithoutCloseWritesNothing)
{
    WriteHostFile(kPath, "previous");
    {
        FileWriter writer(FileBuffering::Buffered);
        ASSERT_TRUE(writer.Open(kPath));
        WriteRecord(writer);
    }
    EXPECT_EQ(ReadHostFile(kPath), "previous");
}

TEST_F(FileStreamsTest, FailedSaveLeavesThePreviousFileIntactAndSaysSo)
{
    WriteHostFile(kPath, "previous");
    ASSERT_TRUE(SetFileAttributesW(kPath, FILE_ATTRIBUTE_READONLY));
    FileWriter writer(FileBuffering::Buffered);
    ASSERT_TRUE(writer.Open(kPath));
    WriteRecord(writer);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(ReadHostFile(kPath), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host(u"\\data")), {}), 1)
        << "no temporary file may stay behind";
}

TEST_F(FileStreamsTest, SaveIntoAMissingFolderFails)
{
    FileWriter writer(FileBuffering::Buffered);
    ASSERT_TRUE(writer.Open(u"\\missing\\cache.dat"));
    WriteRecord(writer);
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\missing")));
}

TEST_F(FileStreamsTest, BufferGrowsPastItsFirstRoomAndSeekingBackOverwrites)
{
    const std::string block(40000, 'z');
    FileWriter writer(FileBuffering::Buffered);
    ASSERT_TRUE(writer.Open(kPath));
    writer.WriteU32(0);
    writer.Write(block.data(), block.size());
    const DWORD end = writer.Position();
    ASSERT_TRUE(writer.Seek(0));
    writer.WriteU32(end);
    ASSERT_TRUE(writer.Close());

    FileReader reader(FileBuffering::Buffered);
    ASSERT_TRUE(reader.Open(kPath));
    DWORD length = 0;
    reader.ReadU32(length);
    EXPECT_EQ(length, 40004u);
    EXPECT_EQ(ReadHostFile(kPath).size(), 40004u);
}

TEST_F(FileStreamsTest, OpeningAMissingFileFails)
{
    FileReader buffered(FileBuffering::Buffered), direct(FileBuffering::Direct);
    EXPECT_FALSE(buffered.Open(u"\\data\\missing.dat"));
    EXPECT_FALSE(direct.Open(u"\\data\\missing.dat"));
    FileWriter writer(FileBuffering::Direct);
    EXPECT_FALSE(writer.Open(u"\\missing\\x.dat"));
}

TEST_F(FileStreamsTest, ClaimedBytesFilledInPlaceAreTheBytesTheWritesWouldHaveWritten)
{
    FileWriter writer(FileBuffering::Buffered);
    ASSERT_TRUE(writer.Open(kPath));
    writer.Reserve(kRecordBytes.size());
    writer.WriteU32(1);
    BYTE* at = writer.Claim(8 + 10 + 4);
    ASSERT_NE(at, nullptr);
    at = FileWriter::PutU32(at, 0x11223344);
    at = FileWriter::PutU32(at, 0x55667788);
    at = FileWriter::PutUnits(at, FileWriter::UnitsToWrite(u"abc\0def"s));
    FileWriter::PutUnits(at, FileWriter::UnitsToWrite(u""));
    EXPECT_EQ(writer.Position(), DWORD(kRecordBytes.size()));
    // Seeking back, a claim overwrites what was there and grows the file.
    ASSERT_TRUE(writer.Seek(DWORD(kRecordBytes.size()) - 4));
    at = writer.Claim(8);
    ASSERT_NE(at, nullptr);
    FileWriter::PutU32(FileWriter::PutU32(at, 0x04030201), 0x08070605);
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadHostFile(kPath),
              kRecordBytes.substr(0, kRecordBytes.size() - 4) + "\x01\x02\x03\x04\x05\x06\x07\x08"s);

    FileWriter direct(FileBuffering::Direct);
    ASSERT_TRUE(direct.Open(kPath));
    EXPECT_EQ(direct.Claim(4), nullptr);
    EXPECT_TRUE(direct.Close());
}

TEST_F(FileStreamsTest, ACompanionGetsTheFilesBytesOnlyOnceTheFileHasThem)
{
    constexpr char16_t kCompanion[] = u"\\data\\cache.copy";
    const struct {
        const char* name;
        DWORD fileAttributes;
        DWORD companionAttributes;
        bool written;
    } cases[] = {
        {"both replaced", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL, true},
        {"a read-only companion replaced all the same", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_READONLY, true},
        {"a file that cannot be replaced keeps its companion", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_NORMAL,
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        for (const char16_t* path : {kPath, kCompanion}) {
            SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
            WriteHostFile(path, "previous");
        }
        ASSERT_TRUE(SetFileAttributesW(kPath, test.fileAttributes));
        ASSERT_TRUE(SetFileAttributesW(kCompanion, test.companionAttributes));
        FileWriter writer(FileBuffering::Buffered);
        ASSERT_TRUE(writer.Open(kPath));
        WriteRecord(writer);

        EXPECT_EQ(writer.CloseWithCompanion(kCompanion), test.written);

        const std::string expected = test.written ? kRecordBytes : "previous";
        EXPECT_EQ(ReadHostFile(kPath), expected);
        EXPECT_EQ(ReadHostFile(kCompanion), expected);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host(u"\\data")), {}), 2)
        << "no pending copy may stay behind";

    ASSERT_TRUE(SetFileAttributesW(kPath, FILE_ATTRIBUTE_NORMAL));
    FileWriter direct(FileBuffering::Direct);
    ASSERT_TRUE(direct.Open(kPath));
    WriteRecord(direct);
    EXPECT_FALSE(direct.CloseWithCompanion(kCompanion)) << "a direct writer has no bytes to copy";
    EXPECT_EQ(ReadHostFile(kPath), kRecordBytes);
    EXPECT_EQ(ReadHostFile(kCompanion), "previous");
}
