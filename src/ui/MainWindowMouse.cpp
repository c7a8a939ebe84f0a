// Editing the cut lines with the mouse on the waveform and the overview strip,
// and the part commands of the context menu.

#include <QSignalBlocker>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "desk/CutLineHits.h"
#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "desk/Zoom.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

namespace sarvello {

void TForm1::ConnectMouseHandlers() {
    connect(&Client, &ClientArea::MouseDown, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        FormMouseDown(e->button(), e->modifiers(), p.x(), p.y());
    });
    connect(&Client, &ClientArea::MouseMove, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        FormMouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
    });
    connect(&Client, &ClientArea::MouseUp, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        FormMouseUp(e->button(), e->modifiers(), p.x(), p.y());
    });
    // The second press of a double click arrives as this event alone. It
    // stands for the double click and for that press, in this order, so the
    // press already sees the cut line the double click added.
    connect(&Client, &ClientArea::DoubleClicked, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton) FormDblClick();
        FormMouseDown(e->button(), e->modifiers(), p.x(), p.y());
    });

    connect(&Client, &ClientArea::Wheel, this, &TForm1::FormMouseWheel);

    ReleaseTimer.setObjectName("ReleaseTimer");
    ReleaseTimer.setSingleShot(true);
    ReleaseTimer.setInterval(300);
    connect(&ReleaseTimer, &QTimer::timeout, this, &TForm1::FinishRelease);

    pmenuUsePart.setCheckable(true);
    connect(&PMenu, &QMenu::aboutToShow, this, &TForm1::PMenuPopup);
    connect(&pmenuUsePart, &QAction::triggered, this, &TForm1::pmenuUsePartClick);
}

void TForm1::FormMouseWheel(QWheelEvent* event) {
    const QPoint p = event->position().toPoint();
    // The waveform with its ruler and overview strip.
    const bool overWaveform = p.x() >= geometry_.WaveAreaLeft && p.x() < geometry_.WaveAreaRight &&
                              p.y() >= geometry_.WaveAreaTop && p.y() < geometry_.RulerBottom;
    if (!overWaveform || Busy() || !St.FileLoaded) return;
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        // One level per notch, around the frame under the pointer; a
        // touchpad's small turns add up to one.
        wheelZoomDelta_ += event->angleDelta().y();
        const int32_t column = p.x() - geometry_.WaveAreaLeft;
        bool zoomed = false;
        for (; wheelZoomDelta_ >= 120; wheelZoomDelta_ -= 120)
            zoomed = ZoomInAround(Ed.View, St.Stream.FrameCount, geometry_, column) || zoomed;
        for (; wheelZoomDelta_ <= -120; wheelZoomDelta_ += 120)
            zoomed = ZoomOutAround(Ed.View, St.Stream.FrameCount, geometry_, column) || zoomed;
        if (!zoomed) return;
        {
            // The bar follows the view; its change handler would round the view to its own steps.
            const QSignalBlocker block(ScrollBar);
            UpdateScrollBar();
        }
        DrawWaveform();
        return;
    }
    // Turning down (or to the right) moves later into the file, a tenth of the
    // view per notch; the view stops where the file's end reaches its right edge.
    const QPoint turn = event->angleDelta();
    wheelScrollDelta_ += turn.y() != 0 ? turn.y() : turn.x();
    const int notches = wheelScrollDelta_ / 120;
    wheelScrollDelta_ -= notches * 120;
    if (notches == 0) return;
    const int64_t fpp = FramesPerPixel(Ed.View);
    const int64_t columns = std::max(1, geometry_.WaveAreaRight - geometry_.WaveAreaLeft);
    const int64_t last = LastViewFirstFrame(Ed.View, St.Stream.FrameCount, geometry_);
    const int64_t first = int64_t{Ed.View.ViewFirstFrame} - int64_t{notches} * std::max<int64_t>(1, columns / 10) * fpp;
    const auto aligned = static_cast<int32_t>(std::clamp<int64_t>(first, 0, std::max<int64_t>(last, Ed.View.ViewFirstFrame)) / fpp * fpp);
    if (aligned == Ed.View.ViewFirstFrame) return;
    Ed.View.ViewFirstFrame = aligned;
    {
        // The bar follows the view; its change handler would round the view to its own steps.
        const QSignalBlocker block(ScrollBar);
        UpdateScrollBar();
    }
    DrawWaveform();
}

void TForm1::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    (void)shift;
    if (Busy()) return;
    gesture_.MouseDownX = x;
    gesture_.MouseDownY = y;
    gesture_.ClickHandled = 0;
    if (button != Qt::LeftButton) return;

    if (InWaveArea(geometry_, x, y)) {
        // Every line is tested, the first one too and also while the file is a
        // single part, and a press may hit several zones at once.
        const int n = St.Parts.Count();
        for (int i = 1; i <= n; ++i) {
            const size_t slot = PartTable::Slot(i);
            const int32_t lineX = CutLineX(Ed.View, St.Parts, geometry_, i);
            if (InCutZone(CutZone::GrabBand, lineX, geometry_, x, y)) {
                gesture_.Dragging = true;
                gesture_.DragCut = i;
                ShowTimeLabels(St.Parts.First(i) * St.Stream.FrameDuration);
            }
            // The second press of a double click leaves the box alone, so a
            // double click toggles it once.
            if (InCutZone(CutZone::TickBox, lineX, geometry_, x, y) && !gesture_.DoubleClicked) {
                St.Parts.PartUsed[slot] = St.Parts.PartUsed[slot] != 0 ? 0 : 1;
                RefreshPartRow(i);
                DrawWaveform();
                gesture_.ClickHandled = 1;
            }
            if (InCutZone(CutZone::DeleteBox, lineX, geometry_, x, y)) {
                if (RemoveCut(St.Parts, St.Stream.FrameCount, i)) {
                    RefreshPartList();
                    DrawWaveform();
                }
                gesture_.ClickHandled = 1;
                StopPlayback();
            }
        }
        gesture_.DoubleClicked = false;
        // A toggled tick or a removed line is one step; a drag becomes one at its release.
        RecordStep();
    }

    if (InOverviewStrip(geometry_, x, y) && St.Parts.PartCount > 1) {
        const int n = St.Parts.Count();
        for (int i = 1; i <= n; ++i) {
            const int32_t x1 = OverviewX(geometry_, St.Parts.First(i));
            const int32_t x2 = OverviewX(geometry_, St.Parts.Last(i));
            if (x1 < x && x < x2) {
                if (i != tagPanelPart_) StoreTypedTags();
                St.Parts.SelectedPart = i;
                QTreeWidget& list = partList_.ListView1;
                if (QTreeWidgetItem* row = list.topLevelItem(i - 1)) list.setCurrentItem(row);
                list.setFocus();
                DrawWaveform();
            }
        }
    }
}

void TForm1::FormMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
    (void)shift;
    if (Busy()) return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    const int n = St.Parts.Count();
    for (int i = 2; i <= n; ++i) {
        const int32_t lineX = CutLineX(Ed.View, St.Parts, geometry_, i);
        if (InCutZone(CutZone::ResizeBand, lineX, geometry_, x, y)) shape = Qt::SizeHorCursor;
    }
    if (Client.cursor().shape() != shape) Client.setCursor(shape);

    if ((buttons & Qt::LeftButton) && gesture_.Dragging && gesture_.DragCut >= 1 && gesture_.DragCut < MaxPartSlots) {
        const size_t slot = PartTable::Slot(gesture_.DragCut);
        St.Parts.CutFrames[slot] = ClampDragFrame(FrameAtX(Ed.View, geometry_, x), St.Stream.FrameCount);
        // A moved line stands at its frame's start, wherever a time had put it.
        St.Parts.CutOffsets[slot] = 0;
        // Sorted again after every move; a line dragged past its neighbour
        // swaps places with it, taking its part's record along.
        gesture_.DragCut = NormalizeCutsFollowing(St.Parts, St.Stream.FrameCount, gesture_.DragCut);
        DrawWaveform();
        ShowTimeLabels(St.Parts.First(gesture_.DragCut) * St.Stream.FrameDuration);
    }
}

void TForm1::FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    (void)shift;
    if (Busy()) return;
    Ed.Position.ClickFrame = ClampClickFrame(FrameAtX(Ed.View, geometry_, x), St.Stream.FrameCount);
    if (gesture_.Dragging) {
        gesture_.Dragging = false;
        RecordStep();
        RefreshPartList();
    }
    // The rest waits to see whether this release begins a double click. A
    // later release replaces a pending one.
    pendingRelease_ = PendingRelease{button, x, y};
    ReleaseTimer.start();
}

void TForm1::FinishRelease() {
    if (Busy()) return;
    if (gesture_.DoubleClicked) return;
    const PendingRelease r = pendingRelease_;
    if (r.Button != Qt::LeftButton || !InWaveArea(geometry_, r.X, r.Y)) return;
    // Without a file the waveform area invites to open one.
    if (St.Stream.FrameCount <= 1) {
        menuOpenClick();
        return;
    }
    if (gesture_.ClickHandled == 1) return;

    bool playButtonHit = false;
    const int n = St.Parts.Count();
    for (int i = 1; i <= n; ++i) {
        if (InCutZone(CutZone::PlayButton, CutLineX(Ed.View, St.Parts, geometry_, i), geometry_, r.X, r.Y)) {
            playButtonHit = true;
            Ed.Playback.PlayingPart = i;
            StartPlayback(i, true);
        }
    }
    if (!playButtonHit && gesture_.ClickHandled == 0) {
        Ed.Playback.PlayingPart = PartAtClick(St.Parts, Ed.Position.ClickFrame);
        StartPlayback(Ed.Playback.PlayingPart, false);
    }
}

void TForm1::FormDblClick() {
    if (Busy()) return;
    // The first click's release has not acted yet; the double click replaces it.
    ReleaseTimer.stop();
    const int x = gesture_.MouseDownX;
    const int y = gesture_.MouseDownY;
    if (InWaveArea(geometry_, x, y)) {
        gesture_.DoubleClicked = true;
        try {
            if (PlaceCutLine(Ed, FrameAtX(Ed.View, geometry_, x))) {
                UpdateEditMenu();
                RefreshPartList();
                DrawWaveform();
            }
        } catch (const SarvelloError& e) {
            ShowMessage(this, QString::fromStdString(e.what()));
        }
    } else if (InOverviewStrip(geometry_, x, y) && St.Parts.PartCount > 1) {
        // The first press has already selected the part under the pointer.
        StopPlayback();
        Ed.Playback.PlayingPart = St.Parts.SelectedPart;
        StartPlayback(St.Parts.SelectedPart, true);
    }
    gesture_.MouseDownX = 0;
    gesture_.MouseDownY = 0;
}

void TForm1::PMenuPopup() { UpdatePartMenu(); }

void TForm1::UpdatePartMenu() {
    for (QAction* a : {&pmenuPlayPart, &pmenuStop, &pmenuUsePart, &pmenuClear, &pmenuSplit}) a->setEnabled(false);
    pmenuUsePart.setChecked(false);
    if (Ed.Playback.Playing) pmenuStop.setEnabled(true);
    const int p = St.Parts.SelectedPart;
    if (St.FileLoaded && St.Stream.FrameCount > 10 && 1 <= p && p <= St.Parts.Count() && St.Parts.PartCount >= 2) {
        pmenuPlayPart.setEnabled(true);
        pmenuUsePart.setEnabled(true);
        pmenuPlayPart.setText("Play Part(" + QString::number(p) + ")");
        pmenuUsePart.setText("Use Part(" + QString::number(p) + ")");
        if (St.Parts.Used(p)) pmenuUsePart.setChecked(true);
    }
    if (St.Parts.PartCount > 1) {
        pmenuClear.setEnabled(true);
        pmenuSplit.setEnabled(true);
    }
    pmenuExplorer.setEnabled(true);
}

void TForm1::pmenuUsePartClick() {
    const int p = St.Parts.SelectedPart;
    if (p < 1 || p >= MaxPartSlots) return;
    St.Parts.PartUsed[PartTable::Slot(p)] = St.Parts.Used(p) ? 0 : 1;
    RecordStep();
    RefreshPartRow(p);
    DrawWaveform();
}

}  // namespace sarvello
