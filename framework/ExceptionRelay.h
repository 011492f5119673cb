#pragma once
// C++ exceptions cannot unwind through the system's DLLs. Every procedure that the system calls
// (window, dialog and hook procedures) catches what its handler throws and keeps it here; the
// framework throws it again as soon as the system call that dispatched the message has returned:
// after each message of a message loop, and when CreateEx, Create or DoModal return. While an
// exception waits, no further handler runs: messages get only their default processing.
#include <exception>

namespace ExceptionRelay {

// Keeps the exception of a handler; when one already waits, the first one wins.
void Keep(std::exception_ptr exception) noexcept;

bool IsPending() noexcept;

// For procedures that the system calls: runs `body` and returns its result, or keeps what it
// throws and returns `fallback`.
template <class Body, class Result>
Result Guard(Body&& body, Result fallback) noexcept {
    try {
        return body();
    } catch (...) {
        Keep(std::current_exception());
        return fallback;
    }
}

// The waiting exception, or null; it no longer waits.
std::exception_ptr Take() noexcept;

// Throws the waiting exception, if any.
inline void RethrowPending() {
    if (std::exception_ptr exception = Take()) std::rethrow_exception(exception);
}

// Throws the waiting exception, if any, after `cleanup` has run; an exception that a handler
// throws during the cleanup is dropped in favour of the first.
template <class Cleanup>
void RethrowPending(Cleanup&& cleanup) {
    if (std::exception_ptr exception = Take()) {
        cleanup();
        Take();
        std::rethrow_exception(exception);
    }
}

} // namespace ExceptionRelay
