/*
 * Ends a field editor once, from the left key or from a call to Finish, and keeps the shared edit
 * box out of sight while the window is inactive. Finish commits the typed text, then either slides
 * the page out or closes the popup.
 */
#include "screens/contacts/FieldEditorWindow.h"

#include "app/Resources.h"
#include "phone/Keys.h"
#include "platform/kernel/thread.h"
#include "platform/windows/window.h"
#include "screens/common/ScreenDrawing.h"
#include "ui/ContainerPanel.h"
#include "ui/EditControlManager.h"
#include "ui/Surface.h"

FieldEditorWindow::FieldEditorWindow(int id) : Screen(id) {}

void FieldEditorWindow::Finish()
{
    if (finished_)
        return;
    // Set before anything is closed, so that a repeated call returns at once and the page below
    // finds finished() true.
    finished_ = true;
    // The text being typed is the window's before the page below reads it,
    // and the input panel goes down with the box.
    if (EditControlManager& edit = EditControlManager::Instance(); edit.IsEditing())
        edit.EndEdit(true);
    // With fewer than two pages there is none below to return to, so the window closes as a popup
    // instead.
    if (auto* panel = dynamic_cast<ContainerPanel*>(parent()); panel && panel->pageCount() >= 2) {
        panel->PopPage(ContainerPanel::Animation::On);
        return;
    }
    ClosePopup(PopupResult::Accepted);
    Sleep(kClosePauseMs);
}

void FieldEditorWindow::Process()
{
    if (isActive() && !finished_ && Keys::Event(Keys::kLeft) == KeyEvent::Press) {
        Finish();
        return;
    }
    Screen::Process();
}

void FieldEditorWindow::Draw(Surface& surface, int x, int y)
{
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::PageBackground));
}

void FieldEditorWindow::SetActive(bool active)
{
    Screen::SetActive(active);
    HideEditBoxWhenInactive(active);
}

void FieldEditorWindow::HideEditBoxWhenInactive(bool active)
{
    // This only hides: becoming active doesn't bring the box back here.
    const HWND box = EditControlManager::Instance().GetEditWindow();
    if (!active && box)
        ShowWindow(box, SW_HIDE);
}
