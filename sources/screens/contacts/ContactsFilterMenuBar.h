// The tabs of the contacts filter and the done key: the categories and
// companies tabs, pressed again, open the commands on their selected row.
#pragma once

#include "ui/MenuBar.h"

#include <cstdint>

class ContactsFilterScreen;

class ContactsFilterMenuBar : public MenuBar {
public:
    // The command ids; a confirmation's tag is the command that asked it.
    enum Command : int32_t {
        LettersTab = 0,
        CompaniesTab = 1,
        CompanySms = 2,
        CompanyPicture = 3,
        CompanyRingTone = 4,
        DeleteCompany = 5,
        CategoriesTab = 6,
        CategorySms = 7,
        CategoryPicture = 8,
        CategoryRingTone = 9,
        DeleteCategory = 10,
        Done = 11,
    };

    explicit ContactsFilterMenuBar(ContactsFilterScreen& screen);

    // A new size lays the screen out again.
    void OnResize(int width, int height) override;
    void OnCommand(MenuItem* item) override;
    void OnUpdateCommandUI(MenuItem* item) override;

private:
    ContactsFilterScreen& screen_;
};
