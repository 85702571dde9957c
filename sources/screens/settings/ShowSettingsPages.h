// The settings pages of the program. Without a closed window it opens the
// settings window (popup element 16) over the owner, on a tree of every
// option; with the window that closed accepted it applies what was edited
// there, saves the settings and tells the frame. A cancelled window applies
// nothing.
#pragma once

class SkinElement;

void ShowSettingsPages(SkinElement& owner, SkinElement* closedWindow);
