#include "TextTest.h"

#include "platform/base/errors.h"

#include <string>
#include <vector>

namespace {

struct Seen {
    std::u16string face;
    LOGFONTW record;
    TEXTMETRICW metrics;
    DWORD type;
};

struct Listener {
    std::vector<Seen> seen;
    // The callback's answer on each call, by position; 1 past the list.
    std::vector<int> answers;
};

int Collect(const LOGFONTW* record, const TEXTMETRICW* metrics, DWORD type, LPARAM data)
{
    auto& listener = *reinterpret_cast<Listener*>(data);
    listener.seen.push_back({record->lfFaceName, *record, *metrics, type});
    const size_t call = listener.seen.size() - 1;
    return call < listener.answers.size() ? listener.answers[call] : 1;
}

std::vector<std::u16string> Faces(const Listener& listener)
{
    std::vector<std::u16string> faces;
    for (const Seen& seen : listener.seen)
        faces.push_back(seen.face);
    return faces;
}

class EnumFontsTest : public TextTest {};

} // namespace

TEST_F(EnumFontsTest, ListsTheDeviceFacesOnceEachWithTheirMetrics)
{
    const HFONT selected = UseFont(u"DejaVu Serif", -30);
    Listener listener;
    EXPECT_EQ(EnumFontsW(dc(), nullptr, Collect, reinterpret_cast<LPARAM>(&listener)), 1);

    EXPECT_EQ(Faces(listener),
              (std::vector<std::u16string>{u"Tahoma", u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"}));
    for (const Seen& seen : listener.seen) {
        SCOPED_TRACE(std::string(seen.face.begin(), seen.face.end()));
        EXPECT_EQ(seen.type, TRUETYPE_FONTTYPE);
        EXPECT_GT(seen.metrics.tmHeight, 0);
        EXPECT_EQ(seen.record.lfHeight, seen.metrics.tmHeight);
        EXPECT_EQ(seen.record.lfWeight, seen.metrics.tmWeight);
    }
    // The mono face tells its fixed pitch; the metrics' bit is set for a
    // variable one.
    EXPECT_EQ(listener.seen[2].metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_NE(listener.seen[1].metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    // Measured on the context, which keeps its own font.
    EXPECT_EQ(SelectObject(dc(), GetStockObject(SYSTEM_FONT)), selected);
    SelectObject(dc(), selected);
}

TEST_F(EnumFontsTest, NamedFaceAndTheCallbacksZeroLimitTheCalls)
{
    const struct {
        const char* name;
        const char16_t* face;
        std::vector<int> answers;
        std::vector<std::u16string> expected;
        int result;
    } cases[] = {
        {.name = "named in another case",
         .face = u"dejavu sans mono",
         .answers = {7},
         .expected = {u"DejaVu Sans Mono"},
         .result = 7},
        {.name = "not a device face", .face = u"Arial", .answers = {}, .expected = {}, .result = 1},
        {.name = "stopped by the second answer",
         .face = nullptr,
         .answers = {5, 0},
         .expected = {u"Tahoma", u"DejaVu Sans"},
         .result = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Listener listener{.answers = c.answers};
        EXPECT_EQ(EnumFontsW(dc(), c.face, Collect, reinterpret_cast<LPARAM>(&listener)), c.result);
        EXPECT_EQ(Faces(listener), c.expected);
    }
}

TEST_F(EnumFontsTest, RefusesAMissingCallbackAndABadContext)
{
    Listener listener;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(EnumFontsW(dc(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    SetLastError(0xdeadbeef);
    EXPECT_EQ(EnumFontsW(HDC(0x1230), u"Tahoma", Collect, reinterpret_cast<LPARAM>(&listener)), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(listener.seen.empty());
}
