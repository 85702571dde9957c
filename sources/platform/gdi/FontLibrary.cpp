#include "platform/gdi/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

FontLibrary::FontLibrary()
{
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
}

FontLibrary::~FontLibrary()
{
    if (library_)
        FT_Done_FreeType(library_);
}

FT_FaceRec_* FontLibrary::Open(const std::string& path, int index)
{
    if (!library_)
        return nullptr;
    std::lock_guard lock(mutex_);
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), index, &face) != 0)
        return nullptr;
    return face;
}

void FontLibrary::Close(FT_FaceRec_* face)
{
    if (!face)
        return;
    std::lock_guard lock(mutex_);
    FT_Done_Face(face);
}

} // namespace platform
