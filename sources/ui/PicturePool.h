// The small pictures a list shows beside its items, kept without holding
// them all decoded: each picture is written once as a numbered packed image
// file in the pool's own folder under the program's temporary folder, and at
// most seven are kept decoded, the least recently used being dropped when
// another one is loaded. The folder is a scratch cache of the current run:
// it is emptied when the pool is opened and when it goes.
//
// Each list that shows pictures owns one pool with a folder name of its own
// ("imagescon", "imagesfav", "imagescat", "imagescmp").
#pragma once

#include "image/Image.h"
#include "ui/BitmapImage.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class PicturePool {
public:
    static constexpr size_t kMaxDecoded = 7;

    PicturePool() = default;
    ~PicturePool();
    PicturePool(const PicturePool&) = delete;
    PicturePool& operator=(const PicturePool&) = delete;

    // The folder becomes name under the temporary folder, emptied and made
    // with its missing parents.
    void Open(std::u16string_view name);
    // Forgets every picture and empties the folder.
    void Clear();
    // Replaces the id's picture. The id counts as stored even when the file
    // could not be written (its loads then give null). While nothing is
    // decoded the picture is decoded at once.
    void SavePicture(int32_t id, const Image& image);
    void DeletePicture(int32_t id);
    // The id's picture, owned by the pool and valid until the pool's next
    // load, save, delete or clear; null for an id that was not saved in this
    // run and for a file that cannot be read, which is then not cached.
    BitmapImage* LoadPicture(int32_t id);
    bool HasPicture(int32_t id) const { return stored_.contains(id); }
    bool empty() const { return stored_.empty(); }

    const std::u16string& folder() const { return folder_; }
    // Least recently used first.
    const std::list<int32_t>& recentlyUsed() const { return recent_; }
    bool IsDecoded(int32_t id) const { return decoded_.contains(id); }

private:
    std::u16string PathOf(int32_t id) const;
    BitmapImage* Load(int32_t id);

    std::u16string folder_;
    std::list<int32_t> recent_;
    std::set<int32_t> stored_;
    std::map<int32_t, std::unique_ptr<BitmapImage>> decoded_;
};
