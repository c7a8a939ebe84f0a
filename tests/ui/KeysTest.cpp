// The keyboard on the real main window, shown and active as a user's is:
// Space as Play/Stop wherever the focus is outside a text field, the menus by
// mnemonics, Alt and F10, Ctrl+Q, a cut line at the play cursor by M, the
// commands that need a file, and F1 with or without a manual.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <vector>

#include "UiFixture.h"
#include "desk/HelpLocation.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

class Keys : public UiTest {
protected:
    // Shown and active, the focus left where the window puts it.
    void SetUp() override {
        UiTest::SetUp();
        TForm1& f = Form();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    QAction& Action(const char* name) { return Control<QAction>(name); }
    QToolButton& Tool(const char* name) { return Control<QToolButton>(name); }
    QMenuBar& MenuBar() { return Control<QMenuBar>("MainMenu1"); }
    bool Playing() { return Form().Playback().Playing; }

    // Keys go to whatever has the focus, as a user's keyboard does.
    static QWidget* Focus() { return QApplication::focusWidget(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = Focus() != nullptr ? Focus() : &Form();
        QTest::keyClick(target, key, mods);
    }
    // Keys while a menu is open go to it.
    static void MenuKey(Qt::Key key) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, key);
    }
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static void CloseMenus() {
        for (int i = 0; i < 5 && QApplication::activePopupWidget() != nullptr; ++i) {
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        }
    }

    int64_t EngineFrame() {
        return static_cast<int64_t>(Engine().ChannelGetPosition(Form().PlayStreamHandle())) / FrameBytes();
    }
};

// Today's fault was Space, Space restarting playback, as the Play button held
// the focus from start-up on and Space pressed it.
TEST_F(Keys, SpacePlaysAndStopsFromStartUpAndAfterClicksOnButtons) {
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    QToolButton& play = Tool("SpdBtnPlay");
    EXPECT_NE(Focus(), &play);
    Key(Qt::Key_Space);
    EXPECT_TRUE(Playing());
    Key(Qt::Key_Space);
    EXPECT_FALSE(Playing());

    // A click on Play plays; Space then stops and plays again.
    QTest::mouseClick(&play, Qt::LeftButton);
    ASSERT_TRUE(Playing());
    for (const bool playingAfter : {false, true, false}) {
        Key(Qt::Key_Space);
        EXPECT_EQ(Playing(), playingAfter);
    }

    // Play reached with Tab: Space still plays and stops; Enter presses it.
    play.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Focus(), &play);
    Key(Qt::Key_Space);
    EXPECT_TRUE(Playing());
    Key(Qt::Key_Space);
    EXPECT_FALSE(Playing());
    Key(Qt::Key_Return);
    EXPECT_TRUE(Playing());
    Key(Qt::Key_Space);
    EXPECT_FALSE(Playing());

    // A click on a push button or a mode switch leaves the focus where it was.
    Control<QWidget>("ClientArea").setFocus();
    for (const char* name : {"BtnTagsSet", "RBtnByParts", "SpdBtnPrepare", "SpdBtnStop"}) {
        QWidget& button = Control<QWidget>(name);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_NE(Focus(), &button) << name;
        Key(Qt::Key_Space);
        EXPECT_TRUE(Playing()) << name;
        Key(Qt::Key_Space);
        EXPECT_FALSE(Playing()) << name;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(Keys, PlayAndSplitWaitForAFile) {
    auto expectEnabled = [&](bool enabled, const char* when) {
        for (const char* name : {"SpdBtnPlay", "SpdBtnSplit"})
            EXPECT_EQ(Control<QWidget>(name).isEnabled(), enabled) << name << ", " << when;
        for (const char* name : {"menuSplit", "menuPlayStop", "menuAddCut"})
            EXPECT_EQ(Action(name).isEnabled(), enabled) << name << ", " << when;
    };
    expectEnabled(false, "no file");
    // Their keys do nothing and say nothing.
    Key(Qt::Key_Space);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // An open that fails on its job's thread keeps them off when the job ends.
    EXPECT_FALSE(Form().OpenFile(DataFile("text.mp3")));
    ASSERT_EQ(messages.size(), 1);
    expectEnabled(false, "after a failed open");

    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    expectEnabled(true, "a file open");
}

TEST_F(Keys, MenusHaveMnemonicsAndShowTheirKeys) {
    // The texts stay as they were but for the mnemonic's "&"; a menu's
    // mnemonics differ, as do those of the menu bar.
    auto plain = [](QString text) { return text.remove('&'); };
    auto mnemonics = [](const QList<QAction*>& actions, const QString& where) {
        QSet<QChar> seen;
        for (const QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const qsizetype at = a->text().indexOf('&');
            ASSERT_GE(at, 0) << a->text().toStdString() << " in " << where.toStdString();
            const QChar letter = a->text().at(at + 1).toLower();
            EXPECT_FALSE(seen.contains(letter)) << a->text().toStdString() << " in " << where.toStdString();
            seen.insert(letter);
        }
    };
    QStringList titles;
    for (QAction* a : MenuBar().actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Options", "&Help"}));
    mnemonics(MenuBar().actions(), "the menu bar");
    for (QMenu* menu : MenuBar().findChildren<QMenu*>()) {
        // The Options menu sets its texts as it opens.
        emit menu->aboutToShow();
        mnemonics(menu->actions(), plain(menu->title()));
    }
    struct Item {
        const char* name;
        const char* text;
        const char* keys;
    };
    for (const Item& i : {Item{"menuExit", "E&xit", "Ctrl+Q"}, Item{"menuAddCut", "&Add Cut Line at Play Cursor", "M"},
                          Item{"menuExplorer", "Exp&lorer", ""}}) {
        EXPECT_EQ(Action(i.name).text(), i.text);
        EXPECT_EQ(Action(i.name).shortcut().toString(), i.keys) << i.name;
    }
    QStringList edit;
    for (QAction* a : Control<QMenu>("menuEdit").actions()) edit << (a->isSeparator() ? QString("-") : plain(a->text()));
    EXPECT_EQ(edit, QStringList({"Undo", "Redo", "-", "Delete Cut Line", "Add Cut Line at Play Cursor", "-",
                                 "Play/Stop", "Zoom In", "Zoom Out"}));
}

TEST_F(Keys, AltF10AndMnemonicsReachTheMenus) {
    QMenu& file = Control<QMenu>("menuFile");
    QMenu& edit = Control<QMenu>("menuEdit");

    // Alt and a menu's letter open it; the item's letter then runs it.
    Key(Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(OpenMenu(), &file);
    st.Settings.OutputFolder = dir.path().toStdString();
    MenuKey(Qt::Key_L);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(shellRequests, QStringList{dir.path()}) << "Explorer ran";
    Key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(OpenMenu(), &edit);
    CloseMenus();
    // Closed by Esc, the menu leaves the bar marked; F10 opens the first menu all the same.

    // F10 opens the first menu; the arrows go on to the next.
    Key(Qt::Key_F10);
    ASSERT_EQ(OpenMenu(), &file);
    MenuKey(Qt::Key_Right);
    EXPECT_EQ(OpenMenu(), &edit);
    CloseMenus();
    EXPECT_EQ(OpenMenu(), nullptr);

    // Alt pressed and released alone marks the first menu on the bar; Right
    // and Down open the second.
    Control<QWidget>("ClientArea").setFocus();
    QWidget* target = Focus() != nullptr ? Focus() : &Form();
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(MenuBar().activeAction(), file.menuAction());
    EXPECT_EQ(OpenMenu(), nullptr);
    ASSERT_EQ(Focus(), &MenuBar());
    QTest::keyClick(&MenuBar(), Qt::Key_Right);
    EXPECT_EQ(MenuBar().activeAction(), edit.menuAction());
    QTest::keyClick(&MenuBar(), Qt::Key_Down);
    EXPECT_EQ(OpenMenu(), &edit);
    CloseMenus();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(Keys, CtrlQExits) {
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(QFile::exists(SettingsFile())) << "closed as by the window's own close: settings saved";
}

// M places a cut line where the sound plays, through the same command as a
// double click: one undoable step, and playback goes on into the new part.
TEST_F(Keys, MPlacesACutLineAtThePlayCursor) {
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    Control<QWidget>("ClientArea").setFocus();
    // Stopped, there is no play cursor: nothing happens.
    Key(Qt::Key_M);
    EXPECT_EQ(st.Parts.PartCount, 1);

    Key(Qt::Key_Space);
    ASSERT_TRUE(Playing());
    ASSERT_TRUE(WaitFor([this] { return Form().Playback().PlayFrame >= 20; }, 5000));
    const int64_t before = EngineFrame();
    Key(Qt::Key_M);
    const int64_t after = EngineFrame();
    ASSERT_EQ(st.Parts.PartCount, 2);
    const int32_t cut = st.Parts.CutFrames[2];
    EXPECT_GE(cut, before);
    EXPECT_LE(cut, after);
    EXPECT_EQ(Control<QTreeWidget>("ListView1").topLevelItemCount(), 2);
    EXPECT_TRUE(Action("menuUndo").isEnabled());
    // The sound plays on past the new line.
    EXPECT_TRUE(WaitFor([&] { return Form().Playback().PlayFrame >= static_cast<uint32_t>(cut) + 5; }, 5000));
    EXPECT_TRUE(Playing());
    Key(Qt::Key_Space);
    ASSERT_FALSE(Playing());

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(st.Parts.PartCount, 1);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(st.Parts.PartCount, 2);
    EXPECT_EQ(st.Parts.CutFrames[2], cut);

    // In a text field M is a letter.
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    title.setFocus();
    Key(Qt::Key_M);
    EXPECT_EQ(title.text(), "m");
    EXPECT_EQ(st.Parts.PartCount, 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// Run from the build folder nothing is installed: F1 opens the source tree's
// manual, and without one says where it looked.
TEST_F(Keys, F1OpensTheSourceTreesManualOrSaysWhereItLooked) {
    QFile::remove(TForm1::HelpFilePath());
    Key(Qt::Key_F1);
    EXPECT_EQ(shellRequests, QStringList{QString::fromStdString(SourceTreeManualPath())});
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    shellRequests.clear();
    const QString missing = dir.filePath("no-manual/index.html");
    Form().SetSourceManual(missing);
    Key(Qt::Key_F1);
    EXPECT_TRUE(shellRequests.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    const QString program = QCoreApplication::applicationFilePath();
    for (const QString& place : {TForm1::HelpFilePath(),
                                 QString::fromStdString(InstalledManualPathFor(program.toStdString())), missing}) {
        EXPECT_TRUE(messages.front().contains(place)) << messages.front().toStdString() << "\nlacks " << place.toStdString();
    }
}

}  // namespace
}  // namespace sarvello::testing
