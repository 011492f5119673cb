// Built only while the program has no main window yet: starting it then fails with the program's
// general error, and nothing pretends to work.
#include <stdexcept>

#include "app/MainWindowFactory.h"
#include "framework/Dialog.h"

std::unique_ptr<CDialog> CreateMainWindow(CWnd&, HICON*) {
    throw std::logic_error("this build of the program has no main window");
}
