/*
 * Drives the split dialog of the main window from start to finish. Each test opens a sample file,
 * prepares parts, triggers one of the split commands and acts inside the dialog. It then checks
 * the files written into a temporary output folder, the status column of the part list, and the
 * settings. The SplitDialog fixture adds a folder-picker hook to UiTest's hooks, and WithDialog
 * runs a command with a zero-delay timer that reaches into the dialog while it is open. Written
 * files are compared byte for byte with slices of the source taken at frame offsets. Several tests
 * rebuild the windows over a fresh Session with the same settings file to check that choices
 * persist.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "core/settings/Settings.h"
#include "core/text/TimeText.h"
#include "ui/MainWindow.h"
#include "ui/TFormConfirm.h"

namespace sarvello::testing {
namespace {

// Extends UiTest with a scripted folder picker and a record of where each picker call started. It
// gives each test an empty "out" folder inside the temporary directory.
class SplitDialog : public UiTest {
protected:
    // The four hooks collect messages, answer dialogs with nextDialogAnswer, record shell
    // requests, and answer the folder picker with nextFolder after logging its start folder.
    void SetUp() override {
        UiTest::SetUp();
        // The base hooks, plus answers for the folder picker.
        folderHooks = std::make_unique<ScopedDialogHooks>(DialogHooks{
            [this](QWidget*, const QString& text) { messages << text; },
            [this](QWidget*) { return nextDialogAnswer; },
            [this](const QString& path) { shellRequests << path; },
            [this](QWidget*, const QString& start) {
                folderStarts << start;
                return nextFolder;
            },
        });
        // A fatal failure here stops the test before its body runs. On success, outDir names the
        // new folder.
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
        outDir = dir.filePath("out");
    }
    void TearDown() override {
        // The hooks are dropped before the base teardown, the reverse of the order SetUp set
        // things up in.
        folderHooks.reset();
        UiTest::TearDown();
    }

    // Runs command; when it shows the split dialog, inside acts in it. Returns
    // whether the dialog was shown. A dialog still open afterwards is cancelled.
    bool WithDialog(const std::function<void()>& command, const std::function<void(TFormConfirm&)>& inside) {
        // There is a single dialog object owned by the windows, so its visibility is what tells
        // whether the command opened it.
        TFormConfirm& d = windows->FormConfirm;
        bool shown = false;
        QTimer timer;  // goes with this frame when the command showed no dialog
        timer.setSingleShot(true);
        // The timer can only fire while command() runs an event loop, as an open dialog does. If
        // the dialog is hidden when it fires, shown stays false and inside is not called.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!d.isVisible()) return;
            shown = true;
            inside(d);
            // Cancelling a dialog that inside left open ends the dialog's loop, so command() can
            // return.
            if (d.isVisible()) d.BtnCancel.click();
        });
        // The timer is started before the command so that it is already pending when the dialog's
        // loop begins.
        timer.start(0);
        command();
        return shown;
    }

    // Splits through the panel button into the output folder as the dialog has it.
    void SplitNow() {
        // The dialog accepts whatever folder it shows, so callers set st.Settings.OutputFolder
        // first.
        const bool shown = WithDialog([this] { Control<QToolButton>("SpdBtnSplit").click(); },
                                      [](TFormConfirm& d) { d.BtnSplit.click(); });
        // A failed ASSERT here ends only this helper. The calling test carries on with its next
        // checks.
        ASSERT_TRUE(shown);
    }

    QByteArray ReadFile(const QString& path) {
        QFile f(path);
        // An unreadable or missing file gives an empty array, which never equals a non-empty slice
        // of the source.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    QByteArray SourceBytes(int64_t begin, int64_t end) {
        // Copies the half-open range [begin, end) of the loaded source bytes. For example, begin
        // 417 and end 835 give 418 bytes. The caller must keep begin <= end within FileData.
        return QByteArray(reinterpret_cast<const char*>(st.Source.FileData.data() + begin), static_cast<qsizetype>(end - begin));
    }
    // Maps a frame index to its byte offset in the source.
    int64_t Offset(int32_t frame) { return st.Frames.FrameOffsets[static_cast<size_t>(frame)]; }
    // The number is padded to two digits: n = 3 gives outDir + "/sample-03.mp3", and n = 12 gives
    // "sample-12.mp3".
    QString PartFile(int n) { return outDir + QString("/sample-%1.mp3").arg(n, 2, 10, QChar('0')); }
    // Rows start at 0 and hold parts from 1, so row r shows part r + 1; column 1 is the status
    // text.
    QString Status(int row) { return Control<QTreeWidget>("ListView1").topLevelItem(row)->text(1); }

    // Owns the hook set installed in SetUp; resetting it removes the hooks.
    std::unique_ptr<ScopedDialogHooks> folderHooks;
    QString outDir;
    // The folder the picker returns next. An empty value stands for a cancelled pick.
    QString nextFolder;
    // The start folder of each picker call, in call order.
    QStringList folderStarts;
};

// With no file loaded, all three split commands do nothing at all. With a file open but no parts
// prepared, the menu item and the panel button say that nothing is prepared, while the pop-up menu
// command stays silent.
TEST_F(SplitDialog, NothingToSplitSaysSo) {
    TForm1& f = Form();
    QAction& menuSplit = Find<QAction>(f, "menuSplit");
    QToolButton& SpdBtnSplit = Find<QToolButton>(f, "SpdBtnSplit");
    QAction& pmenuSplit = Find<QAction>(f, "pmenuSplit");
    // Runs every split command with the file open; when labels failures with the state being
    // tried.
    auto tryAll = [&](const char* when) {
        for (const auto& command : std::vector<std::function<void()>>{[&] { menuSplit.trigger(); },
                                                                      [&] { SpdBtnSplit.click(); }}) {
            messages.clear();
            // Neither command may open the dialog, and each gives exactly one message.
            EXPECT_FALSE(WithDialog(command, [](TFormConfirm&) {})) << when;
            EXPECT_EQ(messages, QStringList{"No parts prepared to split."}) << when;
        }
        messages.clear();
        // The pop-up command neither opens the dialog nor speaks.
        EXPECT_FALSE(WithDialog([&] { pmenuSplit.trigger(); }, [](TFormConfirm&) {})) << when;
        EXPECT_TRUE(messages.isEmpty()) << when;
    };
    // Without a file the commands are off: nothing shows, nothing is said.
    for (const auto& command : std::vector<std::function<void()>>{[&] { menuSplit.trigger(); },
                                                                  [&] { QTest::mouseClick(&SpdBtnSplit, Qt::LeftButton); },
                                                                  [&] { pmenuSplit.trigger(); }}) {
        // Before any file is open, no command shows the dialog and no message is given.
        EXPECT_FALSE(WithDialog(command, [](TFormConfirm&) {}));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }
    // Opening without preparing leaves a single part, hence the label "one part".
    ASSERT_TRUE(f.OpenFile(DataFile("sample.mp3")));
    tryAll("one part");
    // No failed attempt may leave a file behind.
    EXPECT_TRUE(QDir(outDir).isEmpty());
}

TEST_F(SplitDialog, SplitWritesTheTickedPartsAndTheyRejoinToTheSource) {
    // Three prepared parts. Unticking row 1 excludes part 2, which is why PartUsed[2] is checked.
    OpenAndPrepare(3);
    QTreeWidget& ListView1 = Find<QTreeWidget>(Form(), "ListView1");
    QToolButton& SpdBtnSplit = Find<QToolButton>(Form(), "SpdBtnSplit");
    QLabel& LabStatus = Find<QLabel>(Form(), "LabStatus");
    QAction& menuSplit = Find<QAction>(Form(), "menuSplit");
    ListView1.topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(st.Parts.PartUsed[2], 0);

    nextFolder = outDir;
    const QString musicFolder = QString::fromStdString(st.Settings.OutputFolder);
    // The title is the file name, two spaces, then the duration text. The memo counts ticked parts
    // against all parts, and the folder box starts from the setting before the picker changes it.
    const bool shown = WithDialog([&] { SpdBtnSplit.click(); }, [&](TFormConfirm& d) {
        EXPECT_EQ(d.windowTitle(), "sample.mp3  " + QString::fromStdString(TimeToText(false, st.Stream.DurationSeconds)));
        EXPECT_EQ(d.MemoParts.toPlainText(), "2 of 3 parts are prepared for splitting.");
        EXPECT_EQ(d.EditFolder.text(), musicFolder);
        EXPECT_FALSE(d.ChBoxSaveTags.isChecked());
        d.BtnFolder.click();
        EXPECT_EQ(folderStarts, QStringList{musicFolder});  // the picker starts at the current folder
        EXPECT_EQ(d.EditFolder.text(), outDir);
        d.BtnSplit.click();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    // After the split the override cursor is gone and the status label is back to Ready.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(LabStatus.text(), "Ready");
    EXPECT_EQ(Status(0), "Saved");
    EXPECT_EQ(Status(1), "Not Used");
    EXPECT_EQ(Status(2), "Saved");
    // Only the two ticked parts produce files.
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files).size(), 2);

    // Part 1 runs up to the first frame of part 2; the files are numbered by
    // the run, so part 3 is file 2.
    const int64_t end = std::min<int64_t>(st.Source.FileSize, Offset(static_cast<int32_t>(st.Stream.FrameCount) - 1) + st.Stream.Decoder.FrameLength);
    // File 1 is part 1, ending where part 2 begins even though part 2 was not written. File 2 is
    // part 3, up to the computed end.
    EXPECT_EQ(ReadFile(PartFile(1)), SourceBytes(Offset(st.Parts.PartFirstFrame[1]), Offset(st.Parts.PartFirstFrame[2])));
    EXPECT_EQ(ReadFile(PartFile(2)), SourceBytes(Offset(st.Parts.PartFirstFrame[3]), end));

    // All ticked, split again: the numbering goes on, and the three new files
    // rejoin to the source from its first frame.
    ListView1.topLevelItem(1)->setCheckState(0, Qt::Checked);
    const bool again = WithDialog([&] { menuSplit.trigger(); }, [&](TFormConfirm& d) {
        EXPECT_EQ(d.MemoParts.toPlainText(), "3 of 3 parts are prepared for splitting.");
        EXPECT_EQ(d.EditFolder.text(), outDir);
        d.BtnSplit.click();
    });
    ASSERT_TRUE(again);
    // The second run numbers its files 3 to 5. Joined, they give the source from frame 0 to the
    // computed end, so no byte is lost or doubled between parts.
    EXPECT_EQ(ReadFile(PartFile(3)) + ReadFile(PartFile(4)) + ReadFile(PartFile(5)), SourceBytes(st.Frames.FrameOffsets[0], end));
    // The first file begins directly with a frame, whose header starts with the 0xFF sync byte, so
    // no tag sits in front.
    EXPECT_TRUE(ReadFile(PartFile(3)).startsWith('\xFF'));
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Status(r), "Saved");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(SplitDialog, ChoicesHoldAtOnceAndAFolderIsRequired) {
    OpenAndPrepare(2);
    QAction& pmenuSplit = Find<QAction>(Form(), "pmenuSplit");
    QAction& menuSplit = Find<QAction>(Form(), "menuSplit");
    // With no folder set, the split must refuse until one is picked.
    st.Settings.OutputFolder.clear();
    const QString picked = dir.filePath("picked");
    const bool shown = WithDialog([&] { pmenuSplit.trigger(); }, [&](TFormConfirm& d) {
        // The dialog keeps its designed size.
        EXPECT_EQ(d.size(), QSize(327, 187));
        // The expected Tab order, one control after another.
        const std::vector<QWidget*> order{&d.BtnCancel, &d.BtnSplit, &d.ChBoxSaveTags, &d.ChBoxSaveId3v2Tags, &d.ChBoxGaplessParts,
                                          &d.MemoParts, &d.BtnFolder, &d.EditFolder};
        // The next control the Tab key reaches.
        auto nextTabStop = [](QWidget* w) {
            // Walks the focus chain past widgets that take no Tab focus. This relies on the chain
            // reaching some Tab stop.
            do {
                w = w->nextInFocusChain();
            } while ((w->focusPolicy() & Qt::TabFocus) == 0);
            return w;
        };
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
        }

        // With an empty folder the split is refused with a message, and the dialog stays open.
        d.BtnSplit.click();
        EXPECT_EQ(messages, QStringList{"Please select a folder"});
        EXPECT_TRUE(d.isVisible());

        // A cancelled pick changes neither the setting nor the edit box.
        nextFolder.clear();  // the picker cancelled
        d.BtnFolder.click();
        EXPECT_TRUE(st.Settings.OutputFolder.empty());
        EXPECT_TRUE(d.EditFolder.text().isEmpty());
        nextFolder = picked;
        // A real pick writes the setting at once, before the split or a cancel.
        d.BtnFolder.click();
        EXPECT_EQ(QString::fromStdString(st.Settings.OutputFolder), picked);
        EXPECT_EQ(d.EditFolder.text(), picked);

        // The check box changes the setting at once as well.
        d.ChBoxSaveTags.click();
        EXPECT_TRUE(st.Settings.SaveTags);
        d.BtnCancel.click();
    });
    ASSERT_TRUE(shown);
    // Cancel keeps both choices and writes nothing.
    EXPECT_TRUE(st.Settings.SaveTags);
    EXPECT_EQ(QString::fromStdString(st.Settings.OutputFolder), picked);
    EXPECT_EQ(st.Parts.WrittenPartCount, 0);
    EXPECT_EQ(Status(0), "Prepared");

    // Unticking and cancelling leaves tags off.
    WithDialog([&] { menuSplit.trigger(); }, [&](TFormConfirm& d) {
        // The dialog opens with the tag setting kept from the previous visit.
        EXPECT_TRUE(d.ChBoxSaveTags.isChecked());
        d.ChBoxSaveTags.click();
        d.BtnCancel.click();
    });
    // Unticking took effect even though the dialog was cancelled.
    EXPECT_FALSE(st.Settings.SaveTags);
}

TEST_F(SplitDialog, SavedTagsFollowTheirParts) {
    OpenAndPrepare(2);
    QTreeWidget& ListView1 = Find<QTreeWidget>(Form(), "ListView1");
    QLineEdit& EditTitle = Find<QLineEdit>(Form(), "EditTitle");
    QPushButton& BtnTagsSet = Find<QPushButton>(Form(), "BtnTagsSet");
    // Row 0 is part 1, so the title goes to the first part's tag record.
    ListView1.setCurrentItem(ListView1.topLevelItem(0));
    EditTitle.setText("Opening");
    BtnTagsSet.click();
    st.Settings.OutputFolder = outDir.toStdString();
    st.Settings.SaveTags = true;
    SplitNow();

    const QByteArray first = ReadFile(PartFile(1));
    const int64_t audio = Offset(st.Parts.PartFirstFrame[2]) - Offset(st.Parts.PartFirstFrame[1]);
    // The file is the part's audio bytes followed by a 128-byte ID3v1 record.
    ASSERT_EQ(first.size(), audio + 128);
    const QByteArray tag = first.right(128);
    EXPECT_TRUE(tag.startsWith("TAG"));
    // In that record, "TAG" is followed at byte 3 by the title field, which here begins with the
    // 7-letter title.
    EXPECT_EQ(tag.mid(3, 7), "Opening");
    // The second part's record was never filled: no tag follows its frames.
    const QByteArray second = ReadFile(PartFile(2));
    // Part 2 has no title, so its file ends with audio bytes, not a record.
    EXPECT_FALSE(second.right(128).startsWith("TAG"));
    EXPECT_FALSE(second.isEmpty());
}

TEST_F(SplitDialog, Id3v2TagsGoInFrontOfTheFramesAndTheChoiceIsKept) {
    OpenAndPrepare(2);
    TForm1& f = Form();
    QTreeWidget& ListView1 = Find<QTreeWidget>(f, "ListView1");
    QLineEdit& EditTitle = Find<QLineEdit>(f, "EditTitle");
    QPushButton& BtnTagsSet = Find<QPushButton>(f, "BtnTagsSet");
    QAction& menuSplit = Find<QAction>(f, "menuSplit");
    // Row 1 is part 2. Its title has a non-ASCII letter that Latin-1 can still hold.
    ListView1.setCurrentItem(ListView1.topLevelItem(1));
    EditTitle.setText("Zweite \u00c4nderung");
    BtnTagsSet.click();
    nextFolder = outDir;
    const bool shown = WithDialog([&] { menuSplit.trigger(); }, [&](TFormConfirm& d) {
        // The ID3v2 option starts unticked.
        EXPECT_FALSE(d.ChBoxSaveId3v2Tags.isChecked());
        EXPECT_EQ(d.ChBoxSaveId3v2Tags.text(), "Save ID3v2 Tags");
        // Beside "Save ID3 Tags", its text whole inside the dialog.
        EXPECT_EQ(d.ChBoxSaveId3v2Tags.y(), d.ChBoxSaveTags.y());
        EXPECT_LT(d.ChBoxSaveId3v2Tags.geometry().right(), d.ChBoxSaveTags.x());
        EXPECT_GE(d.ChBoxSaveId3v2Tags.x(), 0);
        EXPECT_LE(d.ChBoxSaveId3v2Tags.sizeHint().width(), d.ChBoxSaveId3v2Tags.width());
        // The picker returns outDir because nextFolder was set before the dialog opened.
        d.BtnFolder.click();
        d.ChBoxSaveId3v2Tags.click();
        // Ticking writes the setting before any split happens.
        EXPECT_TRUE(st.Settings.SaveId3v2Tags);
        d.BtnSplit.click();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    // Each file: an ID3v2.3 tag, then exactly the part's frames (no ID3v1 record: tags are off).
    for (int p = 1; p <= 2; ++p) {
        const QByteArray file = ReadFile(PartFile(p));
        // Each file opens with "ID3" followed by major version 3.
        ASSERT_TRUE(file.startsWith(QByteArray("ID3\x03", 4))) << p;
        const auto size = [&](int i) { return static_cast<int64_t>(static_cast<uint8_t>(file[i])); };
        // Bytes 6 to 9 hold the tag size as four 7-bit groups, plus the 10-byte header. For
        // example, bytes 0, 0, 1, 0x10 give (1 << 7) | 16 = 144, so the frames start at byte 154.
        const int64_t tagSize = 10 + (size(6) << 21 | size(7) << 14 | size(8) << 7 | size(9));
        // Part 1 ends at part 2's first frame. Part 2 ends at the capped end of the last frame.
        const int64_t end = p == 1 ? Offset(st.Parts.PartFirstFrame[2])
                                   : std::min<int64_t>(st.Source.FileSize, Offset(static_cast<int32_t>(st.Stream.FrameCount) - 1) +
                                                                        st.Stream.Decoder.FrameLength);
        // After the tag, the file holds exactly the part's frames.
        EXPECT_EQ(file.mid(static_cast<qsizetype>(tagSize)), SourceBytes(Offset(st.Parts.PartFirstFrame[p]), end)) << p;
    }
    // The title in TIT2 of part 2, in Latin-1 where it fits (else UTF-16).
    const QByteArray second = ReadFile(PartFile(2));
    EXPECT_TRUE(second.contains(QByteArray("TIT2")));
    // The first form is Latin-1 text after a 0 encoding byte. The second looks for "Zweite" as 6
    // UTF-16 units, 12 bytes, in host byte order.
    EXPECT_TRUE(second.contains(QByteArray(1, '\0') + QString("Zweite \u00c4nderung").toLatin1()) ||
                second.contains(QByteArray(reinterpret_cast<const char*>(QString("Zweite").utf16()), 12)));

    // The choice is a setting of its own.
    EXPECT_TRUE(f.close());
    // Closing wrote the settings. The windows are rebuilt over a fresh Session that reads the same
    // file.
    windows.reset();
    st = Session{};
    windows = std::make_unique<ProgramWindows>(editor, SettingsFile());
    EXPECT_TRUE(st.Settings.SaveId3v2Tags);
}

TEST_F(SplitDialog, FailedWriteIsReportedAndNothingPassesForSaved) {
    OpenAndPrepare(2);
    QLabel& LabStatus = Find<QLabel>(Form(), "LabStatus");
    // The folder does not exist, so the first file cannot be created.
    st.Settings.OutputFolder = dir.filePath("missing").toStdString();
    SplitNow();
    ASSERT_EQ(messages.size(), 1);
    // Only the start of the message is fixed: it names the first file the split tried to create.
    EXPECT_TRUE(messages[0].startsWith("Cannot create file \"" + dir.filePath("missing/sample-01.mp3") + "\". "))
        << messages[0].toStdString();
    // A failed run marks no part as saved and counts no written part.
    EXPECT_EQ(st.Parts.PartSaved[1], 0);
    EXPECT_EQ(st.Parts.PartSaved[2], 0);
    EXPECT_EQ(st.Parts.WrittenPartCount, 0);
    EXPECT_EQ(Status(0), "Prepared");
    // The cursor and the status label are restored after a failure too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(LabStatus.text(), "Ready");
}

// A split that stops at part 2, retried once the cause is gone, writes every
// part under the name the list shows for it: no part comes twice.
TEST_F(SplitDialog, ARetryAfterAFailedSplitWritesEachPartUnderItsListedName) {
    OpenAndPrepare(3);
    st.Settings.OutputFolder = outDir.toStdString();
    // A folder with part 2's file name makes that part's write fail after part 1 has been written.
    ASSERT_TRUE(QDir(outDir).mkdir("sample-02.mp3"));  // a folder where part 2 goes
    SplitNow();
    ASSERT_EQ(messages.size(), 1);
    // The first run saved part 1 and stopped at part 2.
    ASSERT_EQ(st.Parts.PartSaved[1], 1);
    ASSERT_EQ(st.Parts.PartSaved[2], 0);
    ASSERT_TRUE(QDir(outDir).rmdir("sample-02.mp3"));
    messages.clear();
    // The list shows the names the next split writes.
    QTreeWidget& list = Find<QTreeWidget>(Form(), "ListView1");
    QStringList listed;
    // Column 5 of each row holds the file name the next split writes.
    for (int p = 1; p <= 3; ++p) listed << list.topLevelItem(p - 1)->text(5);
    SplitNow();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    for (int p = 1; p <= 3; ++p) {
        const QString shown = listed[p - 1];
        // The names follow the part's position, sample-01 to sample-03, not a running count.
        EXPECT_EQ(shown, PartFile(p)) << p;
        const QByteArray written = ReadFile(shown);
        const int64_t begin = Offset(st.Parts.First(p));
        // Parts 1 and 2 are checked in full. Part 3 is checked only over its first 1000 bytes.
        if (p < 3) EXPECT_EQ(written, SourceBytes(begin, Offset(st.Parts.First(p + 1)))) << p;
        else EXPECT_TRUE(written.startsWith(SourceBytes(begin, begin + 1000))) << p;
    }
    // No fourth file exists, so part 1 was not written again under a new number.
    EXPECT_FALSE(QFileInfo::exists(PartFile(4)));
}

// A part file's name that is the source under another name (a link made in
// the output folder) would replace the source: the split writes nothing.
TEST_F(SplitDialog, APartThatWouldReplaceTheSourceStopsTheSplitBeforeAnyWrite) {
    OpenAndPrepare(2);
    st.Settings.OutputFolder = outDir.toStdString();
    const QString source = QString::fromStdString(st.Source.SourcePath);
    // Part 2's file name is a symbolic link to the source.
    ASSERT_TRUE(QFile::link(source, PartFile(2)));
    SplitNow();
    ASSERT_EQ(messages.size(), 1);
    // The check covers every part before any write, so part 1 is never written.
    EXPECT_EQ(messages[0], "Part 2 would replace the source file \"" + source + "\". Nothing was written.");
    EXPECT_FALSE(QFileInfo::exists(PartFile(1)));
    // The link itself is left as it was.
    EXPECT_TRUE(QFileInfo(PartFile(2)).isSymLink());
    EXPECT_EQ(st.Parts.PartSaved[1], 0);
    EXPECT_EQ(st.Parts.WrittenPartCount, 0);
    EXPECT_EQ(Status(0), "Prepared");
}

// The dialog keeps the size and places of its design; the two later switches
// sit in the row of "Save ID3 Tags" where nothing else is, and no caption is cut.
TEST_F(SplitDialog, LaterSwitchesFitBesideTheDesignsControls) {
    OpenAndPrepare(2);
    // Checks the designed positions, then that the two later check boxes stay within the dialog
    // without overlapping any other visible control.
    const bool shown = WithDialog([&] { Find<QAction>(Form(), "menuSplit").trigger(); }, [&](TFormConfirm& d) {
        EXPECT_EQ(d.size(), QSize(327, 187));
        struct Place {
            QWidget* control;
            QPoint at;
        };
        // Each control keeps its position from the design.
        for (const Place& p : {Place{&d.BtnSplit, {76, 144}}, Place{&d.BtnCancel, {192, 146}},
                               Place{&d.ChBoxSaveTags, {120, 108}}, Place{&d.EditFolder, {4, 70}},
                               Place{&d.BtnFolder, {290, 69}}, Place{&d.MemoParts, {42, 10}}}) {
            EXPECT_EQ(p.control->pos(), p.at) << p.control->objectName().toStdString();
        }
        // Only direct children of the dialog are compared with the boxes.
        const QList<QWidget*> controls = d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QCheckBox* box : {&d.ChBoxSaveId3v2Tags, &d.ChBoxGaplessParts}) {
            const std::string name = box->objectName().toStdString();
            EXPECT_TRUE(d.rect().contains(box->geometry())) << name;
            for (QWidget* other : controls) {
                if (other == box || !other->isVisible()) continue;
                // Hidden controls are skipped, since they take no room.
                EXPECT_FALSE(box->geometry().intersects(other->geometry()))
                    << name << " over " << other->objectName().toStdString();
            }
        }
        // Every caption has the room it asks for.
        for (QWidget* w : std::initializer_list<QWidget*>{&d.ChBoxSaveTags, &d.ChBoxSaveId3v2Tags,
                                                          &d.ChBoxGaplessParts, &d.LabFolder}) {
            // Each caption must get at least its size hint in both width and height.
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->sizeHint().height()) << w->objectName().toStdString();
        }
        // "Output Folder:" ends above the edit box that would cover its descenders.
        EXPECT_LE(d.LabFolder.geometry().bottom(), d.EditFolder.y() - 1);
        // The label may start up to 4 pixels above the folder image, but no higher.
        EXPECT_GE(d.LabFolder.y(), d.ImageFolder.y() - 4);
    });
    EXPECT_TRUE(shown);
}

// The sample-exact switch: off at first, right of "Save ID3 Tags", its hint says
// the trade-off; clicks and the space key set it at once, a split writes
// parts that start with a header frame and end with the plain part's bytes,
// and the choice survives a restart in the settings file.
TEST_F(SplitDialog, GaplessPartsSwitchByMouseKeyAndSettings) {
    OpenAndPrepare(2);
    TForm1& f = Form();
    QAction& menuSplit = Find<QAction>(f, "menuSplit");
    st.Settings.OutputFolder = outDir.toStdString();
    const bool shown = WithDialog([&] { menuSplit.trigger(); }, [&](TFormConfirm& d) {
        // The gapless option: off at first, on the tags row to the right of "Save ID3 Tags".
        QCheckBox& box = d.ChBoxGaplessParts;
        EXPECT_EQ(box.text(), "Gapless Parts");
        EXPECT_FALSE(box.isChecked());
        EXPECT_EQ(box.y(), d.ChBoxSaveTags.y());
        EXPECT_GT(box.x(), d.ChBoxSaveTags.geometry().right());
        EXPECT_TRUE(box.toolTip().contains("26 to 144 ms")) << box.toolTip().toStdString();
        // The click lands at the box's centre, so it toggles the box rather than missing it.
        QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
        EXPECT_TRUE(st.Settings.GaplessParts);
        // With focus on the box, each Space key press toggles it.
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Space);
        EXPECT_FALSE(st.Settings.GaplessParts);
        QTest::keyClick(&box, Qt::Key_Space);
        EXPECT_TRUE(st.Settings.GaplessParts);
        // Tags stay off, so the file holds only the added header frame and the plain bytes.
        EXPECT_FALSE(st.Settings.SaveTags);
        QTest::mouseClick(&d.BtnSplit, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    const QByteArray first = ReadFile(PartFile(1));
    const QByteArray plain = SourceBytes(Offset(st.Parts.PartFirstFrame[1]), Offset(st.Parts.PartFirstFrame[2]));
    EXPECT_GT(first.size(), plain.size());
    // The part's plain bytes end the file, and the file is longer than they are.
    EXPECT_TRUE(first.endsWith(plain));
    EXPECT_EQ(first.mid(36, 4), "Info");  // MPEG-1 stereo: the tag after 4 + 32 bytes
    EXPECT_EQ(Status(0), "Saved");

    EXPECT_TRUE(f.close());
    QFile ini(SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The setting is stored under the key IsGaplessParts.
    EXPECT_TRUE(ini.readAll().contains("IsGaplessParts=1\n"));
    ini.close();
    windows.reset();
    st = Session{};
    // After a restart the setting is read back from the same file.
    windows = std::make_unique<ProgramWindows>(editor, SettingsFile());
    EXPECT_TRUE(st.Settings.GaplessParts);
    OpenAndPrepare(2);
    WithDialog([&] { Control<QAction>("menuSplit").trigger(); }, [&](TFormConfirm& d) {
        // The box shows the restored setting. Unticking it and then cancelling still turns it off.
        EXPECT_TRUE(d.ChBoxGaplessParts.isChecked());
        QTest::mouseClick(&d.ChBoxGaplessParts, Qt::LeftButton, {}, d.ChBoxGaplessParts.rect().center());
        d.BtnCancel.click();
    });
    // Cancel keeps the choice, as for the tags.
    EXPECT_FALSE(st.Settings.GaplessParts);
}

TEST_F(SplitDialog, SettingsSurviveARestartUnderTheSameName) {
    OpenAndPrepare(2);
    TForm1& f = Form();
    QSpinBox& SpinEditThresh = Find<QSpinBox>(f, "SpinEditThresh");
    QSpinBox& SpinEditRelease = Find<QSpinBox>(f, "SpinEditRelease");
    QAction& menuSplit = Find<QAction>(f, "menuSplit");
    // Threshold, release and volume are set before the dialog opens.
    SpinEditThresh.setValue(25);
    SpinEditRelease.setValue(1800);
    st.Settings.Volume = 70;
    nextFolder = outDir;
    // The picker answers outDir and tags are ticked; Cancel still keeps both.
    WithDialog([&] { menuSplit.trigger(); }, [&](TFormConfirm& d) {
        d.BtnFolder.click();
        d.ChBoxSaveTags.click();
        d.BtnCancel.click();
    });
    // Closing the main window writes all of these settings.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    windows.reset();
    st = Session{};
    // New windows over a fresh Session read back each value.
    windows = std::make_unique<ProgramWindows>(editor, SettingsFile());
    EXPECT_EQ(Control<TMyTrackBar>("VolumeBar").value(), 70);
    EXPECT_EQ(Control<QSpinBox>("SpinEditThresh").value(), 25);
    EXPECT_EQ(Control<QSpinBox>("SpinEditRelease").value(), 1800);
    EXPECT_EQ(st.Settings.SilenceThreshold, 25);
    EXPECT_EQ(st.Settings.SilencePause, 1800);
    EXPECT_TRUE(st.Settings.SaveTags);
    EXPECT_EQ(QString::fromStdString(st.Settings.OutputFolder), outDir);

    // A program file of another name looks for a settings file of its own.
    windows.reset();
    st = Session{};
    // SettingsPathFor derives the file from a program path, so a different name gives a different
    // file.
    const std::string other = SettingsPathFor(dir.filePath("Other").toStdString());
    windows = std::make_unique<ProgramWindows>(editor, QString::fromStdString(other));
    // That file does not exist, so the defaults apply: volume 50, threshold 10, release 1000, tags
    // off, and the music folder.
    EXPECT_EQ(Control<TMyTrackBar>("VolumeBar").value(), 50);
    EXPECT_EQ(Control<QSpinBox>("SpinEditThresh").value(), 10);
    EXPECT_EQ(Control<QSpinBox>("SpinEditRelease").value(), 1000);
    EXPECT_FALSE(st.Settings.SaveTags);
    EXPECT_EQ(QString::fromStdString(st.Settings.OutputFolder), QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

}  // namespace
}  // namespace sarvello::testing
