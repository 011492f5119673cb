// The arithmetic of the main window's place and height: sizing within the pane's limits, the
// sizing edge under the pointer, stored rectangles brought onto the work area, and Flip-Flop's
// heights.
#include <doctest/doctest.h>

#include <climits>

#include "app/main_window/Placement.h"

namespace {

constexpr HeightLimits kLimits{200, 400};
constexpr int kWidth = 423;
constexpr RECT kWork{0, 0, 1280, 880};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_CASE("a sizing step keeps the window's width and its height between the pane's least and full height") {
    struct Case {
        UINT edge;
        RECT asked;
        RECT kept;
    };
    const Case cases[] = {
        {WMSZ_RIGHT, {100, 100, 600, 400}, {100, 100, 100 + kWidth, 400}},
        {WMSZ_LEFT, {50, 100, 600, 400}, {600 - kWidth, 100, 600, 400}},
        {WMSZ_BOTTOM, {100, 100, 523, 900}, {100, 100, 523, 500}},
        {WMSZ_BOTTOM, {100, 100, 523, 150}, {100, 100, 523, 300}},
        {WMSZ_TOP, {100, 50, 523, 600}, {100, 200, 523, 600}},
        {WMSZ_TOPLEFT, {0, 0, 523, 600}, {523 - kWidth, 200, 523, 600}},
        {WMSZ_BOTTOMRIGHT, {100, 100, 700, 120}, {100, 100, 100 + kWidth, 300}},
        // A bottom edge dragged above the top: the height counts, not its sign.
        {WMSZ_BOTTOM, {100, 500, 523, 250}, {100, 500, 523, 750}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.edge);
        CHECK(Same(LimitSizing(c.edge, c.asked, kWidth, kLimits), c.kept));
    }
}

TEST_CASE("on the upper and lower border the edge nearer to the pointer is the one sized") {
    struct Case {
        LRESULT guessed;
        int fromTop;
        int fromBottom;
        LRESULT taken;
    };
    const Case cases[] = {
        {HTTOP, 299, 1, HTBOTTOM},
        {HTTOPLEFT, 299, 1, HTBOTTOMLEFT},
        {HTTOPRIGHT, 299, 1, HTBOTTOMRIGHT},
        {HTBOTTOM, 1, 299, HTTOP},
        {HTBOTTOMLEFT, 1, 299, HTTOPLEFT},
        {HTTOP, 1, 299, HTTOP},
        {HTBOTTOM, 299, 1, HTBOTTOM},
        {HTTOP, 3, 3, HTTOP},
        {HTLEFT, 299, 1, HTLEFT},
        {HTCLIENT, 299, 1, HTCLIENT},
    };
    for (const Case& c : cases) {
        CAPTURE(c.guessed);
        CHECK(NearerSizingEdge(c.guessed, c.fromTop, c.fromBottom) == c.taken);
    }
}

TEST_CASE("a stored rectangle of any numbers lands on the work area at the view's width") {
    const std::int32_t extremes[] = {INT_MIN, -40000, -1, 0, 700, 40000, INT_MAX};
    for (const std::int32_t x : extremes) {
        for (const std::int32_t y : extremes) {
            CAPTURE(x);
            CAPTURE(y);
            const int left = LimitCoordinate(x);
            const int top = LimitCoordinate(y);
            const RECT fitted =
                FitIntoWorkArea({left, top, left + kWidth, top + 300}, kWork, kWidth, kLimits.least);
            CHECK(fitted.left >= kWork.left);
            CHECK(fitted.top >= kWork.top);
            CHECK(fitted.right <= kWork.right);
            CHECK(fitted.bottom <= kWork.bottom);
            CHECK(fitted.right - fitted.left == kWidth);
            CHECK(fitted.bottom - fitted.top >= kLimits.least);
        }
    }
}

TEST_CASE("Flip-Flop leaves the full height for the remembered one only when it lies between the limits") {
    const int target = kLimits.full;
    CHECK(FlipFlopShortHeight(300, target, kLimits) == 300);
    CHECK(FlipFlopShortHeight(kLimits.least, target, kLimits) == kLimits.least);
    for (const int unusable : {0, -7, 199, 401, target})
        CHECK(FlipFlopShortHeight(unusable, target, kLimits) == kLimits.least);
    // Reaching the full height remembers where the window came from; any other change forgets it.
    CHECK(FlipFlopReturnAfter(400, 250, 400) == 250);
    CHECK(FlipFlopReturnAfter(380, 250, 400) == 0);
}
