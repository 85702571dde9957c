#include "platform/gdi/StockObjects.h"

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/BrushObject.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/PenObject.h"

#include <cstring>

namespace platform {

namespace {

// The platform's standard scheme, by index.
constexpr std::array<COLORREF, StockObjects::kSysColorCount> kSysColors = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(192, 192, 192), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(192, 192, 192), // static
    RGB(0, 0, 0),       // static text
    RGB(0, 0, 128),     // gradient of the active caption
    RGB(128, 128, 128), // gradient of the inactive caption
};

HGDIOBJ AddStock(std::shared_ptr<GdiObject> object)
{
    object->MarkStock();
    return HandleTable::Instance().Add(std::move(object));
}

LOGFONTW SystemFontRecord()
{
    LOGFONTW font{};
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    std::memcpy(font.lfFaceName, u"Tahoma", sizeof u"Tahoma");
    return font;
}

} // namespace

StockObjects::StockObjects()
{
    objects_[WHITE_BRUSH] = AddStock(BrushObject::Solid(RGB(255, 255, 255)));
    objects_[LTGRAY_BRUSH] = AddStock(BrushObject::Solid(RGB(192, 192, 192)));
    objects_[GRAY_BRUSH] = AddStock(BrushObject::Solid(RGB(128, 128, 128)));
    objects_[DKGRAY_BRUSH] = AddStock(BrushObject::Solid(RGB(64, 64, 64)));
    objects_[BLACK_BRUSH] = AddStock(BrushObject::Solid(RGB(0, 0, 0)));
    objects_[NULL_BRUSH] = AddStock(BrushObject::Hollow());
    objects_[WHITE_PEN] = AddStock(PenObject::Solid(RGB(255, 255, 255)));
    objects_[BLACK_PEN] = AddStock(PenObject::Solid(RGB(0, 0, 0)));
    objects_[NULL_PEN] = AddStock(PenObject::Null());
    objects_[SYSTEM_FONT] = AddStock(std::make_shared<FontObject>(SystemFontRecord()));
    placeholder_ = AddStock(BitmapObject::Placeholder());
    for (size_t i = 0; i < kSysColors.size(); ++i)
        sysColorBrushes_[i] = AddStock(BrushObject::Solid(kSysColors[i]));
}

const StockObjects& StockObjects::Instance()
{
    static const StockObjects objects;
    return objects;
}

HGDIOBJ StockObjects::Get(int index) const
{
    return index >= 0 && size_t(index) < objects_.size() ? objects_[size_t(index)] : 0;
}

HBRUSH StockObjects::whiteBrush() const
{
    return HBRUSH(objects_[WHITE_BRUSH]);
}

HPEN StockObjects::blackPen() const
{
    return HPEN(objects_[BLACK_PEN]);
}

HFONT StockObjects::systemFont() const
{
    return HFONT(objects_[SYSTEM_FONT]);
}

HBRUSH StockObjects::SysColorBrush(int index) const
{
    const int plain = index & ~SYS_COLOR_INDEX_FLAG;
    return plain >= 0 && plain < kSysColorCount ? sysColorBrushes_[size_t(plain)] : 0;
}

std::optional<COLORREF> StockObjects::SysColor(int index)
{
    const int plain = index & ~SYS_COLOR_INDEX_FLAG;
    if (plain < 0 || plain >= kSysColorCount)
        return std::nullopt;
    return kSysColors[size_t(plain)];
}

} // namespace platform
