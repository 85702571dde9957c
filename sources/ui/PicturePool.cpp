#include "ui/PicturePool.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "app/Log.h"
#include "platform/base/format.h"
#include "platform/files/files.h"
#include "ui/ImageFile.h"

#include <exception>

PicturePool::~PicturePool()
{
    Clear();
}

void PicturePool::Open(std::u16string_view name)
{
    folder_ = platform::Format(u"%s\\%s", GetAppFolder(kTempFolder), name);
    Clear();
    CreateFolderTree(folder_, FolderCreation::WithParents);
}

void PicturePool::Clear()
{
    decoded_.clear();
    recent_.clear();
    stored_.clear();
    if (folder_.empty())
        return;
    DeleteFolderTree(folder_);
    CreateFolderTree(folder_, FolderCreation::WithParents);
}

std::u16string PicturePool::PathOf(int32_t id) const
{
    return platform::Format(u"%s\\%d.dat", folder_, id);
}

void PicturePool::SavePicture(int32_t id, const Image& image)
{
    DeletePicture(id);
    ImageFile::Save(PathOf(id), image);
    stored_.insert(id);
    if (decoded_.empty())
        LoadPicture(id);
}

void PicturePool::DeletePicture(int32_t id)
{
    if (stored_.erase(id) == 0)
        return;
    decoded_.erase(id);
    recent_.remove(id);
    const std::u16string path = PathOf(id);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

BitmapImage* PicturePool::LoadPicture(int32_t id)
{
    if (!stored_.contains(id))
        return nullptr;
    try {
        BitmapImage* picture = Load(id);
        if (!picture) {
            WriteLogWarning(u"PP::LP error");
            return nullptr;
        }
        recent_.push_back(id);
        while (recent_.size() > kMaxDecoded) {
            decoded_.erase(recent_.front());
            recent_.pop_front();
        }
        return picture;
    } catch (...) {
        WriteLogWarning(u"PP::LP error");
        return nullptr;
    }
}

BitmapImage* PicturePool::Load(int32_t id)
{
    if (const auto found = decoded_.find(id); found != decoded_.end()) {
        recent_.remove(id);
        return found->second.get();
    }
    auto picture = std::make_unique<BitmapImage>();
    // A damaged file loads with its size but without pixels: nothing to show.
    if (!ImageFile::Load(PathOf(id), *picture) || !picture->hasPixels())
        return nullptr;
    return decoded_.emplace(id, std::move(picture)).first->second.get();
}
