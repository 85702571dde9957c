// What start-up hands the settings, option and information screens and some
// contact screens: the settings, the skin, the instance and the main window,
// the program's names and version, the maker's web address and the news
// server's query values. Filled once the frame is up; before that the
// pointers and handles are null.
#pragma once

#include "companion/MainWindowIdentity.h"
#include "platform/base/types.h"

#include <string_view>

class AppSettings;
class Skin;

struct ProgramScreenConfig {
    AppSettings* settings = nullptr;
    Skin* skin = nullptr;
    HINSTANCE instance = 0;
    HWND window = 0;
    std::u16string_view displayName = kProgramDisplayName;
    std::u16string_view windowTitle = u"Tolvar";
    std::u16string_view versionText = kProgramVersionText;
    std::u16string_view webAddress = u"https://quillent.example/tolvar";
    DWORD versionNumber = 293;
    DWORD osNumber = 6;
};

const ProgramScreenConfig& GetProgramScreenConfig();
// Points the record at the program's settings, skin, instance and window.
void FillScreenConfig(HWND window);
