#pragma once
// Helpers shared by the drawing tests: pixel regions, colours and ink.

#include <QRgb>
#include <functional>
#include <string>

#include "render/Canvas.h"

namespace sarvello::test {

inline std::string Rgb(QRgb c) {
    return "(" + std::to_string(qRed(c)) + ", " + std::to_string(qGreen(c)) + ", " + std::to_string(qBlue(c)) + ")";
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool Empty() const { return right < left; }
};

// The bounding box of the pixels in [x0, x1) x [y0, y1) for which pred holds.
inline Box FindPixels(const Canvas& c, int x0, int y0, int x1, int y1, const std::function<bool(QRgb)>& pred) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(c.Pixel(x, y))) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

inline bool IsColor(QRgb a, QRgb b) { return (a | 0xff000000u) == (b | 0xff000000u); }

}  // namespace sarvello::test
