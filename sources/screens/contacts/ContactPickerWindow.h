// The contact picker's first page: its title, the searchable list of the
// contacts the dialog's mode offers, the index of initial letters beside it
// and the soft keys. Typed characters start or extend the search, except
// where the list only asks for the phone or the SIM.
#pragma once

#include "ui/Screen.h"

#include <string>

class ContactPickerCommands;
class ContactPickerDialog;
class ContactPickerList;
class IndexBar;
class SearchBox;

class ContactPickerWindow : public Screen {
public:
    static constexpr int kListId = 0;
    static constexpr int kCommandsId = 1;
    static constexpr int kIndexBarId = 2;
    static constexpr int kSearchBoxId = 3;

    ContactPickerWindow(ContactPickerDialog& dialog, std::u16string title);
    ~ContactPickerWindow() override;

    ContactPickerDialog& dialog() const { return dialog_; }
    const std::u16string& title() const { return title_; }
    ContactPickerList& list() const { return *list_; }
    ContactPickerCommands& commands() const { return *commands_; }
    IndexBar& indexBar() const { return *indexBar_; }
    SearchBox& searchBox() const { return *searchBox_; }

    // The title bar's height: 0 without a title.
    int TitleHeight() const;
    // Whether the index bar stands beside the list.
    bool IndexShown() const;
    // The title at the top, the soft keys at the bottom, the search box
    // under the title while a search runs, the list between them with the
    // index bar at its right.
    void LayOut();

    void OnResize(int width, int height) override;
    // Shown, the list is filled anew.
    bool Notify(NotifyCode code) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    ContactPickerDialog& dialog_;
    std::u16string title_;
    ContactPickerList* list_ = nullptr;
    ContactPickerCommands* commands_ = nullptr;
    IndexBar* indexBar_ = nullptr;
    SearchBox* searchBox_ = nullptr;
};
