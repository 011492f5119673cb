// The device pane: its lines, their names and the selection, the options it passes on, and the
// name the user gave the device.
#include "mixer/AudioDevice.h"

#include <algorithm>
#include <memory>
#include <new>

#include "framework/OwnMessages.h"
#include "library/Exceptions.h"
#include "library/Handle.h"
#include "mixer/Mixer.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/AudioDeviceIds.h"

using namespace VolarixMixer;

namespace {

constexpr DWORD kDeviceHelpId = 0x20000 + IDD_AUDIO_DEVICE;
// The drop-down list is this much wider than its widest name.
constexpr int kComboTextMargin = 10;

using RegistryKey = HandleHolder<RegistryKeyTraits>;

} // namespace

void NumberTwins(std::vector<MStringEx<wchar_t>>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring name(names[i].View());
        std::vector<size_t> group{i};
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[j].View() == name) group.push_back(j);
        if (group.size() < 2) continue;
        for (size_t k = 0; k < group.size(); ++k)
            names[group[k]] = MStringEx<wchar_t>::Format(L"%s-%d", names[group[k]], static_cast<int>(k + 1));
    }
}

CAudioDevice::CAudioDevice(MStringEx<wchar_t> deviceName, unsigned long mixerId_)
    : CDialog(IDD_AUDIO_DEVICE), oemName(std::move(deviceName)), mixerId(mixerId_) {
    ReadUserName();
}

CAudioDevice::~CAudioDevice() {
    lines.RemoveAll();
}

BOOL CAudioDevice::Create(CWnd& mainWindow) {
    return CDialog::Create(IDD_AUDIO_DEVICE, &mainWindow);
}

BOOL CAudioDevice::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowContextHelpId(*this, kDeviceHelpId);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The name the user gave the device

MStringEx<wchar_t> CAudioDevice::UserNameValueName() const {
    return oemName + MStringEx<wchar_t>::LoadResourceString(IDS_USER_NAME_SUFFIX);
}

void CAudioDevice::ReadUserName() {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TheMixerHost().SettingsKey(), 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS)
        return;
    // Room for the longest name, its terminator, and one unit more for a value stored without one.
    wchar_t data[kMaxUserNameLength + 2] = {};
    DWORD type = 0;
    DWORD size = (kMaxUserNameLength + 1) * sizeof(wchar_t);
    if (RegQueryValueExW(key.Get(), UserNameValueName().Text(), nullptr, &type, reinterpret_cast<BYTE*>(data),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return;
    const std::wstring_view text(data, size / sizeof(wchar_t));
    userName = MStringEx<wchar_t>(text.substr(0, text.find(L'\0')));
    userName.Trim();
}

bool CAudioDevice::SetUserName(const wchar_t* text) {
    MStringEx<wchar_t> name(text);
    name.Trim();
    if (name.IsEmpty()) name = oemName;
    // A longer name could not be read back.
    if (name.Length() > kMaxUserNameLength) return false;
    RegistryKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, TheMixerHost().SettingsKey(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD bytes = (name.Length() + 1) * sizeof(wchar_t);
    if (RegSetValueExW(key.Get(), UserNameValueName().Text(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(name.Text()), bytes) == ERROR_SUCCESS)
        userName = name;
    return userName == text;
}

// ---------------------------------------------------------------------------------------------
// Lines

bool CAudioDevice::CreateLines() {
    MixerHost& host = TheMixerHost();
    MIXERCAPSW caps{};
    if (!Mixer::DeviceCaps(mixerId, caps)) {
        host.RequestPrematureQuit(IDS_DEVICE_MIXER_FAILED);
        return false;
    }
    // A device without destinations has no lines, and its height is not divided.
    if (caps.cDestinations == 0) return false;

    RECT client{};
    GetClientRect(*this, &client);
    const LONG sliceHeight =
        static_cast<LONG>(static_cast<DWORD>(client.bottom - client.top) / caps.cDestinations);
    RECT slice = client;
    slice.bottom = slice.top + sliceHeight;
    for (DWORD destination = 0; destination < caps.cDestinations; ++destination) {
        std::unique_ptr<CDestinationLine> line(new (std::nothrow) CDestinationLine(&mixerId, destination));
        if (!line) throw MSmartPtrError();
        if (!line->Create(*this, slice)) {
            host.RequestPrematureQuit(IDS_DEVICE_LINES_FAILED);
            return false;
        }
        // A destination without rows leaves no gap: the next one takes its slice.
        const bool hasRows = line->Entries().RowCount() != 0;
        if (hasRows) lines.Append(std::move(line));
        if (host.IsQuitPending()) return false;
        if (!hasRows) continue;
        slice.top = slice.bottom;
        slice.bottom = slice.top + sliceHeight;
    }
    NumberTwinNames();
    return !lines.IsEmpty();
}

// Two destinations of one name are told apart by a number, in the line list and on the labels.
// The labels get theirs after shortening, so that the number shows.
void CAudioDevice::NumberTwinNames() {
    std::vector<MStringEx<wchar_t>> fullNames;
    std::vector<MStringEx<wchar_t>> displayNames;
    for (const CDestinationLine& line : lines) {
        fullNames.push_back(line.FullName());
        displayNames.push_back(line.DisplayName());
    }
    NumberTwins(fullNames);
    NumberTwins(displayNames);
    size_t i = 0;
    for (CDestinationLine& line : lines) {
        line.SetFullName(fullNames[i]);
        if (!(line.DisplayName().View() == displayNames[i].View())) line.SetDisplayName(displayNames[i]);
        ++i;
    }
}

void CAudioDevice::FillLineCombo(HWND combo) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    LONG widest = kComboTextMargin;
    WPARAM index = 0;
    for (const CDestinationLine& line : lines) {
        const LRESULT position =
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.FullName().Text()));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(position), static_cast<LPARAM>(index++));
        widest = std::max(widest, line.FullName().TextExtent(combo).cx + kComboTextMargin);
    }
    RECT place{};
    GetWindowRect(combo, &place);
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(place.right - place.left, widest)),
                 0);
    SendMessageW(combo, CB_SETCURSEL, selectedLine, 0);
}

CDestinationLine* CAudioDevice::CurrentLine() const {
    return const_cast<MList<CDestinationLine>&>(lines).GetAt(selectedLine);
}

unsigned long CAudioDevice::SelectLine(unsigned long index) {
    if (lines.IsEmpty()) return 0;
    const unsigned long chosen = std::min<unsigned long>(index, lines.GetCount() - 1);
    OwnMessages::Send(GetParent(*this), UM_LINE_SELECTED, chosen, 0);
    if (chosen != selectedLine)
        if (CDestinationLine* previous = CurrentLine()) previous->SetSelected(false);
    selectedLine = chosen;
    CurrentLine()->SetSelected(true);
    return selectedLine;
}

// wParam is the line that was chosen; only its address is compared, so a stray message can
// choose nothing but the first line.
LRESULT CAudioDevice::OnSelectLine(WPARAM chosen, LPARAM) {
    unsigned long position = 0;
    unsigned long index = 0;
    for (const CDestinationLine& line : lines) {
        if (reinterpret_cast<WPARAM>(&line) == chosen) {
            position = index;
            break;
        }
        ++index;
    }
    SelectLine(position);
    OwnMessages::Send(GetParent(*this), UM_LINE_CHOSEN, 0, static_cast<LPARAM>(selectedLine));
    return 1;
}

MStringEx<wchar_t> CAudioDevice::GetCurrentLineName() const {
    const CDestinationLine* line = CurrentLine();
    return line ? line->GetDestinationName() : MStringEx<wchar_t>();
}

void CAudioDevice::RedrawCurrentLineHeader() {
    if (CDestinationLine* line = CurrentLine()) line->RedrawSelectionMarks();
}

// ---------------------------------------------------------------------------------------------
// Options passed on to the lines

void CAudioDevice::ShowAdvancedEntries(bool advanced, bool extended) {
    for (CDestinationLine& line : lines) line.ApplyAdvancedOption(advanced, extended);
}

void CAudioDevice::ShowExtendedEntries(bool extended) {
    for (CDestinationLine& line : lines) line.ApplyExtendedOption(extended);
}

bool CAudioDevice::HasAdvancedEntries() const {
    return std::any_of(lines.begin(), lines.end(),
                       [](const CDestinationLine& line) { return line.Entries().HasAdvancedEntries(); });
}

bool CAudioDevice::HasExtendedEntries() const {
    return std::any_of(lines.begin(), lines.end(),
                       [](const CDestinationLine& line) { return line.Entries().HasExtendedEntries(); });
}

bool CAudioDevice::HasMultiEntryLine() const {
    return std::any_of(lines.begin(), lines.end(),
                       [](const CDestinationLine& line) { return line.Entries().RowCount() > 1; });
}

int CAudioDevice::CountCurrentLineVisibleEntries() const {
    const CDestinationLine* line = CurrentLine();
    return line ? line->Entries().CountVisibleEntries() : 0;
}

bool CAudioDevice::GetCurrentLineViewCapacity(int& whole, int& partly) const {
    const CDestinationLine* line = CurrentLine();
    return line && line->Entries().GetViewCapacity(whole, partly);
}

void CAudioDevice::ApplyBuddyAcceleration() {
    for (CDestinationLine& line : lines) line.Entries().ApplyBuddyAcceleration();
}

void CAudioDevice::CancelModes() {
    SendMessageW(*this, WM_CANCELMODE, 0, 0);
    for (CDestinationLine& line : lines) {
        SendMessageW(line, WM_CANCELMODE, 0, 0);
        line.Entries().CancelModes();
    }
}

const MessageMap& CAudioDevice::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_SIZE, &CAudioDevice::OnSize>,
        route::Message<WM_ERASEBKGND, &CAudioDevice::OnEraseBkgnd>,
        route::Message<WM_LBUTTONDOWN, &CAudioDevice::OnLButtonDown>,
        route::OwnMessage<UM_LINE_CHOSEN, &CAudioDevice::OnSelectLine>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}
