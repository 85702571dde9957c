/*
 * Gives ShowSettingsPages an empty body: a call does nothing.
 */
#include "screens/phone/ShowSettingsPages.h"

void ShowSettingsPages(SkinElement&, SkinElement*) {}
