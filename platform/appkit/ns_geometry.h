#pragma once

// Points, sizes and rectangles in the toolkit's units (points), origin at the bottom left.

struct NSPoint {
    double x = 0;
    double y = 0;
};

struct NSSize {
    double width = 0;
    double height = 0;

    bool operator==(const NSSize&) const = default;
};

struct NSRect {
    NSPoint origin;
    NSSize size;
};

inline NSRect NSMakeRect(double x, double y, double width, double height)
{
    return {{x, y}, {width, height}};
}

// Space kept free inside a view's edges.
struct NSEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};
