/*
 * Builds a popup with one choice row per account, and reads the chosen name back from it. The two
 * functions share no state: ChosenAccount recognises the popup by its type and id, and takes the
 * name from its root item.
 */
#include "screens/contacts/AccountChooser.h"

#include "screens/contacts/ContactFieldWindow.h"
#include "screens/settings/ChoiceOptionItem.h"

#include <string_view>

namespace {

// Accounts up to this many write at once, without a choice.
constexpr size_t kAccountsWithoutChoice = 2;
constexpr char16_t kChooseAccountTitle[] = u"Choose account";
constexpr std::u16string_view kMirrorAccount = u"ActiveSync";

} // namespace

std::unique_ptr<ContactFieldWindow> MakeAccountChooser(const std::vector<std::u16string>& accounts)
{
    if (accounts.size() <= kAccountsWithoutChoice)
        return nullptr;
    std::vector<std::unique_ptr<OptionItem>> entries;
    // Past the entries: none selected.
    uint32_t preselected = uint32_t(accounts.size());
    for (const std::u16string& account : accounts) {
        // preselected equals the account count until the first account that is not the mirror, and
        // then keeps that row. With ActiveSync, A and B it goes from 3 to 1; if every account is
        // the mirror, it stays past the end.
        if (preselected == accounts.size() && account != kMirrorAccount)
            preselected = uint32_t(entries.size());
        entries.push_back(std::make_unique<OptionItem>(kNoOptionId, nullptr, account, u"", kNoOptionIcon));
    }
    return std::make_unique<ContactFieldWindow>(std::make_unique<ChoiceOptionItem>(
        kNoOptionId, nullptr, kChooseAccountTitle, kNoOptionIcon, std::move(entries), preselected, true,
        nullptr, ChoiceDisplay::Plain));
}

std::optional<std::u16string> ChosenAccount(const SkinElement& chooser)
{
    const auto* window = dynamic_cast<const ContactFieldWindow*>(&chooser);
    if (!window || window->id() != ContactFieldWindow::kChoiceListId)
        return std::nullopt;
    const auto* accounts = dynamic_cast<const ChoiceOptionItem*>(&window->root());
    // An index at or past the child count means that no entry is selected.
    if (!accounts || accounts->selectedIndex() >= accounts->childCount())
        return std::nullopt;
    return accounts->GetDisplayText();
}
