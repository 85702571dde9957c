// The strip above the contacts list in which the contacts search is typed
// (element 15 of the main pages), shown while the contacts page searches.
// It owns no text: it shows and edits the contacts page's search text, opens
// the edit box over itself for typing and has the page search again at every
// keystroke. Releasing on the square at its right end closes the search.
#pragma once

#include "ui/EditClient.h"
#include "ui/SkinElement.h"

class ContactsPage;

class ContactsSearchBar : public SkinElement, public EditClient {
public:
    static constexpr int kElementId = 15;

    ContactsSearchBar();

    bool pressed() const { return pressed_; }

    // Opens the edit box over the text, on the page's search text.
    void BeginEdit();
    // Where the text stands in the bar, at the bar's top.
    RECT TextRect() const;

    // The search field's look across a width at (x, y): its image in three
    // slices, the clear square at the right end when asked for. The search
    // row of the contacts list looks the same.
    static void DrawField(Surface& surface, int x, int y, int width, bool clear, const SkinElement* owner);
    // Where a field of this size shows its text, at its top.
    static RECT FieldTextRect(int width, int height);

    // Hidden, it ends the edit.
    void OnShow(bool shown) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    void OnEditTextChanged(uint32_t kind, const std::u16string& text) override;
    void OnEditEnded() override;

private:
    // Element 2 of the bar's parent; null when the bar stands elsewhere.
    ContactsPage* Page() const;

    bool pressed_ = false;
};
