// What the option rows show as their second line, kind by kind, the font
// description on both screen sizes, the master rule and the search by id.
#include "screens/settings/SampleOptionTree.h"
#include "support/ScreenTest.h"

#include "platform/base/wstring.h"
#include "screens/settings/OptionTextProvider.h"

#include <array>
#include <functional>

namespace {

using sampletree::Choices;
using sampletree::SampleFont;

// One line per text, with its id between the bars. These are the words the rows add by themselves,
// such as None, On and Off.
constexpr std::u16string_view kTexts = u"||160|None||\n||810|Bold||\n||811|Italic||\n||812|Underline||\n"
                                       u"||813|ClearType||\n||821|On||\n||822|Off||\n";

class OptionDisplayTextTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        OpenScreen(240, 320);
        UseTexts(kTexts);
    }
};

// Builds one entry per flag, with ids from 1 and names from A, so {true, false, true} has A and C
// switched on. The text "fixed" shows up only where the mode does not build the line from the
// entries.
std::unique_ptr<OrderedListOptionItem> OrderedList(uint32_t mode, std::initializer_list<bool> on)
{
    std::vector<std::unique_ptr<ListEntryOptionItem>> entries;
    int id = 1;
    for (bool entryOn : on) {
        // Must be worked out before id++ in the next line: id 1 gives A, id 3 gives C.
        const char16_t name[] = {char16_t(u'A' + id - 1), 0};
        entries.push_back(std::make_unique<ListEntryOptionItem>(id++, nullptr, name, u""));
        entries.back()->SetOn(entryOn);
    }
    return std::make_unique<OrderedListOptionItem>(1, nullptr, u"L", u"fixed", std::move(entries), mode);
}

std::unique_ptr<ListEntryOptionItem> Entry(bool on, std::u16string_view value)
{
    auto entry = std::make_unique<ListEntryOptionItem>(1, nullptr, u"Name", value);
    entry->SetOn(on);
    return entry;
}

class FixedText : public OptionTextProvider {
public:
    std::u16string GetText() const override { return u"from the page"; }
};

TEST_F(OptionDisplayTextTest, EachKindShowsItsValue)
{
    // Declared before the cases because one of them captures it by reference and gives its address
    // to an item, so it has to outlive them.
    const FixedText provider;
    // A case holds a function instead of an item, so each item is made only when its turn comes
    // and shares nothing with the others.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<OptionItem>()> make;
        std::u16string_view shown;
    };
    const Case cases[] = {
        {"group", [] { return std::make_unique<OptionItem>(1, nullptr, u"G", u"second", 2); }, u"second"},
        {"choice",
         [] {
             return std::make_unique<ChoiceOptionItem>(1, nullptr, u"C", -1, Choices({u"a", u"b"}), 1, false,
                                                       nullptr, ChoiceDisplay::Plain);
         },
         u"b"},
        {"choice, its switch off outside mode 2",
         [] {
             // A Plain choice shows its selected entry whatever its switch says; only a Switched
             // one replaces it with "Off".
             return std::make_unique<ChoiceOptionItem>(1, nullptr, u"C", -1, Choices({u"a", u"b"}), 0, false,
                                                       nullptr, ChoiceDisplay::Plain);
         },
         u"a"},
        {"switched choice, on",
         [] {
             return std::make_unique<ChoiceOptionItem>(1, nullptr, u"C", -1, Choices({u"a", u"b"}), 1, true,
                                                       nullptr, ChoiceDisplay::Switched);
         },
         u"b"},
        {"switched choice, off",
         [] {
             return std::make_unique<ChoiceOptionItem>(1, nullptr, u"C", -1, Choices({u"a", u"b"}), 1, false,
                                                       nullptr, ChoiceDisplay::Switched);
         },
         u"Off"},
        {"choice without entries",
         [] {
             // The switch is on but there is nothing to select, so the line stays empty and index
             // 0 is not looked up.
             return std::make_unique<ChoiceOptionItem>(1, nullptr, u"C", -1, Choices({}), 0, true, nullptr,
                                                       ChoiceDisplay::Switched);
         },
         u""},
        {"choice without selection",
         [] {
             // An index beyond the entries stands for no selection and gives an empty line, with
             // no reading past the list.
             return std::make_unique<ChoiceOptionItem>(1, nullptr, u"C", -1, Choices({u"a"}), 0xFFFFFFFF,
                                                       false, nullptr, ChoiceDisplay::Plain);
         },
         u""},
        {"ordered list in mode 2",
         [] {
             // Modes 2 and 3 list the names of the entries that are on, in list order with a comma
             // between them. With none on the row says "None", and mode 0 shows the item's own
             // text.
             return OrderedList(2, {true, false, true});
         },
         u"A, C"},
        {"ordered list in mode 3",
         [] {
             return OrderedList(3, {false, true, false});
         },
         u"B"},
        {"ordered list with none on",
         [] {
             return OrderedList(3, {false, false});
         },
         u"None"},
        {"ordered list in mode 0", [] { return OrderedList(0, {true}); }, u"fixed"},
        {"check on", [] { return std::make_unique<CheckOptionItem>(1, nullptr, u"K", u"v", true, nullptr); },
         u"On"},
        {"check off",
         [] { return std::make_unique<CheckOptionItem>(1, nullptr, u"K", u"v", false, nullptr); }, u"Off"},
        {"text", [] { return std::make_unique<TextOptionItem>(1, nullptr, u"typed", u"hint", u"%s!"); },
         u"hint"},
        {"list entry off", [] { return Entry(false, u"123"); }, u""},
        {"list entry on", [] { return Entry(true, u"123"); }, u"123"},
        {"list entry on without value", [] { return Entry(true, u""); }, u"None"},
        {"path", [] { return std::make_unique<PathOptionItem>(1, nullptr, u"P", u"\\Windows\\Alarm 1.wav"); },
         u"Alarm 1.wav"},
        {"path without folder",
         [] { return std::make_unique<PathOptionItem>(1, nullptr, u"P", u"ring.wav"); }, u"ring.wav"},
        {"empty path", [] { return std::make_unique<PathOptionItem>(1, nullptr, u"P", u""); }, u"None"},
        {"action", [] { return std::make_unique<ActionOptionItem>(1, nullptr, u"A", u"own", -1, 0); },
         u"own"},
        {"action with a provider",
         [&provider] {
             auto action = std::make_unique<ActionOptionItem>(1, nullptr, u"A", u"own", -1, 0);
             // Once set, the provider's text takes the place of the item's own.
             action->SetTextProvider(&provider);
             return action;
         },
         u"from the page"},
        {"caption", [] { return std::make_unique<OptionChoice>(1, nullptr, u"Heading"); }, u""},
        {"news entry", [] { return std::make_unique<NewsOptionItem>(nullptr, u"T", u"body", true, u"l"); },
         u"body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item lives to the end of this statement, long enough for the comparison with the
        // text it returned.
        EXPECT_EQ(c.make()->GetDisplayText(), c.shown);
    }
}

TEST_F(OptionDisplayTextTest, ATextRowShowsItsTextInThePatternAndNothingWithoutText)
{
    // The display text is the hint and ignores what was typed; the formatted text puts what was
    // typed into the pattern. When that is empty the pattern is dropped as well, so the row does
    // not read "Hello !".
    TextOptionItem item(1, nullptr, u"Ann", u"Your name", u"Hello %s!");
    EXPECT_EQ(item.GetFormattedText(), u"Hello Ann!");
    item.SetText(u"");
    EXPECT_EQ(item.GetFormattedText(), u"");
    EXPECT_EQ(item.GetDisplayText(), u"Your name");
}

TEST_F(OptionDisplayTextTest, TheFontIsDescribedInPointsOfEachScreenWithItsStyles)
{
    struct Size {
        int width;
        int height;
        LONG lfHeight;
        int points;
    };
    // The sign of the height does not matter. A pixel is 0.75 points on the small screen and 0.375
    // on the large one, rounded to the nearest with halves going up: 14 * 0.75 = 10.5 gives 11,
    // and 25 * 0.375 = 9.375 gives 9.
    const Size sizes[] = {
        {240, 320, -12, 9},  {240, 320, 12, 9}, {240, 320, -14, 11}, // 10.5
        {240, 320, -13, 10},                                         // 9.75
        {480, 800, -25, 9},                                          // 9.375
        {480, 800, -28, 11},                                         // 10.5
        {480, 800, -24, 9},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.lfHeight);
        OpenScreen(size.width, size.height);
        // The four bits of the counter switch the four styles, so every combination is tried.
        for (int styles = 0; styles < 16; ++styles) {
            LOGFONTW font = SampleFont();
            font.lfHeight = size.lfHeight;
            // The values for a style that is off are chosen close to the limit: semibold is not
            // yet Bold, and a quality of 4 is not ClearType. An underline of 2 shows that other
            // values than 1 count as on.
            font.lfWeight = (styles & 1) ? FW_BOLD : FW_SEMIBOLD;
            font.lfItalic = (styles & 2) ? 1 : 0;
            font.lfUnderline = (styles & 4) ? 2 : 0;
            font.lfQuality = (styles & 8) ? CLEARTYPE_QUALITY : 4;
            std::u16string expected = u"Tahoma, " + platform::ToUtf16(std::to_string(size.points));
            // The styles follow in a fixed order, one blank before each: a counter of 5 at 9
            // points gives "Tahoma, 9 Bold Underline".
            for (int style = 0; style < 4; ++style)
                if (styles & (1 << style))
                    expected += std::u16string(u" ") +
                                std::array{u"Bold", u"Italic", u"Underline", u"ClearType"}[style];
            EXPECT_EQ(FontOptionItem(1, nullptr, u"F", font).GetDisplayText(), expected);
        }
    }
}

TEST_F(OptionDisplayTextTest, SwitchingAMasterEnablesItsDependentsInItsListOnly)
{
    OptionItem page(1, nullptr, u"Page", u"", -1);
    // The page owns its children; the pointers kept here serve as masters for later items and for
    // the checks, and are valid as long as the page is.
    auto* check = page.AddChild(std::make_unique<CheckOptionItem>(2, nullptr, u"K", u"", true, nullptr));
    auto* choice = page.AddChild(std::make_unique<ChoiceOptionItem>(3, nullptr, u"C", -1, Choices({u"a"}), 0,
                                                                    true, nullptr, ChoiceDisplay::Switched));
    auto* byCheck = page.AddChild(std::make_unique<CheckOptionItem>(4, nullptr, u"D", u"", true, check));
    auto* byChoice = page.AddChild(
        std::make_unique<ChoiceOptionItem>(5, nullptr, u"E", -1, Choices({u"a"}), 0, false, choice, 0));
    auto* free = page.AddChild(std::make_unique<TextOptionItem>(6, nullptr, u"t", u"", u"%s"));
    OptionItem* other = page.AddChild(std::make_unique<OptionItem>(7, nullptr, u"Other", u"", -1));
    // Has the same master as byCheck but sits in the list of another item, which the master's
    // switching does not reach.
    auto* elsewhere = other->AddChild(std::make_unique<CheckOptionItem>(8, nullptr, u"F", u"", true, check));

    // Only byCheck may change: byChoice hangs on the other master, free on none, and the check
    // that was switched off must itself stay usable, or it could not be switched on again.
    check->SetOn(false);
    EXPECT_FALSE(check->on());
    EXPECT_FALSE(byCheck->IsEnabled());
    EXPECT_TRUE(byChoice->IsEnabled());
    EXPECT_TRUE(free->IsEnabled());
    EXPECT_TRUE(check->IsEnabled());
    EXPECT_TRUE(elsewhere->IsEnabled()) << "another list";

    // A choice with a switch works as a master in the same way, through its switch and not through
    // its selection.
    choice->SetSwitch(false);
    EXPECT_FALSE(byChoice->IsEnabled());
    EXPECT_TRUE(check->IsEnabled());
    check->SetOn(true);
    choice->SetSwitch(true);
    EXPECT_TRUE(byCheck->IsEnabled());
    EXPECT_TRUE(byChoice->IsEnabled());
}

TEST_F(OptionDisplayTextTest, FindByIdSearchesDepthFirstButNotBelowAnItemWithoutId)
{
    OptionItem root(0, nullptr, u"Root", u"", -1);
    // Id 5 is given twice, once below the first child and once directly under the root. Finding
    // the deeper one shows that a child's whole branch is searched before its next sibling.
    OptionItem* first = root.AddChild(std::make_unique<OptionItem>(1, nullptr, u"First", u"", -1));
    OptionItem* deep = first->AddChild(std::make_unique<OptionItem>(5, nullptr, u"Deep", u"", -1));
    root.AddChild(std::make_unique<OptionItem>(5, nullptr, u"Later", u"", -1));
    OptionItem* hidden =
        root.AddChild(std::make_unique<OptionItem>(kNoOptionId, nullptr, u"Hidden", u"", -1));
    hidden->AddChild(std::make_unique<OptionItem>(9, nullptr, u"Below", u"", -1));

    // The search starts with the item it is called on, so the root can find itself.
    EXPECT_EQ(root.FindById(0), &root);
    EXPECT_EQ(root.FindById(5), deep);
    // The item below the one without an id is passed over, though its own id is unique; the next
    // line shows that the item without an id can still be found itself.
    EXPECT_EQ(root.FindById(9), nullptr);
    EXPECT_EQ(root.FindById(kNoOptionId), hidden);
    EXPECT_EQ(root.FindById(42), nullptr);
    EXPECT_EQ(deep->parent(), first);
}

} // namespace
