// The address book the contact benchmarks search: ten thousand generated
// contacts with names in a dozen languages, on a device of its own with the
// English language file, its key letters and the default number patterns.
#pragma once

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include "ContactGenerator.h"

#include <filesystem>
#include <string_view>

class GeneratedBook {
public:
    static constexpr int kContactCount = 10000;

    // The device's root is a folder of that name in the temporary folder.
    explicit GeneratedBook(std::string_view folder) : root_(std::filesystem::temp_directory_path() / folder)
    {
        std::filesystem::create_directories(root_ / "lang");
        std::filesystem::copy_file(TOLVAR_DEVICE_FILES "/Program Files/Tolvar/lang/1033.lng",
                                   root_ / "lang/1033.lng",
                                   std::filesystem::copy_options::overwrite_existing);
        platform::Device::Start({.root = root_, .clock = platform::ClockMode::Virtual});
        LoadLanguageFile(u"\\lang\\1033.lng");
        PhoneNumber::LoadKeyLetters();
        PhoneNumber::SetPatterns(AppSettings().GetNumberMasks());
        Reference::ContactGenerator generator(20260105);
        for (int n = 1; n <= kContactCount; ++n)
            ContactsDatabase::AddToMap(generator.Contact(-n));
    }
    ~GeneratedBook()
    {
        ContactsDatabase::Reset();
        platform::Device::Stop();
        std::filesystem::remove_all(root_);
    }
    GeneratedBook(const GeneratedBook&) = delete;
    GeneratedBook& operator=(const GeneratedBook&) = delete;

private:
    std::filesystem::path root_;
};
