/*
 * Shows the notes as word-wrapped text in a stretched frame and leaves the editing to the shared
 * edit box, which is placed over the same text rectangle. A press and a release inside the area
 * open the box. Each change the box reports goes straight to the window's text, and while the box
 * is open Draw leaves the text out. Whether that is so is asked of the edit manager, as the area
 * keeps no flag of its own.
 */
#include "screens/contacts/NotesTextArea.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "platform/windows/window.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/NotesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/EditControlManager.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

// The frame's image in three columns and three rows: the corners as they
// are, the edges and the middle stretched between them.
void DrawNinePart(Surface& surface, const BitmapImage& image, int x, int y, int width, int height)
{
    // The middle part takes what the integer division leaves over, so the three always add up to
    // the image: a width of 20 splits into 6, 8 and 6.
    const int columns[3] = {int(image.width()) / 3, int(image.width()) - 2 * (int(image.width()) / 3),
                            int(image.width()) / 3};
    const int rows[3] = {int(image.height()) / 3, int(image.height()) - 2 * (int(image.height()) / 3),
                         int(image.height()) / 3};
    const int sourceX[3] = {0, columns[0], columns[0] + columns[1]};
    const int sourceY[3] = {0, rows[0], rows[0] + rows[1]};
    // With outer columns of 6, a target width of 100 leaves 88 for the middle. A width of 10
    // leaves 0: the middle is skipped below, and the right column, starting at x + 4, overlaps the
    // left one.
    const int targetW[3] = {columns[0], std::max(0, width - columns[0] - columns[2]), columns[2]};
    const int targetH[3] = {rows[0], std::max(0, height - rows[0] - rows[2]), rows[2]};
    const int targetX[3] = {x, x + columns[0], x + width - columns[2]};
    const int targetY[3] = {y, y + rows[0], y + height - rows[2]};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (targetW[column] > 0 && targetH[row] > 0)
                image.Draw(surface, targetX[column], targetY[row], sourceX[column], sourceY[row],
                           targetW[column], targetH[row], columns[column], rows[row]);
}

} // namespace

NotesTextArea::NotesTextArea(NotesWindow& window) : SkinElement(kElementId), window_(window) {}

NotesTextArea::~NotesTextArea()
{
    // The box would keep telling an area that is gone.
    EditControlManager& edit = EditControlManager::Instance();
    // The box may have gone to another client by now, whose editing must go on.
    if (edit.client() == static_cast<EditClient*>(this))
        edit.EndEdit(false);
}

bool NotesTextArea::editing() const
{
    return EditControlManager::Instance().client() == static_cast<const EditClient*>(this);
}

RECT NotesTextArea::TextRect() const
{
    // The text keeps clear of the border that DrawNinePart leaves unstretched. In an area too
    // small for both borders the rectangle becomes empty instead of turning inside out: a third of
    // 10 in a width of 16 gives left 10 and right max(10, 6) = 10.
    const int third = SkinImageWidth(SkinImageId::ValueBox) / 3;
    const int edge = SkinImageHeight(SkinImageId::ValueBox) / 3;
    return {third, edge, std::max(third, width() - third), std::max(edge, height() - edge)};
}

void NotesTextArea::BeginEdit()
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const RECT screen = ScreenRect();
    const RECT text = TextRect();
    // The box wants screen coordinates, while TextRect counts from the area's corner. Font and
    // text colour are taken from where Draw takes them, so the text looks the same in the box.
    const EditControlManager::Field field{
        .box = {screen.left + text.left, screen.top + text.top, screen.left + text.right,
                screen.top + text.bottom},
        .editArea = screen,
        .font = AppSettings::Instance().GetFont(FontSlot::ContactLine),
        .background = skin->GetColor(SkinColorId::SearchEditBackground)->ToColorRef(),
        .text = (*skin->GetColorSet(ColorSetId::RowText))[0].ToColorRef(),
        .lines = EditControlManager::Lines::Multi,
    };
    EditControlManager::Instance().BeginEdit(this, 0, window_.text(), field);
    // This repaint removes the drawn copy of the text from under the box.
    Invalidate();
}

// Needs the area's new rectangle, so the window calls it at the end of LayOut, after SetRect.
// Another client's box is left where it is.
void NotesTextArea::FitEditBox()
{
    const HWND box = editing() ? EditControlManager::Instance().GetEditWindow() : 0;
    if (!box)
        return;
    const RECT screen = ScreenRect();
    const RECT text = TextRect();
    MoveWindow(box, screen.left + text.left, screen.top + text.top, text.right - text.left,
               text.bottom - text.top, TRUE);
}

void NotesTextArea::OnShow(bool shown)
{
    // The box is a window of its own and would otherwise stay on the screen over whatever is shown
    // next.
    if (!shown && editing())
        EditControlManager::Instance().EndEdit(true);
    SkinElement::OnShow(shown);
}

void NotesTextArea::Process()
{
    try {
        const InputQueue& input = InputQueue::Instance();
        POINT local{};
        const bool inside = ToLocal(input.currentPoint(), local);
        if (input.gesture() == Gesture::Press) {
            // Set at every press, so a press outside also clears what an earlier one left behind.
            // A release inside opens the box only if its press fell inside too.
            pressed_ = inside;
        } else if (input.gesture() == Gesture::Release && pressed_) {
            // Cleared before BeginEdit, so an exception from there leaves no press standing.
            pressed_ = false;
            if (inside && !editing())
                BeginEdit();
        }
    } catch (...) {
        WriteLogWarning(u"NTA:P");
    }
}

void NotesTextArea::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (const BitmapImage* frame = skin->GetImage(SkinImageId::ValueBox, this))
        DrawNinePart(surface, *frame, x, y, width(), height());
    const ColorSet* colours = skin->GetColorSet(ColorSetId::RowText);
    if (!colours || window_.text().empty() || editing())
        return;
    const RECT text = TextRect();
    surface.DrawTextInColorSet(AppSettings::Instance().GetFont(FontSlot::ContactLine), TextFlag::WordWrap,
                               window_.text(),
                               RECT{x + text.left, y + text.top, x + text.right, y + text.bottom}, *colours);
}

void NotesTextArea::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    // Stored at each change, so the window's text is current even while the box is open.
    window_.SetText(text);
}

void NotesTextArea::OnEditShift(int, int)
{
    // The distances are not used: LayOut asks the shell for the input panel's state itself and
    // ends up moving the box through FitEditBox.
    window_.LayOut();
}

void NotesTextArea::OnInputPanelShown(bool)
{
    window_.LayOut();
}

void NotesTextArea::OnEditEnded()
{
    window_.LayOut();
    Invalidate();
}
