// Editing the cut lines with the mouse on the waveform and the overview strip,
// and the part commands of the context menu.

#include "core/CutLineHits.h"
#include "core/Error.h"
#include "core/PartTable.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

namespace sarvello {

void TForm1::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    (void)shift;
    if (Busy()) return;
    St.MouseDownX = x;
    St.MouseDownY = y;
    St.ClickHandled = 0;
    if (button != Qt::LeftButton) return;

    if (InWaveArea(Geometry, x, y)) {
        const PartTableSnapshot before(St);
        // Every line is tested, the first one too and also while the file is a
        // single part, and a press may hit several zones at once.
        const int n = UsablePartCount(St);
        for (int i = 1; i <= n; ++i) {
            const auto slot = static_cast<size_t>(i);
            const int32_t lineX = CutLineX(St, St, Geometry, i);
            if (InCutZone(CutZone::GrabBand, lineX, Geometry, x, y)) {
                St.Dragging = true;
                St.DragCut = i;
                ShowTimeLabels(St.PartFirstFrame[slot] * St.FrameDuration);
            }
            // The second press of a double click leaves the box alone, so a
            // double click toggles it once.
            if (InCutZone(CutZone::TickBox, lineX, Geometry, x, y) && !St.DoubleClicked) {
                St.PartUsed[slot] = St.PartUsed[slot] != 0 ? 0 : 1;
                RefreshPartRow(i);
                DrawWaveform();
                St.ClickHandled = 1;
            }
            if (InCutZone(CutZone::DeleteBox, lineX, Geometry, x, y)) {
                if (RemoveCut(St, i)) {
                    RefreshPartList();
                    DrawWaveform();
                }
                St.ClickHandled = 1;
                StopPlayback();
            }
        }
        St.DoubleClicked = false;
        // A toggled tick or a removed line is one step; a drag becomes one at its release.
        RecordStep(before);
        if (St.Dragging) dragBefore_.emplace(St);
    }

    if (InOverviewStrip(Geometry, x, y) && St.PartCount > 1) {
        const int n = UsablePartCount(St);
        for (int i = 1; i <= n; ++i) {
            const auto slot = static_cast<size_t>(i);
            const int32_t x1 = OverviewX(Geometry, St.PartFirstFrame[slot]);
            const int32_t x2 = OverviewX(Geometry, St.PartLastFrame[slot]);
            if (x1 < x && x < x2) {
                St.SelectedPart = i;
                if (QTreeWidgetItem* row = ListView1.topLevelItem(i - 1)) ListView1.setCurrentItem(row);
                ListView1.setFocus();
                DrawWaveform();
            }
        }
    }
}

void TForm1::FormMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
    (void)shift;
    if (Busy()) return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    const int n = UsablePartCount(St);
    for (int i = 2; i <= n; ++i) {
        if (InCutZone(CutZone::ResizeBand, CutLineX(St, St, Geometry, i), Geometry, x, y)) shape = Qt::SizeHorCursor;
    }
    if (Client.cursor().shape() != shape) Client.setCursor(shape);

    if ((buttons & Qt::LeftButton) && St.Dragging && St.DragCut >= 1 && St.DragCut < MaxPartSlots) {
        const auto slot = static_cast<size_t>(St.DragCut);
        St.CutFrames[slot] = ClampDragFrame(FrameAtX(St, Geometry, x), St.FrameCount);
        // Sorted again after every move while the slot stays the same, so a
        // line dragged past its neighbour swaps places with it.
        NormalizeCuts(St);
        DrawWaveform();
        ShowTimeLabels(St.PartFirstFrame[slot] * St.FrameDuration);
    }
}

void TForm1::FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    (void)shift;
    if (Busy()) return;
    St.ClickFrame = ClampClickFrame(FrameAtX(St, Geometry, x), St.FrameCount);
    if (St.Dragging) {
        St.Dragging = false;
        if (dragBefore_) RecordStep(*dragBefore_);
        dragBefore_.reset();
        RefreshPartList();
    }
    // The rest waits to see whether this release begins a double click. A
    // later release replaces a pending one.
    pendingRelease_ = PendingRelease{button, x, y};
    ReleaseTimer.start();
}

void TForm1::FinishRelease() {
    if (Busy()) return;
    if (St.DoubleClicked) return;
    const PendingRelease r = pendingRelease_;
    if (r.Button != Qt::LeftButton || !InWaveArea(Geometry, r.X, r.Y)) return;
    // Without a file the waveform area invites to open one.
    if (St.FrameCount <= 1) {
        menuOpenClick();
        return;
    }
    if (St.ClickHandled == 1) return;

    bool playButtonHit = false;
    const int n = UsablePartCount(St);
    for (int i = 1; i <= n; ++i) {
        if (InCutZone(CutZone::PlayButton, CutLineX(St, St, Geometry, i), Geometry, r.X, r.Y)) {
            playButtonHit = true;
            St.PlayingPart = i;
            StartPlayback(i, true);
        }
    }
    if (!playButtonHit && St.ClickHandled == 0) {
        St.PlayingPart = PartAtClick(St, St.ClickFrame);
        StartPlayback(St.PlayingPart, false);
    }
}

void TForm1::FormDblClick() {
    if (Busy()) return;
    // The first click's release has not acted yet; the double click replaces it.
    ReleaseTimer.stop();
    const int x = St.MouseDownX;
    const int y = St.MouseDownY;
    if (InWaveArea(Geometry, x, y)) {
        St.DoubleClicked = true;
        try {
            const PartTableSnapshot before(St);
            if (AddCutLine(St, FrameAtX(St, Geometry, x))) {
                RecordStep(before);
                RefreshPartList();
                DrawWaveform();
            }
        } catch (const SarvelloError& e) {
            ShowMessage(this, QString::fromStdString(e.what()));
        }
    } else if (InOverviewStrip(Geometry, x, y) && St.PartCount > 1) {
        // The first press has already selected the part under the pointer.
        StopPlayback();
        St.PlayingPart = St.SelectedPart;
        StartPlayback(St.SelectedPart, true);
    }
    St.MouseDownX = 0;
    St.MouseDownY = 0;
}

void TForm1::PMenuPopup() { UpdatePartMenu(); }

void TForm1::UpdatePartMenu() {
    for (QAction* a : {&pmenuPlayPart, &pmenuStop, &pmenuUsePart, &pmenuClear, &pmenuSplit}) a->setEnabled(false);
    pmenuUsePart.setChecked(false);
    if (St.Playing) pmenuStop.setEnabled(true);
    const int p = St.SelectedPart;
    if (St.FileLoaded && St.FrameCount > 10 && 1 <= p && p <= UsablePartCount(St) && St.PartCount >= 2) {
        pmenuPlayPart.setEnabled(true);
        pmenuUsePart.setEnabled(true);
        pmenuPlayPart.setText("Play Part(" + QString::number(p) + ")");
        pmenuUsePart.setText("Use Part(" + QString::number(p) + ")");
        if (St.PartUsed[static_cast<size_t>(p)] == 1) pmenuUsePart.setChecked(true);
    }
    if (St.PartCount > 1) {
        pmenuClear.setEnabled(true);
        pmenuSplit.setEnabled(true);
    }
    pmenuExplorer.setEnabled(true);
}

void TForm1::pmenuUsePartClick() {
    const int p = St.SelectedPart;
    if (p < 1 || p >= MaxPartSlots) return;
    const auto slot = static_cast<size_t>(p);
    const PartTableSnapshot before(St);
    St.PartUsed[slot] = St.PartUsed[slot] != 0 ? 0 : 1;
    RecordStep(before);
    RefreshPartRow(p);
    DrawWaveform();
}

}  // namespace sarvello
