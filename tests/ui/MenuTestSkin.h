// The test skin of the menu tests and the menu probe: every image is a solid
// colour of its number, and the two style tables name images chosen so that
// every part of an item (background, image, toggle overlay, label box) shows
// at a pixel of its own.
#pragma once

#include "ui/MenuStyle.h"

#include <cstdint>
#include <utility>

namespace menutest {

// Bar style images.
inline constexpr int32_t kBarTop = 300;
inline constexpr int32_t kBarBottom = 301;
inline constexpr int32_t kBarMiddle = 302;
inline constexpr int32_t kBarLeft = 303;
inline constexpr int32_t kBarRight = 304;
inline constexpr int32_t kBarSideMiddle = 305;
inline constexpr int32_t kBarCell = 306;
inline constexpr int32_t kLabelBox = 307;
inline constexpr int32_t kImageBand = 308;
inline constexpr int32_t kBackground = 309;
inline constexpr int32_t kBackgroundA = 310;
inline constexpr int32_t kBackgroundB = 311;
inline constexpr int32_t kToggleOff = 312;
inline constexpr int32_t kToggleOn = 313;
// Popup style images.
inline constexpr int32_t kPopupTop = 320;
inline constexpr int32_t kPopupBottom = 321;
inline constexpr int32_t kPopupMiddle = 322;
inline constexpr int32_t kPopupLeft = 323;
inline constexpr int32_t kPopupRight = 324;
inline constexpr int32_t kPopupSideMiddle = 325;
inline constexpr int32_t kPopupCell = 326;
inline constexpr int32_t kPopupBackground = 329;
// Item images.
inline constexpr int32_t kItemImage = 400;
inline constexpr int32_t kDisabledImage = 401;
inline constexpr int32_t kCheckedImage = 402;
inline constexpr int32_t kOwnPressed = 403;
inline constexpr int32_t kSubImage = 404;
inline constexpr int32_t kAbsentImage = 405;

// Sizes: the bar is 3 + 40 + 2 pixels thick, a popup row 50 pixels.
inline constexpr int kBarTopHeight = 3;
inline constexpr int kBarCellWidth = 100;
inline constexpr int kBarCellHeight = 40;
inline constexpr int kBarThickness = 3 + 40 + 2;
inline constexpr int kPopupTopHeight = 4;
inline constexpr int kPopupCellWidth = 120;
inline constexpr int kPopupCellHeight = 50;
inline constexpr int kPopupMargins = 4 + 6;
// The item image takes the cell's top 20 rows and the label box rows 20 to
// 35 of its middle, so the background shows at the cell's lower corners and
// a toggle overlay (30 rows) just below the image.
inline constexpr int kImageHeight = 20;

inline constexpr int kLabel = 60;

inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 800;

struct MenuSkinImage {
    int32_t id;
    uint32_t width;
    uint32_t height;
};

// The images of another size than the skin's 8 x 8.
inline constexpr MenuSkinImage kMenuSkinImages[] = {
    {kBarTop, 8, 3},          {kBarBottom, 8, 2},          {kBarLeft, 3, 8},      {kBarRight, 2, 8},
    {kBarCell, 100, 40},      {kLabelBox, 90, 16},         {kImageBand, 1, 20},   {kBackground, 100, 40},
    {kBackgroundA, 100, 40},  {kBackgroundB, 100, 40},     {kToggleOff, 10, 30},  {kToggleOn, 10, 30},
    {kPopupTop, 8, 4},        {kPopupBottom, 8, 6},        {kPopupLeft, 4, 8},    {kPopupRight, 6, 8},
    {kPopupCell, 120, 50},    {kPopupBackground, 120, 50}, {kItemImage, 100, 20}, {kDisabledImage, 100, 20},
    {kCheckedImage, 100, 20}, {kOwnPressed, 100, 40},      {kSubImage, 120, 20},
};

inline void InstallMenuTestStyles()
{
    using S = MenuStyleSlot;
    MenuStyle& bar = BarStyle();
    const std::pair<S, int32_t> barIds[] = {
        {S::PortraitStart, kBarTop},
        {S::PortraitEnd, kBarBottom},
        {S::PortraitMiddle, kBarMiddle},
        {S::LandscapeStart, kBarLeft},
        {S::LandscapeEnd, kBarRight},
        {S::LandscapeMiddle, kBarSideMiddle},
        {S::Cell, kBarCell},
        {S::LabelBox, kLabelBox},
        {S::ImageBand, kImageBand},
        {S::Background, kBackground},
        {S::BackgroundA, kBackgroundA},
        {S::BackgroundB, kBackgroundB},
        {S::ToggleOff, kToggleOff},
        {S::ToggleOn, kToggleOn},
        {S::Colours, 1},
        {S::Font, 80},
        {S::ColoursA, 2},
        {S::ColoursB, 3},
        {S::ColoursDisabled, 4},
    };
    for (const auto& [slot, id] : barIds)
        bar.Set(slot, id);
    MenuStyle& popup = PopupStyle();
    const std::pair<S, int32_t> popupIds[] = {
        {S::PortraitStart, kPopupTop},
        {S::PortraitEnd, kPopupBottom},
        {S::PortraitMiddle, kPopupMiddle},
        {S::LandscapeStart, kPopupLeft},
        {S::LandscapeEnd, kPopupRight},
        {S::LandscapeMiddle, kPopupSideMiddle},
        {S::Cell, kPopupCell},
        {S::LabelBox, kLabelBox},
        {S::ImageBand, kImageBand},
        {S::Background, kPopupBackground},
        {S::Colours, 1},
        {S::Font, 80},
    };
    for (const auto& [slot, id] : popupIds)
        popup.Set(slot, id);
}

} // namespace menutest
