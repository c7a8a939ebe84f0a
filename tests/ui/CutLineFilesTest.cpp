/*
 * Drives Import Cut Lines and Export Cut Lines through clicks in the opened File menu of a real
 * main window, with the file dialogs answered by hooks that return the paths and file types the
 * test set beforehand and record what they were offered. Imports are checked for the cut lines,
 * records and messages they leave, for undo and redo, for sample-exact splits, and for changing
 * nothing on a faulty file. Exports are read back and imported again, and must keep to a cue
 * sheet's 99-track limit and never write over the open MP3.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "core/parts/CutTimes.h"
#include "core/tags/Id3v1.h"
#include "core/mpeg/Layer3.h"
#include "ui/MainWindow.h"
#include "ui/TFormConfirm.h"

namespace sarvello::testing {
namespace {

// Import Cut Lines... and Export Cut Lines... of the File menu, chosen with
// the mouse in the opened menu.
class CutLineFiles : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Hooks by position: messages, question answer, shell request, then the import's file
        // choice and the export dialog, which reports its suggestion and filter and may replace
        // the filter, as a user picking another file type would.
        fileHooks = std::make_unique<ScopedDialogHooks>(DialogHooks{
            [this](QWidget*, const QString& text) { messages << text; },
            [this](QWidget*) { return nextDialogAnswer; },
            [this](const QString& path) { shellRequests << path; },
            {},
            [this](QWidget*) { return importAnswer; },
            [this](QWidget*, const QString& suggested, QString& filter) {
                suggestions << suggested;
                offeredFilters << filter;
                if (!exportFilter.isEmpty()) filter = exportFilter;
                return exportAnswer;
            },
        });
    }
    void TearDown() override {
        fileHooks.reset();
        UiTest::TearDown();
    }

    // Opens the File menu and clicks the item.
    void ChooseFromFileMenu(QAction& item) {
        QMenu& menu = Control<QMenu>("menuFile");
        menu.popup(Form().mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        const QRect where = menu.actionGeometry(&item);
        ASSERT_TRUE(where.isValid());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, where.center());
        Pump(20);
        // A click that reached the action closes the menu; a menu still shown means the click
        // missed.
        EXPECT_FALSE(menu.isVisible());
    }

    QString WriteFile(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // CutFrames is read from entry 1, one value per part.
    std::vector<int32_t> Cuts() const { return {st.Parts.CutFrames.begin() + 1, st.Parts.CutFrames.begin() + 1 + st.Parts.PartCount}; }
    QString Cell(int row, int column) { return Control<QTreeWidget>("ListView1").topLevelItem(row)->text(column); }

    // (missing) stands in for an unreadable file so that a comparison fails visibly.
    QByteArray Contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    std::unique_ptr<ScopedDialogHooks> fileHooks;
    QString importAnswer, exportAnswer;
    QString exportFilter;  // the file type the user picks; empty keeps the one offered
    QStringList suggestions, offeredFilters;
};

TEST_F(CutLineFiles, ImportACueSheetReplacesCutLinesAndRecords) {
    // Four parts are prepared first, so the import must replace them rather than add to them.
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(4));
    st.Parts.SelectedPart = 0;
    importAnswer = WriteFile("mix.cue", "PERFORMER \"DJ Nova\"\nTITLE \"Night Mix\"\nFILE \"sample.mp3\" MP3\n"
                                        "  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
                                        "  TRACK 02 AUDIO\n    TITLE \"Deep\"\n    PERFORMER \"Artist B\"\n"
                                        "    INDEX 01 00:03:20\n"
                                        "  TRACK 03 AUDIO\n    TITLE \"Late\"\n    INDEX 01 00:30:00\n");
    // 00:03:20 is minutes, seconds and frames of 1/75 s, so 3 + 20/75 = 3.2667 s; then (3.2667 x
    // 44100 + 1105) / 1152 = 126.01.
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    // 3.2667 s is nearest to frame 126, which decoders play from 3.2664 s
    // (lame's delay and theirs come first); track 3 lies past the end.
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 126}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("(line 13) starts at or past the end")) << messages[0].toStdString();
    ASSERT_EQ(Control<QTreeWidget>("ListView1").topLevelItemCount(), 2);
    EXPECT_EQ(Cell(0, 6), "Intro");
    // Track 1 has no PERFORMER of its own, so it takes the sheet's DJ Nova; track 2 keeps Artist
    // B.
    EXPECT_EQ(Cell(0, 7), "DJ Nova");
    EXPECT_EQ(Cell(1, 6), "Deep");
    EXPECT_EQ(Cell(1, 7), "Artist B");
    // The sheet's TITLE fills column 8.
    EXPECT_EQ(Cell(1, 8), "Night Mix");
    // The imported parts are left in the Prepared state.
    EXPECT_EQ(Cell(1, 1), "Prepared");
}

// The import's dialog starts in the open MP3's folder, as the export's does.
TEST_F(CutLineFiles, ImportStartsInTheFolderOfTheOpenFile) {
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    QStringList starts;
    // Only the message and the import's file choice are hooked; the empty path cancels the import
    // once its dialog's start folder has been recorded.
    DialogHooks hooks{[this](QWidget*, const QString& text) { messages << text; }, {}, {}, {},
                      [](QWidget*) { return QString(); }};
    hooks.CutLineFileStart = [&](const QString& folder) { starts << folder; };
    ScopedDialogHooks seeStart(std::move(hooks));
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    EXPECT_EQ(starts, QStringList{QFileInfo(DataFile("sample.mp3")).absolutePath()});
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(CutLineFiles, ImportIsOneStepThatUndoRestoresWithItsTags) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(4));
    const auto cuts = Cuts();
    const auto tags = st.Parts.PartTags;
    importAnswer = WriteFile("two.cue", "TITLE \"Set\"\nFILE \"sample.mp3\" MP3\n"
                                        "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                                        "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:05:00\n");
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    ASSERT_EQ(st.Parts.PartCount, 2);
    // The import must have changed the tags, or the undo check below would prove nothing.
    ASSERT_NE(st.Parts.PartTags, tags);
    Control<QAction>("menuUndo").trigger();
    EXPECT_EQ(Cuts(), cuts);
    EXPECT_EQ(st.Parts.PartTags, tags);
    EXPECT_EQ(Control<QTreeWidget>("ListView1").topLevelItemCount(), 4);
    // Redo brings the import back whole: two parts, the second titled Two.
    Control<QAction>("menuRedo").trigger();
    EXPECT_EQ(st.Parts.PartCount, 2);
    EXPECT_EQ(Cell(1, 6), "Two");
}

// Imported times keep their sample inside the frame: with Gapless Parts
// ticked in the split dialog each part holds exactly the samples from its
// label's time to the next, as its header frame states them to decoders.
TEST_F(CutLineFiles, ImportedTimesCutSampleExactPartsAtTheirSamples) {
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    // Each line's start becomes a cut line and the end time adds none, so two labels give three
    // parts, the first from 0 s.
    importAnswer = WriteFile("cuts.txt", "2.500000\t2.500000\tA\n6.123456\t7\tB\n");
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_EQ(st.Parts.PartCount, 3);
    // A time inside a frame leaves a non-zero sample offset next to its cut frame.
    EXPECT_NE(st.Parts.CutOffsets[2], 0);
    EXPECT_NE(st.Parts.CutOffsets[3], 0);

    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    st.Settings.OutputFolder = dir.filePath("out").toStdString();
    TFormConfirm& d = windows->FormConfirm;
    bool shown = false;
    // Queued before Split is triggered; it runs once the split dialog is up, ticks Gapless Parts
    // and presses Split.
    QTimer::singleShot(0, [&] {
        shown = d.isVisible();
        if (!shown) return;
        ASSERT_FALSE(d.ChBoxGaplessParts.isChecked());
        QTest::mouseClick(&d.ChBoxGaplessParts, Qt::LeftButton, {}, d.ChBoxGaplessParts.rect().center());
        QTest::mouseClick(&d.BtnSplit, Qt::LeftButton);
    });
    Control<QAction>("menuSplit").trigger();
    // False would mean the split ran without showing its dialog.
    ASSERT_TRUE(shown);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    const int64_t spf = st.Stream.SamplesPerFrame;
    const int64_t lead = AudioLeadSamples(st.Source, st.Stream);
    const auto sourceTag = SourceEncoderTagOf(st.Source, st.Stream);
    ASSERT_TRUE(sourceTag);
    // round(t x 44100): 110250 and 270044.4; the audio ends after the
    // source's padding.
    const int64_t bounds[] = {0, 110250, 270044, int64_t{st.Stream.FrameCount} * spf - lead - (sourceTag->Padding - 529)};
    // Each part's length must be the difference of neighbouring bounds, e.g. part 2: 270044 -
    // 110250 = 159794 samples.
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        // The split writes out/sample-01.mp3 to out/sample-03.mp3, one file per part.
        const QByteArray file = Contents(dir.filePath(QString("out/sample-0%1.mp3").arg(p)));
        const std::vector<uint8_t> bytes(file.begin(), file.end());
        const auto tag = ReadSourceEncoderTag(bytes, 0);
        ASSERT_TRUE(tag);
        // A part's samples: its frames' samples, less Delay + 529 at the front and less its
        // Padding above 529 at the end, clamped at zero.
        const int64_t samples = int64_t{tag->Frames} * spf - (tag->Delay + 529) - std::max(tag->Padding - 529, 0);
        EXPECT_EQ(samples, bounds[p] - bounds[p - 1]);
    }
}

TEST_F(CutLineFiles, AFaultyFileChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
    const auto cuts = Cuts();
    const auto tags = st.Parts.PartTags;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"bad.cue", "FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                    "    TITLE \"x\n    INDEX 01 00:01:00\n",
         "The cue sheet is malformed at line 5"},
        {"order.txt", "2.0\t2.0\ta\n1.0\t1.0\tb\n", "The label file is malformed at line 2"},
        {"empty.txt", "", "The label file is empty"},
        {"late.txt", "60.0\t61.0\tlate\n", "No track starts within the audio"},
    };
    for (const auto& c : cases) {
        messages.clear();
        importAnswer = WriteFile(c.name, c.bytes);
        ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
        // After each refusal the cut lines, the records and the three table rows are all as
        // before.
        EXPECT_EQ(Cuts(), cuts) << c.name;
        EXPECT_EQ(st.Parts.PartTags, tags) << c.name;
        EXPECT_EQ(Control<QTreeWidget>("ListView1").topLevelItemCount(), 3) << c.name;
    }
    messages.clear();
    // A path that was never written gives the Cannot open message instead.
    importAnswer = dir.filePath("missing.cue");
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Cannot open")) << messages[0].toStdString();
    EXPECT_EQ(Cuts(), cuts);
}

// An import is a new layout: its parts start from the source's records, so
// nothing of an earlier import (its performers) stays.
TEST_F(CutLineFiles, AnImportKeepsNothingOfAnEarlierOne) {
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    importAnswer = WriteFile("first.cue", "PERFORMER \"DJ Nova\"\nFILE \"sample.mp3\" MP3\n"
                                          "  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
                                          "  TRACK 02 AUDIO\n    TITLE \"Deep\"\n    INDEX 01 00:03:20\n");
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    // The first sheet's performer shows on track 2.
    ASSERT_EQ(Cell(1, 7), "DJ Nova");
    importAnswer = WriteFile("second.cue", "FILE \"sample.mp3\" MP3\n"
                                           "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    INDEX 01 00:05:00\n");
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_EQ(st.Parts.PartCount, 2);
    EXPECT_EQ(Cell(1, 6), "Zwei");
    EXPECT_EQ(Cell(0, 7), "");
    EXPECT_EQ(Cell(1, 7), "");
}

// Exports write the parts' full texts, the source's ID3v2 ones included.
TEST_F(CutLineFiles, ExportWritesFullTexts) {
    // The fixture's texts include ü and CJK characters, so the sheet must be written as UTF-8.
    ASSERT_NO_FATAL_FAILURE(Open("tags_v24.mp3"));
    Control<QAbstractButton>("RBtnByParts").click();
    Control<QSpinBox>("SpinEditParts").setValue(2);
    Control<QAbstractButton>("SpdBtnPrepare").click();
    ASSERT_EQ(st.Parts.PartCount, 2);
    exportAnswer = dir.filePath("full.cue");
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    const QString sheet = QString::fromUtf8(Contents(exportAnswer));
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("    TITLE \"Ganzes St\u00fcck\"\n"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("    PERFORMER \"\u5742\u672c\u9f8d\u4e00\"\n"))) << sheet.toStdString();
    // A question mark would stand for a character the export could not write.
    EXPECT_FALSE(sheet.contains("?")) << sheet.toStdString();
}

TEST_F(CutLineFiles, ExportedSheetImportsToTheSameCutLines) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(7));
    // The cut lines include a repeated 50 and a late 300, which the round trip must reproduce.
    SetCuts({0, 3, 50, 50, 211, 300});
    Control<QTreeWidget>("ListView1").topLevelItem(2)->setSelected(true);
    // Quotes in a title test that the cue sheet's quoting survives export and import.
    Control<QLineEdit>("EditTitle").setText("Third \"part\"");
    Control<QPushButton>("BtnTagsSet").click();
    const auto cuts = Cuts();

    exportAnswer = dir.filePath("table.cue");
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    // The suggestion is the open file's name with .cue, and the cue sheet filter is the one
    // offered.
    EXPECT_EQ(suggestions, QStringList{DataFile("sample.cue")});
    EXPECT_EQ(offeredFilters, QStringList{CueSheetFilter});
    EXPECT_TRUE(Contents(exportAnswer).startsWith("FILE \"sample.mp3\" MP3\n"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // Cleared back to one part, so the import alone must restore the cut lines.
    Control<QToolButton>("SpdBtnClear").click();
    ASSERT_EQ(st.Parts.PartCount, 1);
    importAnswer = exportAnswer;
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(Cuts(), cuts);
    EXPECT_EQ(Cell(2, 6), "Third \"part\"");

    // A folder that cannot be written: a message, and no file.
    messages.clear();
    // The folder path does not exist, so writing fails.
    exportAnswer = dir.filePath("no/such/folder/t.cue");
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Cannot write the cue sheet")) << messages[0].toStdString();
}

TEST_F(CutLineFiles, ExportByFileTypeImportsToTheSameCutLinesAndTitles) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(5));
    SetCuts({0, 7, 7, 120, 301});
    Control<QTreeWidget>("ListView1").topLevelItem(3)->setSelected(true);
    // The tab is written as a space in both file types, so the title reads back as Fourth part.
    Control<QLineEdit>("EditTitle").setText("Fourth\tpart");
    Control<QPushButton>("BtnTagsSet").click();
    const auto cuts = Cuts();
    // A name without an ending gets the chosen type's; a name that has one is
    // written as that type, as the import will read it.
    const struct {
        // answer is what the dialog returns, filter the type picked in it, written the file
        // expected and begins its first bytes.
        const char* answer;
        const QString& filter;
        const char* written;
        const char* begins;
    } cases[] = {
        {"table", LabelFileFilter, "table.txt", "0.000000\t0.157800\t\n"},  // frame 7 as played: 8064 - 1105 samples
        {"sheet", CueSheetFilter, "sheet.cue", "FILE "},
        {"named.txt", CueSheetFilter, "named.txt", "0.000000\t"},
        {"named.cue", LabelFileFilter, "named.cue", "FILE "},
        {"v1.2", LabelFileFilter, "v1.2.txt", "0.000000\t"},
    };
    // v1.2 ends in neither .cue nor .txt, so it gets .txt like a bare name; named.txt and
    // named.cue keep their types whatever the filter.
    for (const auto& c : cases) {
        exportAnswer = dir.filePath(c.answer);
        exportFilter = c.filter;
        ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        // The file is read under the name the case expects, which may differ from the answer.
        const QByteArray written = Contents(dir.filePath(c.written));
        EXPECT_TRUE(written.startsWith(c.begins)) << c.answer << ": " << written.toStdString();

        Control<QToolButton>("SpdBtnClear").click();
        ASSERT_EQ(st.Parts.PartCount, 1);
        importAnswer = dir.filePath(c.written);
        ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        EXPECT_EQ(Cuts(), cuts) << c.answer;
        EXPECT_EQ(Cell(3, 6), "Fourth part") << c.answer;
    }
    // The dialog asked about "table", not about the "table.txt" that is there now.
    const QByteArray before = Contents(dir.filePath("table.txt"));
    Control<QToolButton>("SpdBtnClear").click();
    exportAnswer = dir.filePath("table");
    exportFilter = LabelFileFilter;
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    ASSERT_EQ(messages.size(), 1);
    // Writing table.txt would replace a file the user was never asked about, so the export is
    // refused and the file kept.
    EXPECT_EQ(messages[0], "\"" + dir.filePath("table.txt") + "\" exists already; choose it by that name to replace it.");
    EXPECT_EQ(Contents(dir.filePath("table.txt")), before);
}

TEST_F(CutLineFiles, MoreThan99PartsAreExportedAsALabelFile) {
    // 120 parts, more than a cue sheet's 99 tracks.
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(120));
    const auto cuts = Cuts();
    // The dialog offers a label file; a cue sheet chosen anyway is refused and not written.
    exportAnswer = dir.filePath("many.cue");
    exportFilter = CueSheetFilter;
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    // The dialog then suggests a .txt name and offers the label file type.
    EXPECT_EQ(suggestions, QStringList{DataFile("sample.txt")});
    EXPECT_EQ(offeredFilters, QStringList{LabelFileFilter});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "A cue sheet holds at most 99 tracks, and the table has 120 parts: export the cut lines as "
                           "a label file instead.");
    EXPECT_FALSE(QFileInfo::exists(exportAnswer));

    messages.clear();
    // A bare name with the offered filter kept becomes many.txt, which is imported back below.
    exportAnswer = dir.filePath("many");
    exportFilter.clear();
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    Control<QToolButton>("SpdBtnClear").click();
    importAnswer = dir.filePath("many.txt");
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(Cuts(), cuts);
}

TEST_F(CutLineFiles, TheOpenFileIsNeverExportedOver) {
    // A copy of the fixture, reached through a link named like a cue sheet
    // and a label file.
    const QString source = dir.filePath("song.mp3");
    ASSERT_TRUE(QFile::copy(DataFile("sample.mp3"), source));
    ASSERT_TRUE(Form().OpenFile(source)) << messages.join("\n").toStdString();
    const QByteArray audio = Contents(source);
    // Links named as export targets; writing through either would overwrite the audio.
    ASSERT_TRUE(QFile::link(source, dir.filePath("song.cue")));
    ASSERT_TRUE(QFile::link(source, dir.filePath("song.txt")));
    for (const char* name : {"song.cue", "song.txt"}) {
        messages.clear();
        exportAnswer = dir.filePath(name);
        ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
        ASSERT_EQ(messages.size(), 1) << name;
        EXPECT_TRUE(messages[0].contains("is the open MP3 file itself")) << messages[0].toStdString();
        EXPECT_EQ(Contents(source), audio) << name;
        // The link itself stays in place, not replaced by a new file.
        EXPECT_TRUE(QFileInfo(exportAnswer).isSymLink()) << name;
    }
}

TEST_F(CutLineFiles, NeedAnOpenFileAndACancelDoesNothing) {
    // With nothing open, both commands refuse before any dialog.
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    EXPECT_EQ(messages, QStringList({"Open an MP3 file first.", "Open an MP3 file first."}));
    // The export dialog was never shown.
    EXPECT_TRUE(suggestions.isEmpty());

    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(2));
    messages.clear();
    const auto cuts = Cuts();
    // importAnswer and exportAnswer are still empty, which the hooks return as a cancelled dialog.
    ChooseFromFileMenu(Control<QAction>("menuImportCutLines"));  // the file dialog cancelled
    ChooseFromFileMenu(Control<QAction>("menuExportCutLines"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Cuts(), cuts);
}

}  // namespace
}  // namespace sarvello::testing
