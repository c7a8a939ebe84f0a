#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/text/TimeText.h"
#include "ui/BitmapView.h"
#include "ui/MainWindow.h"
#include "ui/TFormConfirm.h"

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
        editor.View.ZoomLevel = 1;
        editor.View.ViewFirstFrame = 0;
        TForm1& f = Form();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        Client().setFocus();
    }

    const ViewGeometry& G() { return Form().Geometry(); }
    int X(int frame) { return G().WaveAreaLeft + frame; }
    int PlainRow() { return G().WaveAreaTop + 40; }
    QAction& Action(const char* name) { return Control<QAction>(name); }
    QTreeWidget& List() { return Control<QTreeWidget>("ListView1"); }

    std::vector<int32_t> Cuts() const {
        return {st.Parts.CutFrames.begin() + 1, st.Parts.CutFrames.begin() + 1 + st.Parts.PartCount};
    }
    // What the list shows as the beginning of part p.
    QString ListBegin(int p) { return List().topLevelItem(p - 1)->text(2); }
    // The title stored in part p's record.
    std::string TitleOf(int p) const {
        return std::string(reinterpret_cast<const char*>(&st.Parts.PartTags[static_cast<size_t>(p)][3]));
    }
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
        Press(X(fromFrame), PlainRow());
        Move(X(toFrame), PlainRow());
        Release(X(toFrame), PlainRow());
        ReleaseTimer().stop();  // no click playback after the drag
    }
};

TEST_F(KeyboardUndo, EditMenuFollowsFileAndMenusNameTheirKeys) {
    QStringList titles;
    for (QAction* a : Control<QMenuBar>("MainMenu1").actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Options", "&Help"}));

    struct Item {
        QAction* action;
        const char* text;
        const char* keys;
    };
    for (const Item& i : {Item{&Action("menuOpen"), "&Open...", "Ctrl+O"},
                          Item{&Action("menuSplit"), "&Split...", "Ctrl+S"},
                          Item{&Action("menuContent"), "Help &Contents", "F1"},
                          Item{&Action("menuUndo"), "&Undo", "Ctrl+Z"},
                          Item{&Action("menuRedo"), "&Redo", "Ctrl+Shift+Z"},
                          Item{&Action("menuDeleteCut"), "&Delete Cut Line", "Del"},
                          Item{&Action("menuAddCut"), "&Add Cut Line at Play Cursor", "M"},
                          Item{&Action("menuPlayStop"), "&Play/Stop", "Space"},
                          Item{&Action("menuZoomIn"), "Zoom &In", "Ctrl++"},
                          Item{&Action("menuZoomOut"), "Zoom &Out", "Ctrl+-"}}) {
        EXPECT_EQ(i.action->text(), i.text);
        EXPECT_EQ(i.action->shortcut().toString(), i.keys) << i.text;
    }
    QStringList edit;
    for (QAction* a : Control<QMenu>("menuEdit").actions()) edit << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(edit, QStringList({"&Undo", "&Redo", "-", "&Delete Cut Line", "&Add Cut Line at Play Cursor", "-",
                                 "&Play/Stop", "Zoom &In", "Zoom &Out"}));
    // Nothing to undo after an open.
    EXPECT_FALSE(Action("menuUndo").isEnabled());
    EXPECT_FALSE(Action("menuRedo").isEnabled());
}

TEST_F(KeyboardUndo, UndoAfterADragRestoresTheLineAndTheListAndRedoMovesItAgain) {
    SetCuts({0, 100, 200});
    const size_t stepsBefore = Form().History().UndoCount();
    Drag(100, 150);
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150, 200}));
    ASSERT_EQ(ListBegin(2), TimeOf(150 * st.Stream.FrameDuration));

    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 200}));
    EXPECT_EQ(st.Parts.PartLastFrame[1], 99);
    EXPECT_EQ(ListBegin(2), TimeOf(100 * st.Stream.FrameDuration));
    EXPECT_EQ(Form().History().UndoCount(), stepsBefore) << "one drag is one step";
    EXPECT_TRUE(Action("menuRedo").isEnabled());

    Redo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150, 200}));
    EXPECT_EQ(ListBegin(2), TimeOf(150 * st.Stream.FrameDuration));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(KeyboardUndo, UndoAfterPrepareBringsBackTheLinesAndFlagsBeforeIt) {
    SetCuts({0, 120});
    // Part 2 unticked in its box, then part 1 written by a split.
    Press(X(120) + 4, G().WaveAreaTop + G().WaveMidY);
    Release(X(120) + 4, G().WaveAreaTop + G().WaveMidY);
    ReleaseTimer().stop();
    ASSERT_EQ(st.Parts.PartUsed[2], 0);
    st.Settings.OutputFolder = dir.path().toStdString();
    QTimer::singleShot(0, &Form(), [this] { windows->FormConfirm.BtnSplit.click(); });
    Action("menuSplit").trigger();
    ASSERT_EQ(st.Parts.PartSaved[1], 1) << messages.join("\n").toStdString();
    // The keys go to the main window again once the dialog has gone. The
    // offscreen platform leaves its focus on the hidden dialog, so the main
    // window asks for it back, as a desktop would give it.
    Form().windowHandle()->requestActivate();
    ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &Form(); }, 2000));
    Control<QAbstractButton>("RBtnByParts").click();
    Control<QSpinBox>("SpinEditParts").setValue(4);
    Control<QAbstractButton>("SpdBtnPrepare").click();
    ASSERT_EQ(st.Parts.PartCount, 4);
    Client().setFocus();

    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 120}));
    EXPECT_EQ(st.Parts.PartUsed[2], 0);
    EXPECT_EQ(st.Parts.PartSaved[1], 1);
    ASSERT_EQ(List().topLevelItemCount(), 2);
    EXPECT_EQ(List().topLevelItem(0)->text(1), "Saved");
    EXPECT_EQ(List().topLevelItem(1)->text(1), "Not Used");
    EXPECT_EQ(List().topLevelItem(1)->checkState(0), Qt::Unchecked);

    Redo();
    EXPECT_EQ(st.Parts.PartCount, 4);
    EXPECT_EQ(List().topLevelItemCount(), 4);
    // Undone twice over: Prepare, then the tick; the split was no step.
    Undo();
    Undo();
    EXPECT_EQ(st.Parts.PartCount, 2);
    EXPECT_EQ(st.Parts.PartUsed[2], 1);
}

TEST_F(KeyboardUndo, TagSetIsAStepOfItsOwn) {
    // An earlier step: a cut line added with a double click.
    DoubleClick(X(150), PlainRow());
    ReleaseTimer().stop();
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));

    // Part 2 chosen in the list, a title typed into the panel and set.
    QTreeWidget& list = List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
    ASSERT_EQ(st.Parts.SelectedPart, 2);
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    title.setFocus();
    QTest::keyClicks(&title, "Coda");
    QTest::mouseClick(&Control<QPushButton>("BtnTagsSet"), Qt::LeftButton);
    ASSERT_EQ(TitleOf(2), "Coda");
    ASSERT_EQ(list.topLevelItem(1)->text(6), "Coda");
    Client().setFocus();

    Undo();
    EXPECT_EQ(TitleOf(2), "") << "the tag is gone";
    EXPECT_EQ(list.topLevelItem(1)->text(6), "");
    EXPECT_EQ(title.text(), "");
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150})) << "the earlier step stays";
    EXPECT_EQ(st.Parts.SelectedPart, 2);
    EXPECT_TRUE(Action("menuUndo").isEnabled());

    Redo();
    EXPECT_EQ(TitleOf(2), "Coda");
    EXPECT_EQ(list.topLevelItem(1)->text(6), "Coda");
    EXPECT_EQ(title.text(), "Coda");
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    EXPECT_FALSE(Action("menuRedo").isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// A file the probe refuses leaves the open one as it was: its caption, its
// waveform, its cut lines and tags, its play stream and the steps to undo;
// Split still finds its parts.
TEST_F(KeyboardUndo, ARefusedOpenLeavesTheOpenFileAsItWas) {
    DoubleClick(X(150), PlainRow());
    ReleaseTimer().stop();
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    QTreeWidget& list = List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    title.setFocus();
    QTest::keyClicks(&title, "Coda");
    QTest::mouseClick(&Control<QPushButton>("BtnTagsSet"), Qt::LeftButton);
    ASSERT_EQ(TitleOf(2), "Coda");
    Client().setFocus();
    const QString caption = Form().windowTitle();
    const QImage wave = Control<BitmapView>("WaveView").Shown();
    const uint32_t playStream = Form().PlayStreamHandle();

    nextDialogAnswer = DataFile("text.mp3");
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogsShown, 1);
    ASSERT_EQ(messages, QStringList{"It is not a MP3 file!"});
    EXPECT_TRUE(st.FileLoaded);
    EXPECT_EQ(Form().windowTitle(), caption);
    EXPECT_EQ(Control<BitmapView>("WaveView").Shown(), wave);
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(TitleOf(2), "Coda");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(1)->text(6), "Coda");
    EXPECT_EQ(Form().PlayStreamHandle(), playStream);

    // The steps are still there: the tag goes, then the cut line, and both come back.
    Client().setFocus();
    Undo();
    EXPECT_EQ(TitleOf(2), "");
    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0}));
    Redo();
    Redo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(TitleOf(2), "Coda");

    // Split opens its dialog rather than finding no parts.
    messages.clear();
    bool dialogShown = false;
    TFormConfirm& dialog = windows->FormConfirm;
    QTimer::singleShot(0, &dialog, [&] {
        dialogShown = dialog.isVisible();
        dialog.BtnCancel.click();
    });
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// A file that is missing, no file at all or a pipe is named as such, from the open
// dialog and from the command line, and the open file stays as it was.
TEST_F(KeyboardUndo, AMissingFileIsNamedAndTheOpenFileStays) {
    SetCuts({0, 150});
    const QString caption = Form().windowTitle();
    const QString missing = dir.filePath("gone.mp3");
    // A pipe that no one writes to would hold the open forever.
    const QString pipe = dir.filePath("pipe.mp3");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        const char* what;
        QString path;
        const char* reason;
        bool fromCommandLine;
    };
    for (const Case& c : {Case{"missing, open dialog", missing, "No such file or directory", false},
                          Case{"missing, command line", missing, "No such file or directory", true},
                          Case{"folder, open dialog", dir.path(), "Is a directory", false},
                          Case{"named pipe, command line", pipe, "It is a pipe, not a regular file.", true}}) {
        messages.clear();
        if (c.fromCommandLine) {
            Form().OpenWhenShown(c.path);
            ASSERT_TRUE(WaitFor([&] { return !messages.isEmpty(); }, 2000)) << c.what;
        } else {
            nextDialogAnswer = c.path;
            Client().setFocus();
            Key(Qt::Key_O, Qt::ControlModifier);
        }
        EXPECT_EQ(messages, QStringList{"Cannot open file \"" + c.path + "\". " + c.reason}) << c.what;
        EXPECT_EQ(Form().windowTitle(), caption) << c.what;
        EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150})) << c.what;
        EXPECT_TRUE(Form().History().CanUndo()) << c.what;
    }
}

// Delete on part 1 moves the first line to part 2's start, leaving the start
// of the file outside every part; Clear returns to one part from frame 0.
TEST_F(KeyboardUndo, ClearAfterDeletingPartOneCoversTheWholeFileAgain) {
    SetCuts({0, 100, 200});
    QTreeWidget& list = List();
    list.setCurrentItem(list.topLevelItem(0));
    list.setFocus();
    Key(Qt::Key_Delete);
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{100, 200}));
    ASSERT_EQ(st.Parts.First(1), 100);
    QTest::mouseClick(&Control<QAbstractButton>("SpdBtnClear"), Qt::LeftButton);
    EXPECT_EQ(Cuts(), std::vector<int32_t>{0});
    EXPECT_EQ(st.Parts.First(1), 0);
    EXPECT_EQ(st.Parts.Last(1), static_cast<int32_t>(st.Stream.FrameCount) - 1);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    Client().setFocus();
    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{100, 200}));
}

TEST_F(KeyboardUndo, EveryEditOfTheTableIsOneStep) {
    // Double click adds a line.
    DoubleClick(X(150), PlainRow());
    ReleaseTimer().stop();
    Control<QAbstractButton>("SpdBtnStop").click();
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    // A tick box toggles part 2.
    Press(X(150) + 4, G().WaveAreaTop + G().WaveMidY);
    Release(X(150) + 4, G().WaveAreaTop + G().WaveMidY);
    ReleaseTimer().stop();
    ASSERT_EQ(st.Parts.PartUsed[2], 0);
    // The Delete key removes the selected part's line.
    QTreeWidget& list = List();
    list.setCurrentItem(list.topLevelItem(1));
    list.setFocus();
    ASSERT_EQ(st.Parts.SelectedPart, 2);
    Key(Qt::Key_Delete);
    ASSERT_EQ(Cuts(), std::vector<int32_t>{0});
    // Clear on a single part changes nothing and is no step.
    Control<QAbstractButton>("SpdBtnClear").click();
    Client().setFocus();

    Undo();
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(st.Parts.PartUsed[2], 0);
    Undo();
    EXPECT_EQ(st.Parts.PartUsed[2], 1);
    Undo();
    EXPECT_EQ(Cuts(), std::vector<int32_t>{0});
    EXPECT_FALSE(Action("menuUndo").isEnabled());
    Redo();
    Redo();
    Redo();
    EXPECT_EQ(Cuts(), std::vector<int32_t>{0});
    EXPECT_FALSE(Action("menuRedo").isEnabled());
}

TEST_F(KeyboardUndo, OpeningAFileEmptiesTheHistory) {
    SetCuts({0, 100});
    Drag(100, 140);
    ASSERT_TRUE(Action("menuUndo").isEnabled());
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    EXPECT_FALSE(Form().History().CanUndo());
    EXPECT_FALSE(Action("menuUndo").isEnabled());
    Client().setFocus();
    Undo();
    EXPECT_EQ(st.Parts.PartCount, 1);
}

TEST_F(KeyboardUndo, SpacePlaysAndStopsButTypedKeysStayWithTheEditBoxes) {
    Key(Qt::Key_Space);
    EXPECT_TRUE(Form().Playback().Playing);
    Key(Qt::Key_Space);
    EXPECT_FALSE(Form().Playback().Playing);

    // Space and Delete in an edit box edit the text and play nothing.
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    title.setFocus();
    ASSERT_EQ(Focus(), &title);
    QTest::keyClicks(&title, "a b");
    EXPECT_EQ(title.text(), "a b");
    EXPECT_FALSE(Form().Playback().Playing);
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);
    EXPECT_EQ(title.text(), " b");

    // A spin edit, which takes no typing, keeps its arrow keys; Space plays and stops.
    Control<QAbstractButton>("RBtnByParts").click();
    QSpinBox& parts = Control<QSpinBox>("SpinEditParts");
    parts.setFocus();
    ASSERT_TRUE(Focus() == &parts || Focus()->parent() == &parts);
    Key(Qt::Key_Up);
    EXPECT_EQ(parts.value(), 3);
    Key(Qt::Key_Space);
    EXPECT_TRUE(Form().Playback().Playing);
    Key(Qt::Key_Space);
    EXPECT_FALSE(Form().Playback().Playing);
    EXPECT_EQ(parts.value(), 3);

    // Ctrl shortcuts still reach the window from an edit box.
    QLineEdit& seconds = Control<QLineEdit>("EditTimeSS");
    seconds.setEnabled(true);
    seconds.setFocus();
    editor.View.ZoomLevel = 3;
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(editor.View.ZoomLevel, 2);
    Key(Qt::Key_Equal, Qt::ControlModifier);  // "+" without Shift
    EXPECT_EQ(editor.View.ZoomLevel, 1);
    // The whole file fits at level 1, so zooming out is refused; the key still
    // reaches its command.
    QSignalSpy zoomOut(&Action("menuZoomOut"), &QAction::triggered);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoomOut.count(), 1);
    EXPECT_EQ(Focus(), &seconds);
}

// A button reached with Tab takes Space as a press: Set stores the typed
// title and nothing plays.
TEST_F(KeyboardUndo, AFocusedButtonTakesSpaceAsAPress) {
    SetCuts({0, 150});
    List().setCurrentItem(List().topLevelItem(0));
    ASSERT_EQ(st.Parts.SelectedPart, 1);
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    QLineEdit& comment = Control<QLineEdit>("EditComment");
    QPushButton& set = Control<QPushButton>("BtnTagsSet");
    title.setFocus();
    QTest::keyClicks(&title, "Intro");
    comment.setFocus();
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), &set);
    Key(Qt::Key_Space);
    EXPECT_EQ(TitleOf(1), "Intro");
    EXPECT_FALSE(Form().Playback().Playing);

    // The same for a radio button of the split panel.
    QAbstractButton& byTime = Control<QAbstractButton>("RBtnByTime");
    byTime.setFocus();
    Key(Qt::Key_Space);
    EXPECT_TRUE(byTime.isChecked());
    EXPECT_TRUE(editor.Modes.ModeByTime);
    EXPECT_FALSE(Form().Playback().Playing);
}

// An edit box keeps Ctrl+Z for its own typing only until a command has used
// that typing; then the key undoes the window's last step, whichever button
// was clicked and wherever the focus stayed.
TEST_F(KeyboardUndo, CtrlZInAnEditBoxUndoesItsTypingUntilACommandUsedIt) {
    Control<QAbstractButton>("RBtnByTime").click();
    QLineEdit& seconds = Control<QLineEdit>("EditTimeSS");
    const QString before = seconds.text();
    QTest::mouseClick(&seconds, Qt::LeftButton);
    ASSERT_EQ(Focus(), &seconds);
    seconds.selectAll();
    QTest::keyClicks(&seconds, "3");
    ASSERT_EQ(seconds.text(), "3");
    Undo();
    EXPECT_EQ(seconds.text(), before) << "typing not yet used is the edit's to undo";
    EXPECT_EQ(st.Parts.PartCount, 1);

    seconds.selectAll();
    QTest::keyClicks(&seconds, "3");
    QTest::mouseClick(&Control<QAbstractButton>("SpdBtnPrepare"), Qt::LeftButton);
    ASSERT_GT(st.Parts.PartCount, 2);
    ASSERT_EQ(Focus(), &seconds) << "the click leaves the focus in the edit";
    Undo();
    EXPECT_EQ(st.Parts.PartCount, 1) << "Prepare is undone";
    EXPECT_EQ(seconds.text(), "3");
    Redo();
    EXPECT_GT(st.Parts.PartCount, 2);

    // The tag fields: typed and set, Ctrl+Z takes the tag back.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(List().topLevelItem(1)).center());
    QLineEdit& album = Control<QLineEdit>("EditAlbum");
    album.setFocus();
    QTest::keyClicks(&album, "Live");
    QTest::mouseClick(&Control<QPushButton>("BtnTagsSet"), Qt::LeftButton);
    const int part = st.Parts.SelectedPart;
    ASSERT_EQ(TagFieldsFromRecord(st.Parts.Tag(part)).Album, "Live");
    album.setFocus();
    Undo();
    EXPECT_EQ(TagFieldsFromRecord(st.Parts.Tag(part)).Album, "");
    EXPECT_GT(st.Parts.PartCount, 2) << "one step only";
}

// Which keys an edit box keeps: the keys of typing and moving; every other
// key reaches the window, also from a spin edit or the genre box.
TEST_F(KeyboardUndo, EditBoxesKeepOnlyTypingAndMovingKeys) {
    SetCuts({0, 150});
    List().setCurrentItem(List().topLevelItem(1));
    ASSERT_EQ(st.Parts.SelectedPart, 2);
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    title.setFocus();
    QTest::keyClicks(&title, "ab");
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;  // the title after the key
    };
    for (const Case& c : {Case{Qt::Key_Left, Qt::NoModifier, "ab"}, Case{Qt::Key_Delete, Qt::NoModifier, "a"},
                          Case{Qt::Key_Home, Qt::NoModifier, "a"}, Case{Qt::Key_Space, Qt::NoModifier, " a"},
                          Case{Qt::Key_End, Qt::NoModifier, " a"}, Case{Qt::Key_Backspace, Qt::NoModifier, " "},
                          Case{Qt::Key_C, Qt::NoModifier, " c"}}) {
        Key(c.key, c.mods);
        EXPECT_EQ(title.text(), c.text) << QKeySequence(c.key | c.mods).toString().toStdString();
        EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
        EXPECT_FALSE(Form().Playback().Playing);
    }
    ASSERT_EQ(Focus(), &title);
    // Ctrl+Minus zooms out from the edit box.
    editor.View.ZoomLevel = 1;
    QSignalSpy zoomOut(&Action("menuZoomOut"), &QAction::triggered);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoomOut.count(), 1);
    // From the genre box Space plays and Delete removes the selected part's line.
    QWidget& genre = Control<QWidget>("CmbBoxGenre");
    genre.setFocus();
    ASSERT_EQ(Focus(), &genre);
    Key(Qt::Key_Space);
    EXPECT_TRUE(Form().Playback().Playing);
    Key(Qt::Key_Space);
    EXPECT_FALSE(Form().Playback().Playing);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0}));
}

TEST_F(KeyboardUndo, FileAndHelpKeysRunTheirCommands) {
    nextDialogAnswer.clear();  // the open dialog is cancelled
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogsShown, 1);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{"No parts prepared to split."});
    // Help Contents opens whatever help exists; here only the key is checked.
    QSignalSpy help(&Action("menuContent"), &QAction::triggered);
    Key(Qt::Key_F1);
    EXPECT_EQ(help.count(), 1);
}

}  // namespace
}  // namespace sarvello
