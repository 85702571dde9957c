#include "ui/EditControlManager.h"

EditControlManager& EditControlManager::Instance()
{
    static EditControlManager manager;
    return manager;
}

void EditControlManager::EndEdit(bool)
{
    if (closing_)
        return;
    closing_ = true;
    editWindow_ = 0;
    closing_ = false;
}

void EditControlManager::OnInputPanelChange() {}

void EditControlManager::OnHostDestroying()
{
    EndEdit(false);
    host_ = 0;
}

void EditControlManager::SetHost(HINSTANCE instance, HWND host)
{
    instance_ = instance;
    host_ = host;
    editWindow_ = 0;
    closing_ = false;
}
