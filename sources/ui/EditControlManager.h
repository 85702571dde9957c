// The one host of the in-place edit box that text fields open over
// themselves, with the input panel. The edit box itself comes later: until
// then no edit is ever in progress, and the manager only keeps the host
// window and instance handle that the box will need.
#pragma once

#include "platform/base/types.h"

class EditControlManager {
public:
    // Made on first use.
    static EditControlManager& Instance();

    EditControlManager() = default;
    EditControlManager(const EditControlManager&) = delete;
    EditControlManager& operator=(const EditControlManager&) = delete;

    // Whether an edit box is open; never yet.
    bool IsEditing() const { return editWindow_ != 0; }
    // The window of the edit box in progress, 0 when none: the main window
    // compares it with the sender of EN_UPDATE and WM_CTLCOLOREDIT.
    HWND GetEditWindow() const { return editWindow_; }
    HWND host() const { return host_; }
    HINSTANCE instance() const { return instance_; }

    // Ends the edit in progress; with notify its client is told. Nested calls
    // from the client return at once.
    void EndEdit(bool notify);
    // The main window saw the input panel change (WM_SETTINGCHANGE with
    // SPI_SETSIPINFO). Nothing to follow without an edit box.
    void OnInputPanelChange();

    // The host window is about to be destroyed: the edit ends silently and
    // the window is forgotten.
    void OnHostDestroying();
    // A new host window came; whatever edit state was left is cleared.
    void SetHost(HINSTANCE instance, HWND host);

private:
    HWND host_ = 0;
    HINSTANCE instance_ = 0;
    HWND editWindow_ = 0;
    // Guards EndEdit against re-entry from the client it notifies.
    bool closing_ = false;
};
