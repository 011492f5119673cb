// The arithmetic behind the main window's clock: the fade steps, the countdown and the idleness
// with the indicator they show, the tick count's wrap, and the colours of the indicator's bar.
#include <doctest/doctest.h>

#include <vector>

#include "app/main_window/Drawing.h"
#include "app/main_window/Timers.h"

using namespace MainWindowTimers;
using namespace MainWindowDrawing;

namespace {

std::vector<int> FadeFrom(BYTE opacity, bool fadingIn) {
    std::vector<int> steps;
    do {
        opacity = NextFadeOpacity(opacity, fadingIn);
        steps.push_back(opacity);
    } while (opacity != 0 && opacity != 255);
    return steps;
}

// The main tick on which the countdown closes the window: from the tick at which the delay has
// run out, each tick lowers the opacity until it is gone.
DWORD ClosingTick(DWORD delayMs) {
    BYTE opacity = 255;
    for (DWORD tick = 1;; ++tick) {
        if (CountdownProgress(tick, delayMs).percent < 100) continue;
        opacity = LowerIdleOpacity(opacity);
        if (opacity == 0) return tick;
    }
}

} // namespace

TEST_CASE("a move-away fades out in six steps and the return fades in over eleven") {
    CHECK(FadeFrom(255, false) == std::vector<int>{205, 155, 105, 55, 5, 0});
    CHECK(FadeFrom(0, true) == std::vector<int>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255});
    // A fade that turns midway goes on from where it stands.
    CHECK(FadeFrom(105, true) == std::vector<int>{130, 155, 180, 205, 230, 255});
}

TEST_CASE("the countdown runs out after its delay and closes the window 50 ticks later") {
    struct Case {
        DWORD tick;
        Progress progress;
    };
    const Case cases[] = {
        {1, {0, 0}}, {100, {99, 71}}, {101, {100, 72}}, {140, {139, 100}}, {151, {150, 108}},
    };
    for (const auto& [tick, progress] : cases) {
        CAPTURE(tick);
        CHECK(CountdownProgress(tick, 3000) == progress);
    }
    CHECK(CountdownProgress(0, 3000) == Progress{0, 0});
    CHECK(ClosingTick(3000) == 151);
    CHECK(ClosingTick(1000) == 85);
    CHECK(ClosingTick(9000) == 351);
}

TEST_CASE("idleness counts from the last input and stays right however long the user is away") {
    CHECK(IdleProgress(0) == Progress{0, 0});
    CHECK(IdleProgress(4999).percent == 99);
    CHECK(IdleProgress(5000) == Progress{100, 81});
    CHECK(IdleProgress(6147).indicator == 100);
    // Past about twelve hours the idle time times 100 no longer fits 32 bits; the user is still
    // away, and the indicator stays full instead of growing without end.
    for (const DWORD idle : {42'949'673u, 86'400'000u, 0xFFFF'FFFFu}) {
        CAPTURE(idle);
        CHECK(IdleProgress(idle).percent >= 100);
        CHECK(IdleProgress(idle).indicator == kIndicatorLimit);
    }
}

TEST_CASE("tick differences stay right across the wrap of the tick count") {
    CHECK(TicksBetween(1000, 6001) == 5001);
    CHECK(TicksBetween(0xFFFF'FF00u, 0x0000'0100u) == 0x200);
    CHECK(IdleProgress(TicksBetween(0xFFFF'F000u, 0x0000'0388u)).percent == 100); // 5000 ms
}

TEST_CASE("the idle time is the distance to the last input, also when that input is stamped ahead") {
    const struct {
        DWORD lastInput;
        DWORD now;
        DWORD idle;
    } kCases[] = {
        {1000, 6001, 5001},
        {1020, 1000, 20},                    // the input's stamp a little ahead of the clock
        {0xFFFF'FF00u, 0x0000'0100u, 0x200}, // across the wrap
        {0x0000'0010u, 0xFFFF'FFF0u, 0x20},  // ahead, across the wrap
    };
    for (const auto& [lastInput, now, idle] : kCases) {
        CAPTURE(lastInput);
        CHECK(TicksApart(lastInput, now) == idle);
        CHECK(TicksApart(now, lastInput) == idle);
    }
    // Input that has just come keeps the Fade and Hide modes away.
    CHECK(IdleProgress(TicksApart(1020, 1000)).percent == 0);
}

TEST_CASE("the attention wave stops after exactly four periods") {
    int steps = 0;
    int taken = 1; // the step that ends the wave
    for (; StepAttention(steps); ++taken) REQUIRE(taken < 1000);
    CHECK(taken * kAttentionPhaseStep == doctest::Approx(8 * 3.14159265358979));
    CHECK(steps == 0); // the next wave starts from the beginning
    CHECK(AttentionPhaseAt(steps) == 0.0);
}

TEST_CASE("the indicator stays empty at first, fades a short bar in, then grows a grey bar") {
    constexpr COLORREF face = RGB(212, 208, 200);
    constexpr COLORREF grey = RGB(128, 128, 128);
    constexpr int width = 100;
    struct Case {
        std::uint32_t percent;
        bool autoExit;
        IndicatorBar bar;
    };
    const Case cases[] = {
        {0, true, {}},
        {21, true, {}},
        {22, true, {0, 28, RGB(200, 197, 190)}}, // a seventh of the way from the face to grey
        {25, true, {0, 28, RGB(164, 163, 159)}},
        {28, true, {0, 28, grey}},
        {29, true, {0, 29, grey}},
        {29, false, {1, 29, grey}},  // the idle bar starts a pixel in
        {108, true, {0, 108, grey}}, // the indicator clips it
    };
    for (const auto& [percent, autoExit, bar] : cases) {
        CAPTURE(percent);
        CHECK(IndicatorBarFor(percent, width, autoExit, face, grey) == bar);
    }
    // Whichever of the two colours is lighter, the bar darkens from it.
    CHECK(IndicatorBarFor(22, width, true, RGB(0, 0, 0), RGB(70, 70, 70)).colour == RGB(60, 60, 60));
}

TEST_CASE("glyph blends go half or two thirds of the way from the ink to the face, rounding toward the ink") {
    CHECK(Blend(RGB(0, 0, 0), RGB(200, 100, 10), 1, 2) == RGB(100, 50, 5));
    CHECK(Blend(RGB(0, 0, 0), RGB(200, 100, 10), 2, 3) == RGB(133, 66, 6));
    // From a light ink toward a darker face the steps round toward the ink as well.
    CHECK(Blend(RGB(255, 255, 255), RGB(0, 100, 254), 1, 2) == RGB(128, 178, 255));
    CHECK(Blend(RGB(255, 255, 255), RGB(0, 100, 254), 2, 3) == RGB(85, 152, 255));
}
