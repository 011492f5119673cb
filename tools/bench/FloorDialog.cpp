// The floor of the start-up time: a bare dialog with as many of the system's stock controls as
// the main window holds, on the screen where the main window stands.
//     FloorDialog.exe CONTROLS LEFT TOP WIDTH HEIGHT
// The controls stand in lines of six, as a fader row's do, made from an in-memory template.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr short kColumns = 6;
constexpr short kColumnWidth = 38; // dialog units
constexpr short kLineHeight = 11;
constexpr short kControlHeight = 9;

// The stock classes by their atoms, with the styles of a row's name, switch, value box and buttons.
struct StockControl {
    WORD atom;
    DWORD style;
};
constexpr StockControl kCycle[kColumns] = {
    {0x0082, SS_LEFT},             // static
    {0x0080, BS_AUTOCHECKBOX},     // button
    {0x0081, ES_LEFT | WS_BORDER}, // edit
    {0x0082, SS_RIGHT},            // static
    {0x0080, BS_PUSHBUTTON},       // button
    {0x0082, SS_LEFT | SS_SUNKEN}, // static
};

class Template {
public:
    void Align() {
        while (bytes_.size() % sizeof(DWORD)) bytes_.push_back(0);
    }
    template <class T>
    void Add(const T& value) {
        const auto* raw = reinterpret_cast<const BYTE*>(&value);
        bytes_.insert(bytes_.end(), raw, raw + sizeof value);
    }
    void AddText(const std::wstring& text) {
        for (const wchar_t c : text) Add(static_cast<WORD>(c));
        Add(WORD{0});
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    std::vector<BYTE> bytes_;
};

Template MakeTemplate(int controls) {
    Template dialog;
    DLGTEMPLATE head{};
    head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME;
    head.cdit = static_cast<WORD>(controls);
    head.cx = kColumns * kColumnWidth + 8;
    head.cy = 200;
    dialog.Add(head);
    dialog.Add(WORD{0}); // no menu
    dialog.Add(WORD{0}); // the dialog class
    dialog.AddText(L"Dialog floor");
    dialog.Add(WORD{8});
    dialog.AddText(L"MS Shell Dlg");
    for (int i = 0; i < controls; ++i) {
        dialog.Align();
        const StockControl& stock = kCycle[i % kColumns];
        DLGITEMTEMPLATE item{};
        item.style = WS_CHILD | WS_VISIBLE | stock.style;
        item.x = static_cast<short>(4 + (i % kColumns) * kColumnWidth);
        item.y = static_cast<short>(4 + (i / kColumns) * kLineHeight);
        item.cx = kColumnWidth - 2;
        item.cy = kControlHeight;
        item.id = static_cast<WORD>(1000 + i);
        dialog.Add(item);
        dialog.Add(WORD{0xFFFF});
        dialog.Add(stock.atom);
        dialog.AddText(std::to_wstring(i));
        dialog.Add(WORD{0}); // no creation data
    }
    return dialog;
}

RECT placement{};

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowPos(dialog, nullptr, placement.left, placement.top, placement.right, placement.bottom,
                     SWP_NOZORDER);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    if (__argc < 6) return 2;
    const int controls = _wtoi(__wargv[1]);
    placement = {_wtoi(__wargv[2]), _wtoi(__wargv[3]), _wtoi(__wargv[4]), _wtoi(__wargv[5])};
    const Template dialog = MakeTemplate(controls);
    return static_cast<int>(DialogBoxIndirectParamW(instance, dialog.Get(), nullptr, &Procedure, 0));
}
