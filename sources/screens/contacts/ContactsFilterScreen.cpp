/*
 * Runs the filter screen as a popup with three lists above one menu bar, of which the one for the
 * current tab is shown. The tab is kept in the settings and not in a member, so ShowTab writes it
 * and the other methods read it from there. RunCommand receives the menu's commands: it switches
 * tabs, applies the filter or asks a question first. ApplyFilter gathers the choice of the current
 * tab and closes the popup. A ring tone preview is tracked by previewPlaying_, which also decides
 * whether this screen may stop the sound.
 */
#include "screens/contacts/ContactsFilterScreen.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "phone/Keys.h"
#include "phone/SoundEngine.h"
#include "phone/TapiPhone.h"
#include "screens/common/LayOutListAndBar.h"
#include "screens/contacts/CategoriesList.h"
#include "screens/contacts/CompaniesList.h"
#include "screens/contacts/ContactsFilterMenuBar.h"
#include "screens/contacts/FilterContactsList.h"
#include "ui/MenuItem.h"
#include "ui/MessageDialog.h"

#include <memory>

namespace {

// The preview's level and script, as the contact card plays a ring tone.
constexpr DWORD kFilterPreviewLevel = 2;
constexpr char16_t kFilterPreviewScript[] = u"p";

using Cmd = ContactsFilterMenuBar::Command;

} // namespace

// The letter, categories and companies start as the filter handed in and change only in
// ApplyFilter, so a screen closed in another way still holds the old filter.
ContactsFilterScreen::ContactsFilterScreen(int id, const std::vector<CompanyRecord*>& companies,
                                           const std::vector<CategoryRecord*>& categories,
                                           const std::set<char16_t>& letters, char16_t letter)
    : SkinElement(id), letter_(letter), categories_(categories), companies_(companies)
{
    letters_ = AddChild(std::make_unique<FilterContactsList>(*this, letters, letter));
    categoriesList_ = AddChild(std::make_unique<CategoriesList>(*this, categories));
    companiesList_ = AddChild(std::make_unique<CompaniesList>(*this, companies));
    // The bar is added after the lists because its OnResize calls LayOut, which dereferences all
    // three of them.
    menuBar_ = AddChild(std::make_unique<ContactsFilterMenuBar>(*this));
    const ScreenMetrics& metrics = GetScreenMetrics();
    // Sized only now that all four children exist, since OnResize lays them out.
    Resize(metrics.width, metrics.height);

    // The tab used last is opened again. A stored value that matches no tab gives kNoMenuId, so no
    // tab is checked, and ShowTab then hides all three lists.
    const uint32_t tab = AppSettings::Instance().GetContactsFilter();
    const int32_t command = tab == Letters      ? Cmd::LettersTab
                            : tab == Categories ? Cmd::CategoriesTab
                            : tab == Companies  ? Cmd::CompaniesTab
                                                : kNoMenuId;
    for (const auto& item : menuBar_->items()) {
        if (item->command() == command)
            item->SetFlags(MenuState::Checked);
    }
    menuBar_->SetOpenItem(MenuBar::Opening::Close, nullptr, menuBar_->items());
    menuBar_->UpdateLayout(MenuBar::Layout::Keep);
    ShowTab(tab, false);
}

ContactsFilterScreen::~ContactsFilterScreen()
{
    // Otherwise a preview would play on after the screen is gone.
    StopPreview();
}

// Besides switching tabs, this serves as a full refresh: the preview methods call it with the
// current tab and edit mode to have the rows and the menu redrawn.
void ContactsFilterScreen::ShowTab(uint32_t tab, bool editMode)
{
    editMode_ = editMode;
    AppSettings::Instance().SetContactsFilter(tab);
    const std::pair<SkinElement*, uint32_t> lists[] = {
        {letters_, Letters}, {categoriesList_, Categories}, {companiesList_, Companies}};
    for (const auto& [list, its] : lists) {
        const bool shown = its == tab;
        list->SetVisible(shown);
        list->SetActive(shown);
        if (shown) {
            // The cast relies on all three lists being ListControls.
            static_cast<ListControl*>(list)->InvalidateItem(-1);
            list->Invalidate();
        }
    }
    // Comes last, as the state of the commands depends on the lists.
    menuBar_->UpdateCommandUI();
}

// Empties all three choices before reading one, so the filter never mixes them. Opened with the
// letter B and left on the companies tab, it ends with letter 0, no categories and the chosen
// companies.
void ContactsFilterScreen::ApplyFilter()
{
    letter_ = 0;
    categories_.clear();
    companies_.clear();
    switch (AppSettings::Instance().GetContactsFilter()) {
    case Letters:
        letter_ = letters_->highlighted();
        break;
    case Categories:
        categories_ = categoriesList_->CollectSelection();
        break;
    case Companies:
        companies_ = companiesList_->CollectSelection();
        break;
    default:
        break;
    }
    // Closed only after the choice is stored, so that the owner finds the finished filter when
    // told of the acceptance.
    ClosePopup(PopupResult::Accepted);
}

// Starts the preview, or stops the running one whatever path is given: tapping a second tone while
// the first plays only stops the first, and another tap is needed to hear the second. An empty
// path does nothing, even during playback.
void ContactsFilterScreen::TogglePreview(const std::u16string& path)
{
    if (path.empty())
        return;
    if (previewPlaying_) {
        SoundEngine::Stop();
        previewPlaying_ = false;
    } else {
        SoundEngine::Play(TapiPhone::Instance(), path.c_str(), kFilterPreviewLevel, kFilterPreviewScript);
        // A file the device cannot play starts nothing: no stop icon for it.
        previewPlaying_ = SoundEngine::IsPlaying();
    }
    ShowTab(AppSettings::Instance().GetContactsFilter(), editMode_);
}

void ContactsFilterScreen::StopPreview()
{
    // Sound that this screen did not start is left alone.
    if (!previewPlaying_)
        return;
    SoundEngine::Stop();
    previewPlaying_ = false;
}

void ContactsFilterScreen::LayOut()
{
    // The hidden lists are laid out too, so ShowTab can switch between them without a new layout.
    for (SkinElement* list : {static_cast<SkinElement*>(letters_), static_cast<SkinElement*>(categoriesList_),
                              static_cast<SkinElement*>(companiesList_)})
        LayOutListAndBar(*list, *menuBar_, width(), height());
}

void ContactsFilterScreen::OnResize(int width, int height)
{
    SkinElement::OnResize(width, height);
    LayOut();
}

void ContactsFilterScreen::Process()
{
    // The action key acts as the done command. The popup is closed by then, so the pass ends
    // without processing the children.
    if (Keys::Event(Keys::kAction) == KeyEvent::Press) {
        ApplyFilter();
        return;
    }
    // A preview lasts only in edit mode: switching to the letters tab clears editMode_, and the
    // next pass stops the tone.
    if (!editMode_)
        StopPreview();
    SkinElement::Process();
}

// Together with OnPlaybackDone this keeps the flag in step with the player, so the stop icon goes
// when a tone ends by itself.
void ContactsFilterScreen::OnPlaybackNotify()
{
    previewPlaying_ = true;
    ShowTab(AppSettings::Instance().GetContactsFilter(), editMode_);
}

void ContactsFilterScreen::OnPlaybackDone()
{
    previewPlaying_ = false;
    ShowTab(AppSettings::Instance().GetContactsFilter(), editMode_);
}

void ContactsFilterScreen::RunCommand(int32_t command)
{
    try {
        // Whether the command's sub-menu is open becomes the edit mode of the companies and
        // categories tabs. An unknown command finds no item and counts as closed.
        const bool open = [&] {
            const MenuItem* item = MenuBar::FindItem(menuBar_->items(), command);
            return item && item->Has(MenuState::Open);
        }();
        switch (command) {
        case Cmd::LettersTab:
            ShowTab(Letters, false);
            break;
        case Cmd::CompaniesTab:
            ShowTab(Companies, open);
            break;
        case Cmd::CategoriesTab:
            ShowTab(Categories, open);
            break;
        // The SMS and delete commands only ask here; the work is done in OnMessageOk, which finds
        // the command number in the dialog's request code.
        case Cmd::CompanySms:
            Confirm(StringId::CompanyCaption, StringId::CompanySmsQuestion, command);
            break;
        case Cmd::CategorySms:
            Confirm(StringId::CategoryCaption, StringId::CategorySmsQuestion, command);
            break;
        case Cmd::DeleteCompany:
            Confirm(StringId::CompanyCaption, StringId::DeleteCompanyQuestion, command);
            break;
        case Cmd::DeleteCategory:
            Confirm(StringId::CategoryCaption, StringId::DeleteCategoryQuestion, command);
            break;
        // These ask for themselves, because the choice between a question and the file chooser
        // depends on the selected record.
        case Cmd::CompanyPicture:
        case Cmd::CategoryPicture:
            AskPicture(command == Cmd::CategoryPicture);
            break;
        case Cmd::CompanyRingTone:
        case Cmd::CategoryRingTone:
            AskRingTone(command == Cmd::CategoryRingTone);
            break;
        case Cmd::Done:
            ApplyFilter();
            break;
        default:
            break;
        }
    } catch (...) {
        WriteLogWarning(u"CFS:C %d", command);
    }
}

void ContactsFilterScreen::Confirm(int32_t caption, int32_t text, int tag)
{
    auto dialog =
        std::make_unique<MessageDialog>(AppSettings::Instance(), MessageDialog::YesNo,
                                        GetLanguageString(caption), GetLanguageString(text), kConfirmationId);
    // Set before ShowPopup, which takes the dialog over and leaves the pointer empty.
    dialog->SetRequestCode(tag);
    ShowPopup(std::move(dialog));
}
