#pragma once
// Resources of the simulated card's DLL.
#define IDR_DEFAULT_CARD 101
