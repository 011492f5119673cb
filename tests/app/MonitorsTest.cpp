#include <doctest/doctest.h>

#include <climits>

#include "app/shared/Monitors.h"
#include "tests/app/AppTestSupport.h"

namespace {
RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}
} // namespace

TEST_CASE("a rectangle is on the monitors when its corners and centre lie in a work area") {
    const RECT work = WorkArea();
    struct Case {
        RECT rect;
        bool on;
    };
    const Case cases[] = {
        {{work.left, work.top, work.left + 400, work.top + 300}, true},
        {{work.left + 10, work.top + 10, work.right - 1, work.bottom - 1}, true},
        {{work.left, work.top, work.right, work.top + 300}, false}, // the right edge is outside
        {{work.left, work.top, work.left + 400, work.bottom}, false},
        {{work.left - 1, work.top, work.left + 400, work.top + 300}, false},
        {{-30000, -30000, -29600, -29700}, false},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false}, // anything a stored placement may hold
        {{INT_MAX, INT_MAX, INT_MIN, INT_MIN}, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.rect.left);
        CAPTURE(c.rect.right);
        CHECK(IsRectOnMonitors(c.rect) == c.on);
    }
    CHECK(GetWorkAreaHeight({0, 0, 10, 10}, 123) == work.bottom - work.top);
}

TEST_CASE("a window off the monitors is brought into the nearest work area with its size") {
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, -5000, -5000, 200, 100,
                                        nullptr, nullptr, nullptr, nullptr);
    CHECK(BringWindowOntoMonitors(window));
    RECT rect{};
    GetWindowRect(window, &rect);
    CHECK(IsRectOnMonitors(rect));
    CHECK(rect.right - rect.left == 200);
    CHECK(rect.bottom - rect.top == 100);
    CHECK_FALSE(BringWindowOntoMonitors(window)); // already there
    DestroyWindow(window);
}
