// What the filter screen's categories and companies tabs share: a list of
// records, each row with its picture, name and member count and a check box,
// in order of kind and name. A tap on the check box toggles the row; a second
// tap on the selected row (or the talk key) makes it the only one checked and
// applies the filter. In edit mode the selected row's check box gives way to
// the play button of its ring tone, and the second line names the tone.
#pragma once

#include "platform/base/types.h"
#include "ui/ListControl.h"
#include "ui/PicturePool.h"

#include <cstdint>
#include <string>
#include <vector>

class CategoryRecord;
class CompanyRecord;
class ContactsFilterScreen;

template <class Record> struct FilterListEntry {
    bool checked = false;
    // False only for the built-in row of callers without a contact.
    bool checkable = true;
    // Not owned.
    Record* record = nullptr;
    // The order key the entry was inserted under, kept so that a record
    // renamed in place can still be found and put back where it belongs.
    DWORD kind = 0;
    std::string nameKey;
    // The entry's picture in the list's pool.
    int32_t pictureId = 0;
};

template <class Record> class FilterRecordList : public ListControl {
public:
    using Entry = FilterListEntry<Record>;
    static constexpr uint32_t kSecondTapMs = 400;
    static constexpr uint32_t kHighlightMs = 300;

    ~FilterRecordList() override;

    const std::vector<Entry>& entries() const { return entries_; }
    // -1 for a record not listed.
    int IndexOf(const Record& record) const;
    // Null without a selected row.
    Record* SelectedRecord() const;
    bool tapPending() const { return tapTime_ != 0; }
    PicturePool& pictures() { return pictures_; }

    // Flips the row's check; the categories add their rules.
    virtual void Toggle(int index);
    // Every checked record in order.
    virtual std::vector<Record*> CollectSelection() const;

    // Shown, the entries are made items; the style codes repaint them.
    bool Notify(NotifyCode code) override;
    void Process() override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;
    // The commands follow the selected row.
    void OnSelectionChanged() override;

protected:
    // frame: the skin image drawn for a record without a picture, its form
    // on the selected row at the next number.
    FilterRecordList(int id, ContactsFilterScreen& screen, int32_t frame, const char16_t* poolName);

    ContactsFilterScreen& screen() const { return screen_; }
    std::vector<Entry>& editableEntries() { return entries_; }
    // Adds the record in its place unless an entry of the same key is there;
    // the index it stands at, or -1.
    int Insert(Record& record, bool checked, bool checkable);
    // Appended after the ordered entries.
    void Append(Record& record, bool checked, bool checkable);
    void Erase(const Record& record);
    // A listed record changed: moved to its new place when its key changed,
    // its picture loaded again and its row repainted.
    void Update(Record& record);
    void LoadPicture(const Entry& entry);
    void LoadPictures();
    // The entries as items, keeping the selection on its record.
    void BuildItems();
    // As BuildItems, selecting the record that was selected before the
    // entries changed under the selection's index.
    void BuildItems(Record* selected);

private:
    void StartTap(uint32_t now);
    void MakeOnlyChecked(int index);

    ContactsFilterScreen& screen_;
    int32_t frame_;
    // 0 for none; a tick count of 0 is taken as 1.
    uint32_t tapTime_ = 0;
    bool applied_ = false;
    uint32_t previousTap_ = 0;
    int32_t nextPictureId_ = 1;
    std::vector<Entry> entries_;
    // The records' pictures, scaled to the row's picture square.
    PicturePool pictures_;
};

extern template class FilterRecordList<CategoryRecord>;
extern template class FilterRecordList<CompanyRecord>;
