/*
 * Carries out the commands of a page's menu bar and takes up the answers of the popups they open.
 * RunCommand starts an action at once or, for deleting and resetting, asks first through
 * AskQuestion; the question's code travels in the dialog and comes back in OnMessageOk, which then
 * runs the action. File choosers return by the same way and are told apart by their ids. Methods
 * that change the children of item_ rebuild the rows of list_ afterwards, because the rows refer
 * to children by index. Added news reported on another thread waits in newsAdded_ until
 * TakeNewsReports.
 */
#include "screens/settings/OptionPageWindow.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "phone/Messaging.h"
#include "platform/kernel/thread.h"
#include "platform/locale/locale.h"
#include "platform/windows/message.h"
#include "screens/ScreenHost.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/FileChooserWindow.h"
#include "screens/settings/FontChooser.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/MakeMaskExample.h"
#include "screens/settings/NewsOptionItem.h"
#include "screens/settings/OptionFiles.h"
#include "screens/settings/OptionsMenuBar.h"
#include "screens/settings/OptionsScreen.h"
#include "screens/settings/PictureView.h"
#include "screens/settings/SettingsWindow.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/MessageDialog.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char16_t kTemplatePattern[] = u"%s";
// The number of string ids in a row, from SmsTemplateFirst on, that hold the default names.
constexpr int kDefaultTemplates = 4;
// The news page's notice and error: both only tell, with an OK button.
constexpr int kNewsNoticeSet = MessageDialog::Ok;
constexpr int kNewsErrorSet = 2;
// An option file's notice and error, and the tag they carry.
constexpr int kOptionFileNotice = MessageDialog::Ok;
constexpr int kOptionFileError = 3;
constexpr int kOptionFileTag = -1;
constexpr std::u16string_view kOptionFileExtensions = u"qopt";

// The child of the list's page that a row shows; -1 for none.
int ChildOfRow(const OptionsScreen& list, int row)
{
    // Rows and children do not count alike: with a row of another kind at 0 and the items after
    // it, row 2 stands for child 1. No selection, a row past the end and a row that is no item all
    // give -1.
    if (row < 0 || size_t(row) >= list.rows().size())
        return -1;
    const OptionsScreen::Row& shown = list.rows()[size_t(row)];
    return shown.kind == OptionsScreen::RowKind::Item ? shown.index : -1;
}

} // namespace

bool OptionPageWindow::IsCommandEnabled(int32_t command) const
{
    const int selected = list_ ? list_->selectedIndex() : -1;
    const int child = list_ ? ChildOfRow(*list_, selected) : -1;
    switch (command) {
    case OptionsMenuBar::SkinPreview:
        // The list is not asked for its selected name while it is rebuilding or has no items.
        return list_ && !list_->isRebuilding() && list_->itemCount() > 0 &&
               window_.FindSkinPreview(list_->GetSelectedName()) != nullptr;
    case OptionsMenuBar::DeleteEntry:
        return child >= 0;
    case OptionsMenuBar::MoveUp:
        // Leaves out the first child, which has nothing above it, and the -1 of no child.
        return child > 0;
    case OptionsMenuBar::MoveDown:
        // With four children, 0 to 2 can move down and 3 cannot.
        return child >= 0 && size_t(child) + 1 < item_.childCount();
    case OptionsMenuBar::OpenLink:
        return list_ && !list_->GetSelectedLink().empty();
    default:
        // Commands that do not depend on the selection stay enabled, among them Back, the resets
        // and the adding of entries.
        return true;
    }
}

void OptionPageWindow::RunCommand(int32_t command)
{
    switch (command) {
    case OptionsMenuBar::Ok:
    case OptionsMenuBar::Cancel:
        window_.ClosePopup(command == OptionsMenuBar::Ok ? PopupResult::Accepted : PopupResult::Cancelled);
        Sleep(kClosePauseMs);
        return;
    case OptionsMenuBar::Back:
        GoBack();
        return;
    case OptionsMenuBar::SkinPreview:
        ShowSkinPreview();
        return;
    case OptionsMenuBar::DeleteEntry:
        // The unqualified name is this class's Question and not the menu command of the same name;
        // the same holds for the reset questions below. Nothing is changed until OnMessageOk gets
        // the answer.
        AskQuestion(DeleteEntry, StringId::DeleteEntryQuestion);
        return;
    case OptionsMenuBar::MoveUp:
    case OptionsMenuBar::MoveDown:
        MoveSelectedEntry(command == OptionsMenuBar::MoveUp);
        return;
    case OptionsMenuBar::ResetFont:
        AskQuestion(ResetFont, StringId::ResetQuestion);
        return;
    case OptionsMenuBar::ResetAllFonts:
        AskQuestion(ResetAllFonts, StringId::ResetQuestion);
        return;
    case OptionsMenuBar::RestoreTemplates:
        AskQuestion(RestoreTemplates, StringId::ResetQuestion);
        return;
    case OptionsMenuBar::FetchNews:
        FetchNews();
        return;
    case OptionsMenuBar::OpenLink:
        OpenLink();
        return;
    case OptionsMenuBar::AddMask:
        AddMaskEntry();
        return;
    case OptionsMenuBar::AddText:
        AddTextEntry();
        return;
    case OptionsMenuBar::LoadOptions:
    case OptionsMenuBar::SaveOptions:
        OpenOptionFileChooser(command == OptionsMenuBar::SaveOptions);
        return;
    default:
        return;
    }
}

// Only opens the chooser; the path arrives in OnMessageOk under kPathChooserId and is set on the
// row selected by then.
void OptionPageWindow::OpenPathChooser()
{
    ShowPopup(std::make_unique<FileChooserWindow>(ChooserMode::Audio, kSoundsSlot, GetAppFolder(kMediaFolder),
                                                  kPathChooserId),
              OwnerView::Hidden);
}

void OptionPageWindow::OpenOptionFileChooser(bool save)
{
    std::u16string folder = GetAppFolder(kExportFolder);
    if (save) {
        ShowPopup(std::make_unique<FileChooserWindow>(
                      ChooserMode::Folders, kOptionFilesSlot, std::move(folder), kSaveChooserId,
                      std::u16string_view(), GetLanguageString(StringId::SaveOptionsCaption)),
                  OwnerView::Hidden);
        return;
    }
    // Loading starts in the program folder when the export folder's path is empty, whereas saving
    // hands the path to the chooser as it is.
    if (folder.empty())
        folder = GetAppFolder(kProgramFolder);
    ShowPopup(std::make_unique<FileChooserWindow>(ChooserMode::Files, kOptionFilesSlot, std::move(folder),
                                                  kLoadChooserId, kOptionFileExtensions),
              OwnerView::Hidden);
}

void OptionPageWindow::SaveOptionsIn(const std::u16string& folder)
{
    // On success the result holds the name that goes into the notice; an empty optional means that
    // the file was not saved.
    if (const std::optional<std::u16string> name = SaveOptionFile(item_, folder))
        ShowOptionFileResult(kOptionFileNotice,
                             FormatString(GetLanguageString(StringId::OptionsSaved), *name));
    else
        ShowOptionFileResult(kOptionFileError, GetLanguageString(StringId::OptionsNotSaved));
}

void OptionPageWindow::LoadOptionsFrom(const std::u16string& path)
{
    // OnMessageOk passes the chooser's path on without testing it, so no choice ends here without
    // a message.
    if (path.empty())
        return;
    // The notice shows only the part after the last backslash. Without a backslash find_last_of
    // gives npos, npos + 1 wraps to 0 and the whole path is shown.
    if (LoadOptionFile(item_, path))
        ShowOptionFileResult(kOptionFileNotice, FormatString(GetLanguageString(StringId::OptionsLoaded),
                                                             path.substr(path.find_last_of(u'\\') + 1)));
    else
        ShowOptionFileResult(kOptionFileError, GetLanguageString(StringId::OptionsNotLoaded));
    // Done after a failed load as well as after a good one.
    if (list_)
        list_->InvalidateItem(-1);
}

void OptionPageWindow::ShowOptionFileResult(int buttonSet, const std::u16string& text)
{
    auto dialog =
        std::make_unique<MessageDialog>(AppSettings::Instance(), buttonSet, item_.name(), text, kDialogId);
    // The tag equals none of the Question values, so an answer that reaches OnMessageOk starts no
    // action, although the dialog has the id of a question.
    dialog->SetRequestCode(kOptionFileTag);
    window_.ShowPopup(std::move(dialog));
}

void OptionPageWindow::AskQuestion(Question question, int text)
{
    auto dialog = std::make_unique<MessageDialog>(AppSettings::Instance(), MessageDialog::YesNo, item_.name(),
                                                  GetLanguageString(text), kDialogId);
    // The code is all that tells the questions apart later, since they share kDialogId.
    dialog->SetRequestCode(question);
    ShowPopup(std::move(dialog));
}

// kNoticeId keeps the notice apart from the questions: OnMessageOk returns at once for a dialog
// with this id.
void OptionPageWindow::ShowNotice(int buttonSet, int text)
{
    ShowPopup(std::make_unique<MessageDialog>(AppSettings::Instance(), buttonSet,
                                              GetLanguageString(StringId::ServiceReplyCaption),
                                              GetLanguageString(text), kNoticeId));
}

void OptionPageWindow::OnMessageOk(SkinElement* popup)
{
    try {
        // Choosers are recognised by type before the test for kDialogId, which their ids would not
        // pass.
        if (const auto* chooser = dynamic_cast<const FileChooserWindow*>(popup)) {
            const std::u16string chosen = chooser->GetSelectedPath();
            // An empty sound path changes nothing: the tests that follow look for other ids, and
            // the row keeps its path.
            if (popup->id() == kPathChooserId && list_ && !chosen.empty())
                list_->SetSelectedPath(chosen);
            else if (popup->id() == kSaveChooserId)
                SaveOptionsIn(chosen);
            else if (popup->id() == kLoadChooserId)
                LoadOptionsFrom(chosen);
            return;
        }
        if (popup == nullptr || popup->id() != kDialogId)
            return;
        // The id test above is what the cast rests on, so kDialogId must stay reserved for popups
        // of type MessageDialog.
        const auto* dialog = static_cast<const MessageDialog*>(popup);
        if (dialog->result() != 1)
            return;
        switch (dialog->requestCode()) {
        case DeleteEntry:
            DeleteSelectedEntry();
            break;
        case ResetFont:
        case ResetAllFonts:
            ResetFonts(dialog->requestCode() == ResetAllFonts);
            break;
        case RestoreTemplates:
            RestoreDefaultTemplates();
            break;
        default:
            break;
        }
    } catch (...) {
        // An exception from an action ends here with a log entry and does not reach the code that
        // delivered the answer.
        WriteLogWarning(u"OPW:MO");
    }
}

void OptionPageWindow::DeleteSelectedEntry()
{
    if (list_ == nullptr)
        return;
    // The child is looked up when the answer comes and not when the question is asked, so it is
    // the row selected at that moment that goes.
    const int child = ChildOfRow(*list_, list_->selectedIndex());
    if (child < 0)
        return;
    // Out of the list before it goes, so that nothing meets it there.
    std::unique_ptr<OptionItem> taken = item_.TakeChild(size_t(child));
    taken.reset();
    // The rows still hold the old child indices: after child 1 of four is taken, the row for index
    // 3 would point past the end.
    list_->RebuildRows(false);
}

void OptionPageWindow::MoveSelectedEntry(bool up)
{
    if (list_ == nullptr)
        return;
    const int row = list_->selectedIndex();
    const int child = ChildOfRow(*list_, row);
    // The same limits as in IsCommandEnabled, tested again so that a swap never reaches outside
    // the children.
    if (child < 0 || (up && child == 0) || (!up && size_t(child) + 1 >= item_.childCount()))
        return;
    const int other = up ? child - 1 : child + 1;
    item_.SwapChildren(size_t(child), size_t(other));
    list_->RebuildRows(false);
    // The selection follows the moved entry: child 2 at row 3 moved up becomes child 1, and row 2
    // is selected.
    list_->SetSelection(row + (up ? -1 : 1),
                        up ? ListControl::Search::Backward : ListControl::Search::Forward,
                        ListControl::HeaderPull::On);
    list_->InvalidateItem(-1);
    // The entry may now be the first or the last, which changes whether MoveUp and MoveDown are
    // enabled.
    menuBar_->UpdateCommandUI();
}

void OptionPageWindow::ResetFonts(bool all)
{
    AppSettings& settings = AppSettings::Instance();
    auto reset = [&settings](OptionItem& font) {
        if (font.kind() != OptionKind::Font || font.parent() == nullptr)
            return;
        // A font's slot follows from its place in the id range after its parent: with parent id
        // 40, font 41 has slot 0 and font 43 slot 2. An id that is not above its parent's gives a
        // negative slot and is left alone, before the cast to size_t could make it huge.
        const int slot = font.id() - font.parent()->id() - 1;
        if (slot >= 0)
            static_cast<FontOptionItem&>(font).SetLogfont(settings.GetDefaultFont(size_t(slot)));
    };
    // For all fonts item_ is the list that holds them, and children of another kind are skipped;
    // for a single one item_ is the font itself.
    if (all) {
        for (size_t index = 0; index < item_.childCount(); ++index)
            reset(*item_.child(index));
        if (list_) {
            list_->InvalidateItem(-1);
            list_->Invalidate();
        }
    } else {
        reset(item_);
        if (fontChooser_)
            fontChooser_->Refresh();
        Invalidate();
    }
}

void OptionPageWindow::RestoreDefaultTemplates()
{
    // The new entries are complete before ReplaceChildren runs, so an exception while they are
    // built leaves the old templates in place.
    std::vector<std::unique_ptr<OptionItem>> templates;
    for (int index = 0; index < kDefaultTemplates; ++index)
        templates.push_back(std::make_unique<TextOptionItem>(
            kNoOptionId, nullptr, GetLanguageString(StringId::SmsTemplateFirst + index), u"",
            kTemplatePattern));
    item_.ReplaceChildren(std::move(templates));
    if (list_)
        list_->RebuildRows(false);
}

void OptionPageWindow::AddMaskEntry()
{
    if (list_ == nullptr)
        return;
    const OptionItem* selected = list_->SelectedItem();
    // The new mask starts as a copy of the selected row's name, or as kDefaultMask without a
    // selection, and its example is made from the same text.
    const std::u16string mask = selected ? selected->name() : std::u16string(kDefaultMask);
    auto* entry = item_.AddChild(
        std::make_unique<ListEntryOptionItem>(kNoOptionId, nullptr, mask, MakeMaskExample(mask)));
    entry->SetOn(true);
    list_->RebuildRows(false);
    // The entry was added as the last child, so after the rebuild the last row is the one to
    // select.
    list_->SetSelection(list_->itemCount() - 1, ListControl::Search::Backward, ListControl::HeaderPull::On);
    // The page is opened on the entry that item_ now owns; entry is only a borrowed pointer to it.
    OpenItemPage(*entry);
}

void OptionPageWindow::AddTextEntry()
{
    if (list_ == nullptr)
        return;
    // Unlike a new mask, a text starts empty and no page is opened for it.
    item_.AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, u"", u"", kTemplatePattern));
    list_->RebuildRows(false);
    list_->SetSelection(list_->itemCount() - 1, ListControl::Search::Backward, ListControl::HeaderPull::On);
}

void OptionPageWindow::ShowSkinPreview()
{
    if (list_ == nullptr)
        return;
    // A skin without a preview picture gives null, and no popup appears.
    if (const BitmapImage* picture = window_.FindSkinPreview(list_->GetSelectedName())) {
        PictureView* view = ShowPopup(std::make_unique<PictureView>(kPreviewId, *picture));
        view->SetRect(RECT{0, 0, width(), height()});
    }
}

void OptionPageWindow::OpenLink()
{
    if (list_ == nullptr)
        return;
    const std::u16string link = list_->GetSelectedLink();
    if (!link.empty())
        Messaging::OpenBrowser(link);
}

void OptionPageWindow::FetchNews()
{
    ScreenHost* host = ScreenHost::Current();
    if (host)
        host->LockApplication();
    // The page registers itself as the listener and hears of the outcome through one of its OnNews
    // methods; its destructor ends this with StopListening.
    NewsFeed::StartFetchThread(this, GetSystemDefaultUILanguage(), u"", false);
    if (host)
        host->UnlockApplication();
}

void OptionPageWindow::BuildNewsEntries()
{
    const std::vector<NewsItem>& news = NewsFeed::Items();
    const size_t unread = NewsFeed::Unread();
    std::vector<std::unique_ptr<OptionItem>> entries;
    // The unread count applies from the front: with five items and two unread, entries 0 and 1 are
    // marked as new.
    for (size_t index = 0; index < news.size(); ++index)
        entries.push_back(std::make_unique<NewsOptionItem>(nullptr, news[index].title, news[index].text,
                                                           index < unread, news[index].link));
    item_.ReplaceChildren(std::move(entries));
    if (list_)
        list_->RebuildRows(false);
}

void OptionPageWindow::OnNewsUnchanged()
{
    ShowNotice(kNewsNoticeSet, StringId::NoNewNews);
}

void OptionPageWindow::OnNewsFailed()
{
    ShowNotice(kNewsErrorSet, StringId::NewsFailed);
}

void OptionPageWindow::OnNewsAdded()
{
    // A report on the page's own thread can rebuild the items at once.
    if (GetCurrentThreadId() == uiThread_) {
        BuildNewsEntries();
        return;
    }
    // Only noted here: the items belong to the user interface's thread.
    newsAdded_ = true;
    // The message goes out after the flag is set, so that a pass it brings about finds the flag.
    // Without a window the flag waits for the next Process.
    if (hostWindow_)
        PostMessageW(hostWindow_, kMessageRedraw, 0, 0);
}

void OptionPageWindow::TakeNewsReports()
{
    // Reads and clears the flag in one step, before the rebuild: a report that arrives during the
    // rebuild sets it again for the next pass. Several reports before one pass lead to a single
    // rebuild, which reads the whole feed anyway.
    if (newsAdded_.exchange(false))
        BuildNewsEntries();
}
