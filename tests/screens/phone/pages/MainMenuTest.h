// The main menu over the phone window's pages, with its stand-ins outside
// the pages and its language strings.
#pragma once

#include "screens/phone/pages/MainMenuStandIns.h"
#include "screens/phone/pages/MainPagesTest.h"

namespace mainpages {

class MainMenuTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        UseTexts(u"||580|Delete calls||\n||581|Delete contact||\n||607|Delete the row?||\n"
                 u"||608|Delete all?||\n||609|Delete the contact?||\n||618|Exit?||\n"
                 u"||700|Fav||\n||701|Calls||\n||702|Contacts||\n||703|Dial||\n");
        standIns_.Open();
    }

    void TearDown() override
    {
        standIns_.Close();
        MainPagesTest::TearDown();
    }

    MainMenuStandIns standIns_;
};

} // namespace mainpages
