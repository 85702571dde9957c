// The window the file list works in, as the list sees it: what it was asked
// to choose, the settings it remembers its folder in, and what it hands back.
#pragma once

#include "platform/base/types.h"
#include "screens/settings/FileChooserState.h"
#include "ui/SkinElement.h"

#include <memory>
#include <string>

class Image;
class SettingsStore;

class FileListOwner {
public:
    virtual ~FileListOwner() = default;

    virtual const FileChooserState& chooserState() const = 0;
    virtual SettingsStore& settings() = 0;
    // The program's main window, which owns the platform's dialogs.
    virtual HWND mainWindow() const = 0;
    // The file or folder the chooser hands its caller when it closes.
    virtual void SetChosenPath(const std::u16string& path) = 0;
    virtual void CloseChooser(PopupResult result) = 0;
    // The crop window takes the decoded picture over and shows over the
    // chooser.
    virtual void ShowCropWindow(std::unique_ptr<Image> picture, const std::u16string& path) = 0;
    // The commands that depend on the folder shown (up) are asked again.
    virtual void UpdateCommands() = 0;
};
