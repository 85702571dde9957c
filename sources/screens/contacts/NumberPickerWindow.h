// The contact picker's second page: the phone fields of the contact chosen
// on the first, of which one is to be chosen. Choosing ends the whole
// picker; back slides the page out again.
#pragma once

#include "ui/Screen.h"

class ContactPickerDialog;
class ContactRecord;
class NumberPickerCommands;
class NumberPickerList;

class NumberPickerWindow : public Screen {
public:
    NumberPickerWindow(ContactPickerDialog& dialog, ContactRecord& contact);
    ~NumberPickerWindow() override;

    ContactPickerDialog& dialog() const { return dialog_; }
    ContactRecord& contact() const { return contact_; }
    NumberPickerList& list() const { return *list_; }
    NumberPickerCommands& commands() const { return *commands_; }

    // The soft keys at the bottom at their height, the list over the rest.
    void OnResize(int width, int height) override;

private:
    ContactPickerDialog& dialog_;
    ContactRecord& contact_;
    NumberPickerList* list_ = nullptr;
    NumberPickerCommands* commands_ = nullptr;
};
