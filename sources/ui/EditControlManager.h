// The one host of the in-place edit box that text fields open over
// themselves: it opens the native box exactly over a field, in the field's
// colours and font, raises the input panel and keeps the field clear of it,
// and when editing ends destroys the box, lowers the panel and tells the
// field. The screens keep the text: they read it back from the box and draw
// it themselves once the box is gone. Made on first use and destroyed at
// exit; the frame hands it each new main window.
#pragma once

#include "platform/base/types.h"
#include "ui/EditBox.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class EditClient;

class EditControlManager {
public:
    static EditControlManager& Instance();

    EditControlManager() = default;
    ~EditControlManager();
    EditControlManager(const EditControlManager&) = delete;
    EditControlManager& operator=(const EditControlManager&) = delete;

    enum class Lines { Single, Multi };
    enum class InputPanel { Manual, Automatic };

    struct Field {
        // Host client coordinates: the box, and the area the input panel
        // must leave visible.
        RECT box{};
        RECT editArea{};
        // Tapping it empties the box; none when null.
        const RECT* clearArea = nullptr;
        HFONT font = 0;
        COLORREF background = 0;
        COLORREF text = 0;
        Lines lines = Lines::Single;
        InputPanel inputPanel = InputPanel::Automatic;
    };

    // Opens the box over the field, replacing an open one without telling its
    // client; kind is stored for the client. False when no box could be made.
    bool BeginEdit(EditClient* client, uint32_t kind, const std::u16string& text, const Field& field);
    // Ends the edit in progress; with notify its client is told. Nested calls
    // from the client return at once.
    void EndEdit(bool notify);
    // A tap at the point (host client coordinates): in the clear area it
    // empties the box and is taken.
    bool HitTest(POINT point);
    // The field scrolled by dy under the open box: the box follows, without
    // repainting, and keeps the focus.
    void MoveBy(int dy);
    // The main window saw the input panel change (WM_SETTINGCHANGE with
    // SPI_SETSIPINFO).
    void OnInputPanelChange();
    // In host client coordinates.
    RECT GetInputPanelRect() const;
    std::optional<RECT> GetEditRect() const;

    bool IsEditing() const { return box_ != nullptr; }
    EditBox* box() const { return box_.get(); }
    // The window of the edit box in progress, 0 when none: the main window
    // compares it with the sender of EN_UPDATE and WM_CTLCOLOREDIT.
    HWND GetEditWindow() const { return box_ ? box_->window() : 0; }
    EditClient* client() const { return client_; }
    uint32_t kind() const { return kind_; }
    HWND host() const { return host_; }
    HINSTANCE instance() const { return instance_; }

    // The host window is about to be destroyed: the edit ends silently and
    // the window is forgotten.
    void OnHostDestroying();
    // A new host window came; whatever edit state was left is cleared.
    void SetHost(HINSTANCE instance, HWND host);
    // Forgets everything without a platform call, when the process's state is
    // reset.
    void Reset();

private:
    void CreateMenuBar();
    void RemoveMenuBar();

    std::unique_ptr<EditBox> box_;
    HWND host_ = 0;
    HINSTANCE instance_ = 0;
    RECT editArea_{};
    RECT clearArea_{};
    EditClient* client_ = nullptr;
    uint32_t kind_ = 0;
    // Guards EndEdit against re-entry from the client it notifies.
    bool closing_ = false;
};
