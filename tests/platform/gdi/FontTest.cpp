/*
 * Checks that a font made from a LOGFONTW record can be described and deleted through its handle,
 * and that a refused call reports an error and leaves its output alone. The fixture prepares one
 * record, which the tests pass to CreateFontIndirectW; the resulting handle then goes to
 * GetObjectW, whose bytes are compared with the record. Output buffers are filled beforehand, so a
 * stray write shows up as a changed byte. The last error is preset in the same spirit, so an
 * untouched value can be told from one the call set.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"

#include <array>
#include <cstring>

namespace {

// Fills output buffers before a call. It differs from the 0xEE filler in the record, so copied
// filler bytes are not mistaken for bytes that were never written.
constexpr BYTE kSentinel = 0xFF;

class FontTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Face name units after the terminator must survive the round trip.
        std::memset(&record_, 0xEE, sizeof record_);
        record_.lfHeight = -24;
        record_.lfWidth = 0;
        record_.lfEscapement = 900;
        record_.lfOrientation = 900;
        record_.lfWeight = FW_SEMIBOLD;
        record_.lfItalic = 1;
        record_.lfUnderline = 0;
        record_.lfStrikeOut = 1;
        record_.lfCharSet = DEFAULT_CHARSET;
        record_.lfOutPrecision = 3;
        record_.lfClipPrecision = 2;
        record_.lfQuality = CLEARTYPE_QUALITY;
        record_.lfPitchAndFamily = 0x22;
        // Copies 14 bytes, six letters and the terminator at two bytes a unit. The rest of the
        // face name keeps the 0xEE filler, which the byte comparisons below depend on.
        std::memcpy(record_.lfFaceName, u"Tahoma", sizeof u"Tahoma");
    }

    LOGFONTW record_;
};

} // namespace

TEST_F(FontTest, FontGivesBackTheRecordItWasMadeFrom)
{
    const HFONT font = CreateFontIndirectW(&record_);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(font & 1, 0u);
    // The copy is taken before the record changes. Comparing with it later proves that the font
    // kept the semibold weight it was made with and does not look back at the caller's record.
    const LOGFONTW original = record_;
    record_.lfWeight = FW_BOLD;

    // Eight spare bytes, with the size passed to match, show that a buffer larger than the record
    // gets only the record, and that the result is the record's size and not the buffer's.
    std::array<BYTE, kLogFontSize + 8> buffer;
    buffer.fill(kSentinel);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetObjectW(font, int(buffer.size()), buffer.data()), int(kLogFontSize));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(std::memcmp(buffer.data(), &original, kLogFontSize), 0);
    for (size_t i = kLogFontSize; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kSentinel) << "written past the record at " << i;

    // The layout settings store and read back as raw bytes.
    LONG weight;
    // Four 4-byte fields come before the weight, so it starts at byte 16. Seven single-byte fields
    // and the pitch byte follow from 20 to 27, which puts the quality at 26 and the face name at
    // 28.
    std::memcpy(&weight, buffer.data() + 16, sizeof weight);
    EXPECT_EQ(weight, FW_SEMIBOLD);
    EXPECT_EQ(buffer[26], CLEARTYPE_QUALITY);
    WCHAR face[7];
    std::memcpy(face, buffer.data() + 28, sizeof face);
    EXPECT_EQ(std::u16string_view(face, 7), std::u16string_view(u"Tahoma", 7));

    EXPECT_TRUE(DeleteObject(font));
}

TEST_F(FontTest, GetObjectCopiesAtMostTheSizeAskedFor)
{
    const HFONT font = CreateFontIndirectW(&record_);
    // A full record is 92 bytes: 28 before the face name and 32 units of two bytes. Without a
    // buffer, or with size 0, the result is still 92 although nothing is copied, so result and
    // copied are separate columns.
    const struct {
        const char* name;
        int size;
        bool buffer;
        int result;
        size_t copied;
        DWORD error;
    } cases[] = {
        {.name = "no buffer", .size = 0, .buffer = false, .result = 92, .copied = 0, .error = 0xdeadbeef},
        {.name = "no buffer with a size",
         .size = 92,
         .buffer = false,
         .result = 92,
         .copied = 0,
         .error = 0xdeadbeef},
        {.name = "size 0", .size = 0, .buffer = true, .result = 92, .copied = 0, .error = 0xdeadbeef},
        {.name = "part", .size = 10, .buffer = true, .result = 10, .copied = 10, .error = 0xdeadbeef},
        {.name = "exact", .size = 92, .buffer = true, .result = 92, .copied = 92, .error = 0xdeadbeef},
        {.name = "negative",
         .size = -1,
         .buffer = true,
         .result = 0,
         .copied = 0,
         .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<BYTE, kLogFontSize + 8> buffer;
        buffer.fill(kSentinel);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetObjectW(font, c.size, c.buffer ? buffer.data() : nullptr), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::memcmp(buffer.data(), &record_, c.copied), 0);
        for (size_t i = c.copied; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], kSentinel) << "written past the size at " << i;
    }
    DeleteObject(font);
}

TEST_F(FontTest, DeletedFontIsGone)
{
    const HFONT font = CreateFontIndirectW(&record_);
    const HFONT other = CreateFontIndirectW(&record_);
    // The second font has an equal record but its own handle, so deleting the first must leave it
    // usable.
    ASSERT_NE(font, other);
    EXPECT_TRUE(DeleteObject(font));

    LOGFONTW out;
    std::memset(&out, kSentinel, sizeof out);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetObjectW(font, sizeof out, &out), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The 0xFF fill makes an unwritten height read as -1.
    EXPECT_EQ(out.lfHeight, LONG(-1)) << "written on failure";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_EQ(GetObjectW(other, sizeof out, &out), int(kLogFontSize));
    EXPECT_TRUE(DeleteObject(other));
}

TEST_F(FontTest, OnlyGdiObjectsAreDescribedOrDeleted)
{
    const HDC dc = GetDC(0);
    LOGFONTW out;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetObjectW(dc, sizeof out, &out), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // A refused deletion must leave the context working, so it is queried before it is released.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 480) << "the context was closed";
    ReleaseDC(0, dc);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteObject(0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FontTest, NoRecordMakesNoFont)
{
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateFontIndirectW(nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
