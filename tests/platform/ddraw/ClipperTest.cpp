#include "DirectDrawTest.h"

#include "platform/windows/window.h"

#include <array>
#include <cstring>

namespace {

class ClipperTest : public DirectDrawTest {
protected:
    void SetUp() override
    {
        DirectDrawTest::SetUp();
        clipper_ = Clipper();
    }

    struct TwoRects {
        RGNDATAHEADER rdh;
        RECT rects[2];
    };
    static TwoRects List(RECT first, RECT second)
    {
        return TwoRects{.rdh = {.dwSize = kRgnDataHeaderSize,
                                .iType = RDH_RECTANGLES,
                                .nCount = 2,
                                .nRgnSize = 2 * sizeof(RECT),
                                .rcBound = {}},
                        .rects = {first, second}};
    }
    static LPRGNDATA Data(void* list) { return static_cast<LPRGNDATA>(list); }

    ClipperPtr clipper_;
};

constexpr DWORD kTwoRectsSize = 32 + 2 * 16;

} // namespace

TEST_F(ClipperTest, ClipListComesBackAsItWasSet)
{
    TwoRects list = List({1, 2, 3, 4}, {-5, 10, 20, 12});
    ASSERT_EQ(clipper_->SetClipList(Data(&list), 0), DD_OK);
    list.rects[0] = {};

    DWORD size = 0xdeadbeef;
    ASSERT_EQ(clipper_->GetClipList(nullptr, nullptr, &size), DD_OK);
    EXPECT_EQ(size, kTwoRectsSize);

    std::array<uint8_t, kTwoRectsSize + 8> buffer;
    buffer.fill(0xFF);
    size = kTwoRectsSize - 1;
    EXPECT_EQ(clipper_->GetClipList(nullptr, Data(buffer.data()), &size), DDERR_REGIONTOOSMALL);
    EXPECT_EQ(size, kTwoRectsSize - 1);
    EXPECT_EQ(buffer[0], 0xFF);

    size = DWORD(buffer.size());
    ASSERT_EQ(clipper_->GetClipList(nullptr, Data(buffer.data()), &size), DD_OK);
    TwoRects back;
    std::memcpy(&back, buffer.data(), sizeof back);
    EXPECT_EQ(back.rdh.dwSize, 32u);
    EXPECT_EQ(back.rdh.iType, RDH_RECTANGLES);
    EXPECT_EQ(back.rdh.nCount, 2u);
    EXPECT_EQ(back.rdh.nRgnSize, 32u);
    EXPECT_EQ(back.rdh.rcBound.left, -5);
    EXPECT_EQ(back.rdh.rcBound.top, 2);
    EXPECT_EQ(back.rdh.rcBound.right, 20);
    EXPECT_EQ(back.rdh.rcBound.bottom, 12);
    EXPECT_EQ(back.rects[0].left, 1) << "a copy was kept";
    EXPECT_EQ(back.rects[1].right, 20);
    for (size_t i = kTwoRectsSize; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xFF) << "written past the list at " << i;

    // Cut to a rectangle, a rectangle that does not meet it is left out.
    RECT cut{0, 0, 2, 5};
    ASSERT_EQ(clipper_->GetClipList(&cut, nullptr, &size), DD_OK);
    EXPECT_EQ(size, 32u + 16u);
    cut = {0, 0, 10, 11};
    size = DWORD(buffer.size());
    ASSERT_EQ(clipper_->GetClipList(&cut, Data(buffer.data()), &size), DD_OK);
    std::memcpy(&back, buffer.data(), sizeof back);
    EXPECT_EQ(back.rdh.nCount, 2u);
    EXPECT_EQ(back.rects[1].left, 0);
    EXPECT_EQ(back.rects[1].right, 10);
    EXPECT_EQ(back.rects[1].bottom, 11);
}

TEST_F(ClipperTest, ClipListsThatDoNotHoldTogetherAreRefused)
{
    TwoRects kept = List({0, 0, 1, 1}, {2, 2, 3, 3});
    ASSERT_EQ(clipper_->SetClipList(Data(&kept), 0), DD_OK);
    TwoRects shortHeader = List({}, {});
    shortHeader.rdh.dwSize = 28;
    TwoRects otherType = List({}, {});
    otherType.rdh.iType = 2;
    TwoRects huge = List({}, {});
    huge.rdh.nCount = 0x7FFFFFFF;
    const struct {
        const char* name;
        TwoRects* list;
        DWORD flags;
        HRESULT result;
    } cases[] = {
        {.name = "short header", .list = &shortHeader, .flags = 0, .result = DDERR_INVALIDCLIPLIST},
        {.name = "not rectangles", .list = &otherType, .flags = 0, .result = DDERR_INVALIDCLIPLIST},
        {.name = "count far beyond", .list = &huge, .flags = 0, .result = DDERR_INVALIDCLIPLIST},
        {.name = "flags", .list = &kept, .flags = 1, .result = DDERR_INVALIDPARAMS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clipper_->SetClipList(Data(c.list), c.flags), c.result);
        DWORD size = 0;
        ASSERT_EQ(clipper_->GetClipList(nullptr, nullptr, &size), DD_OK);
        EXPECT_EQ(size, kTwoRectsSize) << "the list before stays";
    }
    EXPECT_EQ(clipper_->GetClipList(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(ClipperTest, WindowTakesThePlaceOfTheList)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"Frame";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window =
        CreateWindowExW(0, u"Frame", u"", WS_POPUP | WS_VISIBLE, 5, 6, 7, 8, 0, 0, 0, nullptr);

    DWORD size = 0;
    EXPECT_EQ(clipper_->GetClipList(nullptr, nullptr, &size), DDERR_NOCLIPLIST);
    TwoRects list = List({0, 0, 1, 1}, {2, 2, 3, 3});
    ASSERT_EQ(clipper_->SetClipList(Data(&list), 0), DD_OK);
    ASSERT_EQ(clipper_->SetHWnd(0, window), DD_OK);
    HWND attached = 0;
    ASSERT_EQ(clipper_->GetHWnd(&attached), DD_OK);
    EXPECT_EQ(attached, window);
    EXPECT_EQ(clipper_->SetClipList(Data(&list), 0), DDERR_CLIPPERISUSINGHWND);

    struct {
        RGNDATAHEADER rdh;
        RECT rect;
    } one;
    size = sizeof one;
    ASSERT_EQ(clipper_->GetClipList(nullptr, reinterpret_cast<LPRGNDATA>(&one), &size), DD_OK);
    EXPECT_EQ(one.rdh.nCount, 1u);
    EXPECT_EQ(one.rect.left, 5);
    EXPECT_EQ(one.rect.top, 6);
    EXPECT_EQ(one.rect.right, 12);
    EXPECT_EQ(one.rect.bottom, 14);

    const HWND gone = CreateWindowExW(0, u"Frame", u"", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(clipper_->SetHWnd(0, gone), DDERR_INVALIDPARAMS) << "not a window";
    EXPECT_EQ(clipper_->SetHWnd(1, window), DDERR_INVALIDPARAMS);
    ASSERT_EQ(clipper_->SetHWnd(0, 0), DD_OK);
    EXPECT_EQ(clipper_->GetClipList(nullptr, nullptr, &size), DDERR_NOCLIPLIST)
        << "no window and no list: the list went with the window";
    DestroyWindow(window);
}
