// A settings tree with an item of every kind, as the settings pages build
// one: the root (id 0), a page of stored options, the two editable lists, the
// news page and the about page. The option stream's tests, its fuzz target
// and the fuzz target's seeds all read and write this tree.
#pragma once

#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/NewsOptionItem.h"
#include "screens/settings/OptionChoice.h"
#include "screens/settings/OrderedListOptionItem.h"
#include "screens/settings/PathOptionItem.h"
#include "screens/settings/SettingsPageItem.h"
#include "screens/settings/TextOptionItem.h"

#include <memory>
#include <string>
#include <vector>

namespace sampletree {

namespace Id {
inline constexpr int32_t Root = 0;
inline constexpr int32_t Page = 100;
inline constexpr int32_t Choice = 101;
inline constexpr int32_t Switched = 102;
inline constexpr int32_t Fields = 103;
// The loop that builds the entries takes ids 104, 105 and 106 from here, so 107 is the first id
// left for the next item. A fourth entry would share its id with Check, and FindById could no
// longer tell the two apart.
inline constexpr int32_t FieldFirst = 104; // three entries
inline constexpr int32_t Check = 107;
inline constexpr int32_t Dependent = 108;
inline constexpr int32_t Text = 109;
inline constexpr int32_t Font = 110;
inline constexpr int32_t Sound = 111;
inline constexpr int32_t Masks = 120;
inline constexpr int32_t Templates = 130;
inline constexpr int32_t News = 140;
inline constexpr int32_t About = 150;
} // namespace Id

// Handed as plain numbers to the three action rows of the sample that do not take their code from
// ActionCode, as Masks and Templates do.
inline constexpr uint32_t kRootAction = 1;
inline constexpr uint32_t kNewsAction = 3;
inline constexpr uint32_t kAboutAction = 6;

// Makes one plain item per name, in the order given, with neither an id nor an icon. Such items
// cannot be told apart by id, only by their position under the row that receives them. The caller
// owns the result and has to move it on, since the pointers cannot be copied.
inline std::vector<std::unique_ptr<OptionItem>> Choices(std::initializer_list<const char16_t*> names)
{
    std::vector<std::unique_ptr<OptionItem>> choices;
    for (const char16_t* name : names)
        choices.push_back(std::make_unique<OptionItem>(kNoOptionId, nullptr, name, u"", kNoOptionIcon));
    return choices;
}

inline LOGFONTW SampleFont()
{
    // Cleared first, so that every field not set below is zero.
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    const std::u16string_view face = u"Tahoma";
    // The copy writes the six letters of the face name and no terminator. The zeros from the
    // initialisation end the string, and six units fit easily in the 32 of lfFaceName.
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
}

// Two sizes under a caption that parts them.
inline std::vector<std::unique_ptr<OptionItem>> SizeChoices()
{
    std::vector<std::unique_ptr<OptionItem>> choices = Choices({u"Small", u"Large"});
    // Inserting at position 1 gives Small, More, Large, so Large stands at position 2 of the
    // vector and not at 1.
    choices.insert(choices.begin() + 1, std::make_unique<OptionChoice>(kNoOptionId, nullptr, u"More"));
    return choices;
}

// The items as built, with their starting values.
inline std::unique_ptr<ActionOptionItem> MakeSampleTree(bool withNews = false)
{
    auto root =
        std::make_unique<ActionOptionItem>(Id::Root, nullptr, u"Settings", u"", kNoOptionIcon, kRootAction);
    // The pointer AddChild hands back does not own the page. It stays usable while root holds the
    // item, which is why the children can be added through it afterwards.
    OptionItem* page = root->AddChild(std::make_unique<OptionItem>(Id::Page, nullptr, u"Page", u"", 3));
    page->AddChild(std::make_unique<ChoiceOptionItem>(Id::Choice, nullptr, u"Size", kNoOptionIcon,
                                                      SizeChoices(), 0, false, nullptr, 0));
    page->AddChild(std::make_unique<ChoiceOptionItem>(Id::Switched, nullptr, u"Light", kNoOptionIcon,
                                                      Choices({u"Dim", u"Bright"}), 1, true, nullptr,
                                                      ChoiceDisplay::Switched));
    std::vector<std::unique_ptr<ListEntryOptionItem>> fields;
    // Gives A with id 104, B with 105 and C with 106; the name is a string of one letter counted
    // up from A.
    for (int i = 0; i < 3; ++i)
        fields.push_back(std::make_unique<ListEntryOptionItem>(Id::FieldFirst + i, nullptr,
                                                               std::u16string(1, char16_t(u'A' + i)), u""));
    page->AddChild(std::make_unique<OrderedListOptionItem>(Id::Fields, nullptr, u"Fields", u"",
                                                           std::move(fields), OrderedListDisplay::OnNames));
    // Kept in a variable because the Dependent row below is built with a pointer to this one. It
    // therefore has to be created first, and both have to live in the same tree.
    auto* check =
        page->AddChild(std::make_unique<CheckOptionItem>(Id::Check, nullptr, u"Check", u"", true, nullptr));
    page->AddChild(
        std::make_unique<CheckOptionItem>(Id::Dependent, nullptr, u"Dependent", u"", false, check));
    page->AddChild(std::make_unique<TextOptionItem>(Id::Text, nullptr, u"Ann", u"Your name", u"Hello %s"));
    page->AddChild(std::make_unique<FontOptionItem>(Id::Font, nullptr, u"Font", SampleFont()));
    page->AddChild(std::make_unique<PathOptionItem>(Id::Sound, nullptr, u"Sound", u"\\Windows\\ring.wav"));

    auto* masks = root->AddChild(std::make_unique<ActionOptionItem>(Id::Masks, nullptr, u"Masks", u"",
                                                                    kNoOptionIcon, ActionCode::DisplayMasks));
    // Entries of the editable lists carry no id of their own, so they are reached through the
    // parent's children, here those of the row with id 120.
    masks->AddChild(std::make_unique<ListEntryOptionItem>(kNoOptionId, nullptr, u"xxx-xxxx", u"123-4567"));
    auto* templates = root->AddChild(std::make_unique<ActionOptionItem>(
        Id::Templates, nullptr, u"Templates", u"", kNoOptionIcon, ActionCode::TextTemplates));
    templates->AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, u"Call me", u"", u"%s"));
    auto* news = root->AddChild(
        std::make_unique<ActionOptionItem>(Id::News, nullptr, u"News", u"", kNoOptionIcon, kNewsAction));
    // Without the flag the News row is still there but has no children, so a test can compare a
    // tree that has news with one that has none. The two entries differ in their flag as well as
    // in their texts.
    if (withNews) {
        news->AddChild(std::make_unique<NewsOptionItem>(nullptr, u"New build", u"Faster", true, u"http://a"));
        news->AddChild(std::make_unique<NewsOptionItem>(nullptr, u"Old build", u"Fixes", false, u"http://b"));
    }
    auto* about = root->AddChild(
        std::make_unique<ActionOptionItem>(Id::About, nullptr, u"About", u"", kNoOptionIcon, kAboutAction));
    about->AddChild(std::make_unique<SettingsPageItem>(nullptr));
    // The caller receives the whole tree through its root; every pointer taken above ends with it.
    return root;
}

} // namespace sampletree
