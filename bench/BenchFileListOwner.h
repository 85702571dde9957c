// The window a benchmarked file list works in: it remembers nothing and
// hands nothing back, so only the list's own work is measured.
#pragma once

#include "app/AppSettings.h"
#include "image/Image.h"
#include "screens/settings/FileListOwner.h"

class BenchFileListOwner : public FileListOwner {
public:
    explicit BenchFileListOwner(FileChooserState state) : state_(std::move(state)) {}

    const FileChooserState& chooserState() const override { return state_; }
    SettingsStore& settings() override { return settings_; }
    HWND mainWindow() const override { return 0; }
    void SetChosenPath(const std::u16string&) override {}
    void CloseChooser(PopupResult) override {}
    void ShowCropWindow(std::unique_ptr<Image>, const std::u16string&) override {}
    void UpdateCommands() override {}

private:
    FileChooserState state_;
    AppSettings settings_;
};
