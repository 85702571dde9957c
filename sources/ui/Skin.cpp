/*
 * Reads a skin file into tables of colours, colour sets and image slots, and decodes an image only
 * when it is asked for. Load tries the named file first and then the folder's other usable ones;
 * LoadFile may attach a parent skin of another version. Lookups walk from this skin to its parent
 * and stop at the first table long enough for the number. Decoded images go through releaseQueue_
 * to a kept state as TrimImageCache runs, while a pinned image stays out of the queue as long as
 * an owner holds it.
 */
#include "ui/Skin.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FormatString.h"
#include "app/Log.h"
#include "app/PathHelpers.h"
#include "app/ScreenMetrics.h"
#include "platform/base/wstring.h"
#include "ui/ImageFile.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr uint32_t kOldImageCount = 483;
constexpr uint32_t kOldColorCount = 114;
constexpr uint64_t kOldHeaderSize = 12;
// The 12 bytes of version, width and height, and 20 more that begin with the table counts.
constexpr uint64_t kHeaderSize = 32;
constexpr uint64_t kColorSize = 4;
constexpr uint64_t kColorSetSize = 16;
// Includes the four-byte data length that ends the image header; the data itself follows.
constexpr uint64_t kImageHeaderSize = 13;
// Opaque black, which table entries hold until a file fills them.
constexpr SkinColor kFreshColor{.red = 0, .green = 0, .blue = 0, .alpha = 255};
constexpr ColorSet kFreshColorSet{kFreshColor, kFreshColor, kFreshColor, kFreshColor};
constexpr ColorSet kDefaultColorSet{kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor,
                                    kDefaultSkinColor};
constexpr char16_t kUnfitWarning[] = u"Skin %s can't be use: [v=%d,w=%d,h=%d] for display [dw=%d,dh=%d].\n";

bool IsOldVersion(uint32_t version)
{
    return version == kSkinVersion1200 || version == kSkinVersion1210;
}

uint32_t U32At(const uint8_t* bytes)
{
    // The lowest byte comes first: 1, 2, 0, 0 reads as 513.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

SkinColor ColorAt(const uint8_t* bytes)
{
    return {.red = bytes[0], .green = bytes[1], .blue = bytes[2], .alpha = bytes[3]};
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name)
{
    return FormatString(u"%s\\%s", folder, name);
}

} // namespace

// A file shorter than its header reads as zeros, which no display fits.
struct Skin::Header {
    uint32_t version = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    static Header Read(FileReader& reader)
    {
        uint8_t bytes[12] = {};
        reader.Read(bytes, sizeof bytes);
        return {U32At(bytes), U32At(bytes + 4), U32At(bytes + 8)};
    }
    static bool ReadFile(std::u16string_view path, Header& header)
    {
        FileReader reader(FileBuffering::Direct);
        if (!reader.Open(path))
            return false;
        header = Read(reader);
        return true;
    }
};

// The counts given here are the first table sizes, which ReadTables keeps when a file states a
// count of 0.
Skin::Skin(uint32_t imageCount, uint32_t colorCount, uint32_t colorSetCount)
    : colors_(colorCount, kFreshColor), colorSets_(colorSetCount, kFreshColorSet), slots_(imageCount)
{
}

Skin::~Skin()
{
    Close();
}

bool Skin::Load(std::u16string_view folder, std::u16string_view extension, std::u16string_view name)
{
    bool loaded = false;
    try {
        // Once per load: a load that gives way to another skin reads the same
        // folder again.
        LogUnfitSkins(folder, extension);
        // The named file comes first; the other skins in the folder are tried only when it cannot
        // be used.
        loaded = LoadFile(folder, extension, name) || LoadFirstUsable(folder, extension, name);
    } catch (const std::exception&) {
        WriteLogWarning(u"Skin::Load");
    }
    // Whatever a failed load had read already is dropped with the file name,
    // so that asking for the same name again tries again.
    if (!loaded)
        Close();
    return loaded;
}

void Skin::Close()
{
    parent_.reset();
    // LoadImage goes on using an open reader, so one left over here would read the next skin's
    // images from the old file.
    reader_.reset();
    decodeCount_ = 0;
    // Clearing the failed mark matters as well: the next file may hold a good image under the same
    // number. The colour tables are not touched.
    for (ImageSlot& slot : slots_) {
        slot.image.reset();
        slot.kept.reset();
        slot.placeholder = false;
        slot.failed = false;
        slot.pinned = false;
    }
    placeholder_.reset();
    releaseQueue_.clear();
    pinnedOwners_.clear();
    loaded_ = false;
    path_.clear();
}

std::u16string Skin::GetFileName() const
{
    return path_.empty() ? std::u16string() : GetFileNameFromPath(path_);
}

bool Skin::LoadFile(std::u16string_view folder, std::u16string_view extension, std::u16string_view name)
{
    const std::u16string fileName = FormatString(u"%s.%s", name, extension);
    // The file is loaded already, so its decoded images and any colour sets changed since then
    // stay.
    if (loaded_ && fileName == GetFileName())
        return true;
    Close();
    folder_ = folder;
    const std::u16string path = JoinPath(folder, fileName);
    if (!FileExists(path))
        return false;
    // Set before the file is checked, because ReadTables names the file through GetFileName in its
    // warning. loaded_ stays false until everything has been read, and Load clears the path after
    // a failure.
    path_ = path;
    // Read whole: the image headers lie all over the file.
    FileReader reader(FileBuffering::Buffered);
    if (!reader.Open(path_)) {
        WriteLogWarning(u"Skin %s can't be opened.\n", fileName);
        return false;
    }
    // Taken before the header is read, while the bytes left are still the whole file.
    const uint64_t fileSize = reader.BytesLeft();
    const Header header = Header::Read(reader);
    version_ = header.version;
    // A file not drawn for the display was logged with the folder's other
    // unfit files at the start of the load.
    if (!FitsDisplay(header.width, header.height))
        return false;
    if (!IsSupportedVersion(header.version)) {
        const ScreenMetrics& screen = GetScreenMetrics();
        WriteLogWarning(kUnfitWarning, fileName, header.version, header.width, header.height, screen.width,
                        screen.height);
        return false;
    }
    // When GetVersion gives a version other than 0 and the file has a different one, the file is
    // accepted only with a parent of that version.
    if (GetVersion() != 0 && header.version != GetVersion() && !AttachParent(folder, extension, name)) {
        WriteLogWarning(u"Skin %s has no skin of version %d to borrow from.\n", fileName, GetVersion());
        return false;
    }
    width_ = header.width;
    height_ = header.height;
    // The tables come first, since ReadImageSizes follows the offsets they hold.
    if (!ReadTables(reader, header.version, fileSize))
        return false;
    if (!ReadImageSizes(reader, fileSize)) {
        WriteLogWarning(u"Skin %s is damaged: it ends before its images.\n", fileName);
        return false;
    }
    PinImages();
    loaded_ = true;
    DeriveColorSets();
    return true;
}

bool Skin::LoadFirstUsable(std::u16string_view folder, std::u16string_view extension,
                           std::u16string_view name)
{
    std::vector<std::u16string> usable;
    FindUsableSkins(folder, extension, usable);
    // A usable header says nothing of the tables behind it: a damaged skin
    // gives way to the next.
    for (const std::u16string& candidate : usable) {
        // Load has tried the named skin already, so it is passed over here, whatever the case of
        // its letters.
        if (!platform::EqualsNoCase(candidate, name) && LoadFile(folder, extension, candidate))
            return true;
    }
    return false;
}

bool Skin::AttachParent(std::u16string_view folder, std::u16string_view extension, std::u16string_view name)
{
    std::vector<std::u16string> candidates;
    FindUsableSkins(folder, extension, candidates);
    // Leaves only skins of exactly the version GetVersion gives. The child itself goes too, and so
    // does a file that can no longer be opened.
    std::erase_if(candidates, [&](const std::u16string& candidate) {
        Header header;
        return candidate == name ||
               !Header::ReadFile(JoinPath(folder, FormatString(u"%s.%s", candidate, extension)), header) ||
               header.version != GetVersion();
    });
    if (candidates.empty())
        return false;
    const auto preferred = std::ranges::find_if(candidates, [](const std::u16string& candidate) {
        return candidate.find(u"Quillent Default") != std::u16string::npos;
    });
    // Without a preferred name among the candidates, the first one listed is taken.
    const std::u16string& parentName = preferred != candidates.end() ? *preferred : candidates.front();
    // The parent starts with tables as large as the child's. Its version equals GetVersion(), so
    // its own LoadFile attaches no further parent and the chain ends there.
    parent_ = std::make_unique<Skin>(uint32_t(slots_.size()), uint32_t(colors_.size()),
                                     uint32_t(colorSets_.size()));
    // Exactly the chosen file, without a load's fall-back, which could pick a
    // skin of another version. A parent that does not load keeps its fresh
    // tables; the child still loads.
    if (!parent_->LoadFile(folder, extension, parentName))
        parent_->Close();
    return true;
}

bool Skin::ReadTables(FileReader& reader, uint32_t version, uint64_t fileSize)
{
    uint64_t imageCount = kOldImageCount;
    uint64_t colorCount = kOldColorCount;
    uint64_t colorSetCount = 0;
    uint64_t tablesStart = kOldHeaderSize;
    if (!IsOldVersion(version)) {
        // The counts come as colours, colour sets, images, whereas the tables follow as images,
        // colours, colour sets. All 20 bytes are read, though only 12 are used, so that the reader
        // stands at the first table.
        uint8_t counts[20] = {};
        reader.Read(counts, sizeof counts);
        // A count of 0 keeps the table as large as it is.
        imageCount = U32At(counts + 8) ? U32At(counts + 8) : slots_.size();
        colorCount = U32At(counts) ? U32At(counts) : colors_.size();
        colorSetCount = U32At(counts + 4) ? U32At(counts + 4) : colorSets_.size();
        tablesStart = kHeaderSize;
    }
    // An old file needs 12 + 483 * 4 + 114 * 4 = 2400 bytes. The sum is made in 64 bits so that
    // large counts cannot wrap, and it is tested before the tables are resized, so that a damaged
    // count does not lead to a huge allocation.
    const uint64_t tablesEnd =
        tablesStart + imageCount * 4 + colorCount * kColorSize + colorSetCount * kColorSetSize;
    if (tablesEnd > fileSize) {
        WriteLogWarning(u"Skin %s is damaged: its tables need %llu bytes, the file has %llu.\n",
                        GetFileName(), tablesEnd, fileSize);
        return false;
    }
    slots_.resize(imageCount);
    colors_.resize(colorCount, kFreshColor);
    colorSets_.resize(colorSetCount, kFreshColorSet);

    // One buffer serves all three tables in turn, so it takes the size of the largest; the minimum
    // of 1 gives it storage even when all are empty.
    std::vector<uint8_t> bytes(
        std::max({imageCount * 4, colorCount * kColorSize, colorSetCount * kColorSetSize, uint64_t(1)}));
    if (!reader.Read(bytes.data(), imageCount * 4))
        return false;
    for (size_t number = 0; number < slots_.size(); ++number)
        slots_[number].offset = U32At(&bytes[number * 4]);
    if (!reader.Read(bytes.data(), colorCount * kColorSize))
        return false;
    for (size_t number = 0; number < colors_.size(); ++number)
        colors_[number] = ColorAt(&bytes[number * kColorSize]);
    if (!reader.Read(bytes.data(), colorSetCount * kColorSetSize))
        return false;
    // Four colours of four bytes make a set: place 1 of set 2 starts at byte 2 * 16 + 4 = 36.
    for (size_t number = 0; number < colorSets_.size(); ++number)
        for (size_t place = 0; place < 4; ++place)
            colorSets_[number][place] = ColorAt(&bytes[number * kColorSetSize + place * kColorSize]);
    return true;
}

bool Skin::ReadImageSizes(FileReader& reader, uint64_t fileSize)
{
    for (ImageSlot& slot : slots_) {
        slot.width = 0;
        slot.height = 0;
        // A slot without an image keeps the size 0 by 0.
        if (slot.offset == kNoSkinImage)
            continue;
        uint8_t length[4] = {};
        // Both ends are checked in 64 bits, so an offset near the 32-bit limit cannot wrap: an
        // image at offset 100 with 50 bytes of data needs a file of at least 163. Checking at load
        // time lets a file cut short give way to another skin before anything is drawn.
        if (uint64_t(slot.offset) + kImageHeaderSize > fileSize || !reader.Seek(slot.offset) ||
            !ImageFile::ReadHeader(reader, slot.width, slot.height) || !reader.Read(length, sizeof length) ||
            uint64_t(slot.offset) + kImageHeaderSize + U32At(length) > fileSize)
            return false;
    }
    return true;
}

void Skin::FindUsableSkins(std::u16string_view folder, std::u16string_view extension,
                           std::vector<std::u16string>& names) const
{
    names.clear();
    std::vector<FolderEntry> entries;
    ListFolder(folder, entries, FormatString(u"*.%s", extension));
    for (const FolderEntry& entry : entries) {
        Header header;
        // Names go out without their extension, because LoadFile adds it again.
        if (!entry.folder && Header::ReadFile(JoinPath(folder, entry.name), header) &&
            IsSupportedVersion(header.version) && FitsDisplay(header.width, header.height))
            names.push_back(RemoveFileExtension(entry.name));
    }
}

void Skin::LogUnfitSkins(std::u16string_view folder, std::u16string_view extension) const
{
    std::vector<FolderEntry> entries;
    ListFolder(folder, entries, FormatString(u"*.%s", extension));
    const ScreenMetrics& screen = GetScreenMetrics();
    for (const FolderEntry& entry : entries) {
        const std::u16string path = JoinPath(folder, entry.name);
        Header header;
        if (!entry.folder && Header::ReadFile(path, header) && !FitsDisplay(header.width, header.height))
            WriteLogWarning(kUnfitWarning, path, header.version, header.width, header.height, screen.width,
                            screen.height);
    }
}

bool Skin::FitsDisplay(uint32_t width, uint32_t height)
{
    // The sides are compared by length, not by direction, so a skin of 320 by 480 also fits a
    // display of 480 by 320.
    return width == uint32_t(GetScreenMetrics().shorterSide) && FitsDisplayHeight(height);
}

bool Skin::FitsDisplayHeight(uint32_t height)
{
    const uint32_t longerSide = uint32_t(GetScreenMetrics().longerSide);
    if (height == longerSide)
        return true;
    // On these displays a lower skin is accepted too: a longer side of 800 takes a height of 640,
    // while one of 480 takes nothing but 480.
    return (longerSide == 400 || longerSide >= 641) && height < longerSide;
}

const SkinColor* Skin::GetColor(uint32_t number) const
{
    // The result points into the table of this skin or its parent. A later load can resize the one
    // and delete the other, so callers must not hold the pointer across it.
    for (const Skin* skin = this; skin; skin = skin->parent_.get())
        if (number < skin->colors_.size())
            return &skin->colors_[number];
    return &kDefaultSkinColor;
}

const ColorSet* Skin::GetColorSet(uint32_t number) const
{
    for (const Skin* skin = this; skin; skin = skin->parent_.get())
        if (number < skin->colorSets_.size())
            return &skin->colorSets_[number];
    return &kDefaultColorSet;
}

bool Skin::SetColorSet(uint32_t number, const ColorSet& set)
{
    if (number >= colorSets_.size())
        return false;
    // Changes this skin's own table, which GetColorSet looks at first; the parent's sets stay as
    // they were.
    colorSets_[number] = set;
    return true;
}

const Skin* Skin::ImageSkin(uint32_t number) const
{
    // The length of the table decides, not the content of the slot: with 20 slots here, number 10
    // is answered by this skin even if that slot has no image.
    for (const Skin* skin = this; skin; skin = skin->parent_.get())
        if (number < skin->slots_.size())
            return skin;
    return nullptr;
}

Skin* Skin::ImageSkin(uint32_t number)
{
    // The walk starts at a non-const skin and goes through parents owned as non-const, so taking
    // the const away again is allowed.
    return const_cast<Skin*>(std::as_const(*this).ImageSkin(number));
}

bool Skin::HasImage(uint32_t number) const
{
    const Skin* skin = ImageSkin(number);
    return skin && skin->slots_[number].offset != kNoSkinImage;
}

uint32_t Skin::GetImageWidth(uint32_t number) const
{
    const Skin* skin = ImageSkin(number);
    return skin ? skin->slots_[number].width : 0;
}

uint32_t Skin::GetImageHeight(uint32_t number) const
{
    const Skin* skin = ImageSkin(number);
    return skin ? skin->slots_[number].height : 0;
}

bool Skin::IsImageDecoded(uint32_t number) const
{
    const Skin* skin = ImageSkin(number);
    // An image that has moved to kept does not count, although TakeImage can bring it back without
    // decoding.
    return skin && (skin->slots_[number].image || skin->slots_[number].placeholder);
}

bool Skin::IsPinned(uint32_t number) const
{
    return number < slots_.size() && slots_[number].pinned;
}

BitmapImage* Skin::GetImage(uint32_t number, const void* owner)
{
    Skin* skin = ImageSkin(number);
    if (number == kNoSkinImage || !skin)
        return nullptr;
    try {
        // Runs on the skin that has the slot, so that its own file, queue and pins are used.
        return skin->TakeImage(number, owner);
    } catch (const std::exception&) {
        WriteLogWarning(u"Skin::GetImage");
        return nullptr;
    }
}

BitmapImage* Skin::TakeImage(uint32_t number, const void* owner)
{
    ImageSlot& slot = slots_[number];
    // An image trimmed since its last use comes back without being decoded again.
    if (!slot.image && !slot.placeholder && slot.kept)
        slot.image = std::move(slot.kept);
    if (!slot.image && !slot.placeholder) {
        if (slot.offset == kNoSkinImage || slot.failed)
            return nullptr;
        switch (LoadImage(number, slot.image)) {
        case ImageLoad::Decoded:
            break;
        case ImageLoad::FileMissing:
            if (!Placeholder())
                return nullptr;
            // The mark lasts until the slot is trimmed, released or closed; after that the file is
            // tried again. All slots marked so share one placeholder.
            slot.placeholder = true;
            break;
        case ImageLoad::Undecodable:
            // Decoding the same bytes again cannot succeed: trying on every
            // draw would only stall the screen.
            slot.failed = true;
            WriteLogWarning(u"Image %d is empty", number);
            return nullptr;
        }
    }
    if (!slot.pinned) {
        // Every request adds an entry. The first to reach the front moves the image to kept, and
        // later ones find nothing to move unless the image was taken back in the meantime.
        releaseQueue_.push_back(number);
    } else if (const auto held = pinnedOwners_.find(number); held != pinnedOwners_.end() && !held->second) {
        // A pinned image without a holder goes to the caller, and leaves the queue in which
        // ReleaseControlImages may have put it. A null owner leaves it unheld.
        held->second = owner;
        if (const auto queued = std::ranges::find(releaseQueue_, number); queued != releaseQueue_.end())
            releaseQueue_.erase(queued);
    }
    // The skin remains the owner. Moving between image and kept leaves the bitmap where it is, but
    // ReleaseImage and Close destroy it, and the pointer with it becomes invalid.
    return slot.placeholder ? placeholder_.get() : slot.image.get();
}

Skin::ImageLoad Skin::LoadImage(uint32_t number, std::unique_ptr<BitmapImage>& image)
{
    // Opened at the first decoding and then kept for the following ones. A failed opening stores
    // nothing, so the next call tries again.
    if (!reader_) {
        auto reader = std::make_unique<FileReader>(FileBuffering::Buffered);
        if (!reader->Open(path_))
            return ImageLoad::FileMissing;
        reader_ = std::move(reader);
    }
    auto decoded = std::make_unique<BitmapImage>();
    if (!reader_->Seek(slots_[number].offset))
        return ImageLoad::Undecodable;
    ImageFile::Read(*reader_, *decoded);
    ++decodeCount_;
    // Success is judged by the pixels alone, and the caller's image is replaced only then.
    if (!decoded->hasPixels())
        return ImageLoad::Undecodable;
    image = std::move(decoded);
    return ImageLoad::Decoded;
}

BitmapImage* Skin::Placeholder()
{
    if (!placeholder_) {
        // Blue, green, red, alpha 255, 0, 255, 0 without the alpha flag:
        // stored opaque magenta.
        const uint8_t pixel[4] = {255, 0, 255, 0};
        Image image;
        if (!image.SetData(1, 1, pixel, false))
            return nullptr;
        placeholder_ = std::make_unique<BitmapImage>(image);
    }
    return placeholder_.get();
}

void Skin::TrimImageCache()
{
    if (parent_)
        parent_->TrimImageCache();
    // Handles at most two queue entries per call, so the cache shrinks gradually; the parent works
    // through its own queue in the same way.
    for (int freed = 0; freed < 2 && !releaseQueue_.empty(); ++freed) {
        const uint32_t number = releaseQueue_.front();
        if (number < slots_.size()) {
            ImageSlot& slot = slots_[number];
            // Moved rather than destroyed, so the memory stays in use and a later request finds
            // the image ready.
            if (slot.image)
                slot.kept = std::move(slot.image);
            slot.placeholder = false;
        }
        releaseQueue_.pop_front();
    }
}

void Skin::ReleaseControlImages(const void* owner)
{
    // Null marks a pinned image without a holder, so a null owner would match all of those and
    // queue them again.
    if (!owner)
        return;
    // Pins are recorded in the skin that has the slot, so the parents are searched as well.
    for (Skin* skin = this; skin; skin = skin->parent_.get()) {
        for (auto& [number, holder] : skin->pinnedOwners_) {
            if (holder != owner)
                continue;
            // The image only joins the queue here; an owner that asks for it before its turn takes
            // it out again in TakeImage.
            holder = nullptr;
            const ImageSlot& slot = skin->slots_[number];
            if (slot.image || slot.placeholder)
                skin->releaseQueue_.push_back(number);
        }
    }
}

void Skin::ReleaseImage(uint32_t number)
{
    Skin* skin = ImageSkin(number);
    if (!skin || skin->slots_[number].pinned)
        return;
    ImageSlot& slot = skin->slots_[number];
    slot.image.reset();
    slot.kept.reset();
    slot.placeholder = false;
    // Removes every entry for the number, so that an old one cannot trim an image decoded afresh
    // later.
    std::erase(skin->releaseQueue_, number);
}

void Skin::PinImage(uint32_t number)
{
    // A number beyond the table is ignored, so pins have to be set after the table has its size.
    if (number >= slots_.size())
        return;
    slots_[number].pinned = true;
    // Starts without a holder; pinning a number again also forgets the holder it had.
    pinnedOwners_[number] = nullptr;
}
