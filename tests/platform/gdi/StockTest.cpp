/*
 * Checks the objects that the system owns, stock brushes, the system font and system colour
 * brushes, against a brush that the program makes itself. Handles are turned back into records
 * with GetObjectW to see their style and colour. Deleting a system-owned object reports success
 * but leaves it usable, while a program's own brush is gone after the first deletion. Indexes
 * outside the supported sets must give no object.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"

#include <cstring>

namespace {

class StockTest : public DeviceTest {
protected:
    // Reads a brush back as a record. The 0xFF fill keeps a field that was not written from
    // passing as zero, which is a real value for the colour and the hatch. A short or failed read
    // is reported, but the record is still returned.
    static LOGBRUSH Describe(HGDIOBJ brush)
    {
        LOGBRUSH record;
        std::memset(&record, 0xFF, sizeof record);
        EXPECT_EQ(GetObjectW(brush, sizeof record, &record), int(sizeof record));
        return record;
    }
};

} // namespace

TEST_F(StockTest, StockBrushesAreTheSameEachTimeAndSurviveDeletion)
{
    const struct {
        const char* name;
        int index;
        UINT style;
        COLORREF colour;
    } cases[] = {
        {.name = "white", .index = WHITE_BRUSH, .style = BS_SOLID, .colour = RGB(255, 255, 255)},
        {.name = "light grey", .index = LTGRAY_BRUSH, .style = BS_SOLID, .colour = RGB(192, 192, 192)},
        {.name = "grey", .index = GRAY_BRUSH, .style = BS_SOLID, .colour = RGB(128, 128, 128)},
        {.name = "dark grey", .index = DKGRAY_BRUSH, .style = BS_SOLID, .colour = RGB(64, 64, 64)},
        {.name = "black", .index = BLACK_BRUSH, .style = BS_SOLID, .colour = RGB(0, 0, 0)},
        {.name = "null", .index = NULL_BRUSH, .style = BS_NULL, .colour = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        const HGDIOBJ brush = GetStockObject(c.index);
        ASSERT_NE(brush, 0u);
        EXPECT_EQ(GetStockObject(c.index), brush);
        // Deletion reports success, yet the description that follows uses the same handle and must
        // still find the brush.
        EXPECT_TRUE(DeleteObject(brush));
        const LOGBRUSH record = Describe(brush);
        EXPECT_EQ(record.lbStyle, c.style);
        EXPECT_EQ(record.lbColor, c.colour);
        EXPECT_EQ(record.lbHatch, 0);
        // Covers the whole run of calls since the value was set, including the read inside
        // Describe.
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }

    const HGDIOBJ font = GetStockObject(SYSTEM_FONT);
    LOGFONTW record;
    std::memset(&record, 0xFF, sizeof record);
    EXPECT_EQ(GetObjectW(font, sizeof record, &record), int(kLogFontSize));
    // The view ends at the first zero unit, so units after the terminator do not matter here.
    EXPECT_EQ(std::u16string_view(record.lfFaceName), u"Tahoma");
    EXPECT_EQ(record.lfHeight, 0) << "the system font's own size";
    EXPECT_EQ(record.lfWeight, FW_NORMAL);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(GetObjectW(font, sizeof record, &record), int(kLogFontSize));
}

TEST_F(StockTest, StockObjectsNotSimulatedAreNotGiven)
{
    // Two kinds of refusal are kept apart: a stock object that exists but is not simulated is
    // unsupported, while an index that names none, such as the gap at 9, is an invalid parameter.
    const struct {
        const char* name;
        int index;
        DWORD error;
    } cases[] = {
        {.name = "palette", .index = DEFAULT_PALETTE, .error = ERROR_NOT_SUPPORTED},
        {.name = "no such index", .index = 9, .error = ERROR_INVALID_PARAMETER},
        {.name = "negative", .index = -1, .error = ERROR_INVALID_PARAMETER},
        {.name = "beyond", .index = 100, .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetStockObject(c.index), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(StockTest, SystemColoursAreTheStandardScheme)
{
    // A colour can be asked for with or without the index flag. Plain 17 must give the same grey
    // as COLOR_GRAYTEXT, and plain 8 the same black as COLOR_WINDOWTEXT.
    const struct {
        const char* name;
        int index;
        COLORREF colour;
    } cases[] = {
        {.name = "window", .index = COLOR_WINDOW, .colour = RGB(255, 255, 255)},
        {.name = "window text", .index = COLOR_WINDOWTEXT, .colour = RGB(0, 0, 0)},
        {.name = "highlight", .index = COLOR_HIGHLIGHT, .colour = RGB(0, 0, 128)},
        {.name = "highlight text", .index = COLOR_HIGHLIGHTTEXT, .colour = RGB(255, 255, 255)},
        {.name = "button face", .index = COLOR_BTNFACE, .colour = RGB(192, 192, 192)},
        {.name = "grey text", .index = COLOR_GRAYTEXT, .colour = RGB(128, 128, 128)},
        {.name = "grey text without the flag", .index = 17, .colour = RGB(128, 128, 128)},
        {.name = "window text without the flag", .index = 8, .colour = RGB(0, 0, 0)},
        {.name = "last", .index = COLOR_GRADIENTINACTIVECAPTION, .colour = RGB(128, 128, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetSysColor(c.index), c.colour);
        const HBRUSH brush = GetSysColorBrush(c.index);
        ASSERT_NE(brush, 0u);
        EXPECT_EQ(Describe(brush).lbColor, c.colour);
        EXPECT_TRUE(DeleteObject(brush));
        // The same handle must come back after the deletion, not a new brush of the same colour.
        EXPECT_EQ(GetSysColorBrush(c.index), brush) << "system colour brushes are never deleted";
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    }

    // 29 is the first index past the last colour, tried with and without the flag. GetSysColor
    // answers 0 and sets no error, which looks just like black, so only the brush call tells the
    // caller that the index is bad.
    for (const int index : {29, 29 | SYS_COLOR_INDEX_FLAG, -1}) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetSysColor(index), 0u);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(GetSysColorBrush(index), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST_F(StockTest, SolidBrushKeepsItsColour)
{
    const HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    ASSERT_NE(brush, 0u);
    EXPECT_EQ(brush & 1, 0u);
    const LOGBRUSH record = Describe(brush);
    EXPECT_EQ(record.lbStyle, BS_SOLID);
    // Red sits in the lowest byte, so RGB(0x12, 0x34, 0x56) reads as 0x563412.
    EXPECT_EQ(record.lbColor, 0x563412u);
    EXPECT_TRUE(DeleteObject(brush));
    SetLastError(0xdeadbeef);
    // Unlike the stock brushes, this one is really freed, so a second deletion finds no object.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
