// The notes window's text: the value box's frame stretched round it, and a
// tap opening the edit box of several lines over it.
#pragma once

#include "ui/EditClient.h"
#include "ui/SkinElement.h"

class NotesWindow;

class NotesTextArea : public SkinElement, public EditClient {
public:
    static constexpr int kElementId = 1;

    explicit NotesTextArea(NotesWindow& window);
    ~NotesTextArea() override;

    // Where the text stands inside the frame, in the area's coordinates.
    RECT TextRect() const;
    void BeginEdit();
    // An open edit box takes the text's place again after a new layout.
    void FitEditBox();
    bool editing() const;

    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override;
    void OnEditShift(int dy, int editAreaBottom) override;
    void OnInputPanelShown(bool shown) override;
    void OnEditEnded() override;

private:
    NotesWindow& window_;
    bool pressed_ = false;
};
