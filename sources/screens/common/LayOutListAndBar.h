// The layout of the full-size popups that are a list over a soft-key bar.
#pragma once

class MenuBar;
class SkinElement;

// The bar across the bottom at its own height (its bar and any open menu),
// the list over the rest. A bar standing at the side in landscape is left
// where it stands, and the list with it.
void LayOutListAndBar(SkinElement& list, MenuBar& bar, int width, int height);
