#include "framework/ExceptionRelay.h"

#include <utility>

namespace {
// Windows belong to the thread that created them, and so do the exceptions of their handlers.
thread_local std::exception_ptr pending;
} // namespace

namespace ExceptionRelay {

void Keep(std::exception_ptr exception) noexcept {
    if (!pending) pending = std::move(exception);
}

bool IsPending() noexcept {
    return static_cast<bool>(pending);
}

std::exception_ptr Take() noexcept {
    return std::exchange(pending, nullptr);
}

} // namespace ExceptionRelay
