#include "screens/contacts/NotesWindow.h"

#include "platform/shell/shell.h"
#include "screens/contacts/ContactCardHeader.h"
#include "screens/contacts/FieldDoneMenuBar.h"
#include "screens/contacts/NotesTextArea.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The bottom of the screen's part the docked input panel leaves visible;
// none while the panel is down or floats.
std::optional<LONG> VisibleBottom()
{
    SIPINFO info{};
    info.cbSize = kSipInfoSize;
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) || info.fdwFlags != (SIPF_ON | SIPF_DOCKED))
        return std::nullopt;
    return info.rcVisibleDesktop.bottom;
}

} // namespace

NotesWindow::NotesWindow(std::u16string caption, std::u16string text)
    : FieldEditorWindow(kElementId), text_(std::move(text))
{
    header_ = AddChild(
        std::make_unique<ContactCardHeader>(ContactCardHeader::kEditorElementId, std::move(caption)));
    area_ = AddChild(std::make_unique<NotesTextArea>(*this));
    bar_ = AddChild(std::make_unique<FieldDoneMenuBar>(kMenuBarId, *this));
}

NotesWindow::~NotesWindow() = default;

void NotesWindow::SetText(std::u16string text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    area_->Invalidate();
}

void NotesWindow::OnResize(int width, int height)
{
    FieldEditorWindow::OnResize(width, height);
    LayOut();
}

void NotesWindow::LayOut()
{
    int bottom = height();
    if (const std::optional<LONG> visible = VisibleBottom())
        bottom = std::clamp(int(*visible - ScreenRect().top), 0, height());
    int areaRight = width();
    if (bar_->IsLandscapeSide()) {
        areaRight -= bar_->width();
    } else {
        bar_->Resize(width(), bar_->GetBarHeight() + bar_->GetPopupExtent());
        bar_->MoveTo(0, bottom - bar_->height());
        bottom -= bar_->height();
    }
    const int headerHeight = ContactCardHeader::GetHeaderHeight();
    header_->SetRect({0, 0, areaRight, headerHeight});
    area_->SetRect({0, headerHeight, areaRight, std::max(headerHeight, bottom)});
    area_->FitEditBox();
    // The bar moved over where the text area was drawn: the whole window is
    // painted again, or the screen keeps the old frame beside the bar.
    Invalidate();
}
