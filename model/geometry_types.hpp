#pragma once
// Plain value types shared by every piece of geometry: a point, and a rectangle given by its
// top-left corner and size (not by two corners).

namespace tavrin {

struct Point {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tavrin
