// The call-log tab of the main pages (page element 1): the call history as
// rows, newest first. Settings decide whether calls of one contact or number
// share a row, whether rows are split by local day under day headers, and
// whether only missed calls show. The rows follow the call history and the
// contacts through their listeners; a single new call is merged in without a
// reload.
//
// A tap on the selected row's text part (or the talk key) dials its newest
// call; its rightmost square (or the right key) opens the row's calls.
// Everything that acts on "the selected row" does nothing without one.
#pragma once

#include "data/CallLogListener.h"
#include "screens/common/PictureListScreen.h"
#include "screens/phone/calllog/CallLogRow.h"
#include "ui/Surface.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactRecord;
struct CallLogEntry;

class CallLogPage : public PictureListScreen, public CallLogListener {
public:
    static constexpr int kElementId = 1;
    // How often the page checks whether its day headers and times still
    // speak of today.
    static constexpr uint32_t kDayCheckMs = 300000;
    // The pages window's popup that picks the contact a number goes to.
    static constexpr int kNumberTargetPopupId = 10;

    // What a row shows: the name, the company line, the number and, at the
    // number line's right end, the time with the count of missed calls.
    struct RowTexts {
        std::u16string name;
        std::u16string company;
        std::u16string number;
        std::u16string time;
    };

    CallLogPage(SettingsStore& settings, TabPageHost& host);
    ~CallLogPage() override;

    // Rows from the whole call history under the current settings.
    void Reload();
    // The list items from the rows: day headers when rows are split by day.
    // The row to select, when given and listed, is selected and scrolled to.
    void RebuildItems(OffsetReset reset, const CallLogRow* rowToSelect);

    // The rows in their order.
    const std::vector<std::unique_ptr<CallLogRow>>& rows() const { return rows_; }
    // Null when no row is selected.
    const CallLogRow* SelectedRow() const;
    RowTexts TextsOf(const CallLogRow& row) const;
    // The bucket name and the date a day header item shows; empty for an
    // item that is not a day header.
    std::pair<std::u16string, std::u16string> DayHeaderTexts(int index) const;

    // Each empties calls first, then adds the calls of every row of the
    // contact, or of the entry's number, in row order.
    void CollectCallsOfContact(const ContactRecord* contact, std::vector<const CallLogEntry*>& calls) const;
    void CollectCallsOfNumber(const CallLogEntry& entry, std::vector<const CallLogEntry*>& calls) const;
    // Null and null without a selected row.
    void GetSelectedCall(ContactRecord*& contact, const CallLogEntry*& entry) const;
    bool HasSelectedNumber() const;
    // A number of no contact can be saved.
    bool CanSaveNumber() const;
    bool IsMissedOnly() const;
    // Each flips its setting and reloads.
    void ToggleMissedOnly();
    void ToggleGrouping();
    void ToggleDaySplit();
    // Lets the user pick the contact the selected row's number goes to.
    void PickContactForNumber();
    // The selected row's number goes to the contact's phone field, or to a
    // new contact without one.
    void SaveNumberToContact(ContactRecord* contact, int field);
    // The SMS templates for the selected row's contact and newest number,
    // over the pages, which hide under it; nothing without a selected row.
    void OpenSmsTemplates();
    // The rows follow through OnCallDeleted.
    void DeleteSelectedRow();
    void DeleteAllShown();

    bool Notify(NotifyCode code) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnHeaderTap() override;
    void OnItemAction(TapPart part) override;

    void OnContactsReloaded() override;
    void OnContactAdded(ContactRecord& contact) override;
    void OnContactChanged(ContactRecord& contact) override;
    void OnContactDeleted(ContactRecord& contact) override;

    void OnCallsReloaded() override;
    void OnCallAdded(const CallLogEntry& entry) override;
    void OnCallDeleted(const CallLogEntry& entry) override;

private:
    // Places the row after the rows of a later or equal newest call.
    CallLogRow* InsertRow(std::unique_ptr<CallLogRow> row);
    void ToggleFlag(size_t flag);
    void DrawDayHeader(Surface& surface, int y, int index, int height);
    void DrawRowItem(Surface& surface, int y, int index, int height, const CallLogRow& row);

    std::vector<std::unique_ptr<CallLogRow>> rows_;
    bool missedOnly_ = false;
    bool reloadPending_ = false;
    FILETIME lastRebuild_{};
    std::optional<uint32_t> lastDayCheck_;
};
