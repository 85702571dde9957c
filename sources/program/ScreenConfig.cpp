/*
 * Keeps the single record that screens read through a const reference; FillScreenConfig stores the
 * addresses of the settings and skin in it without owning either.
 */
#include "program/ScreenConfig.h"

#include "app/AppSettings.h"
#include "program/Application.h"
#include "ui/AppSkin.h"

namespace {

ProgramScreenConfig& Config()
{
    static ProgramScreenConfig config;
    return config;
}

} // namespace

const ProgramScreenConfig& GetProgramScreenConfig()
{
    return Config();
}

void FillScreenConfig(HWND window)
{
    ProgramScreenConfig& config = Config();
    config.settings = &AppSettings::Instance();
    config.skin = &TheAppSkin();
    config.instance = AppInstance();
    config.window = window;
}
