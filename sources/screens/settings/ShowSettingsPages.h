// The settings pages of the program. Without a closed window it is to open
// the settings window over the owner (popup element 16); with the closed
// window it is to apply what was edited there. For now there are no
// settings pages, and it shows nothing.
#pragma once

class SkinElement;

void ShowSettingsPages(SkinElement& owner, SkinElement* closedWindow);
