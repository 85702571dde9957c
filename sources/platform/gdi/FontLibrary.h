// The process's FreeType library. Opening and closing faces changes state the
// library shares between faces, so those go through here under one lock; a
// face once open is used by one thread at a time by its owner.
#pragma once

#include <mutex>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace platform {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Null when the file does not load as a font.
    FT_FaceRec_* Open(const std::string& path, int index);
    void Close(FT_FaceRec_* face);

    FT_LibraryRec_* library() const { return library_; }

private:
    std::mutex mutex_;
    FT_LibraryRec_* library_ = nullptr;
};

} // namespace platform
