#pragma once
// Where the application gets its main window from: the main window's own code makes it, as a
// dialog with `parent` (the application's hidden parent dialog) as its parent and the
// application's main icon. The application makes it its main window and runs it modally.
#include <windows.h>

#include <memory>

class CDialog;
class CWnd;

[[nodiscard]] std::unique_ptr<CDialog> CreateMainWindow(CWnd& parent, HICON* mainIcon);
