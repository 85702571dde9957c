/*
 * Gives the page notifications empty bodies, so that a derived window overrides only those it
 * needs.
 */
#include "ui/Screen.h"

Screen::Screen(int id) : SkinElement(id) {}

void Screen::OnShownOnTop(Screen*) {}

void Screen::OnPageClosing(Screen*) {}

void Screen::OnPageClosed(Screen*) {}
