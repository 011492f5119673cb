#include <doctest/doctest.h>
#include <windows.h>
TEST_CASE("the test program runs as a 32-bit Windows process") {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    CHECK(sizeof(void*) == 4);
    CHECK(GetVersion() != 0);
}
