// Tests of the categories and the companies against the device's contacts
// store, with the language that names the built-in categories and the
// favourites category, and helpers for the caches' picture files.
#pragma once

#include "CacheBytes.h"
#include "ContactsStoreTest.h"

#include "data/CategoryDatabase.h"
#include "data/CompanyDatabase.h"
#include "image/Image.h"
#include "platform/files/DiskSpaceSetting.h"

#include <string>
#include <string_view>

inline constexpr char16_t kCategoryNames[] =
    u"||151|Unfiled||\n||152|All||\n||153|Callers||\n||155|Starred||\n";

class CategoriesTest : public ContactsStoreTest {
protected:
    void SetUp() override
    {
        ContactsStoreTest::SetUp();
        LoadLanguage(kCategoryNames);
    }
    void TearDown() override
    {
        CompanyDatabase::Clear();
        ContactsStoreTest::TearDown();
    }

    // A category of the store; its id.
    DWORD AddStoreCategory(std::u16string_view name)
    {
        CEOID oid = 0;
        EXPECT_EQ(store().AddCategory(name, oid), DWORD(ERROR_SUCCESS));
        platform::PimRecord record;
        EXPECT_EQ(store().ReadRecord(oid, platform::PimRead::Whole, record), DWORD(ERROR_SUCCESS));
        for (const platform::PimProperty& property : record.properties) {
            if (property.id == platform::kCategoryIdProperty)
                return DWORD(property.number);
        }
        ADD_FAILURE() << "no id";
        return 0;
    }

    // A picture file of the folder, with its name.
    std::u16string AddPictureFile(std::u16string_view folder, std::u16string_view name)
    {
        CreateFolderTree(folder, FolderCreation::WithParents);
        const std::u16string path = std::u16string(folder) + u"\\" + std::u16string(name);
        WriteHostFile(path, "picture");
        return path;
    }

    void SetFreeSpace(uint64_t bytes)
    {
        ASSERT_TRUE(platform::WriteDiskSpaceSetting(
            device().stateFolder(), {.kind = platform::DiskSpaceSetting::Kind::Fixed, .freeBytes = bytes}));
    }

    // A picture of stripes in colours that 5-6-5 does not hold exactly. With
    // alpha it is written as BMP, which keeps the pixels as they were
    // stored.
    static Image Stripes(uint32_t width, uint32_t height, bool alpha = false)
    {
        Image image;
        image.SetData(width, height, nullptr, alpha);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x)
                image.SetPixel(x, y, (x / 8) % 2 ? 0xFF123457 : 0xFFABCDEF);
        }
        return image;
    }

    const Image small_ = Stripes(10, 10);

    ContactRecord& AddContact(int32_t id, std::u16string_view categories, std::u16string_view company = u"")
    {
        auto contact = std::make_unique<ContactRecord>();
        contact->id = id;
        contact->lastName = u"Contact";
        contact->categories = categories;
        contact->company = company;
        return *ContactsDatabase::AddToMap(std::move(contact));
    }
};
