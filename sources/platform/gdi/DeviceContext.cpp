#include "platform/gdi/DeviceContext.h"

#include "platform/base/errors.h"
#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/BrushObject.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/PenObject.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/ScreenStore.h"
#include "platform/gdi/StockObjects.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

#include <utility>

namespace platform {

namespace {

std::shared_ptr<GdiObject> StockObject(HGDIOBJ handle)
{
    return HandleTable::Instance().Get<GdiObject>(handle);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// Where a window's context draws on the screen. Reading the window must not
// change the last error of the drawing call that asked.
bool DeviceContext::PlaceOnWindow(PixelTarget& target) const
{
    const DWORD error = GetLastError();
    RECT rect{};
    POINT origin{0, 0};
    const bool found = GetWindowRect(window_, &rect) && ClientToScreen(window_, &origin);
    const bool visible = found && IsWindowVisible(window_);
    // Asking the device where the window shows costs a request, so it is
    // asked again only once the window has moved.
    if (visible) {
        std::lock_guard guard(mutex_);
        if (!shows_ || !SameRect(shows_->rect, rect))
            shows_ = Shows{rect, windowing::Table().VisibleRects(window_)};
    }
    SetLastError(error);
    if (!found)
        return false;
    target.clip = visible ? raster::Intersect(target.clip, rect) : RECT{};
    target.origin = origin;
    std::lock_guard guard(mutex_);
    if (update_) {
        target.clip =
            raster::Intersect(target.clip, RECT{update_->left + origin.x, update_->top + origin.y,
                                                update_->right + origin.x, update_->bottom + origin.y});
    }
    return true;
}

void DeviceContext::LimitTo(const RECT& update)
{
    std::lock_guard guard(mutex_);
    update_ = update;
}

DeviceContext::DeviceContext(HWND window)
    : DeviceContext(Kind::Window, window, std::make_shared<ScreenStore>())
{
}

DeviceContext::DeviceContext(Kind kind, HWND window, std::shared_ptr<PixelStore> pixels)
    : kind_(kind), window_(window), pixels_(std::move(pixels))
{
    const StockObjects& stock = StockObjects::Instance();
    font_ = {stock.systemFont(), StockObject(stock.systemFont())};
    brush_ = {stock.whiteBrush(), StockObject(stock.whiteBrush())};
    pen_ = {stock.blackPen(), StockObject(stock.blackPen())};
    if (kind == Kind::Memory)
        bitmap_ = {stock.placeholderBitmap(), StockObject(stock.placeholderBitmap())};
    for (const Selected* selected : {&font_, &brush_, &pen_, &bitmap_})
        if (selected->object)
            selected->object->Select();
}

std::shared_ptr<DeviceContext> DeviceContext::Memory()
{
    return std::shared_ptr<DeviceContext>(new DeviceContext(Kind::Memory, 0, nullptr));
}

std::shared_ptr<DeviceContext> DeviceContext::OfSurface(std::shared_ptr<PixelStore> pixels)
{
    return std::shared_ptr<DeviceContext>(new DeviceContext(Kind::Surface, 0, std::move(pixels)));
}

DeviceContext::~DeviceContext()
{
    if (drawing_ && pixels_)
        pixels_->Drawn();
    for (const Selected* selected : {&font_, &brush_, &pen_, &bitmap_})
        if (selected->object)
            selected->object->Deselect();
}

bool DeviceContext::View(PixelTarget& target, std::shared_ptr<const void>& hold) const
{
    std::shared_ptr<PixelStore> store = pixels_;
    if (kind_ == Kind::Memory) {
        std::lock_guard guard(mutex_);
        store = std::static_pointer_cast<BitmapObject>(bitmap_.object)->pixels();
    }
    if (!store || !store->View(target, hold))
        return false;
    return kind_ != Kind::Window || window_ == 0 || PlaceOnWindow(target);
}

std::vector<RECT> DeviceContext::Clips(const PixelTarget& target) const
{
    if (kind_ != Kind::Window || window_ == 0)
        return {target.clip};
    std::lock_guard guard(mutex_);
    if (!shows_)
        return {};
    std::vector<RECT> clips;
    for (const RECT& shown : shows_->rects) {
        if (const RECT clip = raster::Intersect(target.clip, shown); !raster::IsEmpty(clip))
            clips.push_back(clip);
    }
    return clips;
}

bool DeviceContext::Target(PixelTarget& target, std::shared_ptr<const void>& hold) const
{
    return View(target, hold);
}

bool DeviceContext::Target(PixelTarget& target) const
{
    std::shared_ptr<const void> hold;
    if (!View(target, hold))
        return false;
    std::lock_guard guard(mutex_);
    held_ = std::move(hold);
    drawing_ = true;
    return true;
}

void DeviceContext::Drawn() const
{
    {
        std::lock_guard guard(mutex_);
        drawing_ = false;
    }
    if (kind_ != Kind::Memory)
        pixels_->Drawn();
}

HFONT DeviceContext::font() const
{
    std::lock_guard guard(mutex_);
    return HFONT(font_.handle);
}

COLORREF DeviceContext::textColor() const
{
    std::lock_guard guard(mutex_);
    return textColor_;
}

COLORREF DeviceContext::backgroundColor() const
{
    std::lock_guard guard(mutex_);
    return backgroundColor_;
}

int DeviceContext::backgroundMode() const
{
    std::lock_guard guard(mutex_);
    return backgroundMode_;
}

std::shared_ptr<BrushObject> DeviceContext::brush() const
{
    std::lock_guard guard(mutex_);
    return std::static_pointer_cast<BrushObject>(brush_.object);
}

std::shared_ptr<PenObject> DeviceContext::pen() const
{
    std::lock_guard guard(mutex_);
    return std::static_pointer_cast<PenObject>(pen_.object);
}

HGDIOBJ DeviceContext::Select(HGDIOBJ handle)
{
    const auto object = HandleTable::Instance().Get<GdiObject>(handle);
    Selected* slot = nullptr;
    if (dynamic_cast<FontObject*>(object.get())) {
        slot = &font_;
    } else if (dynamic_cast<BrushObject*>(object.get())) {
        slot = &brush_;
    } else if (dynamic_cast<PenObject*>(object.get())) {
        slot = &pen_;
    } else if (dynamic_cast<BitmapObject*>(object.get())) {
        if (kind_ != Kind::Memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        slot = &bitmap_;
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard guard(mutex_);
    if (slot->object == object)
        return slot->handle;
    if (slot == &bitmap_ && !object->stock()) {
        if (!object->SelectAlone()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        object->Select();
    }
    const HGDIOBJ previous = slot->handle;
    slot->object->Deselect();
    *slot = {handle, object};
    return previous;
}

COLORREF DeviceContext::SetTextColor(COLORREF colour)
{
    std::lock_guard guard(mutex_);
    return std::exchange(textColor_, colour);
}

COLORREF DeviceContext::SetBackgroundColor(COLORREF colour)
{
    std::lock_guard guard(mutex_);
    return std::exchange(backgroundColor_, colour);
}

int DeviceContext::SetBackgroundMode(int mode)
{
    std::lock_guard guard(mutex_);
    return std::exchange(backgroundMode_, mode);
}

POINT DeviceContext::SetBrushOrigin(POINT origin)
{
    std::lock_guard guard(mutex_);
    return std::exchange(brushOrigin_, origin);
}

POINT DeviceContext::MoveTo(POINT position)
{
    std::lock_guard guard(mutex_);
    return std::exchange(position_, position);
}

} // namespace platform
