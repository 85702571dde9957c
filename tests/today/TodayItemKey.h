// Where the device's shell finds the program's Today item.
#pragma once

#include "platform/base/types.h"

inline constexpr WCHAR kItemKey[] = u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"";
