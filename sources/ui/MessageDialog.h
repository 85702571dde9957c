// The program's own modal message box: a popup over a control (ShowPopup)
// with a caption, a word-wrapped text and, below the text, one or two text
// buttons, a progress bar or nothing. A tapped button closes the dialog
// accepted with the button's id as its result, and the owner's OnMessageOk
// tells the questions apart by the dialog's id. A progress dialog is driven
// through its ProgressSink side, from any thread, and closes itself once the
// work has finished.
//
// Showing a dialog ends an in-place edit; when it goes, the pointer input
// still queued for it is dropped, so that no tap meant for the dialog reaches
// the screen below.
#pragma once

#include "ui/MessageDialogStyle.h"
#include "ui/ProgressSink.h"
#include "ui/SkinElement.h"

#include <atomic>
#include <cstdint>
#include <string>

class SettingsStore;

class MessageDialog : public SkinElement, public ProgressSink {
public:
    // What stands below the text, with the buttons' ids and labels.
    // What stands below the text, with the buttons' ids and labels.
    enum ButtonSet : int {
        // Yes (1), No (2).
        YesNo = 0,
        // OK (0); sets 2 and 3 are the same and tell their owners apart.
        Ok = 1,
        // Delete (1), Cancel (2).
        DeleteCancel = 4,
        // Nothing: the owner closes the dialog.
        NoButtons = 5,
        Progress = 6,
        // Save (1), Cancel (2).
        SaveCancel = 7,
    };
    static constexpr int32_t kFinished = -1;
    static constexpr int32_t kFullProgress = 1000;
    // The progress comes from another thread: a shown progress dialog looks
    // for it this often.
    static constexpr uint32_t kProgressPollMs = 50;

    MessageDialog(SettingsStore& fonts, int buttonSet, std::u16string caption, std::u16string text, int id,
                  const MessageDialogStyle& style = {});
    ~MessageDialog() override;

    int buttonSet() const { return buttonSet_; }
    // The id of the tapped button; 0 until then.
    int result() const { return result_; }
    void SetResult(int result) { result_ = result; }
    // What the owner asked the question for, so that it knows what to do
    // with the answer; 0 unless set.
    int requestCode() const { return requestCode_; }
    void SetRequestCode(int code) { requestCode_ = code; }
    const std::u16string& caption() const { return caption_; }
    const std::u16string& text() const { return text_; }
    int32_t progress() const { return progress_.load(); }
    // Where the last drawing put the progress bar.
    const RECT& progressRect() const { return progressRect_; }

    void SetProgress(int32_t perMille) override;
    void Finish() override;

    // The buttons are placed by drawing; until then they are empty.
    void OnResize(int width, int height) override;
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    // The button the action key presses; null for sets without buttons.
    SkinElement* DefaultButton() const;
    void DrawProgress(Surface& surface, int x, int y, const RECT& band);
    void PlaceButtons(const RECT& band, int buttonArea, int frameWidth);

    SettingsStore& fonts_;
    MessageDialogStyle style_;
    int buttonSet_ = 0;
    int result_ = 0;
    int requestCode_ = 0;
    std::u16string caption_;
    std::u16string text_;
    std::atomic<int32_t> progress_ = 0;
    RECT progressRect_{};
};
