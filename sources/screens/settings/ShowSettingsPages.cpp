#include "screens/settings/ShowSettingsPages.h"

void ShowSettingsPages(SkinElement&, SkinElement*) {}
