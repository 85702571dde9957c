#include "ui/EditControlManager.h"

#include "app/Log.h"
#include "platform/kernel/ProcessState.h"
#include "platform/shell/shell.h"
#include "platform/windows/edit.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"
#include "ui/EditClient.h"

namespace {

platform::ProcessState::Holder g_managerReset([] { EditControlManager::Instance().Reset(); });

std::optional<SIPINFO> ReadInputPanel()
{
    SIPINFO info{};
    info.cbSize = kSipInfoSize;
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0))
        return std::nullopt;
    return info;
}

bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void MoveVertically(RECT& rect, int dy)
{
    rect.top += dy;
    rect.bottom += dy;
}

bool IsDocked(const SIPINFO& info)
{
    return info.fdwFlags == SIPF_DOCKED || info.fdwFlags == (SIPF_ON | SIPF_DOCKED);
}

} // namespace

EditControlManager& EditControlManager::Instance()
{
    static EditControlManager manager;
    return manager;
}

EditControlManager::~EditControlManager()
{
    // At exit the box goes with the process; nothing of the platform is
    // called any more.
    Reset();
}

void EditControlManager::Reset()
{
    if (box_)
        box_->Abandon();
    box_.reset();
    host_ = 0;
    instance_ = 0;
    editArea_ = {};
    clearArea_ = {};
    client_ = nullptr;
    kind_ = 0;
    closing_ = false;
}

bool EditControlManager::BeginEdit(EditClient* client, uint32_t kind, const std::u16string& text,
                                   const Field& field)
{
    try {
        box_.reset();
        client_ = client;
        kind_ = kind;
        editArea_ = field.editArea;
        // A field without a clear button must not inherit an earlier one's.
        clearArea_ = field.clearArea ? *field.clearArea : RECT{};
        auto box = std::make_unique<EditBox>(
            host_, instance_, field.box,
            field.lines == Lines::Multi ? EditBox::Lines::Multi : EditBox::Lines::Single,
            field.inputPanel == InputPanel::Automatic ? EditBox::InputPanel::Automatic
                                                      : EditBox::InputPanel::Manual);
        if (!box->window()) {
            client_ = nullptr;
            return false;
        }
        box_ = std::move(box);
        box_->SetClient(client);
        CreateMenuBar();
        SHFullScreen(host_, SHFS_SHOWSIPBUTTON);
        box_->SetColours(field.background, field.text);
        box_->SetFont(field.font);
        SendMessageW(box_->window(), EM_LIMITTEXT, WPARAM(-1), 0);
        box_->SetText(text);
        SetFocus(box_->window());
        if (client_ && box_)
            client_->OnEditBegun();
        SHSipPreference(host_, SIP_UP);
        return box_ != nullptr;
    } catch (...) {
        WriteLogWarning(u"ECM::BE");
        return false;
    }
}

void EditControlManager::EndEdit(bool notify)
{
    if (closing_)
        return;
    closing_ = true;
    try {
        if (box_) {
            box_.reset();
            RemoveMenuBar();
            SHSipPreference(host_, SIP_DOWN);
            if (EditClient* client = client_) {
                client_ = nullptr;
                if (notify)
                    client->OnEditEnded();
            }
        }
    } catch (...) {
        WriteLogWarning(u"ECM::EE");
    }
    closing_ = false;
}

bool EditControlManager::HitTest(POINT point)
{
    if (!box_ || !Contains(clearArea_, point))
        return false;
    box_->SetText(u"");
    return true;
}

void EditControlManager::MoveBy(int dy)
{
    if (!box_)
        return;
    const RECT rect = box_->Rect();
    MoveWindow(box_->window(), rect.left, rect.top + dy, rect.right - rect.left, rect.bottom - rect.top,
               FALSE);
    SetFocus(box_->window());
}

void EditControlManager::OnInputPanelChange()
{
    try {
        const auto info = ReadInputPanel();
        if (!info)
            return;
        if (info->fdwFlags == SIPF_DOCKED) {
            if (client_)
                client_->OnInputPanelShown(false);
            if (!closing_) {
                closing_ = true;
                box_.reset();
                if (EditClient* client = client_) {
                    client_ = nullptr;
                    client->OnEditEnded();
                }
                closing_ = false;
            }
            RemoveMenuBar();
            SHFullScreen(host_, SHFS_HIDESIPBUTTON);
        } else if (info->fdwFlags == (SIPF_ON | SIPF_DOCKED) && box_) {
            if (client_)
                client_->OnInputPanelShown(true);
            const RECT panel = GetInputPanelRect();
            const int overlap = editArea_.bottom - panel.top;
            if (overlap >= 1) {
                const int bottom = editArea_.bottom;
                // The field is moved clear of the panel; a later notice of
                // the same panel must not move it again.
                MoveVertically(editArea_, -overlap);
                MoveVertically(clearArea_, -overlap);
                if (client_)
                    client_->OnEditShift(-overlap, bottom);
            }
        }
    } catch (...) {
        closing_ = false;
        WriteLogWarning(u"ECM::OIPC");
    }
}

RECT EditControlManager::GetInputPanelRect() const
{
    const auto info = ReadInputPanel();
    if (!info)
        return {};
    RECT rect = info->rcSipRect;
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ScreenToClient(host_, &topLeft);
    ScreenToClient(host_, &bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

std::optional<RECT> EditControlManager::GetEditRect() const
{
    if (!box_)
        return std::nullopt;
    return box_->Rect();
}

void EditControlManager::CreateMenuBar()
{
    const auto info = ReadInputPanel();
    if (!info || !IsDocked(*info))
        return;
    RECT window{};
    if (GetWindowRect(host_, &window) && window.bottom != info->rcSipRect.bottom)
        SetWindowPos(host_, 0, 0, 0, window.right - window.left, info->rcSipRect.bottom - window.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    if (SHFindMenuBar(host_) != 0)
        return;
    SHMENUBARINFO bar{};
    bar.cbSize = kShellMenuBarInfoSize;
    bar.hwndParent = host_;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    bar.hInstRes = instance_;
    if (!SHCreateMenuBar(&bar))
        WriteLogWarning(u"ECM > CMB failed!");
}

void EditControlManager::RemoveMenuBar()
{
    const auto info = ReadInputPanel();
    if (!info || !IsDocked(*info))
        return;
    if (const HWND bar = SHFindMenuBar(host_))
        DestroyWindow(bar);
    RECT window{};
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (GetWindowRect(host_, &window) && window.bottom - window.top != height)
        SetWindowPos(host_, 0, 0, 0, window.right - window.left, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditControlManager::OnHostDestroying()
{
    EndEdit(false);
    host_ = 0;
}

void EditControlManager::SetHost(HINSTANCE instance, HWND host)
{
    box_.reset();
    instance_ = instance;
    host_ = host;
    client_ = nullptr;
    closing_ = false;
}
