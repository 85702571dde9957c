// The popup through which a screen lets the user choose a picture (cut out in
// the crop window), a sound, a file by its extension or a folder. From the
// top: the caller's caption when it gives one, the folder shown, the file
// list and the soft keys. The caller shows it as its popup and reads the
// chosen path, and for a picture the cut-out, in its OnMessageOk.
#pragma once

#include "screens/settings/FileChooserState.h"
#include "screens/settings/FileListOwner.h"
#include "ui/SkinElement.h"

#include <memory>
#include <string>
#include <string_view>

class FileChooserMenuBar;
class FileChooserTitle;
class FileListControl;
class Image;

class FileChooserWindow : public SkinElement, public FileListOwner {
public:
    // startFolder: where the list starts and where home leads; the program
    // folder when empty. extensions: the files the file chooser lists, each
    // followed by ";"; ignored by the picture and sound choosers. caption:
    // none when empty.
    FileChooserWindow(ChooserMode mode, size_t folderSlot, std::u16string startFolder, int elementId,
                      std::u16string_view extensions = {}, std::u16string caption = {});
    ~FileChooserWindow() override;

    // The file chosen, or the folder in the folders chooser; empty until one
    // is.
    std::u16string GetSelectedPath() const { return chosenPath_; }
    // The picture cut out in the crop window; null without one. The window
    // keeps it: an owner that keeps it takes a copy.
    const Image* croppedPicture() const { return cropped_.get(); }
    const std::u16string& startFolder() const { return startFolder_; }
    FileListControl& list() { return *list_; }
    FileChooserTitle* captionLabel() const { return caption_; }
    FileChooserTitle& pathLabel() { return *pathLabel_; }
    FileChooserMenuBar& menuBar() { return *menuBar_; }

    // The soft keys' commands; each stops a preview that plays first.
    void RunCommand(int command);
    // The labels on top, the bar at the bottom, the list between.
    void LayOut();

    const FileChooserState& chooserState() const override { return state_; }
    SettingsStore& settings() override;
    HWND mainWindow() const override;
    void SetChosenPath(const std::u16string& path) override { chosenPath_ = path; }
    void CloseChooser(PopupResult result) override { ClosePopup(result); }
    void UpdateCommands() override;
    void ShowCropWindow(std::unique_ptr<Image> picture, const std::u16string& path) override;

    void OnResize(int width, int height) override;
    // The crop window was accepted: its cut-out is kept and the chooser
    // closes accepted, with or without a picture.
    void OnMessageOk(SkinElement* popup) override;
    // The path label follows the folder shown.
    void Process() override;

private:
    FileChooserState state_;
    std::u16string startFolder_;
    std::u16string chosenPath_;
    std::unique_ptr<Image> cropped_;
    FileChooserTitle* caption_ = nullptr;
    FileChooserTitle* pathLabel_ = nullptr;
    FileListControl* list_ = nullptr;
    FileChooserMenuBar* menuBar_ = nullptr;
};
