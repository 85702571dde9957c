/*
 * Checks that contacts are ordered by name without contradictions even when some have no name key.
 * The fixture makes eleven records, four of them without a key. One test asks the comparison about
 * all pairs and chains of three; the other fills a std::set and a ContactNameSet from shuffled
 * pointers and expects the same sequence from both in each round.
 */
#include "support/DeviceTest.h"

#include "data/ContactRecord.h"
#include "screens/contacts/CompareContactNames.h"
#include "screens/phone/dialpad/ContactNameSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Records with and without a name key: SIM entries without a text have
// none, and neither has a record whose keys were never made.
class CompareContactNamesTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const char16_t* names[] = {u"Mia",  u"",     u"anna", u"Zoe", u"",
                                   u"Anna", u"bert", u"",     u"mia", u"\u00C4rne"};
        for (const char16_t* name : names) {
            auto& record = records_.emplace_back(std::make_unique<ContactRecord>(ContactKind::Sim));
            // The size is read after the record was added, so the ids run from 1 to 10.
            record->id = int32_t(records_.size());
            record->lastName = name;
            record->RebuildSearchKeys();
        }
        // Named, but its keys not made yet.
        auto& unkeyed = records_.emplace_back(std::make_unique<ContactRecord>());
        // RebuildSearchKeys() is left out here, so despite its name this record has an empty key
        // and sorts with the nameless ones.
        unkeyed->lastName = u"Carl";
        for (const auto& record : records_)
            pointers_.push_back(record.get());
    }

    std::vector<std::unique_ptr<ContactRecord>> records_;
    std::vector<ContactRecord*> pointers_;
};

TEST_F(CompareContactNamesTest, TheOrderIsStrictAndTransitiveWhenSomeRecordsLackANameKey)
{
    ASSERT_TRUE(records_[1]->searchKeys[kNameKey].empty());
    ASSERT_TRUE(records_.back()->searchKeys[kNameKey].empty());
    for (ContactRecord* a : pointers_) {
        EXPECT_FALSE(CompareContactNames(a, a));
        for (ContactRecord* b : pointers_) {
            if (a == b)
                continue;
            // Exactly one direction must hold. If both were false, a set would take the two
            // records for the same one and drop the second.
            EXPECT_NE(CompareContactNames(a, b), CompareContactNames(b, a)) << "two records are never equal";
            for (ContactRecord* c : pointers_) {
                if (CompareContactNames(a, b) && CompareContactNames(b, c)) {
                    EXPECT_TRUE(CompareContactNames(a, c));
                }
            }
        }
    }
}

TEST_F(CompareContactNamesTest, ASetKeepsEveryContactOnceInTheSameOrderWhateverTheInsertionOrder)
{
    std::vector<ContactRecord*> first;
    // A fixed seed, so a failing round comes back with the same insertion order.
    std::mt19937 shuffle(57);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::ranges::shuffle(pointers_, shuffle);
        std::set<ContactRecord*, ContactNameOrder> set(pointers_.begin(), pointers_.end());
        ContactNameSet nameSet;
        for (ContactRecord* record : pointers_)
            nameSet.Insert(*record);
        // A set silently refuses what it thinks it already holds, so a smaller size means that two
        // contacts were taken for one.
        ASSERT_EQ(set.size(), pointers_.size());
        ASSERT_EQ(nameSet.size(), pointers_.size());
        for (ContactRecord* record : pointers_)
            EXPECT_TRUE(set.contains(record));
        const std::vector<ContactRecord*> order(set.begin(), set.end());
        EXPECT_EQ(std::vector<ContactRecord*>(nameSet.begin(), nameSet.end()), order);
        // The first round's order becomes the yardstick for the others.
        if (first.empty())
            first = order;
        EXPECT_EQ(order, first);
    }

    // Without a name key a record comes first, as an empty name; the named
    // ones follow by their names, equal names (ignoring case) next to each
    // other.
    std::vector<std::u16string> keys;
    for (const ContactRecord* record : first)
        keys.emplace_back(record->searchKeys[kNameKey]);
    // The four empty keys are the three empty names and the record without keys. The name with the
    // umlaut stands between "anna" and "bert"; by plain character codes it would come after "zoe".
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"", u"", u"", u"", u"anna", u"anna", u"\u00E4rne", u"bert",
                                                 u"mia", u"mia", u"zoe"}));
}

} // namespace
