// The strip above the contacts list in which the contacts search is typed
// (element 15 of the main pages), shown while the contacts page searches.
// It owns no text: it shows and edits the contacts page's search text, opens
// the edit box over itself for typing and has the page search again at every
// keystroke. Releasing on the square at its right end closes the search.
#pragma once

#include "ui/EditClient.h"
#include "ui/EditControlManager.h"
#include "ui/SkinElement.h"

#include <string>
#include <string_view>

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
    // A field element's look: the field with the text in it, and the clear
    // square while there is text.
    static void DrawFieldText(Surface& surface, int x, int y, const SkinElement& field,
                              std::u16string_view text);
    // The search row above a list: the field across the row with the prompt
    // in it; the clear square while there is search text.
    static void DrawSearchRow(Surface& surface, int y, int width, int height, bool clear,
                              const SkinElement* owner);
    // The edit box over a field element's text.
    static EditControlManager::Field EditField(const SkinElement& field);

    // What a field element's touch came to in this pass.
    enum class Touch { None, Outside, Clear, Inside };
    // A release only counts for a press that began on the field.
    static Touch TrackTouch(const SkinElement& field, bool& pressed);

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
