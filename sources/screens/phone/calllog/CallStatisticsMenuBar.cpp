/*
 * Fills the bar with one working entry, which closes the screen, and three placeholders that carry
 * no text or image.
 */
#include "screens/phone/calllog/CallStatisticsMenuBar.h"

#include "app/Resources.h"
#include "screens/phone/calllog/CallStatisticsScreen.h"

#include <memory>

CallStatisticsMenuBar::CallStatisticsMenuBar(CallStatisticsScreen& screen)
    : MenuBar(kElementId), screen_(screen)
{
    AddItem(items(), std::make_unique<MenuItem>(Back, MenuKind::Command, StringId::StatisticsBack,
                                                SkinImageId::StatisticsBackKey, kNoMenuId, kNoMenuId,
                                                SkinImageId::StatisticsBackKey + 1));
    for (int32_t empty : {EmptyFirst, EmptySecond, EmptyThird})
        AddItem(items(), std::make_unique<MenuItem>(empty, MenuKind::Command));
    SetOwner(this, items());
}

// The placeholders arrive here too when chosen; they and a null item fall through without effect.
void CallStatisticsMenuBar::OnCommand(MenuItem* item)
{
    if (item != nullptr && item->command() == Back)
        screen_.Close();
}
