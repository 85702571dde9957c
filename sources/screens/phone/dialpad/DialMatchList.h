// The list under the dial pad's number field that shows the contacts the
// typed keys find: by the digits of a phone or by the letters the phone keys
// carry, in each contact text the settings' "T9Search" list enables. The
// matches stand in sections, one per search field in the order of that list,
// each in name order, with the part of the text that matched marked. The
// matched words make up the hint the dial pad shows under the number.
//
// The list keeps every contact in name order and follows the contacts'
// notifications. A typed key that only extends the text of the last search,
// with nothing else changed since, looks only at that search's matches: a
// longer text can only lose matches. Deleting a key goes back to what the
// shorter text found.
//
// A tap on the selected row's text dials its contact, on its rightmost
// square opens the contact's details; the talk and right keys do the same.
#pragma once

#include "app/AppSettings.h"
#include "data/PhoneNumber.h"
#include "screens/common/PictureListScreen.h"
#include "screens/phone/dialpad/ContactNameSet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class DialPadScreen;
class Surface;
struct CallLogEntry;

class DialMatchList : public PictureListScreen {
public:
    static constexpr int kElementId = 15;
    static constexpr size_t kSectionCount = 6;
    // A single typed key's letters cap the hint words; longer texts this.
    static constexpr size_t kHintWordLimit = 10;
    static constexpr size_t kHintWordsShown = 5;

    // A contact the search found, with the search field ids that found it
    // and its row in the contacts' search table.
    struct Match {
        ContactRecord* contact;
        uint32_t fields;
        uint32_t row;
    };
    // A row's three lines and the line that holds the matched range.
    struct RowLines {
        std::array<std::u16string, 3> lines;
        size_t markedLine = 0;
        size_t start = 0;
        size_t end = 0;
    };

    explicit DialMatchList(DialPadScreen& pad);
    ~DialMatchList() override;

    uint32_t matchCount() const { return matchCount_; }
    const ContactNameSet& contactsByName() const { return contactsByName_; }
    // The section (1 to 6) of a header or a row; 0 for no item.
    int SectionOf(int index) const;
    ContactRecord* ContactOf(int index) const;

    // Rebuilds the matches of the typed number, the sections, the items and
    // the hint, and selects the contact's last row; true when a row was
    // selected. No row holds a call, so the entry selects nothing.
    bool Rebuild(const ContactRecord* selectContact, const CallLogEntry* selectEntry);
    // The selected row's contact, and no call; both null without a selection.
    void GetSelectedMatch(ContactRecord*& contact, const CallLogEntry*& entry) const;
    // Every contact of the name set that the typed keys find, in name order,
    // and the upper-cased words they matched.
    void MatchContacts(std::u16string_view typed, std::vector<Match>& matches,
                       std::set<std::u16string>& hintWords);
    // "Title (rows)" of the section of a header or row.
    std::u16string SectionTitle(int index) const;
    // What a row shows, the matched range on the line of its section, within
    // that line.
    RowLines LinesOf(int index) const;

    bool Notify(NotifyCode code) override;
    void Draw(Surface& surface, int x, int y) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void MoveSelection(SelectionMove move) override;
    void OnItemAction(TapPart part) override;

    // The name set fills once the contacts are loaded; single changes move
    // a contact in or out of the list at once.
    void OnContactsReloaded() override;
    void OnContactAdded(ContactRecord& contact) override;
    void OnContactChanged(ContactRecord& contact) override;
    void OnContactDeleted(ContactRecord& contact) override;

private:
    // A search's matches and hint words, kept for the texts it extends.
    struct KeptSearch {
        std::u16string typed;
        std::vector<Match> matches;
        std::set<std::u16string> hintWords;
    };
    // What the kept searches depend on besides the typed text.
    struct Basis {
        uint64_t table = 0;
        uint64_t names = 0;
        std::vector<SearchField> fields;
        DWORD matchLength = 0;
        bool operator==(const Basis&) const = default;
    };

    // The walk over the table's rows, in name order, or over the matches of
    // a shorter text.
    void Walk(std::u16string_view typed, const std::vector<Match>* within, std::vector<Match>& matches,
              std::set<std::u16string>& hintWords);
    void DrawSectionHeader(Surface& surface, int y, int index, int height);
    // Rebuilds after a contact's change with the pad's match selected.
    void RebuildForPad();

    DialPadScreen& pad_;
    uint32_t matchCount_ = 0;
    ContactNameSet contactsByName_;
    // Per item: its section and, for a row, its contact.
    struct Entry {
        int section = 0;
        ContactRecord* contact = nullptr;
        uint32_t rows = 0;
    };
    std::vector<Entry> entries_;
    std::vector<Match> matches_;
    std::set<std::u16string> hintWords_;
    std::array<std::vector<ContactRecord*>, kSectionCount> sections_;
    // A chain of searches, each text extending the one before.
    std::vector<KeptSearch> kept_;
    Basis basis_;
};
