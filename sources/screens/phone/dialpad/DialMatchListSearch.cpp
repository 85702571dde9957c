// The dial match list's search: every contact in name order, or only the
// matches of the text the typed one extends.
#include "screens/phone/dialpad/DialMatchList.h"

#include "app/TextHelpers.h"
#include "data/ContactSearchTable.h"
#include "data/ContactsDatabase.h"
#include "data/KeyLetters.h"
#include "screens/phone/dialpad/DialMatchSections.h"

#include <algorithm>
#include <bit>

void DialMatchList::MatchContacts(std::u16string_view typed, std::vector<Match>& matches,
                                  std::set<std::u16string>& hintWords)
{
    matches.clear();
    hintWords.clear();
    if (typed.empty())
        return;
    const ContactSearchTable& table = ContactsDatabase::SearchTable();
    Basis now{.table = table.revision(),
              .names = contactsByName_.revision(),
              .fields = AppSettings::Instance().GetT9SearchFields(),
              .matchLength = PhoneNumber::MatchLength()};
    if (now != basis_) {
        kept_.clear();
        basis_ = std::move(now);
    }
    while (!kept_.empty() && !typed.starts_with(kept_.back().typed))
        kept_.pop_back();
    if (kept_.empty() || kept_.back().typed != typed) {
        KeptSearch search{.typed = std::u16string(typed)};
        Walk(typed, kept_.empty() ? nullptr : &kept_.back().matches, search.matches, search.hintWords);
        kept_.push_back(std::move(search));
    }
    matches = kept_.back().matches;
    hintWords = kept_.back().hintWords;
}

void DialMatchList::Walk(std::u16string_view typed, const std::vector<Match>* within,
                         std::vector<Match>& matches, std::set<std::u16string>& hintWords)
{
    const ContactSearchTable& table = ContactsDatabase::SearchTable();
    const size_t matchLength = PhoneNumber::MatchLength();
    const size_t limit = typed.size() == 1 ? PhoneNumber::KeyLetterCount(typed[0]) : kHintWordLimit;
    struct Step {
        const DialMatchField* field;
        KeyNeeds needs;
    };
    std::vector<Step> steps;
    for (const SearchField& entry : AppSettings::Instance().GetT9SearchFields()) {
        const DialMatchField* field = DialMatchFieldOf(entry.id);
        if (entry.enabled && field)
            steps.push_back({field, KeyNeeds(field->mode, PhoneNumber::TypedAs::Keys, typed)});
    }
    // The words as the keys hold them that already went into the hint: most
    // rows repeat one of a few, and need not be upper-cased again.
    std::vector<std::u16string_view> wordsSeen;
    // One typed key's hint words are the upper-case forms of the characters
    // of its entry. A row that starts no word with a character whose form is
    // not a hint word yet cannot add one, and needs only to be matched.
    const bool oneKey = typed.size() == 1;
    uint64_t newWordUnits = ~uint64_t(0);
    const auto findNewWordUnits = [&] {
        if (!oneKey)
            return;
        newWordUnits = 0;
        const KeyLetters& letters = KeyLetters::Program();
        for (const char16_t unit :
             letters.entries()[size_t(std::countr_zero(KeyLetters::EntryBit(typed[0])))]) {
            std::u16string word(1, unit);
            StringToUpper(word);
            if (!hintWords.contains(word))
                newWordUnits |= KeyNeeds::UnitBit(unit);
        }
    };
    findNewWordUnits();
    // known: those of the candidate fields already found to match.
    const auto search = [&](uint32_t row, uint32_t candidates, uint32_t known) {
        uint32_t found = 0;
        for (const Step& step : steps) {
            if (!(candidates & step.field->id))
                continue;
            // Only a hint word needs to know where the keys matched.
            const auto noNewWord = [&] {
                return oneKey && step.field->mode == PhoneNumber::SearchMode::WordStart &&
                       !(table.WordStartUnits(row, step.field->key) & newWordUnits);
            };
            if (step.field->id == kDialPhonesFieldId || hintWords.size() >= limit || noNewWord()) {
                if ((known & step.field->id) || table.Matches(row, step.field->key, step.needs,
                                                              PhoneNumber::TypedAs::Keys, typed, matchLength))
                    found |= step.field->id;
                continue;
            }
            const std::optional<PhoneNumber::KeyMatch> match = table.FindInRow(
                row, step.field->key, step.needs, PhoneNumber::TypedAs::Keys, typed, matchLength);
            if (!match)
                continue;
            found |= step.field->id;
            const std::u16string_view seen =
                table.key(row, step.field->key).substr(match->start, typed.size());
            if (std::ranges::find(wordsSeen, seen) != wordsSeen.end())
                continue;
            wordsSeen.push_back(seen);
            std::u16string word(seen);
            StringToUpper(word);
            hintWords.insert(std::move(word));
            findNewWordUnits();
        }
        if (found)
            matches.push_back({&table.contact(row), found, row});
    };
    // A match of a longer text starts where the shorter text matched, in the
    // same field: the shorter text's matches hold every one of them.
    if (within) {
        for (const Match& match : *within)
            search(match.row, match.fields, 0);
        return;
    }
    // Every contact: the fields' matches are marked in the table's own
    // order, which the name order would scatter over memory; the list and
    // its hint words follow the name order.
    std::vector<uint32_t> fieldsByRow(table.size());
    for (const Step& step : steps)
        table.MarkMatches(step.field->key, step.needs, PhoneNumber::TypedAs::Keys, typed, matchLength,
                          step.field->id, fieldsByRow);
    for (const uint32_t row : contactsByName_.Rows(table))
        if (fieldsByRow[row])
            search(row, fieldsByRow[row], fieldsByRow[row]);
}
