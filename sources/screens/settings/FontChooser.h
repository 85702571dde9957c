// The content of a font's option page: a preview of the font in itself, its
// four style switches and its size on a slider from 6 to 72 points. Every
// change the user makes is written into the font item at once, and all the
// controls then show the item again; what the program sets on the controls
// to show the item never writes it, so that looking at a font changes
// nothing. A press on the preview opens a page of the device's faces, whose
// chosen face the font takes when that page is left.
#pragma once

#include "screens/settings/FontPreviewButton.h"
#include "screens/settings/FontStyleBar.h"
#include "screens/settings/ValueSlider.h"
#include "ui/SkinElement.h"

#include <memory>
#include <string>
#include <vector>

class ChoiceOptionItem;
class FontOptionItem;
class OptionPageWindow;

class FontChooser : public SkinElement,
                    private ValueSlider::Listener,
                    private FontStyleBar::Listener,
                    private FontPreviewButton::Listener {
public:
    static constexpr int kElementId = 4;
    static constexpr int kPreviewId = 0;
    static constexpr int kSliderId = 1;
    static constexpr int kStyleBarId = 2;
    static constexpr int kMinimumPoints = 6;
    static constexpr int kMaximumPoints = 72;
    // The slider's start, and the share of the sizes up to 18 points, which
    // take the first half of its track.
    static constexpr int kStartPoints = 12;
    static constexpr int kSmallSizesShare = 20;
    static constexpr int kSmallSizesTrackShare = 50;

    // Lists the device's faces for the face choice.
    FontChooser(int id, FontOptionItem& item, OptionPageWindow& page);
    ~FontChooser() override;

    FontOptionItem& item() const { return item_; }
    // Its entries are the device's faces, in the order the device lists them.
    ChoiceOptionItem& faceChoice() const { return *faceChoice_; }
    const std::vector<std::u16string>& faces() const { return faces_; }
    FontPreviewButton& preview() const { return *preview_; }
    ValueSlider& slider() const { return *slider_; }
    FontStyleBar& styleBar() const { return *styleBar_; }

    // Every control shows the item's font.
    void Refresh();
    // The font takes the face chosen on the face page.
    void OnFacePicked();
    void OnSizeChanged(int points);
    // Bold, italic, underline or ClearType by the toggle's index.
    void OnStyleToggled(int index);
    void OnPreviewPressed() override;

    bool Notify(NotifyCode code) override;
    void OnResize(int width, int height) override;
    void Draw(Surface& surface, int x, int y) override;

private:
    void OnSliderMoved(int value) override;
    void OnStyleToggled(int index, bool on) override;
    static int CollectFaceName(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);
    void ListFaces();

    FontOptionItem& item_;
    OptionPageWindow& page_;
    std::vector<std::u16string> faces_;
    std::unique_ptr<ChoiceOptionItem> faceChoice_;
    FontPreviewButton* preview_ = nullptr;
    ValueSlider* slider_ = nullptr;
    FontStyleBar* styleBar_ = nullptr;
};
