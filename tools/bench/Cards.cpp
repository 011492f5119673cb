#include "tools/bench/Cards.h"

#include <algorithm>

namespace {

constexpr int kLinesPerDevice = 32;

std::wstring Source(int index) {
    const std::wstring number = std::to_wstring(index);
    return L"    source s" + number + L" \"Source " + number + L"\" type=line\n" + L"      volume \"Source " +
           number + L" Volume\" = 40000\n" + L"      mute \"Source " + number + L" Mute\" = off\n";
}

} // namespace

std::wstring CardWithRows(int rows) {
    const int devices = (rows + kLinesPerDevice - 1) / kLinesPerDevice;
    std::wstring card;
    for (int device = 0; device < devices; ++device) {
        const int lines = std::min(kLinesPerDevice, rows - device * kLinesPerDevice);
        card += L"device \"Bench Card " + std::to_wstring(device + 1) + L"\"\n";
        card += std::wstring(L"  destination ") + kMeasuredLine +
                L" \"Master Volume\" short=\"Master\" type=speakers channels=2\n"
                L"    volume \"Master Volume\" = 32768\n"
                L"    mute \"Master Mute\" = off\n";
        for (int source = 1; source < lines; ++source) card += Source(source);
    }
    return card;
}
