#pragma once
// Holders that tie an operating-system handle to a scope: whatever a holder holds when it goes out
// of scope is released, also while an exception passes. Explicit Close releases early; a later
// destruction then finds nothing to release.
#include <windows.h>
#include <wininet.h>

#include <memory>
#include <utility>

// Refers to a kernel handle without owning it. Holders are reached through this type where the
// caller decides whether the handle is closed or only forgotten (a file load keeps its handle in
// whichever holder it is given). Empty is INVALID_HANDLE_VALUE.
class MRefHandle {
public:
    MRefHandle() noexcept = default;
    explicit MRefHandle(HANDLE handle) noexcept : handle_(handle) {}
    MRefHandle(const MRefHandle&) noexcept = default;
    MRefHandle& operator=(const MRefHandle&) noexcept = default;
    virtual ~MRefHandle() { handle_ = INVALID_HANDLE_VALUE; }

    // A reference only forgets its handle.
    virtual void Close() noexcept { handle_ = INVALID_HANDLE_VALUE; }

    // Lets go of the held handle as Close does, then holds `handle`, even an invalid one.
    void Reset(HANDLE handle) noexcept {
        Close();
        handle_ = handle;
    }

    HANDLE Get() const noexcept { return handle_; }
    // Neither 0 nor INVALID_HANDLE_VALUE: both mean "no handle" to the Create functions.
    bool IsValid() const noexcept { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

protected:
    // Hands the handle over without closing it; used by moves.
    HANDLE Take() noexcept { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The single owner of a kernel handle (event, semaphore, mutex, thread, process, file), made from
// what a Create function returned. It can be moved but not copied.
class MHandle : public MRefHandle {
public:
    MHandle() noexcept = default;
    explicit MHandle(HANDLE handle) noexcept : MRefHandle(handle) {}
    MHandle(MHandle&& other) noexcept : MRefHandle(other.Take()) {}
    MHandle& operator=(MHandle&& other) noexcept {
        if (this != &other) Reset(other.Take());
        return *this;
    }
    MHandle(const MHandle&) = delete;
    MHandle& operator=(const MHandle&) = delete;
    // Only this class's own Close can run here: the destructor of a class derived from MHandle
    // has already run, and a reference never closes.
    ~MHandle() override { MHandle::Close(); }

    // Closes a valid handle and leaves INVALID_HANDLE_VALUE; a handle of 0 stays 0.
    void Close() noexcept override {
        if (!IsValid()) return;
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
};

// The one shape of the holders whose handle is simply 0 when empty. Traits name the handle type
// and the function that releases it.
template <class Traits>
class HandleHolder {
public:
    using Handle = typename Traits::Handle;

    HandleHolder() noexcept = default;
    explicit HandleHolder(Handle handle) noexcept : handle_(handle) {}
    HandleHolder(HandleHolder&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    HandleHolder& operator=(HandleHolder&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    HandleHolder(const HandleHolder&) = delete;
    HandleHolder& operator=(const HandleHolder&) = delete;
    ~HandleHolder() { Close(); }

    void Close() noexcept {
        if (handle_ == Handle{}) return;
        Traits::Release(handle_);
        handle_ = Handle{};
    }

    Handle Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Handle{}; }

    // For the functions that return a handle through an out parameter (RegOpenKeyExW and its
    // kind): releases what is held and hands out the empty slot.
    Handle* Receive() noexcept {
        Close();
        return &handle_;
    }
    // Gives the handle up without releasing it.
    Handle Detach() noexcept { return std::exchange(handle_, Handle{}); }

private:
    Handle handle_{};
};

struct InternetHandleTraits {
    using Handle = HINTERNET;
    static void Release(Handle handle) noexcept { InternetCloseHandle(handle); }
};
struct RegistryKeyTraits {
    using Handle = HKEY;
    static void Release(Handle handle) noexcept { RegCloseKey(handle); }
};
struct ModuleTraits {
    using Handle = HMODULE;
    static void Release(Handle handle) noexcept { FreeLibrary(handle); }
};

// A WinINet session, connection or request.
using InternetHandleHolder = HandleHolder<InternetHandleTraits>;
// A key opened or created under one of the registry's roots; never hold a root itself.
using RegistryKeyHolder = HandleHolder<RegistryKeyTraits>;
// A module from LoadLibraryW or LoadLibraryExW.
using ModuleHolder = HandleHolder<ModuleTraits>;

// Owns a heap object with a virtual destructor until it is handed on, typically a window object
// under construction that goes into its list once it stands: an exception on the way destroys it
// exactly once.
template <class T>
using MOwnerPtr = std::unique_ptr<T>;
