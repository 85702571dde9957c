/*
 * Checks the screen that drawing calls leave in a file, both as raw bytes and through
 * DeviceScreen. Drawing through a screen context or writing to the pixels and presenting them must
 * become visible to other DeviceScreen objects opened on the same path, which stand in for other
 * processes. Rotation replaces the screen, and the tests follow how objects opened earlier move to
 * the new one. Damaged files must be refused by Read and replaced once pixels are asked for.
 */
#include "support/DeviceTest.h"

#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceScreen.h"
#include "platform/gdi/gdi.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class ScreenFileTest : public DeviceTest {
protected:
    std::filesystem::path ScreenFile() { return device().stateFolder() / platform::DeviceScreen::kFileName; }

    // Draws through the public calls, so the fill takes the same path as a program's drawing. The
    // right and bottom edges of the rectangle are exclusive: {0, 0, 1, 1} colours one pixel.
    static void FillScreen(const RECT& rect, COLORREF colour)
    {
        const HDC dc = GetDC(0);
        const HBRUSH brush = CreateSolidBrush(colour);
        EXPECT_NE(FillRect(dc, &rect, brush), 0);
        DeleteObject(brush);
        ReleaseDC(0, dc);
    }

    // Binary mode keeps the bytes as stored. A file that can't be opened gives an empty string,
    // which the size check in the caller then catches.
    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Copies the bytes because the offset need not be aligned for a word. The caller must make
    // sure that four bytes are there from the offset on.
    static uint32_t Word(const std::string& bytes, size_t offset)
    {
        uint32_t word = 0;
        std::memcpy(&word, bytes.data() + offset, sizeof word);
        return word;
    }
};

constexpr platform::ScreenSize kPortrait{480, 800};

} // namespace

TEST_F(ScreenFileTest, FileHoldsTheScreenForAnyProcessToRead)
{
    EXPECT_FALSE(platform::DeviceScreen::Read(ScreenFile())) << "nothing drew yet";
    EXPECT_EQ(device().screen().Capture().width, 0);

    FillScreen({1, 2, 3, 4}, RGB(255, 0, 0));
    const std::string bytes = ReadBytes(ScreenFile());
    // A 32-byte header precedes the pixels. At two bytes a pixel a row of 480 takes 960 bytes, and
    // there are 800 rows.
    ASSERT_EQ(bytes.size(), 32u + 960u * 800u);
    EXPECT_EQ(bytes.substr(0, 4), "TSCR");
    EXPECT_EQ(Word(bytes, 4), 1u) << "version";
    EXPECT_EQ(Word(bytes, 8), 480u);
    EXPECT_EQ(Word(bytes, 12), 800u);
    EXPECT_EQ(Word(bytes, 16), 960u) << "pitch";
    EXPECT_EQ(Word(bytes, 20), 1u) << "one frame drawn";
    EXPECT_EQ(Word(bytes, 24), 0u) << "not replaced";
    const auto pixel = [&](int x, int y) {
        // The word holds two pixels, and the cast keeps the low half, which is the one at x. Pixel
        // (1, 2) is read at 32 + 2 * 960 + 2 = 1954.
        return uint16_t(Word(bytes, 32 + size_t(y) * 960 + size_t(x) * 2));
    };
    // Full red in 5-6-5 format is 31 << 11, or 0xF800. The rectangle covers columns 1 and 2 and
    // rows 2 and 3, so the two black pixels checked next lie just past its right and bottom edges.
    EXPECT_EQ(pixel(1, 2), 0xF800);
    EXPECT_EQ(pixel(2, 3), 0xF800);
    EXPECT_EQ(pixel(3, 3), 0x0000);
    EXPECT_EQ(pixel(1, 4), 0x0000);

    const auto image = platform::DeviceScreen::Read(ScreenFile());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 480);
    EXPECT_EQ(image->height, 800);
    EXPECT_EQ(image->frame, 1u);
    EXPECT_EQ(image->At(2, 3), 0xF800);
    EXPECT_EQ(image->At(3, 3), 0x0000);
}

TEST_F(ScreenFileTest, ProcessesOfTheDeviceShareOneScreen)
{
    FillScreen({0, 0, 1, 1}, RGB(255, 0, 0));
    platform::DeviceScreen other(ScreenFile());
    EXPECT_EQ(other.Capture().At(0, 0), 0xF800);

    const platform::ScreenPixels pixels = other.Pixels(kPortrait);
    ASSERT_NE(pixels.bits, nullptr);
    // Pixel (1, 0) turns full green, 63 << 5. The write goes straight to the pixels, and Present
    // then counts it as the second frame after the fill.
    pixels.bits[1] = 0x07E0;
    other.Present();
    const platform::ScreenImage image = device().screen().Capture();
    EXPECT_EQ(image.At(1, 0), 0x07E0);
    EXPECT_EQ(image.frame, 2u);

    // A second device opened on the same root draws on the same screen.
    platform::Device second({.root = root_, .clock = platform::ClockMode::Virtual});
    EXPECT_EQ(second.screen().Capture().At(1, 0), 0x07E0);
}

TEST_F(ScreenFileTest, TurningTheDeviceRemakesTheScreen)
{
    FillScreen({0, 0, 480, 800}, RGB(255, 0, 0));
    // Taken before the turn and used after it, to show that replacing the screen does not pull the
    // pixels away from a holder.
    const platform::ScreenPixels before = device().screen().Pixels(kPortrait);
    platform::DeviceScreen other(ScreenFile());
    EXPECT_EQ(other.Capture().width, 480);

    device().settings().Rotate();
    // This corner exists only on the turned screen, since x = 790 is beyond a width of 480. Its
    // last pixel is (799, 479).
    FillScreen({790, 470, 800, 480}, RGB(0, 0, 255));
    const platform::ScreenImage image = device().screen().Capture();
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(image.At(799, 479), 0x001F);
    EXPECT_EQ(image.At(0, 0), 0x0000) << "a remade screen starts black";
    const auto read = platform::DeviceScreen::Read(ScreenFile());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 800);

    EXPECT_EQ(before.bits[0], 0xF800) << "pixels held from before stay readable";
    const platform::ScreenImage followed = other.Capture();
    EXPECT_EQ(followed.width, 800) << "another process moves to the new screen";
    EXPECT_EQ(followed.At(799, 479), 0x001F);
}

TEST_F(ScreenFileTest, ProcessThatDidNotTurnFollowsTheOneThatDid)
{
    // Opened and given pixels before the device draws, so here the other object is the one that
    // asks for the screen first.
    platform::DeviceScreen other(ScreenFile());
    ASSERT_NE(other.Pixels(kPortrait).bits, nullptr);
    FillScreen({0, 0, 1, 1}, RGB(255, 0, 0));
    EXPECT_EQ(other.Capture().At(0, 0), 0xF800) << "both use the same file";

    device().settings().Rotate();
    FillScreen({0, 0, 1, 1}, RGB(0, 0, 255));
    // The request still says 480 by 800, but it is the size this object asked for before. It must
    // therefore adopt the turned screen and not turn it back.
    const platform::ScreenPixels pixels = other.Pixels(kPortrait);
    EXPECT_EQ(pixels.width, 800) << "its own setting did not change, so it takes the screen as it is";
    EXPECT_EQ(pixels.height, 480);
    EXPECT_EQ(pixels.bits[0], 0x001F);
    EXPECT_EQ(platform::DeviceScreen::Read(ScreenFile())->width, 800);
}

TEST_F(ScreenFileTest, DamagedScreenFileIsMadeAnew)
{
    std::string header(32, '\0');
    // A valid header for a 4 by 3 screen: version 1, then width, height and a pitch of 8, which is
    // 4 pixels of two bytes. The pixels need 8 * 3 = 24 bytes, so a whole file has 56.
    const uint32_t words[] = {platform::DeviceScreen::kMagic, 1, 4, 3, 8, 0, 0, 0};
    std::memcpy(header.data(), words, sizeof words);
    std::string otherVersion = header + std::string(24, '\0');
    // Byte 4 is the low byte of the version and byte 16 that of the pitch. A pitch of 6 is less
    // than the 8 bytes a row needs.
    otherVersion[4] = 2;
    std::string narrowPitch = header + std::string(24, '\0');
    narrowPitch[16] = 6;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {.name = "empty", .bytes = ""},
        {.name = "garbage", .bytes = std::string(200, 'x')},
        {.name = "header without pixels", .bytes = header},
        {.name = "too long", .bytes = header + std::string(25, '\0')},
        {.name = "other version", .bytes = otherVersion},
        {.name = "pitch narrower than a row", .bytes = narrowPitch},
    };
    const auto path = root_ / "damaged";
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before Read opens it.
        std::ofstream(path, std::ios::binary) << header << std::string(24, '\0');
        const auto valid = platform::DeviceScreen::Read(path);
        ASSERT_TRUE(valid) << "the header the cases damage is valid";
        EXPECT_EQ(valid->width, 4);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(platform::DeviceScreen::Read(path));
        // Opening and capturing must not fail on a damaged file; they give an image of width 0.
        // Asking for pixels is what makes the file anew, after which Read accepts it.
        platform::DeviceScreen screen(path);
        EXPECT_EQ(screen.Capture().width, 0);
        const platform::ScreenPixels pixels = screen.Pixels({4, 3});
        ASSERT_NE(pixels.bits, nullptr);
        EXPECT_EQ(pixels.pitch, 8);
        const auto remade = platform::DeviceScreen::Read(path);
        ASSERT_TRUE(remade);
        EXPECT_EQ(remade->height, 3);
    }
}
