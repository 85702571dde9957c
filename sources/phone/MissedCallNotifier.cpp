#include "phone/MissedCallNotifier.h"

namespace MissedCallNotifier {

void Start() {}

void Stop() {}

void SetReminder(DWORD, DWORD) {}

void OnCountChanged(DWORD) {}

} // namespace MissedCallNotifier
