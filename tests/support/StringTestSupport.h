#pragma once
// Shows strings in failed checks: printable ASCII as it is, every other code unit escaped, and
// the count when it is not the text's length plus one.
#include "library/String.h"

#include <cstdio>
#include <ostream>

template <StringChar T>
std::ostream& operator<<(std::ostream& out, const MStringEx<T>& s) {
    if (s.Data() == nullptr) return out << "<no block>";
    out << '\'';
    for (std::uint32_t i = 0; i + 1 < s.Count(); ++i) {
        const auto unit = static_cast<std::make_unsigned_t<T>>(s[i]);
        if (unit >= 0x20 && unit < 0x7F) {
            out << static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, sizeof(T) == 1 ? "\\x%02X" : "\\u%04X", unsigned{unit});
            out << escaped;
        }
    }
    out << '\'';
    if (s.Count() == 0 || s[s.Count() - 1] != 0) out << " (count " << s.Count() << ", no terminator)";
    return out;
}
