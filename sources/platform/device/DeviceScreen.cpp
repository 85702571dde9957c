#include "platform/device/DeviceScreen.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct FileHeader {
    uint32_t magic;
    uint32_t version;
    uint32_t width;
    uint32_t height;
    uint32_t pitch;
    // Read and written by several processes at once: only through atomic_ref.
    uint32_t frame;
    uint32_t replaced;
    uint32_t reserved;
};
static_assert(sizeof(FileHeader) == DeviceScreen::kHeaderSize);

// Far beyond any screen, and small enough that no size computation overflows.
constexpr uint32_t kMaxSide = 8192;

bool SameSize(ScreenSize a, ScreenSize b)
{
    return a.width == b.width && a.height == b.height;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

class DeviceScreen::Mapping {
public:
    // The screen file at path when it holds a valid screen.
    static std::shared_ptr<Mapping> Open(const std::filesystem::path& path, bool writable)
    {
        const Descriptor fd(open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC));
        struct stat status {};
        if (fd.get() < 0 || fstat(fd.get(), &status) != 0 || size_t(status.st_size) < kHeaderSize)
            return nullptr;
        const size_t length = size_t(status.st_size);
        void* base = mmap(nullptr, length, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd.get(), 0);
        if (base == MAP_FAILED)
            return nullptr;
        auto mapping = std::shared_ptr<Mapping>(new Mapping(base, length));
        return mapping->Valid() ? mapping : nullptr;
    }

    // A new screen file of size, black, which takes the name path once it is
    // complete, so that no process ever maps a half-made screen.
    static std::shared_ptr<Mapping> Make(const std::filesystem::path& path, ScreenSize size)
    {
        if (size.width <= 0 || size.height <= 0 || uint32_t(size.width) > kMaxSide ||
            uint32_t(size.height) > kMaxSide)
            return nullptr;
        static std::atomic<uint32_t> serial = 0;
        std::filesystem::path temporary = path;
        temporary += ".new." + std::to_string(getpid()) + "." + std::to_string(serial++);
        const uint32_t pitch = uint32_t(size.width) * 2;
        const size_t length = kHeaderSize + size_t(pitch) * size_t(size.height);
        const Descriptor fd(open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (fd.get() < 0)
            return nullptr;
        void* base = MAP_FAILED;
        if (ftruncate(fd.get(), off_t(length)) == 0)
            base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
        if (base == MAP_FAILED) {
            unlink(temporary.c_str());
            return nullptr;
        }
        auto mapping = std::shared_ptr<Mapping>(new Mapping(base, length));
        mapping->header() = FileHeader{.magic = kMagic,
                                       .version = kVersion,
                                       .width = uint32_t(size.width),
                                       .height = uint32_t(size.height),
                                       .pitch = pitch,
                                       .frame = 0,
                                       .replaced = 0,
                                       .reserved = 0};
        if (rename(temporary.c_str(), path.c_str()) != 0) {
            unlink(temporary.c_str());
            return nullptr;
        }
        return mapping;
    }

    ~Mapping() { munmap(base_, length_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    int width() const { return int(header().width); }
    int height() const { return int(header().height); }
    bool Fits(ScreenSize size) const { return SameSize(size, {width(), height()}); }

    ScreenPixels Pixels(std::shared_ptr<const void> hold)
    {
        return ScreenPixels{.bits = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(base_) + kHeaderSize),
                            .width = width(),
                            .height = height(),
                            .pitch = ptrdiff_t(header().pitch),
                            .hold = std::move(hold)};
    }

    ScreenImage Copy() const
    {
        const FileHeader& head = header();
        ScreenImage image{
            .width = int(head.width), .height = int(head.height), .frame = frame(), .pixels = {}};
        image.pixels.resize(size_t(head.width) * head.height);
        const auto* rows = static_cast<const uint8_t*>(base_) + kHeaderSize;
        for (uint32_t y = 0; y < head.height; ++y)
            std::memcpy(&image.pixels[size_t(y) * head.width], rows + size_t(y) * head.pitch,
                        size_t(head.width) * 2);
        return image;
    }

    uint32_t frame() const { return Shared(header().frame).load(std::memory_order_acquire); }
    void CountFrame() { Shared(header().frame).fetch_add(1, std::memory_order_release); }
    bool replaced() const { return Shared(header().replaced).load(std::memory_order_acquire) != 0; }
    void MarkReplaced() { Shared(header().replaced).store(1, std::memory_order_release); }

private:
    Mapping(void* base, size_t length) : base_(base), length_(length) {}

    FileHeader& header() const { return *static_cast<FileHeader*>(base_); }
    static std::atomic_ref<uint32_t> Shared(uint32_t& field) { return std::atomic_ref<uint32_t>(field); }

    bool Valid() const
    {
        const FileHeader& head = header();
        if (head.magic != kMagic || head.version != kVersion || head.width == 0 || head.height == 0 ||
            head.width > kMaxSide || head.height > kMaxSide || head.pitch < head.width * 2 || head.pitch % 2)
            return false;
        return length_ == kHeaderSize + size_t(head.pitch) * head.height;
    }

    void* base_;
    size_t length_;
};

DeviceScreen::DeviceScreen(std::filesystem::path file) : file_(std::move(file)) {}

DeviceScreen::~DeviceScreen() = default;

void DeviceScreen::FollowLocked()
{
    if (mapping_ && !mapping_->replaced())
        return;
    if (auto current = Mapping::Open(file_, true)) {
        mapping_ = std::move(current);
        ++mapped_;
    }
}

ScreenPixels DeviceScreen::Pixels(ScreenSize size)
{
    std::lock_guard guard(mutex_);
    FollowLocked();
    const bool resized = !SameSize(size, asked_);
    asked_ = size;
    if (!mapping_ || mapping_->replaced() || (resized && !mapping_->Fits(size))) {
        auto made = Mapping::Make(file_, size);
        if (made && mapping_)
            mapping_->MarkReplaced();
        if (made) {
            mapping_ = std::move(made);
            ++mapped_;
        }
    }
    if (!mapping_)
        return {};
    return mapping_->Pixels(mapping_);
}

void DeviceScreen::Present()
{
    std::lock_guard guard(mutex_);
    FollowLocked();
    if (mapping_)
        mapping_->CountFrame();
}

ScreenImage DeviceScreen::Capture()
{
    std::lock_guard guard(mutex_);
    FollowLocked();
    return mapping_ ? mapping_->Copy() : ScreenImage{};
}

std::optional<ScreenSize> DeviceScreen::Size()
{
    std::lock_guard guard(mutex_);
    FollowLocked();
    if (!mapping_)
        return std::nullopt;
    return ScreenSize{mapping_->width(), mapping_->height()};
}

uint64_t DeviceScreen::Changes()
{
    std::lock_guard guard(mutex_);
    FollowLocked();
    return mapping_ ? uint64_t(mapped_) << 32 | mapping_->frame() : 0;
}

std::optional<ScreenImage> DeviceScreen::Read(const std::filesystem::path& file)
{
    const auto mapping = Mapping::Open(file, false);
    if (!mapping)
        return std::nullopt;
    return mapping->Copy();
}

} // namespace platform
