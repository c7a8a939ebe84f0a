#pragma once
// An off-screen RGB32 image with the drawing primitives the waveform and the
// level meter need. Every operation clips to the image: nothing is ever
// written outside it, whatever the coordinates.
//
// Coordinates and sizes are logical pixels. On a screen of device pixel ratio
// r the image holds r times as many pixels each way (its devicePixelRatio is
// r, so it is shown at its logical size): a logical pixel is a block of device
// pixels, and text is drawn at the device resolution, sharp rather than doubled.

#include <QFont>
#include <QImage>
#include <QRgb>
#include <cstdint>
#include <optional>
#include <string>

namespace sarvello {

// A coordinate far outside any image pulled into a range where adding a few
// pixels cannot overflow; the canvas clips it either way.
constexpr int32_t ClampCoordinate(int64_t v) {
    constexpr int64_t bound = int64_t{1} << 29;
    return static_cast<int32_t>(v < -bound ? -bound : v > bound ? bound : v);
}

class Canvas {
public:
    // A canvas of the given logical size (negative sizes count as 0) at the
    // device pixel ratio (below 1 or not finite counts as 1), filled white.
    explicit Canvas(int32_t width = 0, int32_t height = 0, double ratio = 1.0);

    // New size and ratio; the contents become white. Pen, brush and font stay.
    void Resize(int32_t width, int32_t height, double ratio);
    void Resize(int32_t width, int32_t height) { Resize(width, height, ratio_); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    double Ratio() const { return ratio_; }
    // The device image; its devicePixelRatio is Ratio().
    const QImage& Image() const { return image_; }

    void SetPenColor(QRgb color) { pen_ = color | 0xff000000u; }
    void SetBrushColor(QRgb color) { brush_ = color | 0xff000000u; }
    QRgb PenColor() const { return pen_; }

    // Font face and size in points (at 96 pixels per inch, as the window's font); colour of text.
    void SetFontName(const std::string& name);
    void SetFontSize(int32_t points);
    void SetFontColor(QRgb color) { fontColor_ = color | 0xff000000u; }

    // Fills columns x1..x2-1 and rows y1..y2-1 with the brush and outlines them one
    // pixel wide with the pen. Corners in any order; an empty rectangle draws nothing.
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A line in the pen colour from (x1, y1) towards (x2, y2), leaving out the end point.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SetPixel(int32_t x, int32_t y, QRgb color);
    // The colour (opaque) of the logical pixel's top left device pixel; 0 outside the image.
    QRgb Pixel(int32_t x, int32_t y) const;

    // Text in the font colour without background; (x, y) is the top left of its cell.
    void TextOut(int32_t x, int32_t y, const std::string& text);
    int32_t TextWidth(const std::string& text) const;
    int32_t TextHeight(const std::string& text) const;

    // Copies the image with its top left at (x, y); pixels with alpha below half are transparent.
    // A picture made at a device pixel ratio covers its logical size: at the
    // canvas's own ratio its pixels are copied one to one onto device pixels.
    void Draw(int32_t x, int32_t y, const QImage& picture);

    // For drawings finer than a logical pixel: the device pixel where logical
    // coordinate v begins (v * ratio, rounded down), and a fill of device
    // columns x1..x2-1 and rows y1..y2-1, clipped to the image.
    int64_t ToDevice(double v) const;
    void FillDevice(int64_t x1, int64_t y1, int64_t x2, int64_t y2, QRgb color);

private:
    void FillSpan(int64_t y, int64_t xFrom, int64_t xTo, QRgb color);  // inclusive, clipped
    void FillColumn(int64_t x, int64_t yFrom, int64_t yTo, QRgb color);
    // Logical columns xFrom..xTo and rows yFrom..yTo (inclusive, within the
    // canvas) as device pixels.
    void FillBlock(int64_t xFrom, int64_t xTo, int64_t yFrom, int64_t yTo, QRgb color);
    void DrawScaled(int32_t x, int32_t y, const QImage& source);  // a picture of a ratio other than 1
    // The first device pixel of logical coordinate v (v * ratio, rounded down).
    int64_t Device(int64_t v) const;
    const QFont& Font() const;

    QImage image_;
    int32_t width_ = 0, height_ = 0;
    double ratio_ = 1.0;
    QRgb pen_ = 0xff000000u;
    QRgb brush_ = 0xffffffffu;
    QRgb fontColor_ = 0xff000000u;
    std::string fontName_;
    int32_t fontSize_ = 8;
    mutable std::optional<QFont> font_;  // built on first use: fonts need the GUI application
};

}  // namespace sarvello
