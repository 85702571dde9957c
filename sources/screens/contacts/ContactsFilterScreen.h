// The full-screen popup in which the user narrows the contacts tab: to the
// contacts of one initial letter, of chosen categories or of chosen
// companies, one list per tab under a bar of tabs. Besides choosing it looks
// after the categories and companies themselves: one SMS to all members, a
// picture, a ring tone with its preview, and taking one off all its members.
//
// The screen offers no cancel: it always closes as accepted, and its owner
// reads the mode from the settings and the matching result from here.
#pragma once

#include "phone/SoundClient.h"
#include "screens/settings/FileChooserState.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CategoriesList;
class CategoryRecord;
class CompaniesList;
class CompanyRecord;
class ContactRecord;
class ContactsFilterMenuBar;
class FileChooserWindow;
class FilterContactsList;

class ContactsFilterScreen : public SkinElement, public SoundClient {
public:
    // The tabs, as the setting "Contacts filter" holds them.
    enum Tab : uint32_t { Letters = 1, Categories = 2, Companies = 3 };
    // The children by element id.
    static constexpr int kLettersId = 0;
    static constexpr int kCategoriesId = 1;
    static constexpr int kCompaniesId = 2;
    static constexpr int kMenuBarId = 3;
    // The confirmations this screen asks.
    static constexpr int kConfirmationId = 4;
    // The file choosers of a category's and a company's picture or ring tone.
    static constexpr int kCategoryChooserId = 5;
    static constexpr int kCompanyChooserId = 6;
    // The message that a chosen picture could not be stored.
    static constexpr int kNoticeId = 7;

    ContactsFilterScreen(int id, const std::vector<CompanyRecord*>& companies,
                         const std::vector<CategoryRecord*>& categories, const std::set<char16_t>& letters,
                         char16_t letter);
    ~ContactsFilterScreen() override;

    bool editMode() const { return editMode_; }
    bool previewPlaying() const { return previewPlaying_; }
    // The results, read once the screen closed; those of other modes are
    // empty and the letter 0.
    char16_t letter() const { return letter_; }
    const std::vector<CategoryRecord*>& categories() const { return categories_; }
    const std::vector<CompanyRecord*>& companies() const { return companies_; }

    FilterContactsList& lettersList() const { return *letters_; }
    CategoriesList& categoriesList() const { return *categoriesList_; }
    CompaniesList& companiesList() const { return *companiesList_; }
    ContactsFilterMenuBar& menuBar() const { return *menuBar_; }

    // Shows the tab's list alone and records the tab in the settings.
    void ShowTab(uint32_t tab, bool editMode);
    // Takes the current tab's choice as the result and closes as accepted.
    void ApplyFilter();
    // Plays the ring tone, or stops the preview that plays.
    void TogglePreview(const std::u16string& path);
    void StopPreview();

    // The bar docked at the bottom, its height taking one open menu, and the
    // lists above it; the bar at the side in landscape leaves them be.
    void LayOut();
    // The menu bar's commands, by their ids.
    void RunCommand(int32_t command);

    void OnResize(int width, int height) override;
    void OnMessageOk(SkinElement* popup) override;
    void Process() override;

    void OnPlaybackNotify() override;
    void OnPlaybackDone() override;

private:
    void Confirm(int32_t caption, int32_t text, int tag);
    // The picture and ring-tone commands of a category (true) or company.
    void AskPicture(bool category);
    void AskRingTone(bool category);
    void OpenChooser(ChooserMode mode, bool category);
    // Stores what the chooser of the selected category's or company's picture
    // or ring tone chose.
    void TakeChosen(const FileChooserWindow& chooser);
    void SendSmsToMembers(const std::set<ContactRecord*>& members) const;
    void DeleteCompany();
    void DeleteCategory();
    // Drops the selected row's renderings of the tab's list.
    void RedrawSelected(bool category);

    bool editMode_ = false;
    char16_t letter_ = 0;
    std::vector<CategoryRecord*> categories_;
    std::vector<CompanyRecord*> companies_;
    bool previewPlaying_ = false;
    FilterContactsList* letters_ = nullptr;
    CategoriesList* categoriesList_ = nullptr;
    CompaniesList* companiesList_ = nullptr;
    ContactsFilterMenuBar* menuBar_ = nullptr;
};
