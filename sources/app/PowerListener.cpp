/*
 * Adds and erases the object's own address in the notifier's set.
 */
#include "app/PowerListener.h"

#include "app/PowerNotifier.h"

PowerListener::PowerListener()
{
    PowerNotifier::AddListener(*this);
}

PowerListener::~PowerListener()
{
    PowerNotifier::RemoveListener(*this);
}
