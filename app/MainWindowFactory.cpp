#include "app/MainWindowFactory.h"

#include "app/main_window/CVolarixDlg.h"

std::unique_ptr<CDialog> CreateMainWindow(CWnd& parent, HICON* mainIcon) {
    return std::make_unique<CVolarixDlg>(&parent, mainIcon);
}
