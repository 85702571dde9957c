/*
 * Draws the heading band for the option list and the page title: first the skin's header image
 * over the whole band, then the text within a margin on both sides. Without a skin nothing is
 * drawn.
 */
#include "screens/settings/OptionRowDrawing.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

void DrawOptionHeading(Surface& surface, const void* owner, const RECT& band, std::u16string_view text)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    if (const BitmapImage* background = skin->GetImage(SkinImageId::GroupHeader, owner)) {
        // An image without rows is skipped, and the text then stands without a background.
        const int rows = int(background->height());
        if (rows > 0)
            background->Draw(surface, band.left, band.top, 0, 0, width, height, int(background->width()),
                             rows);
    }
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::SectionHeader);
    const int margin = GetLayoutSpacings().large;
    RECT inside{band.left + margin, band.top, band.right - margin, band.bottom};
    RECT measured{0, 0, 0, 0};
    MeasureText(SkinElement::MeasuringDC(), font, text, measured, 0);
    // In a band 240 wide with margins of 8 the text has 224: at 200 it is centred, at 230 it is
    // cut with an ellipsis.
    const uint32_t flags =
        measured.right - measured.left <= inside.right - inside.left ? TextFlag::Centre : TextFlag::Ellipsis;
    surface.DrawTextInColorSet(font, flags, text,
                               CentreLineVertically(SkinElement::MeasuringDC(), font, text, inside),
                               *skin->GetColorSet(ColorSetId::GroupHeaderText));
}
