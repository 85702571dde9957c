// One page of the settings window: the page of an option item, with a title,
// its content (the option list, for a font its chooser, for a list entry its
// editor) and the soft keys of the item's kind. Pages slide in on top of the page that opened
// them and go back to it.
//
// The news page hears of the fetches it starts. A report that comes on
// another thread than the user interface's is only noted there and taken up
// by the page's next pass; the page stops listening when it goes, so that no
// report reaches it afterwards.
#pragma once

#include "phone/NewsFeed.h"
#include "ui/Screen.h"

#include <atomic>
#include <cstdint>
#include <string>

class FontChooser;
class ListEntryEditor;
class OptionItem;
class OptionTitleLabel;
class OptionsMenuBar;
class OptionsScreen;
class SettingsWindow;

class OptionPageWindow : public Screen, public NewsListener {
public:
    static constexpr int kElementId = 0;
    // The popups a page shows: its questions and notices, and the preview.
    static constexpr int kDialogId = 5;
    static constexpr int kNoticeId = -1;
    static constexpr int kPreviewId = 3;
    // The file choosers: an option file to load, the folder to save one in,
    // a path row's sound.
    static constexpr int kLoadChooserId = 6;
    static constexpr int kSaveChooserId = 7;
    static constexpr int kPathChooserId = 10;
    // What a question was asked for.
    enum Question : int {
        NoQuestion = 0,
        DeleteEntry = 9,
        ResetFont = 12,
        ResetAllFonts = 13,
        RestoreTemplates = 20
    };
    // OK and cancel leave the screen below this long after the window closed.
    static constexpr DWORD kClosePauseMs = 200;
    // The mask a new display-mask entry starts with when none is selected.
    static constexpr char16_t kDefaultMask[] = u"xxx-xxxx";

    OptionPageWindow(SettingsWindow& window, OptionItem& item, OptionPageWindow* parentPage);
    ~OptionPageWindow() override;

    OptionItem& item() const { return item_; }
    OptionPageWindow* parentPage() const { return parentPage_; }
    SettingsWindow& window() const { return window_; }
    // Null on the pages of fonts and list entries.
    OptionsScreen* list() const { return list_; }
    OptionsMenuBar& menuBar() const { return *menuBar_; }
    OptionTitleLabel* title() const { return title_; }
    ListEntryEditor* editor() const { return editor_; }
    // Null on all but the pages of fonts.
    FontChooser* fontChooser() const { return fontChooser_; }

    // Pushes a page for the item on the settings window, this page below it.
    void OpenItemPage(OptionItem& item);
    // Back to the page below; nothing on the first page.
    void GoBack();
    void LayOut();
    void RunCommand(int32_t command);
    bool IsCommandEnabled(int32_t command) const;
    // The sound chooser of the selected path row, over the hidden page.
    void OpenPathChooser();

    void OnResize(int width, int height) override;
    void OnMessageOk(SkinElement* popup) override;
    void Process() override;

    void OnNewsUnchanged() override;
    void OnNewsAdded() override;
    void OnNewsFailed() override;

private:
    bool IsNewsPage() const;
    void AskQuestion(Question question, int text);
    void ShowNotice(int buttonSet, int text);
    void DeleteSelectedEntry();
    void MoveSelectedEntry(bool up);
    void ResetFonts(bool all);
    void RestoreDefaultTemplates();
    void AddMaskEntry();
    void AddTextEntry();
    void FetchNews();
    void OpenLink();
    void ShowSkinPreview();
    void OpenOptionFileChooser(bool save);
    void SaveOptionsIn(const std::u16string& folder);
    void LoadOptionsFrom(const std::u16string& path);
    // An option file's notice or error over the settings window.
    void ShowOptionFileResult(int buttonSet, const std::u16string& text);
    void BuildNewsEntries();
    // The reports a fetch made on another thread, taken up on this one.
    void TakeNewsReports();

    SettingsWindow& window_;
    OptionItem& item_;
    OptionPageWindow* parentPage_;
    OptionTitleLabel* title_ = nullptr;
    OptionsScreen* list_ = nullptr;
    OptionsMenuBar* menuBar_ = nullptr;
    ListEntryEditor* editor_ = nullptr;
    FontChooser* fontChooser_ = nullptr;
    // The thread the page lives on, and the window its pass runs for.
    DWORD uiThread_ = 0;
    HWND hostWindow_ = 0;
    std::atomic<bool> newsAdded_ = false;
};
