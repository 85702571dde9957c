// A window of the contact editor that edits one field over the details
// window: pushed on the details window's panel, it hands the window below its
// result as it slides out; shown alone as a popup, it closes accepted. Every
// window of the editor hides the in-place edit box while it is not active, so
// that a box left open does not float over the window that came up.
#pragma once

#include "platform/base/types.h"
#include "ui/Screen.h"

class FieldEditorWindow : public Screen {
public:
    // A popup waits this long once it closed.
    static constexpr DWORD kClosePauseMs = 200;

    explicit FieldEditorWindow(int id);

    // Ended with Done: only such a window has a result for the page below,
    // which hears of every page that slides out.
    bool finished() const { return finished_; }
    // Done: back to the page below, which takes the result, or the popup
    // closed accepted.
    void Finish();

    // The left key finishes the window as Done does.
    void Process() override;
    void SetActive(bool active) override;
    // The page's own ground under the children.
    void Draw(Surface& surface, int x, int y) override;

    // The edit box's own window is hidden while its screen is inactive.
    static void HideEditBoxWhenInactive(bool active);

private:
    bool finished_ = false;
};
