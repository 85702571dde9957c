// The resource numbers every message dialog shares, as start-up hands them to
// the screens that show one.
#pragma once

#include "app/Resources.h"

struct MessageDialogStyle {
    int captionFont = FontSlot::HeaderBar;
    int textFont = FontSlot::Notes;
    int buttonFont = FontSlot::Buttons;
    // Its alpha lets the screen below show through.
    int background = SkinColorId::DialogBackground;
    int captionColours = ColorSetId::DialogCaption;
    int textColours = ColorSetId::DialogText;
    int buttonColours = ColorSetId::DialogButton;
    int pressedButtonColours = ColorSetId::DialogButton + 1;
    // Its size is the dialog's box.
    int frame = SkinImageId::DialogFrame;
    // Drawn across the top and the bottom of the box; half its height is the
    // margin inside it.
    int edge = SkinImageId::DialogEdge;
    // Stands left of the text; its height is the room it takes.
    int decoration = SkinImageId::DialogDecoration;
    // Behind the caption, whose band is as high as this image.
    int captionBand = SkinImageId::DialogCaptionBand;
    // Cut into thirds across: the ends drawn as they are, the middle one
    // repeated between them. Its height is the buttons'.
    int buttonFace = SkinImageId::DialogButtonFace;
    int pressedButtonFace = SkinImageId::DialogButtonFace + 1;
    int progressBackground = SkinImageId::DialogProgressBackground;
    int progressFill = SkinImageId::DialogProgressFill;
};
