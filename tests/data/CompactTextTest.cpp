#include "data/CompactText.h"

#include <gtest/gtest.h>

#include <string>

TEST(CompactText, AnEmptyTextCostsOnePointer)
{
    EXPECT_EQ(sizeof(CompactText), sizeof(void*));
}

TEST(CompactText, HoldsItsOwnCopyOfAnyText)
{
    std::u16string source(u"with\0nul", 8);
    CompactText text = source;
    source[0] = u'W';
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(text.view(), std::u16string_view(u"with\0nul", 8));

    CompactText copy = text;
    text = u"changed";
    EXPECT_EQ(copy, std::u16string_view(u"with\0nul", 8));
    EXPECT_EQ(text.str(), u"changed");

    CompactText moved = std::move(copy);
    EXPECT_EQ(moved.size(), 8u);
}

TEST(CompactText, AssigningAPartOfItselfKeepsTheText)
{
    CompactText text = u"Holiday Cards";
    text = text.view().substr(8);
    EXPECT_EQ(text, u"Cards");
    const CompactText& same = text;
    text = same;
    EXPECT_EQ(text, u"Cards");
}

TEST(CompactText, AnEmptyAssignmentEmptiesIt)
{
    CompactText text = u"x";
    text = u"";
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.size(), 0u);
    EXPECT_EQ(text.view(), u"");
    EXPECT_EQ(text.str(), u"");
}
