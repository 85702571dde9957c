/*
 * Recognises phone numbers in a sender's name or in a message text and puts the contact they
 * belong to in their place. SetSenderLookup stores the least count and the pattern; the count
 * governs both lookups, and 0 makes them return at once. FormatRecipient demands that the whole
 * name be one number, while ReplaceNumbersWithNames cuts the text into number runs and plain
 * characters and rebuilds it piece by piece.
 */
#include "phone/MessageWriter.h"

#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "platform/kernel/ProcessState.h"

namespace {

DWORD g_phoneCounter = MessageWriter::kDefaultPhoneCounter;
platform::ProcessState::Holder g_phoneCounterReset([] {
    g_phoneCounter = MessageWriter::kDefaultPhoneCounter;
});

std::u16string& Pattern()
{
    static std::u16string pattern(MessageWriter::kDefaultPattern);
    return pattern;
}

constexpr std::u16string_view kRecipientPattern = u"\"name\" <phone>";

bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Characters that may follow the first one of a number.
bool IsNumberSeparator(char16_t unit)
{
    return unit == u' ' || unit == u'(' || unit == u')' || unit == u'-';
}

// Only the first occurrence is replaced, and a text without the word stays as it is, so a pattern
// may leave out either word.
void ReplaceFirst(std::u16string& text, std::u16string_view word, std::u16string_view by)
{
    if (const size_t at = text.find(word); at != std::u16string::npos)
        text.replace(at, word.size(), by);
}

// "phone" is looked for once the name is in place, so a name holding those
// letters takes the number there.
std::u16string FillPattern(std::u16string_view pattern, const ContactRecord& contact, std::u16string_view run)
{
    std::u16string number(run);
    PhoneNumber::Strip(number);
    std::u16string filled(pattern);
    ReplaceFirst(filled, u"name", contact.DisplayName());
    ReplaceFirst(filled, u"phone", PhoneNumber::Format(number, PhoneNumber::FormatMode::Whole));
    return filled;
}

// The contact the number is a phone of; null when none is.
const ContactRecord* MatchingContact(std::u16string_view number)
{
    // A hit in the database is not enough: MatchContact gives -1 when no phone of the contact
    // matches, and the number then stays in the text.
    const ContactRecord* contact = ContactsDatabase::FindByNumber(number);
    if (!contact || PhoneNumber::MatchContact(*contact, number) == -1)
        return nullptr;
    return contact;
}

// The measure of one scanned run. For "555-1234) call" the length is 10, counted is 7 and trailing
// is 2, for the ")" and the space.
struct Run {
    size_t length = 0;
    DWORD counted = 0;
    // The characters after the last digit: they belong to the text around
    // the number, and follow its replacement.
    size_t trailing = 0;
};

// In a message text "+" only starts a run: "123+456" is two numbers.
Run ScanRun(std::u16string_view text)
{
    Run run;
    if (text.empty() || !(IsDigit(text[0]) || text[0] == u'+'))
        return run;
    run.length = 1;
    run.counted = 1;
    for (; run.length < text.size(); ++run.length) {
        const char16_t unit = text[run.length];
        if (IsDigit(unit)) {
            ++run.counted;
            // A digit after separators shows that they stood inside the number, so the tally
            // starts again.
            run.trailing = 0;
        } else if (IsNumberSeparator(unit)) {
            ++run.trailing;
        } else {
            break;
        }
    }
    return run;
}

} // namespace

namespace MessageWriter {

void SetSenderLookup(DWORD counter, std::u16string_view pattern)
{
    g_phoneCounter = counter;
    Pattern() = pattern;
}

DWORD PhoneCounter()
{
    return g_phoneCounter;
}

const std::u16string& ReplacementPattern()
{
    return Pattern();
}

bool FormatRecipient(std::u16string& name, std::u16string& address)
{
    if (g_phoneCounter == 0 || name.empty())
        return false;
    if (!IsDigit(name[0]) && name[0] != u'+')
        return false;
    DWORD counted = 0;
    // Here a "+" counts wherever it stands: "123+4567" is one number with a count of 8, where
    // ScanRun would end a run at the sign.
    for (const char16_t unit : name) {
        if (IsDigit(unit) || unit == u'+')
            ++counted;
        else if (!IsNumberSeparator(unit))
            return false;
    }
    if (counted < g_phoneCounter)
        return false;
    const ContactRecord* contact = ContactsDatabase::FindByNumber(name);
    if (!contact)
        return false;
    if (PhoneNumber::MatchContact(*contact, name) == -1) {
        address = name;
        return true;
    }
    // The address is filled first, because it needs the number that the next line overwrites in
    // name.
    address = FillPattern(kRecipientPattern, *contact, name);
    name = contact->DisplayName();
    return true;
}

bool ReplaceNumbersWithNames(std::u16string& text)
{
    if (g_phoneCounter == 0 || text.empty())
        return false;
    std::u16string rewritten;
    rewritten.reserve(text.size());
    bool changed = false;
    const std::u16string_view whole(text);
    for (size_t at = 0; at < whole.size();) {
        const Run run = ScanRun(whole.substr(at));
        if (run.length == 0) {
            rewritten += whole[at++];
            continue;
        }
        const std::u16string_view runText = whole.substr(at, run.length);
        // The count is tested first, so under the default of 7 a short run such as "2024" costs no
        // contact lookup.
        const ContactRecord* contact = run.counted >= g_phoneCounter ? MatchingContact(runText) : nullptr;
        if (contact) {
            rewritten += FillPattern(Pattern(), *contact, runText);
            // For "555-1234) call" this puts the last 2 of the run's 10 characters back behind the
            // replacement.
            rewritten += runText.substr(runText.size() - run.trailing);
            changed = true;
        } else {
            rewritten += runText;
        }
        // A run found here has at least one character, so the loop always moves on.
        at += run.length;
    }
    // The views whole and runText point into text, so it is overwritten only after the loop is
    // done with them.
    if (changed)
        text = std::move(rewritten);
    return changed;
}

} // namespace MessageWriter
