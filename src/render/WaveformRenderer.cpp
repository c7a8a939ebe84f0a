/*
 * Paints the waveform area in layers: DrawWaveform builds a WaveformPainter, and Run draws the
 * background, selected band, ruler, guide lines, traces, part controls, hint and overview strip in
 * that order, each over the last. The geometry is clamped once, when the painter is built.
 * SelectedBand leaves the band's columns in startX_ and endX_ for Traces to colour the selected
 * trace, so SelectedBand must run first.
 */
#include "render/WaveformRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/parts/PartTable.h"
#include "core/text/TimeText.h"
#include "desk/Zoom.h"
#include "render/Images.h"

namespace sarvello {

namespace {

constexpr QRgb Black = 0xff000000u;
constexpr QRgb White = 0xffffffffu;

int32_t Px(int64_t v) { return ClampCoordinate(v); }

QRgb Gray(int v) { return qRgb(v, v, v); }

// Peak table entry f of one array, or nothing when the table is shorter (a table
// filled while the peak pass still runs is read as it stands).
bool PeakAt(const std::vector<int16_t>& table, int64_t f, int16_t& out) {
    // A negative index or one past the end returns false and leaves out unchanged, so that column
    // draws no trace.
    if (f < 0 || static_cast<uint64_t>(f) >= table.size()) return false;
    out = table[static_cast<size_t>(f)];
    return true;
}

// The geometry with every edge pulled into the range where the drawing's offsets cannot overflow.
ViewGeometry Sane(ViewGeometry g) {
    // Only these integer edges and centre lines are clamped; scales such as WaveYScale pass
    // through as given.
    for (int32_t* v : {&g.WaveAreaLeft, &g.WaveAreaRight, &g.MeterAreaLeft, &g.MeterAreaRight, &g.WaveAreaTop,
                       &g.WaveAreaBottom, &g.RulerBottom, &g.MeterAreaBottom, &g.WaveMidY, &g.WaveQuarterY,
                       &g.WaveThreeQuarterY})
        *v = Px(*v);
    return g;
}

// Slot p of the part table, or 0 for a part outside it.
int PartSlot(int32_t p) { return p < 0 || p >= MaxPartSlots ? 0 : p; }

// Holds references to its canvas, source and font name, so it lives only inside one DrawWaveform
// call.
class WaveformPainter {
public:
    // waveBottom_ adds one so the area reaches WaveAreaBottom's own row: top 20 and bottom 300
    // give 281.
    WaveformPainter(Canvas& c, const WaveformSource& source, const ViewGeometry& g, const std::string& fontName,
                    int fontSize)
        : canvas_(c),
          src_(source),
          g_(Sane(g)),
          fontName_(fontName),
          fontSize_(fontSize),
          width_(g_.WaveAreaRight - g_.WaveAreaLeft),
          fpp_(FramesPerPixel(source.View)),
          waveBottom_(g_.WaveAreaBottom - g_.WaveAreaTop + 1),
          selected_(PartSlot(source.Parts.SelectedPart)) {}

    void Run() {
        Clear();
        WaveArea();
        SelectedBand();
        Ruler();
        GuideLines();
        Traces();
        PartControls();
        Hint();
        Overview();
    }

private:
    // View x of a frame: its distance from the view's first frame in columns, rounded.
    int64_t ViewX(int64_t frame) const {
        // Frames before the view give negative columns; with first frame 1000 and four frames a
        // column, frame 1011 is 2.75, so column 3.
        return RoundTiesEven(static_cast<double>(frame - src_.View.ViewFirstFrame) / static_cast<double>(fpp_));
    }
    // Counts from the file's frame 0, not from the view.
    int32_t OverviewX(int64_t frame) const {
        return Px(RoundTiesEven(static_cast<double>(frame) * g_.OverviewPixelsPerFrame));
    }

    void Clear() {
        canvas_.SetPenColor(PanelColor);
        canvas_.SetBrushColor(PanelColor);
        canvas_.Rectangle(0, 0, width_, canvas_.Height());
    }

    void WaveArea() {
        canvas_.SetBrushColor(BeyondFileColor);
        canvas_.SetPenColor(Black);
        canvas_.Rectangle(0, 0, width_, waveBottom_);

        // FrameCount 5000, first frame 1000 and ten frames a column give 400, which is then cut to
        // the width.
        int64_t endX = RoundTiesEven(static_cast<double>(int64_t{src_.Stream.FrameCount} - src_.View.ViewFirstFrame) /
                                     static_cast<double>(fpp_));
        if (endX >= width_) endX = width_;
        canvas_.SetBrushColor(WithinFileColor);
        canvas_.Rectangle(0, 0, Px(endX), waveBottom_);
    }

    void SelectedBand() {
        const int64_t limit = int64_t{width_} + 1;
        startX_ = std::clamp<int64_t>(ViewX(src_.Parts.First(selected_)), 0, limit);
        endX_ = std::clamp<int64_t>(ViewX(src_.Parts.Last(selected_)), 0, limit);
        // Both ends clamped to 0 mean the part lies wholly before the view, and no band is drawn.
        if (startX_ > 0 || endX_ > 0) {
            canvas_.SetBrushColor(White);
            canvas_.SetPenColor(SelectionOutline);
            canvas_.Rectangle(Px(startX_), 0, Px(endX_ + 2), waveBottom_);
        }
    }

    void Ruler() {
        canvas_.SetPenColor(Black);
        canvas_.SetFontColor(Black);
        canvas_.SetFontName(fontName_);
        canvas_.SetFontSize(fontSize_);
        const double fd = src_.Stream.FrameDuration;
        // Zero, negative, NaN or infinite durations draw no ruler; the negated comparison is what
        // catches NaN.
        if (!(fd > 0) || !std::isfinite(fd)) return;

        const size_t level = static_cast<size_t>(ValidZoomLevel(src_.View.ZoomLevel));
        const int64_t labelEvery = RulerLabelSeconds[level];
        const int64_t tickEvery = RulerTickSeconds[level];
        const int64_t t0 = RoundTiesEven(static_cast<double>(src_.View.ViewFirstFrame) * fd);
        // Ruler texts hold 32-bit seconds; a later second is no real position.
        const int64_t t1 = std::min<int64_t>(
            RoundTiesEven(static_cast<double>((int64_t{width_} - 1) * fpp_ + src_.View.ViewFirstFrame) * fd), INT32_MAX);
        // An empty span, as when the view starts past the 32-bit limit that t1 is held to, draws
        // no marks.
        if (t0 > t1) return;
        const int32_t y = g_.WaveAreaBottom;

        // Every label second is a tick second, so only the tick seconds of the span
        // need a position; the other seconds draw nothing.
        int64_t t = std::max<int64_t>(t0, 0);
        // Rounds up to the next tick second: t0 7 with ticks every 5 starts at 10.
        t = (t + tickEvery - 1) / tickEvery * tickEvery;
        // Real streams give at most a few marks per column; the bound only stops an
        // absurd frame duration from piling up millions of marks on the same pixels.
        const int64_t maxMarks = 4 * (int64_t{std::abs(width_)} + 16);
        for (int64_t marks = 0; t <= t1 && marks < maxMarks; t += tickEvery, ++marks) {
            const int32_t x =
                Px(RoundTiesEven((static_cast<double>(t) / fd - src_.View.ViewFirstFrame) / static_cast<double>(fpp_)));
            // Label seconds get their text and a ten-pixel tick; every tick second gets the
            // four-pixel one.
            if (t % labelEvery == 0) {
                canvas_.TextOut(x + 1, y + 4, TimeToRulerText(static_cast<int32_t>(t)));
                canvas_.Line(x, y, x, y + 10);
            }
            canvas_.Line(x, y, x, y + 4);
        }
    }

    void GuideLines() {
        // Full-width lines only for streams under ten frames; longer streams get their centre
        // pixels column by column in Traces.
        if (src_.Stream.FrameCount >= 10) return;
        canvas_.SetPenColor(CentreLineColor);
        canvas_.Line(0, g_.WaveQuarterY, width_, g_.WaveQuarterY);
        canvas_.Line(0, g_.WaveThreeQuarterY, width_, g_.WaveThreeQuarterY);
        canvas_.SetPenColor(MidLineColor);
        canvas_.Line(0, g_.WaveMidY, width_, g_.WaveMidY);
    }

    // One channel's trace in column i around centre line y.
    void TraceColumn(int32_t i, int32_t centre, int16_t max, int16_t min) {
        // Rows grow downward, so the maximum gives the upper end: centre 100, scale 0.005 and max
        // 4000 give row 80.
        const int32_t upper = Px(int64_t{centre} - Px(RoundTiesEven(max * g_.WaveYScale)));
        const int32_t lower = Px(int64_t{centre} - Px(RoundTiesEven(min * g_.WaveYScale)));
        // A column whose maximum and minimum land on one row, as in silence, still shows a pixel.
        if (upper == lower) canvas_.SetPixel(i, upper, canvas_.PenColor());
        else canvas_.Line(i, upper, i, lower);
    }

    void Traces() {
        if (!src_.FileLoaded || src_.Stream.FrameCount <= 10) return;
        const int64_t frames = src_.Stream.FrameCount;
        // Column 0 stays empty; each column reads only its first frame f, not a peak over its fpp_
        // frames.
        for (int32_t i = 1; i < width_; ++i) {
            const int64_t f = int64_t{src_.View.ViewFirstFrame} + int64_t{i} * fpp_;
            if (f >= frames) break;  // later columns lie further beyond the end
            // Only columns strictly between the selected band's start and end take the selected
            // colour.
            canvas_.SetPenColor(startX_ < i && i < endX_ ? SelectedTraceColor : TraceColor);
            int16_t maxL = 0, minL = 0, maxR = 0, minR = 0;
            // The left channel is drawn around the quarter line, the right around the
            // three-quarter line.
            if (src_.Stream.Channels > 1) {
                if (PeakAt(src_.Peaks.PeakMaxLeft, f, maxL) && PeakAt(src_.Peaks.PeakMinLeft, f, minL))
                    TraceColumn(i, g_.WaveQuarterY, maxL, minL);
                if (PeakAt(src_.Peaks.PeakMaxRight, f, maxR) && PeakAt(src_.Peaks.PeakMinRight, f, minR))
                    TraceColumn(i, g_.WaveThreeQuarterY, maxR, minR);
                // Set after the traces so the centre and middle lines show through them.
                canvas_.SetPixel(i, g_.WaveQuarterY, CentreLineColor);
                canvas_.SetPixel(i, g_.WaveThreeQuarterY, CentreLineColor);
                canvas_.SetPixel(i, g_.WaveMidY, MidLineColor);
            } else if (src_.Stream.Channels == 1) {
                if (PeakAt(src_.Peaks.PeakMaxLeft, f, maxL) && PeakAt(src_.Peaks.PeakMinLeft, f, minL))
                    TraceColumn(i, g_.WaveMidY, maxL, minL);
                canvas_.SetPixel(i, g_.WaveMidY, CentreLineColor);
            }
        }
    }

    void PartControls() {
        if (src_.Parts.PartCount <= 1) return;
        // The pictures drawn at the canvas's own pixel density.
        const double ratio = canvas_.Ratio();
        // Made once per draw at the canvas ratio, not once per part.
        const QImage checkOn = ImageCheckOn(ratio), checkOff = ImageCheckOff(ratio);
        const QImage play = ImagePlay(ratio), remove = ImageDelete(ratio);
        for (int32_t p = 1; p <= src_.Parts.Count(); ++p) {
            const int32_t x = Px(ViewX(src_.Parts.Cut(p)));
            canvas_.TextOut(x + 6, g_.WaveAreaTop, std::to_string(p));
            // The 13-pixel tick box sits centred on WaveMidY, six rows above and below.
            canvas_.Draw(x + 1, g_.WaveMidY - 6, src_.Parts.Used(p) ? checkOn : checkOff);
            canvas_.Draw(x, g_.WaveAreaBottom - 11, play);
            // Part 1 has no cut line or delete cross; x - 5 centres the 10-pixel cross on the
            // line.
            if (p >= 2) {
                canvas_.SetPenColor(SelectionOutline);
                canvas_.Line(x, g_.WaveAreaTop, x, g_.WaveAreaBottom);
                canvas_.Draw(x - 5, g_.WaveAreaTop + 1, remove);
            }
        }
    }

    void Hint() {
        if (src_.FileLoaded) return;
        const std::string first = "Click here to open a file";
        canvas_.SetFontSize(14);
        canvas_.SetFontColor(Gray(128));
        // Centred across, and ten pixels above centre down the wave area.
        const int32_t x = (width_ - canvas_.TextWidth(first)) / 2;
        const int32_t y = (g_.WaveAreaBottom - g_.WaveAreaTop - 20 - canvas_.TextHeight(first)) / 2;
        canvas_.TextOut(x, y, first);
        canvas_.SetFontSize(10);
        canvas_.SetFontColor(Gray(90));
        canvas_.TextOut(x - 20, y + 40, "Then Left Click - Play;  Double Click - Cut");
        canvas_.SetFontSize(fontSize_);
        canvas_.SetFontColor(Black);
    }

    void Overview() {
        const int32_t bottom = g_.RulerBottom;
        // Without frames the strip is a plain outlined box; one frame leaves Clear's panel colour.
        if (!src_.FileLoaded || src_.Stream.FrameCount == 0) {
            canvas_.SetBrushColor(PanelColor);
            canvas_.SetPenColor(Black);
            canvas_.Rectangle(0, bottom - 14, width_, bottom - 2);
        }
        if (src_.FileLoaded && src_.Stream.FrameCount > 1) {
            // A vertical gradient, dark at the top.
            for (int k = -6; k <= 6; ++k) {
                // k = -6 gives (65, 58, 45) in row bottom - 14, and k = 6 gives (185, 178, 165) in
                // row bottom - 2.
                canvas_.SetPenColor(qRgb(125 + 10 * k, 118 + 10 * k, 105 + 10 * k));
                canvas_.Line(0, bottom - 8 + k, width_, bottom - 8 + k);
            }
        }
        const int32_t a = OverviewX(src_.Parts.First(selected_));
        const int32_t b = OverviewX(src_.Parts.Last(selected_));
        // Equal ends, as for an empty or one-column part, draw no band.
        if (a != b) {
            canvas_.SetBrushColor(White);
            canvas_.SetPenColor(Black);
            canvas_.Rectangle(a, bottom - 14, b + 1, bottom - 1);
        }
        if (src_.Parts.PartCount > 1) {
            canvas_.SetFontName(OverviewFontName);
            canvas_.SetFontSize(6);
            // The selected part's number is black on its white band, the others white on the
            // gradient.
            canvas_.SetFontColor(src_.Parts.SelectedPart == 1 ? Black : White);
            canvas_.TextOut(2, bottom - 13, "1");
            for (int32_t p = 2; p <= src_.Parts.Count(); ++p) {
                const int32_t x = OverviewX(src_.Parts.Cut(p));
                canvas_.SetPenColor(OverviewCutColor);
                canvas_.Line(x, bottom - 14, x, bottom - 2);
                canvas_.SetFontColor(p == src_.Parts.SelectedPart ? Black : White);
                canvas_.TextOut(x + 2, bottom - 13, std::to_string(p));
            }
            canvas_.SetFontSize(fontSize_);
            canvas_.SetFontName(fontName_);
        }
    }

    Canvas& canvas_;
    const WaveformSource& src_;
    const ViewGeometry g_;
    const std::string& fontName_;
    int fontSize_;
    int32_t width_;
    int64_t fpp_;
    int32_t waveBottom_;
    int selected_;
    // Set by SelectedBand, read by Traces.
    int64_t startX_ = 0, endX_ = 0;
};

}  // namespace

void DrawWaveform(Canvas& bitmap, const WaveformSource& source, const ViewGeometry& geometry,
                  const std::string& baseFontName, int baseFontSize) {
    WaveformPainter(bitmap, source, geometry, baseFontName, baseFontSize).Run();
}

}  // namespace sarvello
