/*
 * Draws into a QImage sized at the device pixel ratio while callers work in logical pixels. Spans,
 * columns, rectangles, lines, pixels and 1x pictures clip against the logical size first, then go
 * through FillBlock, which widens each logical pixel into its block of device pixels through
 * Device. Text goes through QPainter at device resolution, with a font built lazily and dropped
 * whenever its name or size changes. Pictures at another ratio and the ToDevice and FillDevice
 * pair skip the logical grid and write device pixels directly. Resize must run before drawing,
 * which the constructor does.
 */
#include "render/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>

namespace sarvello {

namespace {

int32_t NonNegative(int32_t v) { return v < 0 ? 0 : v; }

// Windows sizes fonts by points at 96 pixels per inch, rounding the pixel height.
int PixelSizeForPoints(int32_t points) {
    // 8 points give 8 * 96 / 72 = 10.67, rounded to 11 pixels. Zero or negative sizes become 1
    // pixel, and huge ones 1000.
    const long pixels = std::lround(static_cast<double>(points) * 96.0 / 72.0);
    return static_cast<int>(std::clamp(pixels, 1L, 1000L));
}

}  // namespace

Canvas::Canvas(int32_t width, int32_t height, double ratio) { Resize(width, height, ratio); }

void Canvas::Resize(int32_t width, int32_t height, double ratio) {
    // The ratio is held to 1..8. Device sizes round up, so a width of 101 at ratio 1.5 gives 152
    // device columns.
    ratio_ = std::isfinite(ratio) && ratio >= 1.0 ? std::min(ratio, 8.0) : 1.0;
    width_ = NonNegative(width);
    height_ = NonNegative(height);
    const auto device = [this](int32_t v) { return static_cast<int>(std::ceil(v * ratio_)); };
    image_ = QImage(device(width_), device(height_), QImage::Format_RGB32);
    // A failed allocation leaves a null image, which every operation clips away.
    if (image_.isNull()) {
        width_ = height_ = 0;
        return;
    }
    image_.setDevicePixelRatio(ratio_);
    image_.fill(0xffffffffu);
}

int64_t Canvas::Device(int64_t v) const {
    // At ratio 1.5, logical 2 maps to 3, 3 to 4 and 4 to 6. So logical pixel 2 is device column 3
    // alone and logical pixel 3 covers columns 4 and 5: blocks alternate between one and two
    // device pixels.
    if (ratio_ == 1.0) return v;
    return static_cast<int64_t>(std::floor(static_cast<double>(v) * ratio_));
}

void Canvas::FillBlock(int64_t xFrom, int64_t xTo, int64_t yFrom, int64_t yTo, QRgb color) {
    const int64_t left = Device(xFrom), right = std::min<int64_t>(Device(xTo + 1), image_.width()) - 1;
    const int64_t top = Device(yFrom), bottom = std::min<int64_t>(Device(yTo + 1), image_.height()) - 1;
    for (int64_t y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
        std::fill(row + left, row + right + 1, color);
    }
}

void Canvas::SetFontName(const std::string& name) {
    // The cached font is dropped only on a real change, so setting the same name before every draw
    // costs nothing.
    if (name == fontName_) return;
    fontName_ = name;
    font_.reset();
}

void Canvas::SetFontSize(int32_t points) {
    if (points == fontSize_) return;
    fontSize_ = points;
    font_.reset();
}

const QFont& Canvas::Font() const {
    // Built on the first call after a change; font_ is mutable so the const measuring methods can
    // fill it. With no name the default family stays.
    if (!font_) {
        QFont font;
        if (!fontName_.empty()) font.setFamily(QString::fromStdString(fontName_));
        font.setStyleHint(QFont::SansSerif);
        // Plain pixels in the font colour, as the small bitmap fonts of the design draw.
        font.setStyleStrategy(QFont::NoAntialias);
        font.setPixelSize(PixelSizeForPoints(fontSize_));
        font_ = font;
    }
    return *font_;
}

void Canvas::FillSpan(int64_t y, int64_t xFrom, int64_t xTo, QRgb color) {
    // Clipping happens here, in logical pixels, which FillBlock requires; a span wholly outside or
    // reversed draws nothing.
    if (y < 0 || y >= Height()) return;
    xFrom = std::max<int64_t>(xFrom, 0);
    xTo = std::min<int64_t>(xTo, Width() - 1);
    if (xFrom > xTo) return;
    FillBlock(xFrom, xTo, y, y, color);
}

void Canvas::FillColumn(int64_t x, int64_t yFrom, int64_t yTo, QRgb color) {
    if (x < 0 || x >= Width()) return;
    yFrom = std::max<int64_t>(yFrom, 0);
    yTo = std::min<int64_t>(yTo, Height() - 1);
    if (yFrom > yTo) return;
    FillBlock(x, x, yFrom, yTo, color);
}

void Canvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Rectangle(0, 0, 4, 3) becomes columns 0..3 and rows 0..2 inclusive: the brush fills row 1,
    // columns 1..2, and the pen draws the rest. A one-pixel-wide rectangle gets no interior,
    // because its span left+1..left-1 is empty.
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return;
    --right;  // the last column and row inside
    --bottom;
    for (int64_t y = std::max<int64_t>(top + 1, 0); y <= std::min<int64_t>(bottom - 1, Height() - 1); ++y)
        FillSpan(y, left + 1, right - 1, brush_);
    FillSpan(top, left, right, pen_);
    FillSpan(bottom, left, right, pen_);
    FillColumn(left, top, bottom, pen_);
    FillColumn(right, top, bottom, pen_);
}

void Canvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    if (adx == 0 && ady == 0) return;
    if (ady == 0) {
        if (sx > 0) FillSpan(y1, x1, int64_t{x2} - 1, pen_);
        else FillSpan(y1, int64_t{x2} + 1, x1, pen_);
        return;
    }
    if (adx == 0) {
        if (sy > 0) FillColumn(x1, y1, int64_t{y2} - 1, pen_);
        else FillColumn(x1, int64_t{y2} + 1, y1, pen_);
        return;
    }
    // Step k along the major axis puts the minor coordinate at k * minor / major
    // rounded, as Bresenham's error term does. Only steps whose major coordinate lies
    // inside the image are visited, so far-away end points cost nothing.
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int64_t start = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    const int64_t step = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
    const int64_t limit = (xMajor ? Width() : Height()) - 1;
    // k such that 0 <= start + step * k <= limit, and 0 <= k < major.
    int64_t kFrom = 0, kTo = major - 1;
    if (step > 0) {
        kFrom = std::max(kFrom, -start);
        kTo = std::min(kTo, limit - start);
    } else {
        kFrom = std::max(kFrom, start - limit);
        kTo = std::min(kTo, start);
    }
    for (int64_t k = kFrom; k <= kTo; ++k) {
        const int64_t a = start + step * k;
        // The minor offset is k * minor / major rounded half up. For (0,0) to (5,2), k = 0..4 give
        // y = 0, 0, 1, 1, 2, and (5,2) itself is not drawn.
        const int64_t b = minorStart + minorStep * ((2 * k * minor + major) / (2 * major));
        const int64_t x = xMajor ? a : b, y = xMajor ? b : a;
        // The k range clips only the major axis; the minor coordinate is checked here, point by
        // point.
        if (x >= 0 && x < Width() && y >= 0 && y < Height()) FillBlock(x, x, y, y, pen_);
    }
}

void Canvas::SetPixel(int32_t x, int32_t y, QRgb color) {
    if (x < 0 || x >= Width() || y < 0 || y >= Height()) return;
    FillBlock(x, x, y, y, color | 0xff000000u);
}

QRgb Canvas::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || x >= Width() || y < 0 || y >= Height()) return 0;
    return reinterpret_cast<const QRgb*>(image_.constScanLine(static_cast<int>(Device(y))))[Device(x)] | 0xff000000u;
}

void Canvas::TextOut(int32_t x, int32_t y, const std::string& text) {
    if (text.empty() || image_.isNull()) return;
    QPainter painter(&image_);
    painter.setFont(Font());
    painter.setPen(QColor::fromRgb(fontColor_));
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawText places text by its baseline, so adding the ascent puts the top of the cell at y.
    // The painter's coordinates are logical because the image carries its device pixel ratio, so
    // the glyphs come out at device resolution.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(QPointF(x, static_cast<double>(y) + ascent), QString::fromStdString(text));
}

int32_t Canvas::TextWidth(const std::string& text) const {
    const QFontMetrics metrics(Font(), &image_);
    return metrics.horizontalAdvance(QString::fromStdString(text));
}

int32_t Canvas::TextHeight(const std::string&) const {
    // The height of the font's cell, whatever the characters.
    const QFontMetrics metrics(Font(), &image_);
    return metrics.height();
}

void Canvas::Draw(int32_t x, int32_t y, const QImage& picture) {
    if (picture.isNull()) return;
    // Converted to ARGB32 so each scan line reads as QRgb with straight alpha; a picture already
    // in that format is used as it is.
    const QImage source = picture.format() == QImage::Format_ARGB32 ? picture
                                                                     : picture.convertToFormat(QImage::Format_ARGB32);
    const double scale = source.devicePixelRatio();
    if (scale != 1.0 && scale > 0.0 && std::isfinite(scale)) {
        DrawScaled(x, y, source);
        return;
    }
    // At ratio 1 a picture pixel is one logical pixel. Rows and columns are clipped to the canvas,
    // and FillBlock spreads each kept pixel over its device block. Alpha of 128 or more copies the
    // colour unblended; below that the canvas shows through.
    const int64_t rowFrom = std::max<int64_t>(0, -int64_t{y});
    const int64_t rowTo = std::min<int64_t>(source.height(), int64_t{Height()} - y);
    const int64_t colFrom = std::max<int64_t>(0, -int64_t{x});
    const int64_t colTo = std::min<int64_t>(source.width(), int64_t{Width()} - x);
    for (int64_t r = rowFrom; r < rowTo; ++r) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(r)));
        for (int64_t c = colFrom; c < colTo; ++c)
            if (qAlpha(in[c]) >= 128) FillBlock(x + c, x + c, y + r, y + r, in[c] | 0xff000000u);
    }
}

void Canvas::DrawScaled(int32_t x, int32_t y, const QImage& source) {
    // Each device pixel takes the picture's pixel under its top left corner;
    // at equal ratios that is the pixel of the same offset.
    const double step = source.devicePixelRatio() / ratio_;
    // step is picture pixels per device pixel. A 2x picture 20 pixels wide on a 1.5x canvas gives
    // step 1.33 and span ceil(20 / 1.33) = 15 device columns, its 10 logical pixels at 1.5.
    const auto span = [&](int pixels) { return static_cast<int64_t>(std::ceil(pixels / step)); };
    const int64_t left = Device(x), top = Device(y);
    const int64_t colFrom = std::max<int64_t>(left, 0), colTo = std::min<int64_t>(left + span(source.width()), image_.width());
    const int64_t rowFrom = std::max<int64_t>(top, 0), rowTo = std::min<int64_t>(top + span(source.height()), image_.height());
    for (int64_t r = rowFrom; r < rowTo; ++r) {
        const auto sy = static_cast<int>(static_cast<double>(r - top) * step);
        // Floating rounding can land one past the picture's last row or column; such device pixels
        // are left as they are.
        if (sy >= source.height()) continue;
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(r)));
        for (int64_t c = colFrom; c < colTo; ++c) {
            const auto sx = static_cast<int>(static_cast<double>(c - left) * step);
            if (sx < source.width() && qAlpha(in[sx]) >= 128) out[c] = in[sx] | 0xff000000u;
        }
    }
}

int64_t Canvas::ToDevice(double v) const {
    // Far outside any image either way, and a number.
    constexpr double bound = 1e15;
    // Clamped to plus or minus 10^15 so the cast to int64 is defined even for infinities; NaN maps
    // to 0.
    const double d = std::floor(v * ratio_);
    return static_cast<int64_t>(std::isnan(d) ? 0.0 : std::clamp(d, -bound, bound));
}

void Canvas::FillDevice(int64_t x1, int64_t y1, int64_t x2, int64_t y2, QRgb color) {
    const int64_t left = std::max<int64_t>(x1, 0), right = std::min<int64_t>(x2, image_.width());
    const int64_t top = std::max<int64_t>(y1, 0), bottom = std::min<int64_t>(y2, image_.height());
    for (int64_t y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
        std::fill(row + left, row + right, color | 0xff000000u);
    }
}

}  // namespace sarvello
