/*
 * Clicks the File menu's chapter commands in a real main window, with dialogs answered by hooks
 * that record what they were asked. A sample MP3 is given a hand-built ID3v2.3 tag of three CHAP
 * frames with TIT2 titles. The tests check the status bar's chapter count, where the import places
 * the chapters, the fallback to a timestamp list for a file without chapters, and Save With
 * Chapters, whose copy is reopened and imported again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

// An ID3v2.3 frame: id, size, no flags, body.
QByteArray Frame(const char* id, const QByteArray& body) {
    QByteArray f(id);
    // The size is four plain big-endian bytes, not synch-safe; a body of 300 bytes gives 00 00 01
    // 2C.
    for (int shift = 24; shift >= 0; shift -= 8) f.append(static_cast<char>((body.size() >> shift) & 0xFF));
    f.append(2, '\0');
    return f + body;
}

QByteArray Chap(const char* id, quint32 startMs, quint32 endMs, const char* title) {
    // A null-terminated element id, then start and end in milliseconds and two byte offsets of
    // 0xFFFFFFFF, which the chapter frame format reads as unset.
    QByteArray body(id);
    body.append('\0');
    for (quint32 v : {startMs, endMs, 0xFFFFFFFFu, 0xFFFFFFFFu}) {
        for (int shift = 24; shift >= 0; shift -= 8) body.append(static_cast<char>((v >> shift) & 0xFF));
    }
    // The TIT2 body starts with a zero encoding byte (Latin-1), and the whole sub-frame sits
    // inside the CHAP body.
    return Frame("CHAP", body + Frame("TIT2", QByteArray(1, '\0') + title));
}

// The File menu's chapter commands: the status bar's count of the open file's
// chapters, the import's choice between them and a file, timestamp lists, and
// Save With Chapters.
class Chapters : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Each hook records what it was shown and returns the answer the test set beforehand
        // (importAnswer, choice, saveAnswer); the empty slots keep their defaults.
        fileHooks = std::make_unique<ScopedDialogHooks>(DialogHooks{
            [this](QWidget*, const QString& text) { messages << text; },
            [this](QWidget*) { return nextDialogAnswer; },
            [this](const QString& path) { shellRequests << path; },
            {},
            [this](QWidget*) {
                ++filesAsked;
                return importAnswer;
            },
            {},
            {},
            [this](QWidget*, int chapters) {
                offeredChapters << chapters;
                return choice;
            },
            [this](QWidget*, const QString& suggested) {
                suggestions << suggested;
                return saveAnswer;
            },
        });
    }
    void TearDown() override {
        fileHooks.reset();
        UiTest::TearDown();
    }

    void ChooseFromFileMenu(const char* name) {
        QMenu& menu = Control<QMenu>("menuFile");
        // Clicking where the action is drawn takes the same path as a user's click; an invalid
        // rectangle means the action is not in the menu.
        menu.popup(Form().mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        const QRect where = menu.actionGeometry(&Control<QAction>(name));
        ASSERT_TRUE(where.isValid());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, where.center());
        Pump(20);
    }

    QString WriteFile(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static QByteArray Contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    // sample.mp3 (about 10 s, no tag of its own) behind a tag of three chapters.
    QString ChapteredSample() {
        // The frames are stored out of time order (c1 first), so the import must order chapters by
        // start time to give Start, Middle, End.
        QByteArray frames = Chap("c1", 3000, 6000, "Middle") + Chap("c0", 0, 3000, "Start") +
                            Chap("c2", 6000, 10000, "End");
        QByteArray tag("ID3\x03\x00\x00", 6);
        // The tag size is four synch-safe bytes of seven bits each, most significant first.
        for (int shift = 21; shift >= 0; shift -= 7) tag.append(static_cast<char>((frames.size() >> shift) & 0x7F));
        return WriteFile("show.mp3", tag + frames + Contents(DataFile("sample.mp3")));
    }

    std::vector<int32_t> Cuts() const {
        return {st.Parts.CutFrames.begin() + 1, st.Parts.CutFrames.begin() + 1 + st.Parts.PartCount};
    }
    QString Title(int row) { return Control<QTreeWidget>("ListView1").topLevelItem(row)->text(6); }
    QString ChapterStatus() { return Control<QLabel>("StBarPanel1").text(); }

    std::unique_ptr<ScopedDialogHooks> fileHooks;
    QString importAnswer, saveAnswer;
    ImportSource choice = ImportSource::Chapters;
    QList<int> offeredChapters;
    QStringList suggestions;
    int filesAsked = 0;
};

TEST_F(Chapters, TheStatusBarCountsTheOpenFilesChaptersAndTheImportPlacesThem) {
    const QString show = ChapteredSample();
    ASSERT_TRUE(Form().OpenFile(show)) << messages.join("\n").toStdString();
    EXPECT_EQ(ChapterStatus(), "3 chapters (File > Import Cut Lines... places them)");

    // Cancel changes nothing; the choice of a file asks for one.
    choice = ImportSource::Cancel;
    ChooseFromFileMenu("menuImportCutLines");
    EXPECT_EQ(st.Parts.PartCount, 1);
    EXPECT_EQ(filesAsked, 0);

    choice = ImportSource::Chapters;
    ChooseFromFileMenu("menuImportCutLines");
    // Both the cancelled and the accepted import asked the choice hook, each time offering three
    // chapters.
    EXPECT_EQ(offeredChapters, (QList<int>{3, 3}));
    EXPECT_EQ(filesAsked, 0);
    // 3 s and 6 s after the lead of 1105 samples (lame's delay and the decoder's): frames 116 and 231.
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 116, 231}));
    EXPECT_EQ(Title(0), "Start");
    EXPECT_EQ(Title(1), "Middle");
    EXPECT_EQ(Title(2), "End");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // A file without chapters clears the count and is not asked about.
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    EXPECT_EQ(ChapterStatus(), "");
    importAnswer = WriteFile("notes.txt", "Chapters:\n0:00 Hello\n[0:04] - World\n");
    ChooseFromFileMenu("menuImportCutLines");
    // Still two: a file without chapters skips the choice and goes straight to the file dialog.
    EXPECT_EQ(offeredChapters.size(), 2);
    EXPECT_EQ(filesAsked, 1);
    // The second line's 4 s gives (4 x 44100 + 1105) / 1152 = 154.1, so frame 154.
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 154}));
    EXPECT_EQ(Title(1), "World");
    ASSERT_EQ(messages.size(), 1);
    // The heading line Chapters: carries no time; it is reported and skipped, not treated as an
    // error.
    EXPECT_EQ(messages[0], "Line 1 of the timestamp list begins with no time and was skipped.");
}

TEST_F(Chapters, SaveWithChaptersWritesTheTickedPartsAndNeverTheOpenFile) {
    const QString show = ChapteredSample();
    ASSERT_TRUE(Form().OpenFile(show));
    const QByteArray original = Contents(show);
    ChooseFromFileMenu("menuImportCutLines");
    ASSERT_EQ(st.Parts.PartCount, 3);
    // Unticking row 1 leaves part 2 unused, so the copy must carry only parts 1 and 3 as chapters.
    Control<QTreeWidget>("ListView1").topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    ASSERT_FALSE(st.Parts.Used(2));

    // The open file itself, and a cancelled dialog: nothing written.
    saveAnswer = show;
    ChooseFromFileMenu("menuSaveWithChapters");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "\"" + show + "\" is the MP3 file itself; chapters are written over it only when that is "
                           "asked for. Choose another name.");
    EXPECT_EQ(Contents(show), original);
    // An empty answer is the save dialog cancelled: no message and no file.
    saveAnswer.clear();
    ChooseFromFileMenu("menuSaveWithChapters");
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files).contains("copy.mp3"));

    saveAnswer = dir.filePath("copy.mp3");
    ChooseFromFileMenu("menuSaveWithChapters");
    EXPECT_EQ(suggestions.back(), dir.filePath("show (chapters).mp3"));
    EXPECT_EQ(messages.size(), 1);
    // The copy has the ticked parts' chapters: parts 1 and 3, and the audio
    // of part 2 between them becomes a part of its own again.
    ASSERT_TRUE(Form().OpenFile(saveAnswer));
    EXPECT_EQ(ChapterStatus(), "2 chapters (File > Import Cut Lines... places them)");
    ChooseFromFileMenu("menuImportCutLines");
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 116, 231}));
    EXPECT_EQ(Title(0), "Start");
    EXPECT_EQ(Title(2), "End");
    const QByteArray copy = Contents(saveAnswer);
    const QByteArray audio = Contents(DataFile("sample.mp3"));
    // The copy ends with the sample's audio bytes exactly, so the save changed only what comes
    // before them.
    EXPECT_TRUE(copy.endsWith(audio));
}

}  // namespace
}  // namespace sarvello::testing
