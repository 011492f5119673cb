#pragma once
// CUseAdvancedNote: the main program's "Note", a modal message beside a standard icon with an OK
// button and, for most notes, a help button. Its text is drawn justified in the tooltip colours,
// and the note fits its height to the text the first time it draws it.
//
// A note of a class (one of the note bits of "VX") shows only while its bit is set and offers
// "Do not show this note again.", which clears the bit when the note is closed; its caller asks
// first:
//     CUseAdvancedNote note(app.userDialogs, Notes::kAgileMode, this);
//     if (note.ShouldShow()) note.DoModal();
// A note without class is an error (or, for the Windows Volume note, information) that always
// shows: its constructor runs it to the end.
//
// Every note is a user dialog: while it exists the main window stays in place and the auto-exit
// countdown waits, and the main window can hide, show and close it with the others. Enter and Esc
// do nothing; OK and the caption's close button close it. When it ends, the window that had the
// focus before gets it back.
#include <windows.h>

#include <optional>
#include <vector>

#include "app/UserMsgDlg.h"
#include "app/dialogs/ControlFont.h"
#include "app/dialogs/TextLayout.h"
#include "app/shared/Settings.h"
#include "framework/Dialog.h"
#include "library/Gdi.h"
#include "library/List.h"
#include "library/String.h"
#include "library/ThreadSafeList.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"

// A note of a class: its bit in "VX", its text and its help number (its topic is 0x20000 plus it).
struct NoteKind {
    DWORD noteClass;
    int textId;
    UINT helpNumber;
};

namespace Notes {
inline constexpr NoteKind kAgileMode{Settings::kNoteAgileMode, IDS_NOTE_AGILE_MODE, 405};
inline constexpr NoteKind kRestoreAllSettings{Settings::kNoteRestoreAllSettings,
                                              IDS_NOTE_RESTORE_ALL_SETTINGS, 519};
inline constexpr NoteKind kNoTopNoTaskbar{Settings::kNoteNoTopNoTaskbar, IDS_NOTE_NO_TOP_NO_TASKBAR, 516};
inline constexpr NoteKind kMinimalView{Settings::kNoteMinimalView, IDS_NOTE_MINIMAL_VIEW, 520};
inline constexpr NoteKind kNoTitleBar{Settings::kNoteNoTitleBar, IDS_NOTE_NO_TITLE_BAR, 517};
inline constexpr NoteKind kAdvancedEntries{Settings::kNoteAdvancedEntries, IDS_NOTE_ADVANCED_ENTRIES, 515};
// Without class, so they show at once.
inline constexpr NoteKind kStorageFailed{0, IDS_NOTE_STORAGE_FAILED, 521};
} // namespace Notes

class CUseAdvancedNote final : public CDialog, public VXUserMsgDlg {
public:
    using UserDialogs = MListThreadSafe<VXUserMsgDlg*>;
    // Tags of the two notes with a form of their own.
    struct DisplayResolutionNote {};
    struct WindowsVolumeNote {};

    // A note with a text from the string table; without class it shows as an error at once.
    CUseAdvancedNote(UserDialogs& dialogs, DWORD noteClass, int textId, UINT helpNumber, CWnd* parent);
    CUseAdvancedNote(UserDialogs& dialogs, const NoteKind& kind, CWnd* parent)
        : CUseAdvancedNote(dialogs, kind.noteClass, kind.textId, kind.helpNumber, parent) {}
    // The display-resolution note: of its class, without help, owned by the application's main
    // window and without the system menu's pictures, as it may come before the window shows.
    CUseAdvancedNote(UserDialogs& dialogs, DisplayResolutionNote, const MStringEx<wchar_t>& text);
    // The information that the Windows Volume option opens the taskbar's properties; shows at once.
    CUseAdvancedNote(UserDialogs& dialogs, WindowsVolumeNote, CWnd* parent);
    // An error with a text of its own; shows at once.
    CUseAdvancedNote(UserDialogs& dialogs, const MStringEx<wchar_t>& text, UINT helpNumber, bool helpButton,
                     CWnd* parent);
    ~CUseAdvancedNote() override;

    // Whether the note's class is enabled in "VX"; when "VX" cannot be read every class is.
    bool ShouldShow();
    // Runs the note and gives the focus back to the window that had it; 1 when the user closed
    // it, 0 when the main window did.
    INT_PTR DoModal() { return DoModalKeepingFocus(*this); }

    void Hide() override { HideDialog(*this); }
    void Show() override { ShowDialog(*this); }
    void Close() override { CloseDialog(*this); }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    // The main window's popup that names the active device and line while its context menu is
    // open. A note that opens while it shows stands directly below it and leaves the main window
    // active. The main window names it when it has made it and clears it before it goes.
    static void SetMenuInfoPopup(HWND popup) noexcept;

    // Posted to itself when it opens under that popup.
    static constexpr UINT UM_ACTIVATE_MAIN = WM_USER + 7;

protected:
    const MessageMap& GetMessageMap() const override;

private:
    struct Form {
        DWORD noteClass = 0;
        int textId = -1;
        MStringEx<wchar_t> text{};
        UINT helpNumber = 0;
        bool helpButton = true;
        bool information = false;
        bool plain = false;
    };
    CUseAdvancedNote(UserDialogs& dialogs, Form form, CWnd* parent);

    void OnDrawItem(int controlId, DRAWITEMSTRUCT& item);
    void OnShowWindow(BOOL show, UINT status);
    LRESULT OnActivateMain(WPARAM, LPARAM);
    void OnOkButton();
    void OnClose();
    void OnHelpButton();
    BOOL OnHelpInfo(HELPINFO& help);
    void OnMove(int x, int y);
    void OnDestroy();

    void SetCaption();
    void BindControls();
    void SetHelpIds() const;
    void SetHelpButtonImage() const;
    void SetUpCheckBox();
    void ArrangeForNoteClass();
    void CentreButtons() const;
    void PlaceIconBesideText();
    void LayOutText(const DRAWITEMSTRUCT& item);
    void FitHeightToText(int textHeight);
    void DrawJustifiedText(const DRAWITEMSTRUCT& item) const;
    void Acknowledge();
    [[nodiscard]] bool ShowsInformation() const noexcept { return form_.noteClass != 0 || form_.information; }

    Form form_;
    HICON systemIcon_{};
    std::optional<NoteTextLayout> layout_; // made at the first drawing
    std::vector<std::vector<int>> wordStarts_;
    MIcon appIcon_;
    HWND iconArea_{}, textArea_{}, hint_{}, checkBox_{}, helpButton_{}, okButton_{};
    ControlFont textFont_;
    ControlFont hintFont_;
    MList<MBitmap> menuBitmaps_;
    bool beeped_ = false;
    bool classEnabled_ = true;
    UserDialogListing listing_; // last: the note leaves the list first
};
