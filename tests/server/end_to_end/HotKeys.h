#pragma once
// Giving the server's hot key from outside, as a hand gives it.
#include <windows.h>

#include <vector>

// Keys pressed together and let go in reverse order.
void PressTogether(const std::vector<WORD>& keys);
