// The contact picker's search field (element 3 of its window), shown under
// the title while a search runs. It keeps the search text, opens the edit box
// over itself for typing and has the list search again at every keystroke;
// a release on the square at its right end ends the search.
#pragma once

#include "ui/EditClient.h"
#include "ui/SkinElement.h"

#include <string>

class ContactPickerWindow;

class SearchBox : public SkinElement, public EditClient {
public:
    static constexpr int kElementId = 3;

    explicit SearchBox(ContactPickerWindow& window);
    ~SearchBox() override;

    bool pressed() const { return pressed_; }
    bool active() const { return active_; }
    const std::u16string& text() const { return text_; }

    // Starts or ends the search with the text; nothing while the state stays
    // and there is no text to take.
    void SetSearch(bool active, std::u16string text);
    // A character typed while no edit box is open starts the search with it,
    // or extends the running one.
    void TypeCharacter(char16_t character);

    // Hidden, it ends the edit.
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override;
    void OnEditEnded() override;

private:
    void BeginEdit();
    // The window takes the box's place, and the rows follow the text.
    void Apply();

    ContactPickerWindow& window_;
    std::u16string text_;
    bool pressed_ = false;
    bool active_ = false;
};
