// The pages window as a tab page made alone sees it: the dial pad stands over
// a call when the test says so, the contacts' pictures are the test's, and
// nothing is dialled, pushed or shown.
#pragma once

#include "screens/common/TabPageHost.h"

#include <memory>
#include <string>

class TestTabPageHost : public TabPageHost {
public:
    bool keypadOverCall = false;
    PicturePool* pictures = nullptr;

    bool inCallKeypadMode() const override { return keypadOverCall; }
    bool Dial(const std::u16string&, SkinElement*) override { return false; }
    void PushPage(std::unique_ptr<Screen>) override {}
    void ShowPopupOverPages(std::unique_ptr<SkinElement>) override {}
    PicturePool* contactPictures() override { return pictures; }
};
