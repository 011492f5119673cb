#pragma once
// The simulated cards the bench measures on: as many fader rows as asked, in devices of at most
// 32 lines (a destination and its sources, each with a volume and a mute, one row each).
#include <string>

std::wstring CardWithRows(int rows);

// The line of device 0 whose row the bench turns and changes: the first row of the window.
constexpr const wchar_t* kMeasuredLine = L"master";
