#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include "UiFixture.h"
#include "core/tags/Id3v1.h"
#include "core/tags/PartTagTexts.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

// A part's tag record belongs to its audio, not to a row number; the list
// and the tag panel show what will be written; typing is never dropped.
class TagRecords : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        st.Settings.OutputFolder = dir.path().toStdString();
    }
    QTreeWidget& List() { return Control<QTreeWidget>("ListView1"); }
    QLineEdit& Edit(const char* name) { return Control<QLineEdit>(name); }
    QString Cell(int row, int column) { return List().topLevelItem(row)->text(column); }
    std::string Title(int p) { return PartTagTexts(st.Parts, p).Title; }

    void ShowWindow() {
        Form().show();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    }
    void ClickRow(int row) {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(List().topLevelItem(row)).center());
    }
    void ClickTickBox(int row) {
        QStyleOptionViewItem option;
        option.initFrom(&List());
        option.rect = List().visualRect(List().model()->index(row, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = List().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &List());
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, box.center());
    }
    // Types into a field as a user does: clicked, old text selected away,
    // each character a key press (one without a key of its own, as an input
    // method gives it).
    void Type(QLineEdit& edit, const QString& text) {
        QTest::mouseClick(&edit, Qt::LeftButton);
        edit.selectAll();
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(&edit, ch.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
    }
    void Trigger(const char* action) { Control<QAction>(action).trigger(); }
};

const QString Abendwind = QString::fromUtf8("Abendwind \u2013 Teil drei");

TEST_F(TagRecords, ARecordFollowsItsAudioThroughEveryEdit) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    ClickRow(2);
    Type(Edit("EditTitle"), Abendwind);
    QTest::keyClick(&Edit("EditTitle"), Qt::Key_Return);  // Enter sets, as Set does
    ASSERT_EQ(QString::fromStdString(Title(3)), Abendwind);
    EXPECT_FALSE(Form().TagsEdited());
    const int32_t taggedAudio = st.Parts.First(3);

    // The line at the start of part 2 goes: the tagged audio is part 2 now.
    ClickRow(1);
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_Delete);
    ASSERT_EQ(st.Parts.PartCount, 2);
    ASSERT_EQ(st.Parts.First(2), taggedAudio);
    EXPECT_EQ(QString::fromStdString(Title(2)), Abendwind);
    EXPECT_EQ(Title(1), "");
    EXPECT_EQ(Cell(1, 6), Abendwind);
    EXPECT_EQ(Cell(0, 6), "");

    // Undone: part 3 again, with its record.
    Trigger("menuUndo");
    ASSERT_EQ(st.Parts.PartCount, 3);
    EXPECT_EQ(QString::fromStdString(Title(3)), Abendwind);
    EXPECT_EQ(Title(2), "");

    // A line placed inside part 1 moves the tagged part to place 4; the part
    // split off part 1 starts from part 1's (empty) record.
    const ViewGeometry& g = Form().Geometry();
    DoubleClick(g.WaveAreaLeft + 20, g.WaveAreaTop + 40);
    ReleaseTimer().stop();
    ASSERT_EQ(st.Parts.PartCount, 4);
    EXPECT_EQ(st.Parts.First(4), taggedAudio);
    EXPECT_EQ(QString::fromStdString(Title(4)), Abendwind);
    EXPECT_EQ(Title(2), "");

    // A new layout starts from the source's records.
    ClickRow(0);
    Type(Edit("EditArtist"), "Erste");
    QTest::keyClick(&Edit("EditArtist"), Qt::Key_Enter);
    Control<QAbstractButton>("SpdBtnPrepare").click();
    for (int p = 1; p <= st.Parts.Count(); ++p) EXPECT_EQ(PartTagTexts(st.Parts, p).Artist, "") << p;
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(TagRecords, TypingIsSetBeforeAnotherRowIsShown) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    ClickRow(1);
    Type(Edit("EditTitle"), "Zweiter Teil");
    Type(Edit("EditAlbum"), "Album");
    ASSERT_TRUE(Form().TagsEdited());
    ClickRow(2);
    EXPECT_EQ(Title(2), "Zweiter Teil");
    EXPECT_EQ(PartTagTexts(st.Parts, 2).Album, "Album");
    EXPECT_EQ(Control<QLabel>("LabPartName").text(), "Part(3)");
    EXPECT_EQ(Edit("EditTitle").text(), "");
    EXPECT_FALSE(Form().TagsEdited());
    EXPECT_EQ(Cell(1, 6), "Zweiter Teil");
    // Coming back shows what was set.
    ClickRow(1);
    EXPECT_EQ(Edit("EditTitle").text(), "Zweiter Teil");
    EXPECT_EQ(Title(3), "");
}

TEST_F(TagRecords, FileNameColumnShowsTheNamesTheNextSplitWrites) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    EXPECT_TRUE(Cell(0, 5).endsWith("/sample-01.mp3")) << Cell(0, 5).toStdString();
    EXPECT_TRUE(Cell(2, 5).endsWith("/sample-03.mp3")) << Cell(2, 5).toStdString();
    // An unticked part is not written and moves the numbers after it.
    ClickTickBox(0);
    ASSERT_EQ(st.Parts.PartUsed[1], 0);
    EXPECT_EQ(Cell(0, 5), "");
    EXPECT_TRUE(Cell(1, 5).endsWith("/sample-01.mp3")) << Cell(1, 5).toStdString();
    EXPECT_TRUE(Cell(2, 5).endsWith("/sample-02.mp3")) << Cell(2, 5).toStdString();

    // After a split the next one numbers on from the files written.
    QTimer::singleShot(0, &Form(), [this] { windows->FormConfirm.BtnSplit.click(); });
    Trigger("menuSplit");
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_EQ(Cell(1, 1), "Saved");
    EXPECT_TRUE(Cell(1, 5).endsWith("/sample-03.mp3")) << Cell(1, 5).toStdString();
    EXPECT_TRUE(Cell(2, 5).endsWith("/sample-04.mp3")) << Cell(2, 5).toStdString();
}

TEST_F(TagRecords, ASavedPartIsSavedNoMoreOnceItsRangeOrRecordChanges) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(4));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    QTimer::singleShot(0, &Form(), [this] { windows->FormConfirm.BtnSplit.click(); });
    Trigger("menuSplit");
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    Form().windowHandle()->requestActivate();
    ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &Form(); }, 2000));
    for (int row = 0; row < 4; ++row) ASSERT_EQ(Cell(row, 1), "Saved");

    // A new title for part 4; the line of part 3 goes (part 2 grows).
    ClickRow(3);
    Type(Edit("EditTitle"), "Coda");
    QTest::keyClick(&Edit("EditTitle"), Qt::Key_Return);
    EXPECT_EQ(Cell(3, 1), "Prepared");
    ClickRow(2);
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_Delete);
    ASSERT_EQ(st.Parts.PartCount, 3);
    EXPECT_EQ(Cell(0, 1), "Saved");
    EXPECT_EQ(Cell(1, 1), "Prepared");
    EXPECT_EQ(Cell(2, 1), "Prepared");
    // Undone twice, the written ranges and records are back, and so is "Saved".
    Trigger("menuUndo");
    Trigger("menuUndo");
    for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(row, 1), "Saved") << row;
}

// Set on "Original File" stores the panel's texts there, and the panel shows
// them again, so a second Set does not write the source's back.
TEST_F(TagRecords, OriginalFileShowsWhatWasSetThere) {
    ASSERT_NO_FATAL_FAILURE(Open("id3v1_1.mp3"));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    ASSERT_EQ(Control<QLabel>("LabPartName").text(), "Original File");
    const QString sourceComment = Edit("EditComment").text();
    Type(Edit("EditComment"), "Mine");
    QTest::keyClick(&Edit("EditComment"), Qt::Key_Return);
    Control<QAbstractButton>("SpdBtnClear").click();  // shows "Original File" again
    EXPECT_EQ(Edit("EditComment").text(), "Mine") << "the source's was " << sourceComment.toStdString();
    Type(Edit("EditTitle"), "Titel");
    QTest::keyClick(&Edit("EditTitle"), Qt::Key_Return);
    EXPECT_EQ(TagFieldsFromRecord(st.Parts.Tag(1)).Comment, "Mine");
    EXPECT_EQ(TagFieldsFromRecord(st.Parts.Tag(1)).Title, "Titel");
}

// The panel and the list show a part's full texts: the source's ID3v2 ones
// (Unicode, beyond 30 characters) where nothing else was given.
TEST_F(TagRecords, PanelAndListShowFullTexts) {
    ASSERT_NO_FATAL_FAILURE(Open("tags_v24.mp3"));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    EXPECT_EQ(Edit("EditTitle").text(), QString::fromUtf8("Ganzes St\u00fcck"));
    EXPECT_EQ(Edit("EditArtist").text(), QString::fromUtf8("\u5742\u672c\u9f8d\u4e00"));
    EXPECT_GT(Edit("EditAlbum").text().size(), 30);
    EXPECT_EQ(Edit("EditYear").text(), "2004");
    EXPECT_EQ(Control<QComboBox>("CmbBoxGenre").currentText(), "Ambient");

    Control<QAbstractButton>("RBtnByParts").click();
    Control<QSpinBox>("SpinEditParts").setValue(2);
    Control<QAbstractButton>("SpdBtnPrepare").click();
    ASSERT_EQ(st.Parts.PartCount, 2);
    EXPECT_EQ(Cell(1, 7), QString::fromUtf8("\u5742\u672c\u9f8d\u4e00"));
    ClickRow(1);
    EXPECT_EQ(Edit("EditArtist").text(), QString::fromUtf8("\u5742\u672c\u9f8d\u4e00"));
    // The record keeps its Latin-1 cut; the part keeps the full text as its own.
    Type(Edit("EditTitle"), QString::fromUtf8("Zweiter \u00bbTeil\u00ab"));
    QTest::keyClick(&Edit("EditTitle"), Qt::Key_Return);
    EXPECT_EQ(PartTagTexts(st.Parts, 2).Artist, "\u5742\u672c\u9f8d\u4e00");
    EXPECT_EQ(TagFieldsFromRecord(st.Parts.Tag(2)).Artist, "????");
    EXPECT_EQ(Title(2), "Zweiter \u00bbTeil\u00ab");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

}  // namespace
}  // namespace sarvello::testing
