/*
 * Checks that TapiStructure::TextAt cuts a text out of a byte buffer by size and offset, and gives
 * an empty one for a span not wholly inside it.
 */
#include "phone/TapiStructure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(TapiStructureTest, ATextIsTakenOnlyWhenItLiesWholeInsideTheBuffer)
{
    // 16 bytes: "AB" with its terminator at 4, "CD" without one at 10.
    std::vector<BYTE> buffer(16, 0);
    std::memcpy(buffer.data() + 4, u"AB", 6);
    std::memcpy(buffer.data() + 10, u"CD", 4);
    // In 32 bits 0xFFFFFFF8 + 10 wraps to 2 and 8 + 0xFFFFFFFC to 4. Both are below 16, so a check
    // of the plain sum would accept them.
    const struct {
        const char* name;
        DWORD size;
        DWORD offset;
        std::u16string text;
    } cases[] = {
        {"inside, with its terminator", 6, 4, u"AB"},
        {"ending at the buffer's end", 6, 10, u"CD"},
        {"an odd size takes the whole characters", 5, 4, u"AB"},
        {"no room for a character", 1, 4, u""},
        {"one byte past the end", 8, 10, u""},
        {"an offset past the end", 2, 17, u""},
        {"an offset at the end", 2, 16, u""},
        {"a size that wraps around with the offset", 0xFFFFFFF8, 10, u""},
        {"an offset that wraps around with the size", 8, 0xFFFFFFFC, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TapiStructure::TextAt(buffer, c.size, c.offset), c.text);
    }
}
