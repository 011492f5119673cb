#include "library/Atom.h"

namespace {

using StreamSizeFunction = HRESULT(WINAPI*)(IStream*, ULARGE_INTEGER*);

// Older shell libraries export the size query by ordinal only.
constexpr WORD kStreamSizeOrdinal = 214;

StreamSizeFunction StreamSizeQuery() noexcept {
    static const auto query = [] {
        HMODULE shell = LoadLibraryW(L"shlwapi.dll");
        FARPROC address =
            shell != nullptr ? GetProcAddress(shell, MAKEINTRESOURCEA(kStreamSizeOrdinal)) : nullptr;
        return reinterpret_cast<StreamSizeFunction>(reinterpret_cast<void*>(address));
    }();
    return query;
}

} // namespace

std::uint64_t StreamSize(IStream* stream) {
    ULARGE_INTEGER size{};
    const StreamSizeFunction query = StreamSizeQuery();
    if (query == nullptr || FAILED(query(stream, &size)))
        throw MAtomException(MAtomException::TransferFailed, ERROR_NOT_ENOUGH_MEMORY);
    return size.QuadPart;
}
