// A page that edits one part of a contact: a list of option items over a
// soft-key bar, pushed on the panel of the contact's details window, which
// reads the items back by their ids when the page ends with Done. Without a
// panel the same window is a popup list to choose from, which closes
// accepted or not. A nested window names a new entry of its parent (a new
// category) and hands it over before the parent shows again.
#pragma once

#include "platform/base/types.h"
#include "ui/Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChoiceOptionItem;
class ContactFieldList;
class ContactFieldMenuBar;
class ContactRecord;
class ContainerPanel;
class OptionItem;

class ContactFieldWindow : public Screen {
public:
    enum class Kind : uint32_t {
        Name = 0,
        Categories = 1,
        Address = 2,
        Phone = 3,
        Email = 4,
        Secondary = 5,
        Text = 6,
        // A text whose field is being added.
        AddText = 7,
    };
    // The soft keys; the empty ones hold the bar's other places.
    enum Command : int32_t {
        EmptyFirst = 0,
        EmptySecond = 1,
        EmptyThird = 2,
        Accept = 3,
        Cancel = 4,
        Done = 5,
        New = 6,
    };
    static constexpr int kPageId = -1;
    static constexpr int kChoiceListId = 10;
    // A popup waits this long once it closed.
    static constexpr DWORD kClosePauseMs = 200;

    // A page on the panel; a null root builds the name or the categories
    // tree of the record. categoryNames grows with new categories.
    ContactFieldWindow(Kind kind, ContainerPanel* panel, ContactRecord* record,
                       std::unique_ptr<OptionItem> root, ContactFieldWindow* parentWindow,
                       std::vector<std::u16string>* categoryNames);
    // A popup list of the root's entries.
    explicit ContactFieldWindow(std::unique_ptr<OptionItem> root);
    ~ContactFieldWindow() override;

    Kind kind() const { return kind_; }
    OptionItem& root() const { return *root_; }
    ContactRecord* record() const { return record_; }
    ContainerPanel* panel() const { return panel_; }
    ChoiceOptionItem* fileAsChoice() const { return fileAs_; }
    ContactFieldList& list() const { return *list_; }
    ContactFieldMenuBar& menuBar() const { return *bar_; }
    const std::vector<std::u16string>* categoryNames() const { return categoryNames_; }
    // Ended with Done: only such a window has a result for the page below,
    // which hears of every page that slides out.
    bool finished() const { return finished_; }

    // Hands the window to its parent window, then to the page below (which
    // takes the result) as it slides out; a popup closes accepted.
    void Finish();
    // Closes the popup, accepted or not.
    void Close(bool accepted);
    // A window that names a new category, nested over this one.
    void NewEntry();
    void OpenNested(std::unique_ptr<OptionItem> root);
    // A nested window's new category joins this window's list, on and
    // selected; an empty name adds nothing.
    void ApplyChildWindow(ContactFieldWindow& child);
    // The name window keeps the record's name parts as they are typed, and
    // the text the contact is filed as with them.
    void WriteNamePart(int32_t id, const std::u16string& before, const std::u16string& text);
    // The file-as choice's entry is the text the record is filed as.
    void OnChoiceChanged(const ChoiceOptionItem& choice);

    void OnResize(int width, int height) override;

private:
    void Build();

    Kind kind_ = Kind::Text;
    ContainerPanel* panel_ = nullptr;
    ContactRecord* record_ = nullptr;
    ContactFieldWindow* parentWindow_ = nullptr;
    std::vector<std::u16string>* categoryNames_ = nullptr;
    std::unique_ptr<OptionItem> root_;
    ChoiceOptionItem* fileAs_ = nullptr;
    ContactFieldList* list_ = nullptr;
    ContactFieldMenuBar* bar_ = nullptr;
    bool finished_ = false;
};
