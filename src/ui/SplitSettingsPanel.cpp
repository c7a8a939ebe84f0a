/*
 * Builds the split settings panel at fixed design positions and keeps its fields in step with the
 * state the window reports. The constructor lays out four radio buttons, the value fields that
 * belong to them, and the Clear and Prepare tool buttons. ShowMode then enables only the fields of
 * the modes the window reports, and ShowSilenceSettings loads the stored silence values. The two
 * time edits accept digits through a validator, send their keys through eventFilter, and are cut
 * back by LimitTimeEdit on every text change.
 */
#include "ui/SplitSettingsPanel.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/Error.h"
#include "core/parts/SplitModes.h"
#include "core/text/NumericField.h"
#include "ui/ControlBuilders.h"
#include "ui/NumericKeys.h"
#include "ui/Pictures.h"
#include "ui/Style.h"

namespace sarvello {

SplitSettingsPanel::SplitSettingsPanel(QWidget* parent) : QFrame(parent) {
    // The labels are sized to their texts in the window font, which the
    // window sets only once its panels exist.
    setFont(WindowFont());
    MakePanel(*this, "PanelLeft", Design().PanelLeft);

    PlaceLabel(LabSplitSettings, "LabSplitSettings", "Split Settings", 8, 5);
    QFont bold = WindowFont();
    bold.setBold(true);
    LabSplitSettings.setFont(bold);
    LabSplitSettings.adjustSize();

    Place(RBtnVisual, "RBtnVisual", 8, 24, 190, 18);
    RBtnVisual.setText("Visual Splitting");
    // All four radio buttons have this panel as parent, so Qt's auto-exclusive behaviour lets only
    // one be checked at a time. Visual Splitting is the one checked at the start.
    RBtnVisual.setChecked(true);

    Place(RBtnByParts, "RBtnByParts", 8, 48, 124, 18);
    RBtnByParts.setText("Split into equal parts");
    MakeSpinEdit(SpinEditParts, "SpinEditParts", 2, 200, 1, 2, 138, 46, 58);

    Place(RBtnByTime, "RBtnByTime", 8, 74, 190, 18);
    RBtnByTime.setText("Split into equal time");
    MakeEdit(EditTimeMM, "EditTimeMM", 26, 95, 32);
    EditTimeMM.setText("00");
    PlaceLabel(LabTimeMM, "LabTimeMM", "min", 62, 99);
    MakeEdit(EditTimeSS, "EditTimeSS", 92, 95, 32);
    EditTimeSS.setText("01");
    PlaceLabel(LabTimeSS, "LabTimeSS", "sec", 128, 99);

    Place(RBtnBySilence, "RBtnBySilence", 8, 124, 190, 18);
    RBtnBySilence.setText("Split by silence");
    PlaceLabel(LabThreshold, "LabThreshold", "Threshold,%", 26, 149);
    MakeSpinEdit(SpinEditThresh, "SpinEditThresh", 1, 100, 1, 1, 112, 145, 64);
    PlaceLabel(LabTRelease, "LabTRelease", "Pause,ms", 26, 174);
    MakeSpinEdit(SpinEditRelease, "SpinEditRelease", 200, 5000, 200, 200, 112, 170, 64);

    MakeSpeedButton(SpdBtnClear, "SpdBtnClear", "Clear", "Clear Cut Lines", 8, 204, 90, 27);
    SpdBtnClear.setIcon(ClearGlyph());
    MakeSpeedButton(SpdBtnPrepare, "SpdBtnPrepare", "Prepare", "Prepare Cut Lines", 108, 204, 90, 27);
    SpdBtnPrepare.setIcon(PrepareGlyph());

    // Each time edit accepts only digits through the validator and has its keys checked by
    // eventFilter. It runs LimitTimeEdit after every change, whether the text was typed or set.
    for (QLineEdit* e : {&EditTimeMM, &EditTimeSS}) {
        e->installEventFilter(this);
        e->setValidator(&timeDigits_);
        connect(e, &QLineEdit::textChanged, this, [e] { LimitTimeEdit(*e); });
    }
}

void SplitSettingsPanel::ShowMode(const SplitModeChoice& modes, bool fileLoaded) {
    // Every value field is disabled first, so a mode that has been switched off leaves none of its
    // fields enabled. Visual splitting enables none of them.
    for (QWidget* w : std::initializer_list<QWidget*>{&SpinEditParts, &EditTimeMM, &EditTimeSS,
                                                      &SpinEditThresh, &SpinEditRelease}) {
        w->setEnabled(false);
    }
    // Prepare is only greyed, not disabled. Its colour shows whether it is ready, and it can be
    // clicked either way.
    SetTextColor(SpdBtnPrepare, QColor(100, 100, 100));
    if (modes.ModeByParts) SpinEditParts.setEnabled(true);
    if (modes.ModeByTime) {
        EditTimeMM.setEnabled(true);
        EditTimeSS.setEnabled(true);
    }
    if (modes.ModeBySilence) {
        SpinEditThresh.setEnabled(true);
        SpinEditRelease.setEnabled(true);
    }
    // Prepare turns black only when a numeric mode is chosen and a file is open. Visual splitting
    // on its own keeps it grey.
    if ((modes.ModeByParts || modes.ModeByTime || modes.ModeBySilence) && fileLoaded) {
        SetTextColor(SpdBtnPrepare, Qt::black);
    }
}

void SplitSettingsPanel::ShowSilenceSettings(int32_t threshold, int32_t pauseMs) {
    for (auto [spin, value] : {std::pair{&SpinEditThresh, threshold}, std::pair{&SpinEditRelease, pauseMs}}) {
        // The limits are only widened, never narrowed. A threshold of 150 on an edit ranging 1 to
        // 100 makes the range 1 to 150, while a value of 50 leaves it at 1 to 100. Without this
        // step, setValue would clamp the stored value.
        spin->setRange(std::min(spin->minimum(), value), std::max(spin->maximum(), value));
        spin->setValue(value);
    }
}

void SplitSettingsPanel::LimitTimeEdit(QLineEdit& edit) {
    const std::string text = edit.text().toStdString();
    std::string limited;
    try {
        limited = LimitNumericField(text, 59);
    } catch (const SarvelloError&) {
        // Only digits get in; a text set from elsewhere that is not a number
        // gives way to an empty field, which Prepare reads as "00".
        limited.clear();
    }
    // Setting the text below fires textChanged, which runs this method again. That second pass
    // returns here once the text no longer changes. An edit whose text needs no change keeps its
    // cursor where it was.
    if (limited == text) return;
    edit.setText(QString::fromStdString(limited));
    // The cursor goes to the end of the replaced text, so typing carries on from there.
    edit.setCursorPosition(static_cast<int>(edit.text().size()));
}

bool SplitSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows any event the number-field rule refuses. All other events, and
    // events for any other watched object, go on to QFrame.
    if ((watched == &EditTimeMM || watched == &EditTimeSS) && RefusedByNumberField(*event)) return true;
    return QFrame::eventFilter(watched, event);
}

}  // namespace sarvello
