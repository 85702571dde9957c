// What the text tests share: a 32-bit canvas on fresh paper, fonts selected
// into it for the length of a test, and the box that holds every pixel a
// drawing changed.
#pragma once

#include "Canvas.h"

#include "support/DeviceTest.h"

#include "platform/gdi/gdi.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TextTest : public DeviceTest {
protected:
    // Grey, so that neither black text nor a white background goes unseen.
    static constexpr uint32_t kPaper = 0x00A0A0A0;
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        DeviceTest::SetUp();
        canvas_ = std::make_unique<Canvas>(kWidth, kHeight, 32);
        canvas_->Paint(kPaper);
        SetBkMode(dc(), TRANSPARENT);
    }
    void TearDown() override
    {
        if (canvas_)
            SelectObject(dc(), GetStockObject(SYSTEM_FONT));
        for (const HFONT font : fonts_)
            DeleteObject(font);
        canvas_.reset();
        DeviceTest::TearDown();
    }

    HDC dc() const { return canvas_->dc(); }
    Canvas& canvas() { return *canvas_; }

    // Selects a new font into the canvas; it is deleted when the test ends.
    HFONT UseFont(std::u16string_view face, LONG height, LONG weight = FW_NORMAL)
    {
        LOGFONTW record{};
        record.lfHeight = height;
        record.lfWeight = weight;
        std::copy(face.begin(), face.end(), record.lfFaceName);
        return UseFont(record);
    }
    HFONT UseFont(const LOGFONTW& record)
    {
        const HFONT font = CreateFontIndirectW(&record);
        EXPECT_NE(font, 0u);
        fonts_.push_back(font);
        EXPECT_NE(SelectObject(dc(), font), 0u);
        return font;
    }

    SIZE Extent(std::u16string_view text)
    {
        SIZE size{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32W(dc(), text.data(), int(text.size()), &size));
        return size;
    }
    TEXTMETRICW Metrics()
    {
        TEXTMETRICW metrics{};
        EXPECT_TRUE(GetTextMetricsW(dc(), &metrics));
        return metrics;
    }

    // Empty (all zero) when nothing changed.
    RECT Ink() const
    {
        RECT ink{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (canvas_->At(x, y) == kPaper)
                    continue;
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                       std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
            }
        }
        return ink.right > ink.left ? ink : RECT{};
    }
    static bool Within(const RECT& inner, const RECT& outer)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
    static bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }
    static std::string Show(const RECT& rect)
    {
        return "{" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
               std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + "}";
    }

private:
    std::unique_ptr<Canvas> canvas_;
    std::vector<HFONT> fonts_;
};
