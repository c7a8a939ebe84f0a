#pragma once
// The split settings at the left under the waveform: visual splitting, equal
// parts, equal time or silence, their values, Clear and Prepare. The panel
// keeps its fields to what they can hold; the chosen mode and what Clear and
// Prepare do are the window's.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <cstdint>

namespace sarvello {

struct SplitModeChoice;

class SplitSettingsPanel : public QFrame {
    Q_OBJECT
public:
    explicit SplitSettingsPanel(QWidget* parent);
    SplitSettingsPanel(const SplitSettingsPanel&) = delete;
    SplitSettingsPanel& operator=(const SplitSettingsPanel&) = delete;

    // Only the chosen mode's fields take input; Prepare looks ready for a
    // mode other than visual splitting once a file is open.
    void ShowMode(const SplitModeChoice& modes, bool fileLoaded);
    // The stored silence settings show even where they lie outside the spin
    // edits' own limits, so the range is widened to hold them.
    void ShowSilenceSettings(int32_t threshold, int32_t pauseMs);

    QLabel LabSplitSettings{this};
    QRadioButton RBtnVisual{this};
    QRadioButton RBtnByParts{this};
    QSpinBox SpinEditParts{this};
    QRadioButton RBtnByTime{this};
    QLineEdit EditTimeMM{this};
    QLabel LabTimeMM{this};
    QLineEdit EditTimeSS{this};
    QLabel LabTimeSS{this};
    QRadioButton RBtnBySilence{this};
    QLabel LabThreshold{this};
    QSpinBox SpinEditThresh{this};
    QLabel LabTRelease{this};
    QSpinBox SpinEditRelease{this};
    QToolButton SpdBtnClear{this};
    QToolButton SpdBtnPrepare{this};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Minutes and seconds up to 59.
    static void LimitTimeEdit(QLineEdit& edit);

    // The time edits take digits only, typed or pasted.
    QRegularExpressionValidator timeDigits_{QRegularExpression("[0-9]*")};
};

}  // namespace sarvello
