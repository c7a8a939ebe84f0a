/*
 * Builds the program's windows from an `Editor` and checks the main window `TForm1` as
 * constructed: object names, captions, tooltips, design geometry, spin box ranges, list columns,
 * palette colours, menu contents, the time label's sizing, the track bar thumbs and the overview
 * cursor line's colour. Each test makes its own `Editor` and `ProgramWindows`, so no state passes
 * between tests. Controls are looked up by object name through `Find` or `findChild`, so renaming
 * a control in the window must be matched here. None of these tests calls `show()`, so the
 * geometry checked is the layout the constructor sets up.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSpinBox>
#include <QTreeWidget>

#include "UiFixture.h"
#include "session/Session.h"
#include "ui/CursorLine.h"
#include "ui/MainWindow.h"
#include "ui/ProgramWindows.h"
#include "ui/Style.h"
#include "ui/TimeDisplay.h"

namespace sarvello {
namespace {

using testing::Find;

TEST(MainWindow, ControlsCarryTheirNamesCaptionsAndHints) {
    // `ProgramWindows` takes the editor, and its `Form1` member is the main window under test.
    Editor editor;
    ProgramWindows w(editor);
    TForm1& f = w.Form1;
    QRadioButton& RBtnVisual = Find<QRadioButton>(f, "RBtnVisual");
    QLabel& LabStatus0 = Find<QLabel>(f, "LabStatus0");
    TMyTrackBar& VolumeBar = Find<TMyTrackBar>(f, "VolumeBar");
    TMyTrackBar& RateBar = Find<TMyTrackBar>(f, "RateBar");
    QLabel& LabStatus = Find<QLabel>(f, "LabStatus");
    QLabel& LabTimeHms = Find<QLabel>(f, "LabTimeHms");
    QLabel& LabTimeMs = Find<QLabel>(f, "LabTimeMs");
    QPushButton& BtnTagsSet = Find<QPushButton>(f, "BtnTagsSet");
    QLineEdit& EditTimeMM = Find<QLineEdit>(f, "EditTimeMM");
    QLineEdit& EditTimeSS = Find<QLineEdit>(f, "EditTimeSS");
    QTreeWidget& ListView1 = Find<QTreeWidget>(f, "ListView1");
    QLabel& StBarPanel0 = Find<QLabel>(f, "StBarPanel0");
    QLabel& StBarPanel1 = Find<QLabel>(f, "StBarPanel1");
    QProgressBar& ProgressBar = Find<QProgressBar>(f, "ProgressBar");
    QFrame& PanelLeft = Find<QFrame>(f, "PanelLeft");
    QLineEdit& EditTitle = Find<QLineEdit>(f, "EditTitle");
    EXPECT_EQ(f.objectName(), "TForm1");
    EXPECT_EQ(f.windowTitle(), "Sarvello");
    // 800×600 is the smallest size the window allows; the positions checked below are design
    // coordinates inside the control panel.
    EXPECT_EQ(f.minimumSize(), QSize(800, 600));

    struct Caption {
        const char* name;
        const char* text;
        const char* hint;
    };
    // An empty hint means the button is expected to have no tooltip at all, since an empty
    // `QString` compares equal to "".
    const Caption buttons[] = {
        // The hints name the keys that do the same.
        {"SpdBtnPlay", "Play", "Play (Space)"},
        {"SpdBtnStop", "Stop", "Stop (Space)"},
        {"SpdBtnSplit", "Split", "Split & Save (Ctrl+S)"},
        {"SpdBtnInc", "+", "Zoom In Time (Ctrl++)"},
        {"SpdBtnDec", "-", "Zoom Out Time (Ctrl+-)"},
        {"RBtnVisual", "Visual Splitting", ""},
        {"RBtnByParts", "Split into equal parts", ""},
        {"RBtnByTime", "Split into equal time", ""},
        {"RBtnBySilence", "Split by silence", ""},
        {"SpdBtnClear", "Clear", "Clear Cut Lines"},
        {"SpdBtnPrepare", "Prepare", "Prepare Cut Lines"},
        {"BtnTagsSet", "Set", "Set ID3 Tags"},
    };
    // `QAbstractButton` covers tool buttons, push buttons and radio buttons alike; the `ASSERT`
    // ends the test at a missing name before the null pointer is dereferenced.
    for (const Caption& c : buttons) {
        auto* b = f.findChild<QAbstractButton*>(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), c.text) << c.name;
        EXPECT_EQ(b->toolTip(), c.hint) << c.name;
    }
    // Of the four split modes, visual splitting is the one checked at start-up.
    EXPECT_TRUE(RBtnVisual.isChecked());

    const Caption labels[] = {
        {"LabVolume", "Volume", ""},     {"LabRate", "Rate", ""},
        {"LabStatus", "Open a File", ""}, {"LabStatus0", "Open a File", ""},
        {"LabTimeHms", "0:00:00", ""},   {"LabTimeMs", ":000", ""},
        {"LabSplitSettings", "Split Settings", ""},
        {"LabTimeMM", "min", ""},        {"LabTimeSS", "sec", ""},
        {"LabThreshold", "Threshold,%", ""}, {"LabTRelease", "Pause,ms", ""},
        {"LabTags", "ID3 Tags:", ""},    {"LabTitle", "Title", ""},
        {"LabArtist", "Artist", ""},     {"LabAlbum", "Album", ""},
        {"LabGenre", "Genre", ""},       {"LabYear", "Year", ""},
        {"LabTrack", "Track #", ""},     {"LabComment", "Comment", ""},
    };
    // The labels reuse the `Caption` table, and this loop ignores its hint field.
    for (const Caption& c : labels) {
        auto* l = f.findChild<QLabel*>(c.name);
        ASSERT_NE(l, nullptr) << c.name;
        EXPECT_EQ(l->text(), c.text) << c.name;
    }
    // `LabStatus0` carries the same text as `LabStatus` but starts hidden.
    EXPECT_TRUE(LabStatus0.isHidden());
    EXPECT_EQ(EditTimeMM.text(), "00");
    EXPECT_EQ(EditTimeSS.text(), "01");
    EXPECT_EQ(VolumeBar.toolTip(), "Playback Volume");
    EXPECT_EQ(RateBar.toolTip(), "Playback Rate");
    // The rate bar starts at 0, and the volume bar runs up to 100 with no tick marks drawn.
    EXPECT_EQ(RateBar.value(), 0);
    EXPECT_EQ(VolumeBar.maximum(), 100);
    EXPECT_EQ(VolumeBar.tickPosition(), QSlider::NoTicks);

    // Design positions inside the control panel (the zoom buttons move with the width).
    struct Pos {
        const char* name;
        QRect rect;
    };
    // `geometry()` is relative to the parent widget, so these rectangles are panel coordinates.
    // The zoom buttons are left out because their place depends on the window width.
    const Pos positions[] = {
        {"SpdBtnPlay", {8, 8, 60, 25}},     {"SpdBtnStop", {78, 8, 60, 25}},
        {"VolumeBar", {140, 12, 80, 25}},   {"RateBar", {220, 12, 60, 25}},
        {"ImageStatus", {280, 3, 221, 38}}, {"ImageTime", {510, 3, 131, 38}},
        {"SpdBtnSplit", {650, 10, 68, 25}},
    };
    for (const Pos& p : positions) {
        auto* wdg = f.findChild<QWidget*>(p.name);
        ASSERT_NE(wdg, nullptr) << p.name;
        EXPECT_EQ(wdg->geometry(), p.rect) << p.name;
    }
    EXPECT_EQ(LabStatus.pos(), QPoint(292, 12));
    EXPECT_EQ(LabTimeHms.pos(), QPoint(528, 10));
    EXPECT_EQ(LabTimeMs.pos(), QPoint(604, 20));
    EXPECT_EQ(LabStatus.font().pixelSize(), 16);
    EXPECT_TRUE(LabStatus.font().bold());
    EXPECT_EQ(LabTimeHms.font().pixelSize(), 24);

    struct Spin {
        const char* name;
        int min, max, step, value;
    };
    const Spin spins[] = {
        {"SpinEditParts", 2, 200, 1, 2},
        {"SpinEditThresh", 1, 100, 1, 1},
        {"SpinEditRelease", 200, 5000, 200, 200},
    };
    // The loop checks only the minimum, maximum and step of each spin box.
    for (const Spin& s : spins) {
        auto* sp = f.findChild<QSpinBox*>(s.name);
        ASSERT_NE(sp, nullptr) << s.name;
        EXPECT_EQ(sp->minimum(), s.min) << s.name;
        EXPECT_EQ(sp->maximum(), s.max) << s.name;
        EXPECT_EQ(sp->singleStep(), s.step) << s.name;
    }

    // The part list: nine columns with their widths, check boxes come per row.
    ASSERT_EQ(ListView1.columnCount(), 9);
    const char* titles[9] = {"#", "Status", "Begin", "End", "Duration", "Filename", "Title", "Artist", "Album"};
    const int widths[9] = {40, 60, 60, 60, 60, 200, 150, 150, 150};
    // `titles` and `widths` are indexed by column, so they must keep the same order as the list's
    // nine columns.
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(ListView1.headerItem()->text(c), titles[c]);
        EXPECT_EQ(ListView1.columnWidth(c), widths[c]);
    }
    // The list has no rows before a file is opened and prepared.
    EXPECT_EQ(ListView1.topLevelItemCount(), 0);

    EXPECT_EQ(StBarPanel0.width(), 400);
    EXPECT_EQ(StBarPanel1.width(), 1000);
    EXPECT_TRUE(ProgressBar.isHidden());
    EXPECT_EQ(ProgressBar.maximum(), 100);
    EXPECT_EQ(ProgressBar.height(), 13);
    EXPECT_EQ(ProgressBar.y(), 4);
    // The Set button's text is drawn in a fixed grey. The panel and edit colours are compared with
    // the values from `Style`, not with literal numbers, so changing those colours there needs no
    // change here.
    EXPECT_EQ(BtnTagsSet.palette().color(QPalette::ButtonText), QColor(100, 100, 100));
    EXPECT_EQ(PanelLeft.palette().color(QPalette::Window), ShellPanelColor());
    EXPECT_EQ(EditTitle.palette().color(QPalette::Base), ShellEditColor());
}

TEST(MainWindow, MenusHoldTheirItemsInOrder) {
    Editor editor;
    ProgramWindows w(editor);
    TForm1& f = w.Form1;
    QMenu& menuFile = Find<QMenu>(f, "menuFile");
    QMenu& menuHelp = Find<QMenu>(f, "menuHelp");
    QMenu& PMenu = Find<QMenu>(f, "PMenu");
    auto texts = [](const QMenu& m) {
        QStringList out;
        // Separators show as "-", and item texts keep their "&" mnemonic markers, so the lists
        // below spell them out.
        for (QAction* a : m.actions()) out << (a->isSeparator() ? QString("-") : a->text());
        return out;
    };
    EXPECT_EQ(texts(menuFile),
              QStringList({"&Open...", "&Split...", "Save With &Chapters...", "&Import Cut Lines...",
                           "&Export Cut Lines...", "Show &Viewer", "-", "Exp&lorer", "-", "E&xit"}));
    EXPECT_EQ(texts(menuHelp), QStringList({"Help &Contents", "-", "&About..."}));
    // The context menu's items carry no mnemonics, unlike the menu bar's.
    EXPECT_EQ(texts(PMenu), QStringList({"Play Part", "Stop", "-", "Use Part", "-", "Clear Cut Lines",
                                           "Split...", "-", "Explorer"}));
    EXPECT_EQ(menuFile.title(), "&File");
    EXPECT_EQ(menuHelp.title(), "&Help");
    // Each of these actions must exist as a named child of the window, even if it sits in no menu
    // checked above.
    for (const char* name : {"menuOpen", "menuSplit", "menuSaveWithChapters", "menuImportCutLines", "menuExportCutLines", "menuViewer", "menuExplorer", "menuExit",
                             "menuContent", "menuAbout", "pmenuPlayPart", "pmenuStop", "pmenuUsePart",
                             "pmenuClear", "pmenuSplit", "pmenuExplorer"}) {
        EXPECT_NE(f.findChild<QAction*>(name), nullptr) << name;
    }
}

TEST(MainWindow, TimeDisplayIsSizedToItsText) {
    Editor editor;
    ProgramWindows w(editor);
    QLabel& LabTimeHms = Find<QLabel>(w.Form1, "LabTimeHms");
    QLabel& LabTimeMs = Find<QLabel>(w.Form1, "LabTimeMs");
    QLabel& hms = LabTimeHms;
    QLabel& ms = LabTimeMs;
    // `textWidth` measures whatever text the label holds when it is called, so it follows each
    // `ShowTime` below.
    auto textWidth = [&] { return hms.fontMetrics().horizontalAdvance(hms.text()); };
    EXPECT_GE(hms.width(), textWidth());
    // The times go from long texts to short ones, so a label that only grew would fail the upper
    // bound by the end. The left edge must stay at (528, 10), so the label grows and shrinks on
    // its right side only.
    for (double seconds : {36000.0, 359999.0, 3599.0, 0.0}) {
        ShowTime(hms, ms, seconds);
        EXPECT_EQ(hms.pos(), QPoint(528, 10)) << seconds;
        EXPECT_GE(hms.width(), textWidth()) << hms.text().toStdString();
        // It shrinks again with a shorter text.
        EXPECT_LE(hms.width(), textWidth() + 8) << hms.text().toStdString();
    }
    // For 36000 seconds, which is ten hours, the display shows hours without a leading zero, as
    // "10:00:00".
    ShowTime(hms, ms, 36000.0);
    EXPECT_EQ(hms.text(), "10:00:00");
}

TEST(MainWindow, TrackBarThumbsAreEighteenPixelsLong) {
    Editor editor;
    ProgramWindows w(editor);
    for (TMyTrackBar* bar : {&Find<TMyTrackBar>(w.Form1, "VolumeBar"), &Find<TMyTrackBar>(w.Form1, "RateBar")}) {
        // The length runs across the groove; the thumb still lies inside the 25-pixel bar.
        const QRect thumb = bar->ThumbRect();
        // On a horizontal bar the thumb's length across the groove is its height.
        EXPECT_EQ(thumb.height(), 18) << bar->objectName().toStdString();
        EXPECT_TRUE(bar->rect().contains(thumb)) << bar->objectName().toStdString();
    }
}

TEST(MainWindow, OverviewCursorLineIsWholeInItsPenColour) {
    Editor editor;
    ProgramWindows w(editor);
    CursorLine& line = w.FormLine2;
    // The line is one pixel wide and 12 high, and `grab()` renders it off-screen at that size.
    line.setGeometry(100, 50, 1, 12);
    const QImage image = line.grab().toImage();
    ASSERT_EQ(image.size(), QSize(1, 12));
    // Every pixel of the column must be the pen colour. `QColor::name()` gives lowercase
    // "#rrggbb", so a faded or anti-aliased pixel anywhere fails this check.
    for (int y = 0; y < 12; ++y) EXPECT_EQ(QColor(image.pixel(0, y)).name().toStdString(), "#24ff24") << y;
}

}  // namespace
}  // namespace sarvello
