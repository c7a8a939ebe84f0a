// The Options menu: the selected part's loudness in the tag panel, and
// parts written at an even loudness by lossless gain (docs/loudness.md).
// Both are off until the user turns them on, and kept in the settings.

#include <cstdio>

#include "core/analysis/Loudness.h"
#include "ui/MainWindow.h"

namespace sarvello {

void TForm1::BuildOptionsMenu() {
    menuOptions.setObjectName("menuOptions");
    menuShowLoudness.setObjectName("menuShowLoudness");
    menuNormalizeLoudness.setObjectName("menuNormalizeLoudness");
    menuShowLoudness.setCheckable(true);
    menuNormalizeLoudness.setCheckable(true);
    menuOptions.addAction(&menuShowLoudness);
    menuOptions.addAction(&menuNormalizeLoudness);
    // The settings are read after the window is made: the menu shows them when it opens.
    connect(&menuOptions, &QMenu::aboutToShow, this, [this] {
        menuShowLoudness.setChecked(St.Settings.ShowLoudness);
        menuNormalizeLoudness.setChecked(St.Settings.NormalizeLoudness);
        menuNormalizeLoudness.setText(QString("&Normalize Loudness (%1 LUFS)").arg(St.Settings.LoudnessTarget));
    });
    connect(&menuShowLoudness, &QAction::triggered, this, [this](bool on) {
        St.Settings.ShowLoudness = on;
        // Only the name: the fields may hold typing not yet set.
        if (!tagPanel_.LabPartName.text().isEmpty()) {
            const PartTagView view = PartTagsView(St.Source, St.Parts, St.Parts.SelectedPart);
            tagPanel_.LabPartName.setText(PartNameText(St.Parts.SelectedPart, view.PartName));
        }
    });
    connect(&menuNormalizeLoudness, &QAction::triggered, this,
            [this](bool on) { St.Settings.NormalizeLoudness = on; });
}

QString TForm1::PartNameText(int n, const std::string& name) const {
    const QString text = QString::fromStdString(name);
    if (!St.Settings.ShowLoudness || St.Peaks.EnergyLeft.empty() || St.Stream.FrameCount == 0) return text;
    const FrameSpan span = n > 0 ? PartSpan(St.Parts, n)
                                 : FrameSpan{0, static_cast<int64_t>(St.Stream.FrameCount) - 1};
    const LoudnessResult r = MeasureLoudness(St.Peaks, St.Stream, {span});
    char value[32] = "silent";
    if (r.IntegratedLufs) std::snprintf(value, sizeof value, "%.1f LUFS", *r.IntegratedLufs);
    return text + "   " + value;
}

}  // namespace sarvello
