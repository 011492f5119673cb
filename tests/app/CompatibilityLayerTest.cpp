#include <doctest/doctest.h>

#include "app/shared/CompatibilityLayer.h"
#include "tests/app/AppTestSupport.h"

TEST_CASE("the compatibility layer counts as set only as a REG_SZ that reads exactly WIN2000") {
    const ScratchKey scratch;
    scratch.SetRaw(L"C:\\Set.exe", REG_SZ, L"WIN2000", 16);
    scratch.SetRaw(L"C:\\Expandable.exe", REG_EXPAND_SZ, L"WIN2000", 16);
    scratch.SetRaw(L"C:\\Lower.exe", REG_SZ, L"win2000", 16);
    scratch.SetRaw(L"C:\\Empty.exe", REG_SZ, L"", 2);
    scratch.SetRaw(L"C:\\Binary.exe", REG_BINARY, L"WIN2000", 16);
    const RegistryKey layers = RegistryKey::Open(HKEY_CURRENT_USER, scratch.Path(), KEY_ALL_ACCESS);
    REQUIRE(layers);

    CHECK(IsCompatibilityLayerSet(layers, L"C:\\Set.exe"));
    for (const wchar_t* executable :
         {L"C:\\Expandable.exe", L"C:\\Lower.exe", L"C:\\Empty.exe", L"C:\\Binary.exe", L"C:\\Missing.exe"}) {
        CAPTURE(Wide(executable));
        CHECK_FALSE(IsCompatibilityLayerSet(layers, executable));
    }
}
