// A display mask such as "xxx-xxxx", in which every x stands for a digit of
// the number shown, made into an example of its effect.
#pragma once

#include <string>
#include <string_view>

// Every 'x' or 'X' becomes the last digit of its running number (1, 2, ...
// 9, 0, 1, ...); other characters stay.
std::u16string MakeMaskExample(std::u16string_view mask);
