/*
 * Joins the statistics list and its menu bar, both of which hold a reference back to the screen
 * and call Close on it.
 */
#include "screens/phone/calllog/CallStatisticsScreen.h"

#include "platform/kernel/thread.h"
#include "screens/common/LayOutListAndBar.h"
#include "screens/phone/calllog/CallStatisticsList.h"
#include "screens/phone/calllog/CallStatisticsMenuBar.h"

#include <memory>

CallStatisticsScreen::CallStatisticsScreen() : SkinElement(kElementId)
{
    list_ = AddChild(std::make_unique<CallStatisticsList>(*this));
    menuBar_ = AddChild(std::make_unique<CallStatisticsMenuBar>(*this));
}

CallStatisticsScreen::~CallStatisticsScreen() = default;

void CallStatisticsScreen::Close()
{
    ClosePopup(PopupResult::Cancelled);
    // Blocks the calling thread, after the popup has already been told to close.
    Sleep(kClosePauseMs);
}

void CallStatisticsScreen::OnResize(int width, int height)
{
    SkinElement::OnResize(width, height);
    LayOutListAndBar(*list_, *menuBar_, width, height);
}
