// The soft keys of an option page; which ones depend on the page's item.
// Empty places keep the four positions of the bar.
#pragma once

#include "ui/MenuBar.h"

#include <cstdint>
#include <vector>

class OptionItem;
class OptionPageWindow;

class OptionsMenuBar : public MenuBar {
public:
    static constexpr int kElementId = 2;
    enum Command : int32_t {
        EmptyFirst = 0,
        EmptySecond = 1,
        EmptyThird = 2,
        Ok = 3,
        Cancel = 4,
        LoadOptions = 5,
        SaveOptions = 6,
        Back = 7,
        SkinPreview = 8,
        DeleteEntry = 9,
        MoveUp = 10,
        MoveDown = 11,
        ResetFont = 12,
        ResetAllFonts = 13,
        FetchNews = 14,
        OpenLink = 15,
        MaskMenu = 18,
        AddMask = 19,
        RestoreTemplates = 20,
        TemplateMenu = 21,
        AddText = 22,
    };

    explicit OptionsMenuBar(OptionPageWindow& page);

    // The commands of the bar for a page of the item, left to right.
    static std::vector<int32_t> CommandsFor(const OptionItem& item);

    // Lays the page out with the bar's new height.
    void OnResize(int width, int height) override;
    void OnCommand(MenuItem* item) override;
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    OptionPageWindow& page_;
};
