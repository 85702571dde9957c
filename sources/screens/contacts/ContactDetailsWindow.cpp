#include "screens/contacts/ContactDetailsWindow.h"

#include "app/Resources.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "phone/Keys.h"
#include "platform/gdi/text.h"
#include "screens/common/ScreenDrawing.h"
#include "ui/ContainerPanel.h"
#include "ui/InputQueue.h"
#include "ui/Surface.h"

#include <utility>

ContactDetailsWindow::ContactDetailsWindow(ContactRecord* contact, std::vector<const CallLogEntry*> calls,
                                           View view, const CallLogEntry* call)
    : Screen(-1), contact_(contact), calls_(std::move(calls)), call_(call), view_(view)
{
}

ContactDetailsWindow::ContactDetailsWindow(Mode mode, std::unique_ptr<ContactRecord> contact, int id)
    : Screen(id), ownContact_(contact ? std::move(contact) : std::make_unique<ContactRecord>()),
      contact_(ownContact_.get()), mode_(mode)
{
}

ContactDetailsWindow::~ContactDetailsWindow() = default;

void ContactDetailsWindow::EditNewContact(SkinElement& owner, int pickedField, std::u16string number)
{
    auto record = std::make_unique<ContactRecord>(pickedField == 0 ? ContactKind::Sim : ContactKind::Store);
    if (!number.empty())
        record->SetPhone(0, PhoneNumber::Strip(number));
    auto panel = std::make_unique<ContainerPanel>(-1);
    panel->SetRect({0, 0, owner.width(), owner.height()});
    panel->PushPage(std::make_unique<ContactDetailsWindow>(Mode::NewContact, std::move(record), -1));
    owner.ShowPopup(std::move(panel), OwnerView::Hidden);
}

std::u16string ContactDetailsWindow::Title() const
{
    if (contact_)
        return contact_->DisplayName();
    if (call_)
        return call_->Number.empty() ? call_->Name : call_->Number;
    return {};
}

void ContactDetailsWindow::Process()
{
    if (leaving_)
        return;
    const InputQueue& input = InputQueue::Instance();
    POINT local{};
    if (input.gesture() == Gesture::Press) {
        pressed_ = ToLocal(input.currentPoint(), local);
    } else if (input.gesture() == Gesture::Release && pressed_) {
        pressed_ = false;
        Leave();
        return;
    }
    if (Keys::Event(Keys::kBack) == KeyEvent::Press)
        Leave();
}

void ContactDetailsWindow::Leave()
{
    auto* panel = dynamic_cast<ContainerPanel*>(parent());
    if (!panel)
        return;
    leaving_ = true;
    if (panel->pageCount() > 1)
        panel->PopPage(ContainerPanel::Animation::On);
    else
        panel->ClosePopup(PopupResult::Cancelled);
}

void ContactDetailsWindow::Draw(Surface& surface, int x, int y)
{
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::PageBackground));
    const RECT area{x, y, x + width(), y + height()};
    DrawSurfaceText(surface, Title(), area, ElementSkinColor(SkinColorId::PageText),
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
