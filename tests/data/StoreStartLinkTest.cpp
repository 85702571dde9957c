#include "StoreLinkTest.h"

#include "data/CallLogDatabase.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "image/Image.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/device/ProcessService.h"
#include "platform/imaging/imaging.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kContacts = 240;
constexpr int kCalls = 240;
constexpr int kPictured = 160;

// The contacts' notes are longer than the raw reads' limit: the program
// must still hold them whole.
std::string NotesOf(int contact)
{
    return "Notes of contact " + std::to_string(contact) + ", longer than a raw read gives";
}

class StoreStartLinkTest : public StoreLinkTest {
protected:
    // How many requests the service has answered for this process.
    uint64_t OwnRequests()
    {
        std::vector<platform::ProcessRecord> records;
        EXPECT_EQ(device().processes().service().List(records), DWORD(ERROR_SUCCESS));
        const auto own = std::ranges::find(records, device().processId(), &platform::ProcessRecord::id);
        return own == records.end() ? 0 : own->requests;
    }
    void FillStore()
    {
        const std::filesystem::path book = root_.parent_path() / (root_.filename().string() + "-book");
        {
            std::ofstream out(book);
            out << "category add Family\n";
            for (int i = 0; i < kContacts; ++i) {
                out << "contact add first=Ann last=Lee" << i << " mobile=+1555" << 1000000 + i
                    << " \"notes=" << NotesOf(i) << "\"" << (i % 10 == 0 ? " categories=Family" : "") << "\n";
            }
            char start[32];
            for (int i = 0; i < kCalls; ++i) {
                std::snprintf(start, sizeof start, "2025-12-01T%02d:%02d:00", i / 60, i % 60);
                out << "calllog add --in +1555" << 1000000 + i % kContacts << " --start " << start
                    << " --seconds 30\n";
            }
        }
        const auto [code, output] = Devicectl({"run", book.string()});
        std::filesystem::remove(book);
        ASSERT_EQ(code, 0) << output;
    }
};

} // namespace

TEST_F(StoreStartLinkTest, AStartAsksTheServiceInBatchesRatherThanForEachRecord)
{
    ASSERT_NO_FATAL_FAILURE(FillStore());
    platform::PimService& volume = *device().sharedPim();
    ASSERT_EQ(volume.SetTextLimit(8), DWORD(ERROR_SUCCESS));
    // Contacts with pictures, whose bytes only the showing of a picture
    // reads.
    const std::vector<BYTE> picture = MakePng(Pixels::Of(1, 1, {0xFF336699}), PngKind::Rgb);
    std::vector<DWORD> pictured;
    for (int i = 0; i < kPictured; ++i) {
        DWORD item = 0;
        CEOID oid = 0;
        ASSERT_EQ(volume.SaveItem(platform::kContactItem, item, oid,
                                  {{.id = platform::kNotesProperty, .text = u"with a picture"},
                                   {.id = platform::kPictureProperty, .bytes = picture}}),
                  DWORD(ERROR_SUCCESS));
        pictured.push_back(item);
    }

    const uint64_t before = OwnRequests();
    ContactsDatabase::InitThreadProc(nullptr);
    int photos = 0;
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        photos += contact->HasPhoto() ? 1 : 0;
    const uint64_t asked = OwnRequests() - before;

    ASSERT_EQ(ContactsDatabase::Contacts().size(), size_t(kContacts + kPictured));
    EXPECT_EQ(CallLogDatabase::Calls().size(), size_t(kCalls));
    EXPECT_EQ(photos, kPictured);
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        const bool hasPicture = std::ranges::find(pictured, DWORD(id)) != pictured.end();
        if (hasPicture) {
            EXPECT_EQ(contact->notes.view(), u"with a picture");
            continue;
        }
        const std::string last = platform::ToUtf8(contact->lastName.view());
        const int number = std::stoi(last.substr(3));
        EXPECT_EQ(platform::ToUtf8(contact->notes.view()), NotesOf(number))
            << "the notes whole, for " << last;
        EXPECT_EQ(contact->categories.view(), number % 10 == 0 ? u"Family" : u"") << last;
    }
    // One request a record would ask at least as many as there are contacts
    // and calls, and one a picture's presence as many again as there are
    // pictures; the start asks for a few batches.
    EXPECT_LT(asked, uint64_t(kContacts + kCalls) / 4 + 100) << asked << " requests";

    // Showing one picture reads its bytes, in one request, and no others.
    const ContactRecord* shown = ContactsDatabase::InMap(int32_t(pictured[kPictured / 2]));
    ASSERT_NE(shown, nullptr);
    const uint64_t beforeShowing = OwnRequests();
    platform::ComPtr<IImage> image;
    ImageInfo info{};
    EXPECT_TRUE(shown->LoadPhoto(image.Out(), info));
    EXPECT_EQ(info.Width, 1u);
    EXPECT_EQ(OwnRequests() - beforeShowing, 2u) << "one, and one to count them";

    // The contacts page's first fill makes every contact's picture, in the
    // contacts' order: the pictures come many to a request.
    const uint64_t beforeFill = OwnRequests();
    int made = 0;
    for (const auto& [id, contact] : ContactsDatabase::Contacts()) {
        std::unique_ptr<Image> picture;
        made += contact->HasPhoto() && contact->LoadPhotoImage(16, PhotoBox::Fit, nullptr, &picture) ? 1 : 0;
    }
    const uint64_t filling = OwnRequests() - beforeFill;
    EXPECT_EQ(made, kPictured);
    EXPECT_LT(filling, uint64_t(kPictured) / 10) << filling << " requests";
}
