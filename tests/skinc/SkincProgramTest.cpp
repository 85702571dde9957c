/*
 * Runs the compiler as a separate program to check its exit codes, then compiles the default skins
 * in this process to check their artwork. The first test goes through the shell, so paths are
 * quoted and the wait status has to be unpacked. The second reads just the image headers of the
 * large and the small skin, keeps their sizes by image number and compares them once both are
 * compiled.
 */
#include "SkinCompilerTest.h"

#include "app/FileReader.h"
#include "skinc/ManifestCheck.h"
#include "skinc/SkinManifest.h"
#include "support/TestPictures.h"
#include "ui/ImageFile.h"

#include <sys/wait.h>

#include <cstdlib>
#include <map>

namespace {

constexpr char kSquareSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">
  <rect width="2" height="2" fill="#336699"/>
</svg>)";

// Makes the shell take a path with spaces as one argument. It does not escape a single quote, so
// the path must not hold one.
std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// std::system gives a wait status, not the exit code. Anything but a normal exit, a shell that
// could not be started included, becomes -1, which no row expects.
int RunSkinc(const std::string& arguments)
{
    const int status =
        std::system((std::string(TOLVAR_SKINC) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Exit code 0 means a skin was written, 1 that the source was refused and 2 that the command line
// was wrong. Whether the output exists is checked as well, since a code alone would not show a
// file left behind by a refusal.
TEST_F(SkinCompilerTest, ProgramExitsWithWhatBecameOfTheSkin)
{
    WriteSource("art/a.svg", kSquareSvg);
    WriteSourceBytes("art/b.png", MakePng(Pixels::Of(1, 1, {0x80336699}), PngKind::Rgba));
    WriteManifest("image 89 ListRow art/a.svg\nimage 90 ListRowSelected art/b.png\n");
    // Gives image 89 the name of image 90, the kind of mistake that ends in a refusal and not in a
    // usage error.
    WriteSource("wrong.skin", "name Test\nsize 240 320\nimage 89 ListRowSelected art/a.svg\n");
    // The space in the name checks that the path arrives whole, and the test does not make the
    // "out" folder itself.
    const std::filesystem::path output = root_ / "out" / "Test Skin.qlt";
    const std::string good = Quoted(source_ / "skin.skin");
    const struct {
        const char* name;
        std::string arguments;
        int exitCode;
        bool written;
    } cases[] = {
        {.name = "written", .arguments = good + " " + Quoted(output), .exitCode = 0, .written = true},
        {.name = "an old version",
         .arguments = "--version 1210 " + good + " " + Quoted(output),
         .exitCode = 0,
         .written = true},
        {.name = "refused: a wrong name",
         .arguments = Quoted(source_ / "wrong.skin") + " " + Quoted(output),
         .exitCode = 1,
         .written = false},
        {.name = "refused: the program's numbers required",
         .arguments = "--require-manifest " + good + " " + Quoted(output),
         .exitCode = 1,
         .written = false},
        {.name = "usage: no output", .arguments = good, .exitCode = 2, .written = false},
        {.name = "usage: a version the format never had",
         .arguments = "--version 1250 " + good + " " + Quoted(output),
         .exitCode = 2,
         .written = false},
        {.name = "usage: an unknown option",
         .arguments = "--fast " + good + " " + Quoted(output),
         .exitCode = 2,
         .written = false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Removes what an earlier row wrote, or a refused row would seem to have written it. A
        // missing file is no error here.
        std::filesystem::remove(output);
        EXPECT_EQ(RunSkinc(row.arguments), row.exitCode);
        EXPECT_EQ(std::filesystem::exists(output), row.written);
    }
}

// The 240 skin draws the same artwork at half size: every image must halve
// to whole pixels, and the images that screens cut into frames or slices
// must still cut evenly, or the small skin would draw them askew.
TEST_F(SkinCompilerTest, DefaultSkinsHoldEveryProgramImageAndTheSmallOneIsExactlyHalf)
{
    const std::filesystem::path folder = TOLVAR_DEFAULT_SKIN;
    // Sizes by image number, the large skin at index 0 and the small one at index 1.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> sizes[2];
    const char* sources[2] = {"480x800.skin", "240x320.skin"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sources[i]);
        // Done by hand because this calls the compiler directly and not through the fixture's
        // Compile.
        messages_.clear();
        ASSERT_TRUE(SkinCompiler::Compile(
            {.manifest = folder / sources[i], .output = kOutput, .requireManifest = true}, messages_))
            << Messages();
        FileReader reader(FileBuffering::Direct);
        ASSERT_TRUE(reader.Open(kOutput));
        const std::string skin = Skin();
        for (const SkinRange& range : SkinManifest::Ranges(SkinTable::Image)) {
            for (uint32_t number = range.first; number < range.first + range.count; ++number) {
                // A skin may leave an optional image out, and there would then be no offset to
                // seek to.
                if (SkinManifest::IsOptional(SkinTable::Image, number))
                    continue;
                uint32_t width = 0, height = 0;
                // The offset table follows the 32-byte header, so the entry of image 89 is at 32 +
                // 89 * 4 = 388.
                ASSERT_TRUE(reader.Seek(U32(skin, 32 + number * 4)));
                ASSERT_TRUE(ImageFile::ReadHeader(reader, width, height));
                sizes[i][number] = {width, height};
            }
        }
    }
    // The small skin was compiled last and replaced the large one, so these read its width and
    // height.
    EXPECT_EQ(U32(Skin(), 4), 240u);
    EXPECT_EQ(U32(Skin(), 8), 320u);

    // Pieces each image is cut into across and down.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> cuts = {
        {SkinImageId::ValueBox, {3, 2}},           {SkinImageId::SubmenuArrow, {2, 1}},
        {SkinImageId::PhoneTypeFirst + 0, {6, 1}}, {SkinImageId::PhoneTypeFirst + 1, {6, 1}},
        {SkinImageId::PhoneTypeFirst + 2, {6, 1}}, {SkinImageId::PhoneTypeFirst + 3, {6, 1}},
        {SkinImageId::PhoneTypeFirst + 4, {6, 1}}, {SkinImageId::PhoneTypeFirst + 5, {6, 1}},
        {SkinImageId::PhoneTypeFirst + 6, {6, 1}}, {SkinImageId::PhoneTypeFirst + 7, {6, 1}},
        {SkinImageId::PhoneTypeSpecial, {6, 1}},
    };
    for (const auto& [number, large] : sizes[0]) {
        SCOPED_TRACE("image " + std::to_string(number));
        const auto [width, height] = large;
        // The division drops a remainder: a width of 5 would pass with a half of 2, which is why
        // the two checks below ask for even sizes.
        EXPECT_EQ(sizes[1][number], std::make_pair(width / 2, height / 2));
        EXPECT_EQ(width % 2, 0u);
        EXPECT_EQ(height % 2, 0u);
        if (const auto cut = cuts.find(number); cut != cuts.end()) {
            // Divides first, then takes the remainder, so it tests the small image. For two pieces
            // across, a large width of 20 gives 10 and passes; 22 gives 11 and fails.
            EXPECT_EQ(width / 2 % cut->second.first, 0u);
            EXPECT_EQ(height / 2 % cut->second.second, 0u);
        }
    }
}
