/*
 * Keeps an atomic copy of the unread count, which the messaging thread writes and the badge reads,
 * and opens the inbox on a tap.
 */
#include "today/MessagesElement.h"

#include "app/Resources.h"
#include "phone/MessageWriter.h"
#include "phone/MissedCallNotifier.h"
#include "phone/ShellIntegration.h"
#include "today/ShellNotifications.h"
#include "today/TodayItemController.h"

MessagesElement::MessagesElement()
    : TodayButtonElement(kTodayMessages, SkinImageId::TodayMessages), unread_(GetUnreadMessageCount())
{
    MessageWriter::AddListener(this);
}

MessagesElement::~MessagesElement()
{
    MessageWriter::RemoveListener(this);
}

bool MessagesElement::Activate()
{
    ClearShellNotifications(ShellNotificationKind::Messages);
    ShellLaunchWithArgs(kShellMessaging, u"");
    return true;
}

void MessagesElement::OnMessagesChanged()
{
    const DWORD unread = GetUnreadMessageCount();
    // The exchange stores the new count and yields the old one, so a store change that leaves the
    // count alone causes no redraw.
    if (unread_.exchange(unread) != unread)
        TodayItemController::Instance().Redraw();
}
