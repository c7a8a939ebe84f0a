#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "UiFixture.h"
#include "core/PartTable.h"
#include "core/TimeText.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

// The keyboard and the Edit menu on the real main window, shown and active so
// that key presses go through the shortcut map as a user's do. sample.mp3 is
// shown at one frame per column from frame 0.
class KeyboardUndo : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
        st.ZoomLevel = 1;
        st.ViewFirstFrame = 0;
        TForm1& f = Form();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Client.setFocus();
    }

    const ViewGeometry& G() { return Form().Geometry; }
    int X(int frame) { return G().WaveAreaLeft + frame; }
    int PlainRow() { return G().WaveAreaTop + 40; }

    std::vector<int32_t> Cuts() const {
        return {st.CutFrames.begin() + 1, st.CutFrames.begin() + 1 + st.PartCount};
    }
    // What the list shows as the beginning of part p.
    QString ListBegin(int p) { return Form().ListView1.topLevelItem(p - 1)->text(2); }
    static QString TimeOf(double seconds) { return QString::fromStdString(TimeToText(true, seconds)); }

    // Keys go to whatever has the focus, as a user's keyboard does.
    static QWidget* Focus() { return QApplication::focusWidget(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = Focus() != nullptr ? Focus() : &Form();
        QTest::keyClick(target, key, mods);
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    void Drag(int fromFrame, int toFrame) {
        QTest::mousePress(&Form().Client, Qt::LeftButton, {}, {X(fromFrame), PlainRow()});
        QTest::mouseMove(&Form().Client, {X(toFrame), PlainRow()});
        QTest::mouseRelease(&Form().Client, Qt::LeftButton, {}, {X(toFrame), PlainRow()});
        Form().ReleaseTimer.stop();  // no click playback after the drag
    }
};

TEST_F(KeyboardUndo, EditMenuSitsBetweenFileAndHelpAndMenusNameTheirKeys) {
    TForm1& f = Form();
    QStringList titles;
    for (QAction* a : f.MainMenu1.actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Help"}));

    struct Item {
        QAction* action;
        const char* text;
        const char* keys;
    };
    for (const Item& i : {Item{&f.menuOpen, "Open...", "Ctrl+O"}, Item{&f.menuSplit, "Split...", "Ctrl+S"},
                          Item{&f.menuContent, "Help Contents", "F1"}, Item{&f.menuUndo, "Undo", "Ctrl+Z"},
                          Item{&f.menuRedo, "Redo", "Ctrl+Shift+Z"}, Item{&f.menuDeleteCut, "Delete Cut Line", "Del"},
                          Item{&f.menuPlayStop, "Play/Stop", "Space"}, Item{&f.menuZoomIn, "Zoom In", "Ctrl++"},
                          Item{&f.menuZoomOut, "Zoom Out", "Ctrl+-"}}) {
        EXPECT_EQ(i.action->text(), i.text);
        EXPECT_EQ(i.action->shortcut().toString(), i.keys) << i.text;
    }
    QStringList edit;
    for (QAction* a : f.menuEdit.actions()) edit << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(edit, QStringList({"Undo", "Redo", "-", "Delete Cut Line", "-", "Play/Stop", "Zoom In", "Zoom Out"}));
    // Nothing to undo after an open.
    EXPECT_FALSE(f.menuUndo.isEnabled());
    EXPECT_FALSE(f.menuRedo.isEnabled());
}

TEST_F(KeyboardUndo, UndoAfterADragRestoresTheLineAndTheListAndRedoMovesItAgain) {
    SetCuts({0, 100, 200});
    Drag(100, 150);
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150, 200}));
    ASSERT_EQ(ListBegin(2), TimeOf(150 * st.FrameDuration));

    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 200}));
    EXPECT_EQ(st.PartLastFrame[1], 99);
    EXPECT_EQ(ListBegin(2), TimeOf(100 * st.FrameDuration));
    EXPECT_FALSE(Form().menuUndo.isEnabled()) << "one drag is one step";
    EXPECT_TRUE(Form().menuRedo.isEnabled());

    Redo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150, 200}));
    EXPECT_EQ(ListBegin(2), TimeOf(150 * st.FrameDuration));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(KeyboardUndo, UndoAfterPrepareBringsBackTheLinesAndFlagsBeforeIt) {
    SetCuts({0, 120});
    st.PartUsed[2] = 0;
    st.PartSaved[1] = 1;
    Form().RefreshPartList();
    Form().RBtnByParts.click();
    Form().SpinEditParts.setValue(4);
    Form().SpdBtnPrepare.click();
    ASSERT_EQ(st.PartCount, 4);
    Form().Client.setFocus();

    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 120}));
    EXPECT_EQ(st.PartUsed[2], 0);
    EXPECT_EQ(st.PartSaved[1], 1);
    ASSERT_EQ(Form().ListView1.topLevelItemCount(), 2);
    EXPECT_EQ(Form().ListView1.topLevelItem(0)->text(1), "Saved");
    EXPECT_EQ(Form().ListView1.topLevelItem(1)->text(1), "Not Used");
    EXPECT_EQ(Form().ListView1.topLevelItem(1)->checkState(0), Qt::Unchecked);

    Redo();
    EXPECT_EQ(st.PartCount, 4);
    EXPECT_EQ(Form().ListView1.topLevelItemCount(), 4);
    // Undone twice over: Prepare, then the one cut line of SetCuts was no step.
    Undo();
    Undo();
    EXPECT_EQ(st.PartCount, 2);
}

TEST_F(KeyboardUndo, EveryEditOfTheTableIsOneStep) {
    TForm1& f = Form();
    // Double click adds a line.
    QTest::mousePress(&f.Client, Qt::LeftButton, {}, {X(150), PlainRow()});
    QTest::mouseRelease(&f.Client, Qt::LeftButton, {}, {X(150), PlainRow()});
    QTest::mouseDClick(&f.Client, Qt::LeftButton, {}, {X(150), PlainRow()});
    QTest::mouseRelease(&f.Client, Qt::LeftButton, {}, {X(150), PlainRow()});
    f.ReleaseTimer.stop();
    f.StopPlayback();
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    // A tick box toggles part 2.
    QTest::mousePress(&f.Client, Qt::LeftButton, {}, {X(150) + 4, G().WaveAreaTop + G().WaveMidY});
    QTest::mouseRelease(&f.Client, Qt::LeftButton, {}, {X(150) + 4, G().WaveAreaTop + G().WaveMidY});
    f.ReleaseTimer.stop();
    ASSERT_EQ(st.PartUsed[2], 0);
    // The Delete key removes the selected part's line.
    f.ListView1.setCurrentItem(f.ListView1.topLevelItem(1));
    f.ListView1.setFocus();
    ASSERT_EQ(st.SelectedPart, 2);
    Key(Qt::Key_Delete);
    ASSERT_EQ(Cuts(), std::vector<int32_t>{0});
    // Clear on a single part changes nothing and is no step.
    f.SpdBtnClear.click();
    f.Client.setFocus();

    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(st.PartUsed[2], 0);
    Undo();
    EXPECT_EQ(st.PartUsed[2], 1);
    Undo();
    EXPECT_EQ(Cuts(), std::vector<int32_t>{0});
    EXPECT_FALSE(f.menuUndo.isEnabled());
    Redo();
    Redo();
    Redo();
    EXPECT_EQ(Cuts(), std::vector<int32_t>{0});
    EXPECT_FALSE(f.menuRedo.isEnabled());
}

TEST_F(KeyboardUndo, OpeningAFileEmptiesTheHistory) {
    SetCuts({0, 100});
    Drag(100, 140);
    ASSERT_TRUE(Form().menuUndo.isEnabled());
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    EXPECT_FALSE(Form().History.CanUndo());
    EXPECT_FALSE(Form().menuUndo.isEnabled());
    Form().Client.setFocus();
    Undo();
    EXPECT_EQ(st.PartCount, 1);
}

TEST_F(KeyboardUndo, SpacePlaysAndStopsButTypedKeysStayWithTheEditBoxes) {
    TForm1& f = Form();
    Key(Qt::Key_Space);
    EXPECT_TRUE(st.Playing);
    Key(Qt::Key_Space);
    EXPECT_FALSE(st.Playing);

    // Space and Delete in an edit box edit the text and play nothing.
    f.EditTitle.setFocus();
    ASSERT_EQ(Focus(), &f.EditTitle);
    QTest::keyClicks(&f.EditTitle, "a b");
    EXPECT_EQ(f.EditTitle.text(), "a b");
    EXPECT_FALSE(st.Playing);
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);
    EXPECT_EQ(f.EditTitle.text(), " b");

    // A spin edit keeps its arrow keys and Space as well.
    f.RBtnByParts.click();
    f.SpinEditParts.setFocus();
    ASSERT_TRUE(Focus() == &f.SpinEditParts || Focus()->parent() == &f.SpinEditParts);
    Key(Qt::Key_Up);
    EXPECT_EQ(f.SpinEditParts.value(), 3);
    Key(Qt::Key_Space);
    EXPECT_FALSE(st.Playing);

    // Ctrl shortcuts still reach the window from an edit box.
    f.EditTimeSS.setEnabled(true);
    f.EditTimeSS.setFocus();
    st.ZoomLevel = 3;
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(st.ZoomLevel, 2);
    Key(Qt::Key_Equal, Qt::ControlModifier);  // "+" without Shift
    EXPECT_EQ(st.ZoomLevel, 1);
    // The whole file fits at level 1, so zooming out is refused; the key still
    // reaches its command.
    QSignalSpy zoomOut(&f.menuZoomOut, &QAction::triggered);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoomOut.count(), 1);
    EXPECT_EQ(Focus(), &f.EditTimeSS);
}

TEST_F(KeyboardUndo, FileAndHelpKeysRunTheirCommands) {
    TForm1& f = Form();
    nextDialogAnswer.clear();  // the open dialog is cancelled
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogsShown, 1);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{"No parts prepared to split."});
    // Help Contents opens whatever help exists; here only the key is checked.
    QSignalSpy help(&f.menuContent, &QAction::triggered);
    Key(Qt::Key_F1);
    EXPECT_EQ(help.count(), 1);
}

}  // namespace
}  // namespace sarvello
