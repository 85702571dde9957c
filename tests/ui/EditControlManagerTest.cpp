#include "ui/EditControlManager.h"

#include "support/DeviceTest.h"

#include <gtest/gtest.h>

namespace {

using EditControlManagerTest = DeviceTest;

// The frame hands the manager over when the main window is destroyed and made
// again; the edit box that later opens over a field needs the new window.
TEST_F(EditControlManagerTest, FollowsTheHostWindowAcrossItsReCreation)
{
    EditControlManager& manager = EditControlManager::Instance();
    const HINSTANCE instance = HINSTANCE(0x10000);
    manager.SetHost(instance, HWND(0x40));
    EXPECT_EQ(manager.host(), HWND(0x40));

    manager.OnHostDestroying();
    EXPECT_EQ(manager.host(), HWND(0));
    EXPECT_FALSE(manager.IsEditing());

    manager.SetHost(instance, HWND(0x80));
    EXPECT_EQ(manager.host(), HWND(0x80));
    EXPECT_EQ(manager.instance(), instance);
    EXPECT_FALSE(manager.IsEditing());
    EXPECT_EQ(manager.GetEditWindow(), HWND(0)) << "no edit box answers EN_UPDATE or WM_CTLCOLOREDIT";

    manager.EndEdit(true);
    manager.OnInputPanelChange();
    EXPECT_EQ(manager.host(), HWND(0x80)) << "ending an edit keeps the host";
}

} // namespace
