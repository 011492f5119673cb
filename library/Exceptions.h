#pragma once
// The library's failures. Every operation that fails throws one of these small values; none of
// them carries text, only a numeric code (and for buffers and strings the Windows error that
// went with the failure), so that the programs' own handlers choose what the user is told.
//
// MStringException derives from MAtomException, which derives from MUnitException: a handler
// for a base class also receives the derived ones, with their code in the shared field.

#include <cstdint>

class MUnitException {
public:
    // Checked count arithmetic.
    static constexpr std::uint32_t IncrementOverflow = 101;
    static constexpr std::uint32_t DecrementUnderflow = 102;
    static constexpr std::uint32_t AddOverflow = 103;
    static constexpr std::uint32_t MultiplyOverflow = 104;
    static constexpr std::uint32_t SubtractUnderflow = 105;
    static constexpr std::uint32_t NotWholeUnits = 106;
    static constexpr std::uint32_t ZeroUnitSize = 107;
    static constexpr std::uint32_t DoesNotFitDword = 108;

    explicit constexpr MUnitException(std::uint32_t code_) noexcept : code(code_) {}

    std::uint32_t code;
};

class MAtomException : public MUnitException {
public:
    // Buffers; the error field is the system error, or a fixed Windows code where noted.
    static constexpr std::uint32_t NoData = 1001;
    static constexpr std::uint32_t OutOfRange = 1002;
    static constexpr std::uint32_t NotSupportedByView = 1003;
    static constexpr std::uint32_t InvalidHandle = 1004;    // ERROR_INVALID_HANDLE or the open's error
    static constexpr std::uint32_t TransferFailed = 1005;   // or ERROR_WRITE_FAULT, ERROR_READ_FAULT
    static constexpr std::uint32_t WrongStorageKind = 1006; // also a file size that does not fit
    static constexpr std::uint32_t DestinationTooSmall = 1007;
    static constexpr std::uint32_t SourceTooSmall = 1008;
    static constexpr std::uint32_t OutOfMemory = 1009; // ERROR_NOT_ENOUGH_MEMORY
    static constexpr std::uint32_t HeapFault = 1010;   // ERROR_ACCESS_DENIED

    constexpr MAtomException(std::uint32_t code_, std::uint32_t error_) noexcept
        : MUnitException(code_), error(error_) {}

    std::uint32_t error;
};

class MStringException : public MAtomException {
public:
    // The error field is the system error, or NoSystemError.
    static constexpr std::uint32_t NoSystemError = 0xFFFFFFFF;

    static constexpr std::uint32_t ResourceLoadFailed = 10001;
    static constexpr std::uint32_t ResourceNotFound = 10002;
    static constexpr std::uint32_t ResourceLockFailed = 10003;
    static constexpr std::uint32_t EntryMissing = 10004;
    static constexpr std::uint32_t NoTranslation = 10005;
    static constexpr std::uint32_t NotADigit = 10006;
    static constexpr std::uint32_t UnsupportedRadix = 10007;

    constexpr MStringException(std::uint32_t code_, std::uint32_t error_) noexcept
        : MAtomException(code_, error_) {}

    std::uint32_t reserved = 0; // no handler reads it
};

class DictionaryException {
public:
    static constexpr std::uint32_t KeyAbsent = 1;
    static constexpr std::uint32_t KeyPresent = 2;

    explicit constexpr DictionaryException(std::uint32_t code_) noexcept : code(code_) {}

    std::uint32_t code;
};

// An operation needed the object behind a pointer and found none, so pointer is always 0.
class MSmartPtrError {
public:
    explicit constexpr MSmartPtrError(std::uint32_t pointer_ = 0, std::uint32_t detail_ = 0) noexcept
        : pointer(pointer_), detail(detail_) {}

    std::uint32_t pointer;
    std::uint32_t detail; // no defined content
};
