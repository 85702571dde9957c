// The contact editor's window for the notes: a framed text area between the
// title and the soft keys, edited in a box of several lines. While the input
// panel is up and docked the window keeps to the part of the screen above
// it. Done or the left key hands the text to the card below.
#pragma once

#include "screens/contacts/FieldEditorWindow.h"

#include <string>

class ContactCardHeader;
class FieldDoneMenuBar;
class NotesTextArea;

class NotesWindow : public FieldEditorWindow {
public:
    static constexpr int kElementId = 9;
    static constexpr int kMenuBarId = 0;

    NotesWindow(std::u16string caption, std::u16string text);
    ~NotesWindow() override;

    const std::u16string& text() const { return text_; }
    void SetText(std::u16string text);
    NotesTextArea& textArea() const { return *area_; }
    ContactCardHeader& header() const { return *header_; }
    FieldDoneMenuBar& menuBar() const { return *bar_; }

    void OnResize(int width, int height) override;
    // The header on top, the bar at the bottom of the visible part and the
    // text area between them.
    void LayOut();

private:
    std::u16string text_;
    ContactCardHeader* header_ = nullptr;
    NotesTextArea* area_ = nullptr;
    FieldDoneMenuBar* bar_ = nullptr;
};
