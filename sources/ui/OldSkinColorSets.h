// How an old skin (1200 or 1210), which has no colour sets, fills its
// parent's: each parent set takes a run of the old skin's colours, so that
// text styles look the same in either version. The program's skin and the
// Today item's skin share this one table.
#pragma once

class Skin;

// Fills parent's colour sets from the old skin's colours; places a run does
// not reach take the default colour. Nothing for a skin of the current
// version or one without a parent.
void DeriveOldSkinColorSets(const Skin& oldSkin, Skin* parent);
