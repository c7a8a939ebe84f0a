/*
 * Sets up the status bar with two sunken text panels, a progress bar and a Cancel button, and
 * hides the last two at first. The panel sizes come from the design layout computed for a zero
 * window size. ShowCancel places the button over the right end of the progress bar before showing
 * it.
 */
#include "ui/StatusBarPanel.h"

#include <algorithm>

#include "desk/WindowLayout.h"
#include "ui/ControlBuilders.h"

namespace sarvello {

StatusBarPanel::StatusBarPanel(QWidget* parent) : QStatusBar(parent) {
    const LayoutInput design = DesignLayoutInput(0, 0);
    setObjectName("StBar");
    setSizeGripEnabled(false);
    const int32_t height = design.StBar.Height;
    const int32_t panel0 = design.StatusPanel0Width;
    // The bar sits along the bottom of an 800 by 600 area at the design height.
    setGeometry(0, 600 - height, 800, height);
    Place(StBarPanel0, "StBarPanel0", 0, 0, panel0, height);
    Place(StBarPanel1, "StBarPanel1", panel0, 0, 1000, height);
    for (QLabel* panel : {&StBarPanel0, &StBarPanel1}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
    }
    ProgressBar.setObjectName("ProgressBar");
    ProgressBar.setValue(0);
    // The bar keeps its x position and width and runs from 4 pixels below the top to 2 above the
    // bottom. A bar 22 high gives a progress bar 16 high.
    ProgressBar.setGeometry(ProgressBar.x(), 4, ProgressBar.width(), height - 4 - 2);
    ProgressBar.setRange(0, 100);
    ProgressBar.setTextVisible(false);
    ProgressBar.hide();

    BtnCancelJob.setObjectName("BtnCancelJob");
    BtnCancelJob.setText("Cancel");
    BtnCancelJob.setToolTip("Stop (Esc)");
    BtnCancelJob.hide();
}

void StatusBarPanel::ShowCancel(bool shown) {
    if (shown) PlaceCancel();
    BtnCancelJob.setVisible(shown);
}

void StatusBarPanel::PlaceCancel() {
    constexpr int width = 70;
    const int right = ProgressBar.x() + ProgressBar.width();
    // The progress bar gives up the button's 70 pixels plus a 4 pixel gap, and never drops below
    // zero width. For example, a bar at x 300 and 400 wide shrinks to 326, and the button covers
    // 630 to 700. The calculation starts from the bar's current width.
    ProgressBar.resize(std::max(0, ProgressBar.width() - width - 4), ProgressBar.height());
    BtnCancelJob.setGeometry(right - width, 1, width, height() - 2);
}

}  // namespace sarvello
