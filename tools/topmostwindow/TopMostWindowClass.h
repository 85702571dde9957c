// The class of the stand-in for a foreign top-most window (a notification
// bubble of the platform), which devicectl finds to close it.
#pragma once

inline constexpr char16_t kTopMostWindowClass[] = u"TopMostNote";
