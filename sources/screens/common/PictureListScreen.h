// The list the favourites, call-log and contacts pages stand on: rows with a
// square picture and up to three text lines (the third may end in a
// right-aligned text of its own, such as a time), where a tap on the selected row
// means something different on its picture part (the rightmost square of the
// row) and on its text part. The first tap on a row only selects it; a tap
// on the selected row runs the page's action for the part on the next pass
// and keeps that part highlighted for 300 ms. With DoubleTapActs a text tap
// acts only as the second of two within 400 ms. While the main pages window
// shows the dial pad over a call, taps on the selected row are ignored.
//
// A page may show a header bar above its rows (the main pages window draws
// it and reports taps on it). It keeps the shared picture frame (the picture of rows without one), its
// fonts and the scroll bar's colour in step with the skin and the settings,
// and paints the pages' rows with DrawRow.
#pragma once

#include "data/ContactsListener.h"
#include "screens/common/TabPageHost.h"
#include "screens/common/TabPageListener.h"
#include "ui/ListControl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BitmapImage;
class MenuBar;
class PicturePool;
class SettingsStore;

class PictureListScreen : public ListControl, public ContactsListener, public TabPageListener {
public:
    enum class TapPart { Text = 0, Picture = 1, None = 2 };

    static constexpr uint32_t kHighlightMs = 300;
    static constexpr uint32_t kDoubleTapMs = 400;
    // The parent page's menu bar.
    static constexpr int kMenuBarId = 6;

    // One text line of a row with what stands before it.
    struct Line {
        std::u16string_view text;
        // The row kind's icon (0 missed, 1 incoming, 2 outgoing), shown only
        // while pictures are off; -1 for none.
        int kind = -1;
        // The type 0 to 9 of the row's number; -1 for none.
        int numberType = -1;
        // The entry the page marks as special has its own icon.
        bool special = false;
        // The part that matches the current search.
        size_t matchStart = 0;
        size_t matchLength = 0;
    };
    struct Row {
        std::array<Line, 3> lines;
        // Where the row's picture comes from; no pool or no id draws the
        // frame.
        PicturePool* pool = nullptr;
        std::optional<int32_t> pictureId;
        // The mark at the right edge of the selected row.
        bool marker = false;
        // A text at the right end of the third line, whose room it takes.
        std::u16string_view trailing;
    };

    // host: the pages window that holds the list's tab page.
    PictureListScreen(int id, SettingsStore& settings, TabPageHost& host);
    ~PictureListScreen() override;

    // Builds the shared frame again from the skin's frame and row images and
    // keeps both decoded.
    static void PrepareSharedImages();
    // Frees the shared frame; the frame is made again by the next
    // preparation.
    static void ReleaseSharedImages();
    static const BitmapImage* SharedFrame();
    // The tap in progress on any picture list.
    static TapPart tapPart();
    // Forgets a tap whose action has not run yet.
    static void ClearPendingTap();
    static bool isTapShown();

    HFONT firstLineFont() const { return fonts_[0]; }
    HFONT otherLinesFont() const { return fonts_[1]; }
    HFONT headerFont() const { return fonts_[2]; }
    HFONT sectionFont() const { return fonts_[3]; }

    // Paints the row of index at y; an index without a row (-1 above the
    // list, or past the last row) paints the empty list's background.
    void DrawRow(Surface& surface, int y, int index, int height, const Row& row);

    // The style codes refresh the shared frame, the fonts and the scroll
    // bar's colour.
    bool Notify(NotifyCode code) override;
    void Process() override;
    void OnItemTap(int index, int x, int yInItem) override;
    void OnSelectionChanged() override;

    // Both select the first row; a reset does only when the list has rows.
    void OnTabChanged(bool visible) override;
    void Reset() override;

    // The header bar shows while the flag is set and the text is not empty.
    bool headerShown() const { return headerShown_; }
    const std::u16string& headerText() const { return headerText_; }
    void SetHeader(bool shown, std::u16string text);

    // The header bar was tapped.
    virtual void OnHeaderTap() {}
    // The page's action for a tap on the selected row.
    virtual void OnItemAction(TapPart part) = 0;

protected:
    SettingsStore& settings() const { return settings_; }
    TabPageHost& tabHost() const { return host_; }
    // A key's tap on the selected row's part, run by the next pass as a
    // finger's tap would be.
    void ArmTap(TapPart part);
    // Forgets this list's tap whose action has not run yet; another list's
    // stays.
    void ForgetTap();
    // This list's tap whose highlight or action is under way; None for
    // another list's.
    TapPart pendingTap() const;
    MenuBar* PageMenuBar() const;
    // While the list is scrolled, the group header of its top row, painted
    // by DrawItem, stays at the top edge until the next header pushes it up.
    void DrawPinnedHeader(Surface& surface, int x, int y);

private:
    void DrawPicture(Surface& surface, int y, bool selected, const Row& row);
    // The line's icons and text from x; gives where the text ended.
    void DrawLine(Surface& surface, int x, int top, int right, int lineHeight, HFONT font, bool selected,
                  const Line& line);
    // Right-aligned at right; gives where it starts.
    int DrawTrailing(Surface& surface, int top, int right, int lineHeight, HFONT font, bool selected,
                     std::u16string_view text);

    SettingsStore& settings_;
    TabPageHost& host_;
    std::u16string headerText_;
    bool headerShown_ = false;
    std::array<HFONT, 4> fonts_{};
    // Made when a header is first pinned.
    std::unique_ptr<Surface> pinnedHeader_;
};
