// The display: the DirectDraw object, the primary surface (the screen), the
// back surface every screen draws into, and the clippers of both. The frame
// window copies the changed part of the back surface to the screen.
//
// One display is the program's: the constructor makes it the instance and
// the destructor takes it away again. Whether its DirectDraw object exists
// decides how pictures are stored: with it, pictures without alpha become
// surfaces; without it, GDI bitmaps.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/ddraw/ddraw.h"
#include "ui/Surface.h"

#include <cstdint>

class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Null while no display exists.
    static Display* Instance();
    // The display exists and has its DirectDraw object.
    static bool HasDirectDraw();

    // Start-up: the DirectDraw object in the normal cooperative level and the
    // clippers of the primary and the back surface. What cannot be made stays
    // null; true when the DirectDraw object was made.
    bool Open();
    // Makes sure the primary surface exists for the current screen size (as
    // the screen metrics last read it) and that the back surface has the
    // given size.
    void CreatePrimarySurface(uint32_t width, uint32_t height);
    // Null clips to the whole back surface. Left and top are kept at 0 or
    // more, right and bottom within the back surface.
    void SetClipRect(const RECT* rect);
    // Releases every DirectDraw object.
    void Release();

    IDirectDraw* directDraw() const { return directDraw_.get(); }
    IDirectDrawSurface* primarySurface() const { return primary_.get(); }
    IDirectDrawClipper* primaryClipper() const { return primaryClipper_.get(); }
    IDirectDrawClipper* backClipper() const { return backClipper_.get(); }
    Surface& backSurface() { return back_; }
    const RECT& clipRect() const { return clip_.rect; }

private:
    // The clip list as SetClipList takes it: the region header, then the one
    // rectangle, which is also the bounds.
    struct ClipList {
        RGNDATAHEADER header;
        RECT rect;
    };
    static_assert(sizeof(ClipList) == kRgnDataHeaderSize + sizeof(RECT));

    platform::ComPtr<IDirectDraw> directDraw_;
    platform::ComPtr<IDirectDrawSurface> primary_;
    platform::ComPtr<IDirectDrawClipper> primaryClipper_;
    platform::ComPtr<IDirectDrawClipper> backClipper_;
    Surface back_;
    ClipList clip_{};
    // The screen size the primary surface was made for; 0 when forgotten.
    int primaryWidth_ = 0;
    int primaryHeight_ = 0;
};
