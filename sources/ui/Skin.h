// A skin: the colours, colour sets and numbered images of one skin file, drawn
// for one screen size. The file (extension "qlt" in the skins folder) is a
// header, the image offset table, the colours and the colour sets, then each
// image in the packed image format at its offset; numbers are unsigned 32-bit
// little-endian. Version 1300 files give their three table counts in a
// 32-byte header; the older 1200 and 1210 files have a 12-byte header, exactly
// 483 image offsets and 114 colours, no colour sets, and borrow everything
// else from a parent skin of the current version in the same folder.
//
// A load reads only the header, the tables and the image headers; pixels are
// decoded when an image is first asked for and leave their slot again, two at
// a time, from the release queue. An image that left its slot is kept aside
// and comes back without being decoded again, so each image of a load is
// decoded once. Images a control pins stay in their slot until the control
// gives them up. Lookups that this skin cannot answer go on to the
// parent, then to the global defaults, so they never fail.
//
// The skin belongs to the user-interface thread and has no lock.
#pragma once

#include "ui/BitmapImage.h"
#include "ui/SkinColor.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FileReader;

inline constexpr uint32_t kNoSkinImage = 0xFFFFFFFF;
// Magenta, which the text drawing takes for no colour; the answer for numbers
// that no skin of the chain has.
inline constexpr SkinColor kDefaultSkinColor{.red = 255, .green = 0, .blue = 255, .alpha = 255};

inline constexpr uint32_t kSkinVersion1200 = 1200;
inline constexpr uint32_t kSkinVersion1210 = 1210;
inline constexpr uint32_t kSkinVersion1300 = 1300;

// The extension of the skin files in the skins folder.
inline constexpr char16_t kSkinFileExtension[] = u"qlt";

class Skin {
public:
    // Tables of these sizes, every colour opaque black.
    Skin(uint32_t imageCount, uint32_t colorCount, uint32_t colorSetCount);
    virtual ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Loads folder\name.extension or, when that file is missing or cannot be
    // loaded (of an unsupported version, not drawn for this display, tables
    // that run past its end, an old skin with nothing to borrow from), the
    // first usable skin of the folder that loads. Why a file that is there
    // could not be loaded is logged. Loading the file that is loaded already
    // does nothing. False when nothing could be loaded; the skin then holds
    // no file.
    bool Load(std::u16string_view folder, std::u16string_view extension, std::u16string_view name);
    // Frees the parent, every decoded image and the placeholder.
    void Close();
    // The loaded file's name with its extension; empty when none is loaded.
    std::u16string GetFileName() const;
    // The folder the last load looked in.
    const std::u16string& folder() const { return folder_; }

    // Names without extension of the folder's skin files of a supported
    // version that fit the display, in listing order.
    void FindUsableSkins(std::u16string_view folder, std::u16string_view extension,
                         std::vector<std::u16string>& names) const;
    // Logs every skin file of the folder that is not drawn for the display.
    void LogUnfitSkins(std::u16string_view folder, std::u16string_view extension) const;
    // A file fits when its width is the screen's shorter side and its height
    // suits the longer side: equal to it or, on a 400-pixel or a tall
    // (641 and up) longer side, below it.
    static bool FitsDisplay(uint32_t width, uint32_t height);
    static bool FitsDisplayHeight(uint32_t height);

    // Never null.
    const SkinColor* GetColor(uint32_t number) const;
    const ColorSet* GetColorSet(uint32_t number) const;
    // Writes one colour set of this skin; false when the table is too short.
    bool SetColorSet(uint32_t number, const ColorSet& set);

    // The decoded image, decoded on first use; null for a number no skin has
    // an image for, and for an image whose data do not decode (logged once
    // and not tried again until the next load). While the skin file cannot be
    // opened, a 1 x 1 magenta placeholder stands in. A pinned image asked for
    // by an owner stays decoded until that owner releases it; any other image
    // joins the release queue with each call.
    BitmapImage* GetImage(uint32_t number, const void* owner = nullptr);
    // From the tables read at load time; nothing is decoded.
    bool HasImage(uint32_t number) const;
    uint32_t GetImageWidth(uint32_t number) const;
    uint32_t GetImageHeight(uint32_t number) const;
    bool IsImageDecoded(uint32_t number) const;

    // Takes up to two queued images out of their slots in each skin of the
    // chain, the parent's first; they are kept aside for their next use.
    void TrimImageCache();
    // Queues the decoded pinned images the owner holds, in every skin of the
    // chain; nothing for a null owner.
    void ReleaseControlImages(const void* owner);
    // Drops the decoded image of the number from the skin of the chain that
    // has it, so that its next use decodes it again; a pinned image stays,
    // as its control may still draw it.
    void ReleaseImage(uint32_t number);
    // How many images this skin (not its parent) decoded from its file since
    // it was loaded.
    size_t decodeCount() const { return decodeCount_; }

    virtual bool IsSupportedVersion(uint32_t version) const { return true; }
    // The version a skin of another version borrows from; 0 for a skin that
    // never looks for a parent.
    virtual uint32_t GetVersion() const { return 0; }

    uint32_t version() const { return version_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    bool loaded() const { return loaded_; }
    const Skin* parent() const { return parent_.get(); }
    size_t imageCount() const { return slots_.size(); }
    size_t colorCount() const { return colors_.size(); }
    size_t colorSetCount() const { return colorSets_.size(); }
    const std::deque<uint32_t>& releaseQueue() const { return releaseQueue_; }
    bool IsPinned(uint32_t number) const;

protected:
    // Called at the end of a load, after the images are known and before the
    // loaded flag is set.
    virtual void PinImages() {}
    // Called last in a load.
    virtual void DeriveColorSets() {}

    // Pins the image with no owner yet; a number beyond the table is passed
    // over.
    void PinImage(uint32_t number);
    Skin* parentSkin() { return parent_.get(); }

private:
    struct ImageSlot {
        uint32_t offset = kNoSkinImage;
        uint32_t width = 0;
        uint32_t height = 0;
        std::unique_ptr<BitmapImage> image;
        // The decoded image while it is out of its slot.
        std::unique_ptr<BitmapImage> kept;
        // The slot shows the skin's placeholder, which it does not own.
        bool placeholder = false;
        // The data did not decode; not tried again until the next load.
        bool failed = false;
        bool pinned = false;
    };
    enum class ImageLoad { Decoded, FileMissing, Undecodable };
    struct Header;

    // That one file, without a fall-back; what a failed load had read is
    // left for the caller to drop.
    bool LoadFile(std::u16string_view folder, std::u16string_view extension, std::u16string_view name);
    // The usable skins of the folder but name, in turn, until one loads.
    bool LoadFirstUsable(std::u16string_view folder, std::u16string_view extension, std::u16string_view name);
    bool AttachParent(std::u16string_view folder, std::u16string_view extension, std::u16string_view name);
    bool ReadTables(FileReader& reader, uint32_t version, uint64_t fileSize);
    // False when an image the file lists does not lie wholly in it: the file
    // was cut short, and would draw screens without their images.
    bool ReadImageSizes(FileReader& reader, uint64_t fileSize);
    ImageLoad LoadImage(uint32_t number, std::unique_ptr<BitmapImage>& image);
    BitmapImage* TakeImage(uint32_t number, const void* owner);
    BitmapImage* Placeholder();

    // The first skin of the chain whose table holds the number; null when
    // none does.
    const Skin* ImageSkin(uint32_t number) const;
    Skin* ImageSkin(uint32_t number);

    uint32_t version_ = 0;
    std::unique_ptr<Skin> parent_;
    bool loaded_ = false;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::u16string path_;
    std::u16string folder_;
    std::deque<uint32_t> releaseQueue_;
    std::vector<SkinColor> colors_;
    std::vector<ColorSet> colorSets_;
    std::vector<ImageSlot> slots_;
    std::unique_ptr<BitmapImage> placeholder_;
    std::map<uint32_t, const void*> pinnedOwners_;
    // The skin file, read whole at the first decode and kept until the skin
    // closes: every image decodes from memory, without seeking or reading the
    // file again.
    std::unique_ptr<FileReader> reader_;
    size_t decodeCount_ = 0;
};
