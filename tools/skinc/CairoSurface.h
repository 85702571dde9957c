// A cairo image surface that is destroyed with its owner.
#pragma once

#include <cairo.h>

#include <memory>

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
