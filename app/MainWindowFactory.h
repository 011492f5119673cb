#pragma once
// Where the application gets its main window from: a dialog with `parent` (the application's
// hidden parent dialog) as its parent and the application's main icon, which the application
// makes its main window and runs modally. The program defines it with the main window's class;
// tests that run the application's start-up define one of their own.
#include <windows.h>

#include <memory>

class CDialog;
class CWnd;

[[nodiscard]] std::unique_ptr<CDialog> CreateMainWindow(CWnd& parent, HICON* mainIcon);
