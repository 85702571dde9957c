/*
 * Checks that SyncFavouritesCategory keeps the Starred category of a store contact in step with
 * its favourite slots. The contact is loaded, changed in memory and synced, then read back from
 * the store itself. The number of store writes shows where a sync must do nothing, as for a SIM
 * contact.
 */
#include "CategoriesTest.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::IsEmpty;

namespace {

class FavouritesCategoryTest : public CategoriesTest {
protected:
    // The categories text of the store's item.
    std::u16string StoreCategories(const StoreItem& contact)
    {
        platform::PimRecord record;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // method that returns text.
        EXPECT_EQ(store().ReadRecord(contact.record, platform::PimRead::Whole, record), DWORD(ERROR_SUCCESS));
        for (const platform::PimProperty& property : record.properties) {
            if (property.id == platform::kCategoriesProperty)
                return property.text;
        }
        // A record without the property reads the same as one with empty categories.
        return {};
    }
    ContactRecord& Loaded(const StoreItem& contact) { return *ContactsDatabase::Contacts().at(contact.id()); }
    size_t WriteCount()
    {
        std::vector<platform::PimWrite> writes;
        EXPECT_EQ(store().Writes(writes), DWORD(ERROR_SUCCESS));
        return writes.size();
    }
};

} // namespace

TEST_F(FavouritesCategoryTest, AStoreContactIsInTheFavouritesCategoryWhileItHasAFavourite)
{
    const StoreItem ada = AddStoreContact({Text(0x84, u"Ada"), Text(0x96, u"0301"), Text(0x97, u"0302")});
    Load();
    Loaded(ada).favouriteSlots[0] = 1;

    Loaded(ada).SyncFavouritesCategory();

    EXPECT_EQ(StoreCategories(ada), u"Starred");
    Reload();
    ASSERT_NE(CategoryDatabase::FindByName(u"Starred"), nullptr) << "made by the store";
    EXPECT_TRUE(CategoryDatabase::FindByName(u"Starred")->members.contains(&Loaded(ada)));

    // A second favourite changes nothing; the last one gone takes it away.
    const size_t writes = WriteCount();
    // Slot 0 goes back to zero while slot 1 takes 2, so a favourite remains and the store needs no
    // write.
    Loaded(ada).favouriteSlots = {0, 2};
    Loaded(ada).SyncFavouritesCategory();
    EXPECT_EQ(WriteCount(), writes);
    Loaded(ada).favouriteSlots = {};
    Loaded(ada).SyncFavouritesCategory();
    EXPECT_THAT(StoreCategories(ada), IsEmpty());
}

TEST_F(FavouritesCategoryTest, ASimContactIsLeftAlone)
{
    Load();
    auto sim = std::make_unique<ContactRecord>(ContactKind::Sim);
    sim->id = 3;
    sim->lastName = u"Anna";
    sim->mobilePhone = u"0301";
    sim->favouriteSlots[0] = 1;
    ContactRecord& anna = *ContactsDatabase::AddToMap(std::move(sim));
    // Counted after AddToMap, so that only the sync is measured.
    const size_t writes = WriteCount();

    anna.SyncFavouritesCategory();

    EXPECT_EQ(WriteCount(), writes);
    EXPECT_EQ(CategoryDatabase::FindByName(u"Starred"), nullptr);
}
