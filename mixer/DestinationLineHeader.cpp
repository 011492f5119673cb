// How a destination line paints its header: the marker, the name and the arrange button drawn by
// the line, the wave that runs through the marker and name of the line just chosen, the idle bar
// of the fading modes; and the arrange popup.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/shared/LastInput.h"
#include "library/Gdi.h"
#include "library/List.h"
#include "library/OwnerDrawMenu.h"
#include "mixer/DestinationLine.h"
#include "mixer/MixerHost.h"
#include "resources/volarix/mixer/DestinationLineIds.h"

using namespace VolarixMixer;

// ---------------------------------------------------------------------------------------------
// Arithmetic of the header

namespace LineHeader {

MStringEx<wchar_t> ShortenToWidth(const MStringEx<wchar_t>& name, int available,
                                  const std::function<int(const MStringEx<wchar_t>&)>& widthOf) {
    MStringEx<wchar_t> text = name;
    for (;;) {
        if (widthOf(text) <= available) return text;
        const auto blank = text.View().rfind(L' ');
        if (blank == std::wstring_view::npos) return text;
        text = MStringEx<wchar_t>(text.View().substr(0, blank)) + MStringEx<wchar_t>(kEllipsis);
    }
}

namespace {

// The animation's phase runs to 8π; over it the swing rises and falls once.
constexpr double kPi = 3.1415926;
constexpr double kSwingPeriod = 25.0;
constexpr double kTwoPi = 6.2831852;
constexpr double kMaxSwing = 40.0;

double ChannelOf(COLORREF colour, int channel) {
    const BYTE values[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    return values[channel];
}

} // namespace

Wave::Wave(COLORREF base, double phase, unsigned referenceWidth) : phase_(phase) {
    const double swing = std::sin(phase * kPi / kSwingPeriod);
    // A wave period is half the reference width; a width of 0 or 1 still gives a period.
    frequency_ = kTwoPi / std::max(referenceWidth / 2, 1u);
    for (int channel = 0; channel < 3; ++channel) {
        base_[channel] = ChannelOf(base, channel);
        // The swing never leaves 0..255: a channel near either end swings less.
        amplitude_[channel] = std::min({base_[channel], 255.0 - base_[channel], kMaxSwing}) * swing;
    }
}

COLORREF Wave::At(int distance) const {
    const double wave = std::sin(distance * frequency_ + phase_);
    BYTE values[3];
    for (int channel = 0; channel < 3; ++channel) {
        const double value = std::trunc(base_[channel] + amplitude_[channel] * wave);
        values[channel] = static_cast<BYTE>(std::clamp(value, 0.0, 255.0));
    }
    return RGB(values[0], values[1], values[2]);
}

int IdleBarLength(DWORD idleMs, int barWidth) {
    if (barWidth <= 0) return 0;
    const std::uint64_t length = std::uint64_t{std::min(idleMs, kIdleBarFullMs)} * barWidth / kIdleBarFullMs;
    return static_cast<int>(length);
}

void DrawSortArrow(HDC dc, COLORREF colour, int x, int y, bool down) {
    // Rows of five, three and one pixels from the wide end to the tip.
    const int wideRow = down ? y : y + 1;
    const int towardsTip = down ? 1 : -1;
    for (int row = 0; row < 3; ++row)
        for (int column = row; column <= 4 - row; ++column)
            SetPixel(dc, x + column, wideRow + row * towardsTip, colour);
}

} // namespace LineHeader

// ---------------------------------------------------------------------------------------------
// Owner drawing

namespace {

HBRUSH SystemBrush(int index) {
    return GetSysColorBrush(index);
}

RECT SizeOf(const DRAWITEMSTRUCT& item) {
    return {0, 0, item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top};
}

void CopyToItem(const DRAWITEMSTRUCT& item, HDC memory) {
    const RECT size = SizeOf(item);
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.right, size.bottom, memory, 0, 0, SRCCOPY);
}

} // namespace

bool CDestinationLine::IsWaveRunning() const {
    return selected && TheMixerHost().CurrentSelectionAnimation().running;
}

// The wave fills `area` column by column; `distanceAtRight` is the distance of its rightmost
// column from the right end of the whole wave, so that the marker continues the name's wave.
void CDestinationLine::DrawWave(HDC dc, const RECT& area, int distanceAtRight) const {
    const SelectionAnimation animation = TheMixerHost().CurrentSelectionAnimation();
    RECT reference{};
    GetClientRect(animation.referenceWindow, &reference);
    const LineHeader::Wave wave(GetSysColor(COLOR_BTNFACE), animation.phase,
                                static_cast<unsigned>(reference.right));
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(DC_PEN));
    for (int x = area.left; x < area.right; ++x) {
        SetDCPenColor(dc, wave.At(area.right - 1 - x + distanceAtRight));
        MoveToEx(dc, x, area.top, nullptr);
        LineTo(dc, x, area.bottom);
    }
    SelectObject(dc, previous);
}

void CDestinationLine::OnDrawItem(int controlId, DRAWITEMSTRUCT& item) {
    switch (item.CtlType) {
    case ODT_STATIC:
        DrawNameLabel(item);
        break;
    case ODT_BUTTON:
        if (controlId == IDC_LINE_MARKER)
            DrawMarker(item);
        else if (controlId == IDC_ARRANGE_BUTTON)
            DrawArrangeButton(item);
        else
            Default();
        break;
    case ODT_MENU:
        OwnerDrawMenuItem::Draw(item);
        break;
    default:
        Default();
        break;
    }
}

// The arrange popup, and the main context menu when the line owns it, measure their items here.
void CDestinationLine::OnMeasureItem(int, MEASUREITEMSTRUCT& item) {
    if (item.CtlType != ODT_MENU || !OwnerDrawMenuItem::Measure(GetSafeHwnd(), item)) Default();
}

// The name, left aligned and cut at the label's right edge, over the wave or the button face.
void CDestinationLine::DrawNameLabel(const DRAWITEMSTRUCT& item) const {
    constexpr int kRightMargin = 4;
    const RECT size = SizeOf(item);
    MDC<MBitmap, MFontShell> memory(item.hDC, size.right, size.bottom);
    const HDC dc = memory.MemoryDC();
    const RECT wave{0, 0, std::max<LONG>(size.right - kRightMargin, 0), size.bottom};
    if (IsWaveRunning())
        DrawWave(dc, wave, 0);
    else
        FillRect(dc, &wave, SystemBrush(COLOR_BTNFACE));
    if (item.itemState & ODS_DISABLED)
        SetTextColor(dc, GetSysColor(entries.HasUsefulEntries() ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    const RECT margin{wave.right, 0, size.right, size.bottom};
    FillRect(dc, &margin, SystemBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    wchar_t text[200] = {};
    GetWindowTextW(item.hwndItem, text, static_cast<int>(std::size(text)));
    RECT textRect = size;
    DrawTextW(dc, text, -1, &textRect, DT_VCENTER | DT_SINGLELINE);
    CopyToItem(item, dc);
}

// A radio button in the Standard view; in the other views the On top mark and the idle bar.
void CDestinationLine::DrawMarker(const DRAWITEMSTRUCT& item) const {
    const RECT size = SizeOf(item);
    MDC<MBitmap, MFontShell> memory(item.hDC, size.right, size.bottom);
    const HDC dc = memory.MemoryDC();
    if (IsWaveRunning()) {
        RECT label{};
        GetWindowRect(GetDlgItem(IDC_LINE_NAME), &label);
        DrawWave(dc, size, label.right - label.left - 4);
    } else {
        FillRect(dc, &size, SystemBrush(COLOR_BTNFACE));
    }
    MixerHost& host = TheMixerHost();
    const bool standard = host.ViewMode() == Standard;
    if (standard) {
        RECT radio{size.left, size.top + 2, size.right - 2, size.bottom};
        UINT state = DFCS_BUTTONRADIO;
        if (selected) state |= DFCS_CHECKED;
        if (item.itemState & ODS_DISABLED) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &radio, DFC_BUTTON, state);
    } else {
        if (host.IsOnTopChecked()) {
            const RECT onTop{size.left, size.top + 2, size.right - 2, size.top + 5};
            FrameRect(dc, &onTop, SystemBrush(COLOR_BTNTEXT));
        }
        if (IsIdleMode(host.CurrentOperationMode())) DrawIdleBar(dc, size);
    }
    if (standard && (item.itemState & ODS_FOCUS)) {
        const RECT focus{size.left, size.top + 1, size.right - 1, size.bottom};
        DrawFocusRect(dc, &focus);
    }
    CopyToItem(item, dc);
}

// A thin bar along the bottom that fills in the five seconds after the last input, when the
// fading modes act; it grows a pixel higher past the half.
void CDestinationLine::DrawIdleBar(HDC dc, const RECT& marker) const {
    const int barWidth = marker.right - marker.left - 2;
    const int length = LineHeader::IdleBarLength(IdleTimeMs(), barWidth);
    const int top = length > barWidth / 2 ? marker.bottom - 4 : marker.bottom - 3;
    const RECT bar{marker.left, top, marker.left + length, marker.bottom - 2};
    FillRect(dc, &bar, SystemBrush(COLOR_GRAYTEXT));
    const RECT rest{marker.left + length, top - 1, marker.right, marker.bottom - 2};
    FillRect(dc, &rest, SystemBrush(COLOR_BTNFACE));
}

// Two small arrows, grey while idle; a frame and dark arrows under the mouse or with the focus.
void CDestinationLine::DrawArrangeButton(const DRAWITEMSTRUCT& item) const {
    const RECT size = SizeOf(item);
    MDC<MBitmap, MFontShell> memory(item.hDC, size.right, size.bottom);
    const HDC dc = memory.MemoryDC();
    FillRect(dc, &size, SystemBrush(COLOR_BTNFACE));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const bool idle = arrangeButtonIdle && !focused;
    if (!idle) {
        memory.DrawFrame3D(size, SystemBrush(COLOR_BTNHIGHLIGHT), (item.itemState & ODS_SELECTED) != 0,
                           SystemBrush(COLOR_BTNSHADOW), SystemBrush(COLOR_BTNFACE));
        if (focused) {
            RECT focus = size;
            InflateRect(&focus, -1, -1);
            DrawFocusRect(dc, &focus);
        }
    }
    const COLORREF colour = GetSysColor(idle ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
    const int middle = size.top + (size.bottom - size.top) / 2;
    LineHeader::DrawSortArrow(dc, colour, size.left + 3, middle - 1, true);
    LineHeader::DrawSortArrow(dc, colour, size.right - 8, middle + 1, false);
    CopyToItem(item, dc);
}

// Only the header band is erased, around its visible controls; the entries paint their own
// area. So the header does not flicker while the animation repaints it.
BOOL CDestinationLine::OnEraseBkgnd(HDC dc) {
    RECT band{};
    GetClientRect(*this, &band);
    if (entries.GetSafeHwnd()) {
        RECT area{};
        GetWindowRect(entries, &area);
        MapWindowPoints(HWND_DESKTOP, *this, reinterpret_cast<POINT*>(&area), 2);
        band.bottom = std::min(band.bottom, area.top);
    }
    const HBRUSH face = SystemBrush(COLOR_BTNFACE);
    const auto fill = [&](int left, int top, int right, int bottom) {
        const RECT piece{left, top, right, bottom};
        if (left < right && top < bottom) FillRect(dc, &piece, face);
    };
    int left = band.left;
    for (int id : {IDC_LINE_MARKER, IDC_LINE_NAME, IDC_SWITCH_HEADER, IDC_NUMBER_HEADER, IDC_BALANCE_HEADER,
                   IDC_ARRANGE_BUTTON}) {
        if (left >= band.right) break;
        const HWND control = GetDlgItem(id);
        if (!IsWindowVisible(control)) continue;
        RECT c{};
        GetWindowRect(control, &c);
        MapWindowPoints(HWND_DESKTOP, *this, reinterpret_cast<POINT*>(&c), 2);
        if (left < c.left) {
            const int right = std::min(c.left, band.right);
            fill(left, band.top, right, band.bottom);
            left = right;
        }
        if (left < c.right) {
            const int right = std::min(c.right, band.right);
            if (band.top < c.top) fill(left, band.top, right, std::min(c.top, band.bottom));
            if (c.bottom < band.bottom) fill(left, c.bottom, right, band.bottom);
            left = right;
        }
    }
    fill(left, band.top, band.right, band.bottom);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The arrange popup

namespace {

struct ArrangeItem {
    UINT command;
    MixerSortCriteria criterion;
    UINT text;
    wchar_t mnemonic;
};

constexpr ArrangeItem kArrangeItems[] = {
    {ID_ARRANGE_BY_NAME, SortByName, IDS_ARRANGE_BY_NAME, L'N'},
    {ID_ARRANGE_BY_SWITCH, SortBySwitch, IDS_ARRANGE_BY_SWITCH, L'S'},
    {ID_ARRANGE_BY_FADER, SortByFader, IDS_ARRANGE_BY_FADER, L'F'},
    {ID_ARRANGE_BY_BALANCE, SortByBalance, IDS_ARRANGE_BY_BALANCE, L'B'},
    {ID_ARRANGE_BY_DRIVER_ORDER, SortByDriverOrder, IDS_ARRANGE_BY_DRIVER_ORDER, L'D'},
};

constexpr DWORD kArrangePopupHelpId = 407;
constexpr LONG kTitleWeight = 550;

struct MenuRelease {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};

} // namespace

void CDestinationLine::OnArrangeButton() {
    if (!entries.GetSafeHwnd()) return;
    MList<OwnerDrawMenuItem> items;
    const std::unique_ptr<std::remove_pointer_t<HMENU>, MenuRelease> menu(CreatePopupMenu());
    if (!menu) return;
    SetMenuContextHelpId(menu.get(), kArrangePopupHelpId);
    const MixerSortCriteria current = criteria.IsEmpty() ? SortByDriverOrder : criteria.begin()->first;
    items.Emplace()->AppendTitle(menu.get(), IDB_ARRANGE_TITLE,
                                 MStringEx<wchar_t>::LoadResourceString(IDS_ARRANGE_TITLE).Text(), nullptr,
                                 kTitleWeight, OwnerDrawMenuItem::TitleAtTop);
    for (const ArrangeItem& entry : kArrangeItems) {
        bool flag = true;
        for (const SortCriterion& criterion : criteria)
            if (criterion.first == entry.criterion) flag = criterion.second;
        MStringEx<wchar_t> text = MStringEx<wchar_t>::LoadResourceString(entry.text);
        text.InsertBefore(entry.mnemonic, true, 0, L"&");
        const bool isCurrent = entry.criterion == current;
        items.Emplace()->Append(isCurrent ? MF_CHECKED : 0, menu.get(), entry.command,
                                flag ? IDB_ARRANGE_DESCENDING : IDB_ARRANGE_ASCENDING,
                                isCurrent ? OwnerDrawMenuItem::Check : OwnerDrawMenuItem::WhenSelected,
                                text.Text());
    }

    RECT line{};
    RECT area{};
    GetWindowRect(*this, &line);
    GetWindowRect(entries, &area);
    TPMPARAMS beside{sizeof beside, line};
    const std::weak_ptr<bool> lineAlive = alive;
    {
        const PopupMenuScope scope(TheMixerHost());
        if (!scope) return;
        arrangePopupOpen = true;
        TrackPopupMenuEx(menu.get(), 0, area.right, area.top - 1, *this, &beside);
        if (lineAlive.expired()) return;
        arrangePopupOpen = false;
    }
    if (rebuildWaiting) {
        rebuildWaiting = false;
        RecreateEntries(0, 1);
    }
}
