// The rows of the call statistics: for each period a header and four rows
// (all calls, outgoing, incoming, missed), each with its count and, but for
// the missed calls, the talk time. The numbers are computed once, when the
// list is made. The left key and the action key close the screen.
#pragma once

#include "data/CallStatistics.h"
#include "ui/ListControl.h"

#include <cstdint>
#include <iterator>
#include <string>

class CallStatisticsScreen;

class CallStatisticsList : public ListControl {
public:
    enum Group : int { Today = 0, ThisWeek = 1, ThisMonth = 2, LastMonth = 3, AllTime = 4, GroupCount = 5 };
    // The kind of an item; the rows show in the order of kRowOrder.
    enum class RowType : uint32_t { Header = 0, AllCalls = 1, Incoming = 2, Outgoing = 3, Missed = 4 };
    static constexpr RowType kRowOrder[] = {RowType::AllCalls, RowType::Outgoing, RowType::Incoming,
                                            RowType::Missed};
    // A group's header, then its rows.
    static constexpr int kItemsPerGroup = 1 + int(std::size(kRowOrder));
    static constexpr int kElementId = 0;

    struct RowTexts {
        std::u16string label;
        std::u16string count;
        // Empty for the missed calls, which take no time.
        std::u16string time;

        bool operator==(const RowTexts&) const = default;
    };

    explicit CallStatisticsList(CallStatisticsScreen& screen);

    const CallStatistics& statistics() const { return statistics_; }
    static std::u16string GroupTitle(int group);
    // The texts of a row; all empty for a header or an index outside the
    // items.
    RowTexts TextsOf(int index) const;
    // Hours, minutes and seconds, or minutes and seconds under an hour.
    static std::u16string TalkTimeText(uint64_t seconds);

    // Shown, it builds its items; restyled, it paints them again.
    bool Notify(NotifyCode code) override;
    // Keeps the header of the topmost group pinned at the top.
    void Draw(Surface& surface, int x, int y) override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;

private:
    const CallCounts& CountsOf(int group) const;
    void BuildItems();
    void DrawHeader(Surface& surface, int x, int y, int height, int group);
    void DrawRow(Surface& surface, int y, int index, int height);

    CallStatisticsScreen& screen_;
    CallStatistics statistics_;
};
