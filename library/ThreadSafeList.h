#pragma once
// An owning list whose reads and changes run under its own critical section, for a list that
// several threads share (the application's open user dialogs). Callers that need several steps
// to see one state take the lock themselves; the section is re-entrant, so the list's own
// operations work under it.
//     const MLock lock = dialogs.Lock();
//     for (std::uint32_t i = 0; i < dialogs.GetCount(); ++i) (*dialogs.GetAt(i))->Hide();
//
// Emptying and destroying the list do not lock: they run when no other thread uses it.
#include <cstdint>
#include <memory>

#include "library/List.h"
#include "library/Lock.h"

template <class T, class Section = MLockCS, class Guard = MLock>
class MListThreadSafe : public MList<T> {
    using Base = MList<T>;

public:
    MListThreadSafe() = default;
    MListThreadSafe(const MListThreadSafe&) = delete;
    MListThreadSafe& operator=(const MListThreadSafe&) = delete;

    [[nodiscard]] Guard Lock() const { return Guard(section_); }

    T* Append(std::unique_ptr<T> element) {
        const Guard guard(section_);
        return Base::Append(std::move(element));
    }
    template <class... Args>
    T* Emplace(Args&&... args) {
        return Append(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Unlinks the first element equal to value and hands it over; null when there is none.
    std::unique_ptr<T> Remove(const T& value) {
        const Guard guard(section_);
        std::uint32_t position = 0;
        return Base::Find(value, &position) ? Base::RemoveAt(position) : nullptr;
    }
    T* GetAt(std::uint32_t n) {
        const Guard guard(section_);
        return Base::GetAt(n);
    }
    std::uint32_t GetCount() const {
        const Guard guard(section_);
        return Base::GetCount();
    }

private:
    mutable Section section_;
};
