#pragma once
// Points this test program's imports of one system function at a stand-in while it lives: for the
// few failures of the system that a test cannot bring about otherwise, such as a menu that cannot
// be made. The stand-in calls the system through Original(), never by the function's name.
//     ImportPatch patch("user32.dll", "CreatePopupMenu", reinterpret_cast<void*>(&NoMenu));
#include <windows.h>

#include <vector>

class ImportPatch {
public:
    ImportPatch(const char* dll, const char* function, void* standIn);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // False when the program does not import the function.
    explicit operator bool() const noexcept { return !slots_.empty(); }
    [[nodiscard]] void* Original() const noexcept { return original_; }

private:
    std::vector<void**> slots_;
    void* original_ = nullptr;
};
