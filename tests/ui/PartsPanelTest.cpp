#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <cmath>

#include "UiFixture.h"
#include "core/Id3v1.h"
#include "core/PartWriter.h"
#include "core/TimeText.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

class PartsPanel : public UiTest {
protected:
    QString Cell(int row, int column) { return Control<QTreeWidget>("ListView1").topLevelItem(row)->text(column); }
    QColor SetCaptionColour() { return Control<QPushButton>("BtnTagsSet").palette().color(QPalette::ButtonText); }
};

TEST_F(PartsPanel, PrepareEqualPartsFillsTheList) {
    OpenAndPrepare(3);
    TForm1& f = Form();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(st.SelectedPart, 0);
    EXPECT_TRUE(Find<QTreeWidget>(f, "ListView1").selectedItems().isEmpty());

    const auto step = static_cast<int32_t>(std::nearbyint(st.FrameCount / 3.0));
    ASSERT_EQ(Find<QTreeWidget>(f, "ListView1").topLevelItemCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const auto p = static_cast<size_t>(r + 1);
        EXPECT_EQ(st.CutFrames[p], step * r);
        const double fd = st.FrameDuration;
        EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
        EXPECT_EQ(Cell(r, 1), "Prepared");
        EXPECT_EQ(Cell(r, 2), QString::fromStdString(TimeToText(true, st.PartFirstFrame[p] * fd)));
        EXPECT_EQ(Cell(r, 3), QString::fromStdString(TimeToText(true, (st.PartLastFrame[p] + 1) * fd)));
        EXPECT_EQ(Cell(r, 4),
                  QString::fromStdString(TimeToText(true, (st.PartLastFrame[p] - st.PartFirstFrame[p] + 1) * fd)));
        EXPECT_EQ(Cell(r, 5), QString::fromStdString(st.OutputFolder) + QString("/sample-0%1.mp3").arg(r + 1));
        EXPECT_TRUE(Cell(r, 6).isEmpty());
        EXPECT_EQ(Find<QTreeWidget>(f, "ListView1").topLevelItem(r)->checkState(0), Qt::Checked);
    }
    EXPECT_EQ(Cell(0, 2), "00:00:000");
    EXPECT_EQ(st.PartLastFrame[3], static_cast<int32_t>(st.FrameCount) - 1);
    // The last row ends where the file ends.
    EXPECT_EQ(Cell(2, 3), QString::fromStdString(TimeToText(true, st.FrameCount * st.FrameDuration)));

    // Clear goes back to one part: an empty list, part 1 used and unsaved,
    // the tag panel on the whole file.
    st.PartUsed[1] = 0;
    st.PartSaved[1] = 1;
    Find<QToolButton>(f, "SpdBtnClear").click();
    EXPECT_EQ(st.PartCount, 1);
    EXPECT_EQ(st.PartUsed[1], 1);
    EXPECT_EQ(st.PartSaved[1], 0);
    EXPECT_EQ(Find<QTreeWidget>(f, "ListView1").topLevelItemCount(), 0);
    EXPECT_EQ(Find<QLabel>(f, "LabPartName").text(), "Original File");
}

TEST_F(PartsPanel, ModeButtonsEnableTheirControls) {
    TForm1& f = Form();
    struct Case {
        QRadioButton* button;
        std::vector<QWidget*> enabled;
    };
    const std::vector<QWidget*> all{&Find<QSpinBox>(f, "SpinEditParts"), &Find<QLineEdit>(f, "EditTimeMM"), &Find<QLineEdit>(f, "EditTimeSS"), &Find<QSpinBox>(f, "SpinEditThresh"),
                                    &Find<QSpinBox>(f, "SpinEditRelease")};
    const Case cases[] = {
        {&Find<QRadioButton>(f, "RBtnVisual"), {}},
        {&Find<QRadioButton>(f, "RBtnByParts"), {&Find<QSpinBox>(f, "SpinEditParts")}},
        {&Find<QRadioButton>(f, "RBtnByTime"), {&Find<QLineEdit>(f, "EditTimeMM"), &Find<QLineEdit>(f, "EditTimeSS")}},
        {&Find<QRadioButton>(f, "RBtnBySilence"), {&Find<QSpinBox>(f, "SpinEditThresh"), &Find<QSpinBox>(f, "SpinEditRelease")}},
    };
    auto prepareColour = [&] { return Find<QToolButton>(f, "SpdBtnPrepare").palette().color(QPalette::ButtonText); };
    for (bool loaded : {false, true}) {
        if (loaded) {
            ASSERT_TRUE(f.OpenFile(DataFile("sample.mp3")));
        }
        for (const Case& c : cases) {
            c.button->click();
            const std::string name = c.button->objectName().toStdString();
            for (QWidget* w : all) {
                const bool expected = std::find(c.enabled.begin(), c.enabled.end(), w) != c.enabled.end();
                EXPECT_EQ(w->isEnabled(), expected) << name << " " << w->objectName().toStdString();
            }
            const bool black = loaded && c.button != &Find<QRadioButton>(f, "RBtnVisual");
            EXPECT_EQ(prepareColour(), black ? QColor(Qt::black) : QColor(100, 100, 100)) << name;
            EXPECT_EQ(st.ModeByParts, c.button == &Find<QRadioButton>(f, "RBtnByParts")) << name;
            EXPECT_EQ(st.ModeByTime, c.button == &Find<QRadioButton>(f, "RBtnByTime")) << name;
            EXPECT_EQ(st.ModeBySilence, c.button == &Find<QRadioButton>(f, "RBtnBySilence")) << name;
        }
    }
    // Choosing equal parts presets the time edits to one n-th of the file.
    Find<QSpinBox>(f, "SpinEditParts").setValue(4);
    Find<QRadioButton>(f, "RBtnByParts").click();
    const auto quarter = static_cast<int>(std::nearbyint(st.DurationSeconds / 4));
    EXPECT_EQ(Find<QLineEdit>(f, "EditTimeMM").text(), "00");
    EXPECT_EQ(Find<QLineEdit>(f, "EditTimeSS").text(), QString("%1").arg(quarter, 2, 10, QChar('0')));

    // The silence spin edits feed the silence parameters.
    Find<QSpinBox>(f, "SpinEditThresh").setValue(37);
    Find<QSpinBox>(f, "SpinEditRelease").setValue(1400);
    EXPECT_EQ(st.SilenceThreshold, 37);
    EXPECT_EQ(st.SilencePause, 1400);
}

TEST_F(PartsPanel, EqualTimeChecksAndMessages) {
    OpenAndPrepare(2);
    TForm1& f = Form();
    Find<QRadioButton>(f, "RBtnByTime").click();
    ASSERT_LT(st.DurationSeconds, 20.0);
    struct Case {
        const char* mm;
        const char* ss;
        const char* message;  // nullptr: the split is made
        const char* mmAfter;
        const char* ssAfter;
    };
    const Case cases[] = {
        {"00", "00", "Input time value!", "00", "00"},
        {"", "", "Input time value!", "00", "00"},
        {"00", "30", "Incorrect time value!", "00", "30"},
        {"01", "00", "Incorrect time value!", "01", "00"},
        {"", "03", nullptr, "00", "03"},
    };
    for (const Case& c : cases) {
        messages.clear();
        Find<QLineEdit>(f, "EditTimeMM").setText(c.mm);
        Find<QLineEdit>(f, "EditTimeSS").setText(c.ss);
        Find<QToolButton>(f, "SpdBtnPrepare").click();
        EXPECT_EQ(Find<QLineEdit>(f, "EditTimeMM").text(), c.mmAfter) << c.mm << ":" << c.ss;
        EXPECT_EQ(Find<QLineEdit>(f, "EditTimeSS").text(), c.ssAfter) << c.mm << ":" << c.ss;
        if (c.message != nullptr) {
            EXPECT_EQ(messages, QStringList{c.message}) << c.mm << ":" << c.ss;
            // A refused command leaves the table and the list as they were.
            EXPECT_EQ(st.PartCount, 2);
            EXPECT_EQ(Find<QTreeWidget>(f, "ListView1").topLevelItemCount(), 2);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            const int expected = static_cast<int>(std::trunc(st.DurationSeconds / 3)) + 1;
            EXPECT_EQ(st.PartCount, expected);
            EXPECT_EQ(Find<QTreeWidget>(f, "ListView1").topLevelItemCount(), expected);
            EXPECT_EQ(st.CutFrames[2], static_cast<int32_t>(std::nearbyint(3 / st.FrameDuration)));
        }
    }
}

TEST_F(PartsPanel, NumericEditsTakeDigitsAndKeepTheirLimits) {
    TForm1& f = Form();
    Find<QRadioButton>(f, "RBtnByTime").click();  // the time edits take keys only while enabled
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {&Find<QLineEdit>(f, "EditTimeSS"), "75", "7"},     {&Find<QLineEdit>(f, "EditTimeSS"), "59", "59"},     {&Find<QLineEdit>(f, "EditTimeMM"), "6", "6"},
        {&Find<QLineEdit>(f, "EditTimeMM"), "60", "6"},     {&Find<QLineEdit>(f, "EditTimeMM"), "a1 -2.", "12"}, {&Find<QLineEdit>(f, "EditTrack"), "256", "25"},
        {&Find<QLineEdit>(f, "EditTrack"), "253", "253"},   {&Find<QLineEdit>(f, "EditTrack"), "x9y", "9"},      {&Find<QLineEdit>(f, "EditYear"), "20045", "2004"},
        {&Find<QLineEdit>(f, "EditYear"), "01234", "01234"}, {&Find<QLineEdit>(f, "EditYear"), "19+99", "1999"},
    };
    for (const Case& c : cases) {
        c.edit->clear();
        QTest::keyClicks(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.shown) << c.edit->objectName().toStdString() << " " << c.typed;
        EXPECT_EQ(c.edit->cursorPosition(), c.edit->text().size()) << c.typed;
    }
    // Backspace goes through.
    Find<QLineEdit>(f, "EditTrack").setText("12");
    Find<QLineEdit>(f, "EditTrack").setCursorPosition(2);
    QTest::keyClick(&Find<QLineEdit>(f, "EditTrack"), Qt::Key_Backspace);
    EXPECT_EQ(Find<QLineEdit>(f, "EditTrack").text(), "1");
    EXPECT_TRUE(messages.isEmpty());

    // Pasted text: the time edits refuse anything but digits; a pasted number
    // too large is cut like a typed one.
    QClipboard* clipboard = QApplication::clipboard();
    Find<QLineEdit>(f, "EditTimeSS").setText("1");
    clipboard->setText("4x");
    Find<QLineEdit>(f, "EditTimeSS").paste();
    EXPECT_EQ(Find<QLineEdit>(f, "EditTimeSS").text(), "1");
    Find<QLineEdit>(f, "EditTimeSS").clear();
    clipboard->setText("987");
    Find<QLineEdit>(f, "EditTimeSS").paste();
    EXPECT_EQ(Find<QLineEdit>(f, "EditTimeSS").text(), "9");

    // The track and year fields report pasted text that is no number and keep it.
    Find<QLineEdit>(f, "EditYear").clear();
    clipboard->setText("ab");
    Find<QLineEdit>(f, "EditYear").paste();
    EXPECT_EQ(messages, QStringList{"'ab' is not a valid integer value"});
    EXPECT_EQ(Find<QLineEdit>(f, "EditYear").text(), "ab");
}

TEST_F(PartsPanel, TickingARowSetsItsUsedFlagAndSelectsIt) {
    OpenAndPrepare(3);
    TForm1& f = Form();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    // A click on the check box of a row that is not selected selects it and unticks it.
    const QModelIndex second = Find<QTreeWidget>(f, "ListView1").model()->index(1, 0);
    QStyleOptionViewItem option;
    option.initFrom(&Find<QTreeWidget>(f, "ListView1"));
    option.rect = Find<QTreeWidget>(f, "ListView1").visualRect(second);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = Find<QTreeWidget>(f, "ListView1").style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &Find<QTreeWidget>(f, "ListView1"));
    QTest::mouseClick(Find<QTreeWidget>(f, "ListView1").viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(st.SelectedPart, 2);
    EXPECT_EQ(st.PartUsed[2], 0);
    EXPECT_EQ(Cell(1, 1), "Not Used");
    EXPECT_EQ(Find<QLabel>(f, "LabPartName").text(), "Part(2)");

    // A click elsewhere on a row selects it and keeps its box.
    const QRect third = Find<QTreeWidget>(f, "ListView1").visualRect(Find<QTreeWidget>(f, "ListView1").model()->index(2, 3));
    QTest::mouseClick(Find<QTreeWidget>(f, "ListView1").viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(st.SelectedPart, 3);
    EXPECT_EQ(st.PartUsed[3], 1);
    EXPECT_EQ(Find<QLabel>(f, "LabPartName").text(), "Part(3)");

    // Ticking a row that is not selected from the keyboard or by program reads
    // that row, not the selected one.
    Find<QTreeWidget>(f, "ListView1").topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(st.SelectedPart, 2);
    EXPECT_EQ(st.PartUsed[2], 1);
    EXPECT_EQ(st.PartUsed[3], 1);
    EXPECT_EQ(Cell(1, 1), "Prepared");

    // A rebuilt list (here by Undo) selects the selected part again and shows its tags.
    Find<QLineEdit>(f, "EditTitle").setText("typed");
    Find<QAction>(f, "menuUndo").trigger();
    EXPECT_TRUE(Find<QLineEdit>(f, "EditTitle").text().isEmpty());
    ASSERT_EQ(Find<QTreeWidget>(f, "ListView1").selectedItems().size(), 1);
    EXPECT_EQ(Find<QTreeWidget>(f, "ListView1").indexOfTopLevelItem(Find<QTreeWidget>(f, "ListView1").selectedItems().front()), 1);
    EXPECT_EQ(Find<QLabel>(f, "LabPartName").text(), "Part(2)");
}

TEST_F(PartsPanel, SetStoresThePanelIntoTheSelectedPart) {
    OpenAndPrepare(3);
    TForm1& f = Form();
    EXPECT_EQ(SetCaptionColour(), QColor(100, 100, 100));
    Find<QTreeWidget>(f, "ListView1").setCurrentItem(Find<QTreeWidget>(f, "ListView1").topLevelItem(1));
    ASSERT_EQ(st.SelectedPart, 2);
    EXPECT_FALSE(f.TagsEdited());  // filling the panel is no edit

    Find<QLineEdit>(f, "EditTitle").setText("Second Movement");
    EXPECT_TRUE(f.TagsEdited());
    EXPECT_EQ(SetCaptionColour(), QColor(Qt::black));
    Find<QLineEdit>(f, "EditArtist").setText("Ensemble");
    Find<QLineEdit>(f, "EditTrack").setText("2");
    Find<QLineEdit>(f, "EditYear").setText("99");
    // Shown sorted, the genre keeps its table index.
    const int rock = Find<QComboBox>(f, "CmbBoxGenre").findText("Rock");
    ASSERT_GE(rock, 0);
    EXPECT_NE(rock, 17);
    Find<QComboBox>(f, "CmbBoxGenre").setCurrentIndex(rock);
    Find<QPushButton>(f, "BtnTagsSet").click();

    EXPECT_FALSE(f.TagsEdited());
    EXPECT_EQ(SetCaptionColour(), QColor(90, 90, 90));
    const Id3v1Record& r = st.PartTags[2];
    EXPECT_EQ(std::string(r.begin(), r.begin() + 3), "TAG");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[3])), "Second Movement");
    EXPECT_EQ(std::string(r.begin() + 93, r.begin() + 97), "99  ");
    EXPECT_EQ(r[126], 2);
    EXPECT_EQ(r[127], 17);
    EXPECT_EQ(Cell(1, 6), "Second Movement");
    EXPECT_EQ(Cell(1, 7), "Ensemble");
    EXPECT_TRUE(Cell(0, 6).isEmpty());

    // Another part shows its own (empty) record; coming back shows the stored one.
    Find<QTreeWidget>(f, "ListView1").setCurrentItem(Find<QTreeWidget>(f, "ListView1").topLevelItem(0));
    EXPECT_TRUE(Find<QLineEdit>(f, "EditTitle").text().isEmpty());
    Find<QTreeWidget>(f, "ListView1").setCurrentItem(Find<QTreeWidget>(f, "ListView1").topLevelItem(1));
    EXPECT_EQ(Find<QLineEdit>(f, "EditTitle").text(), "Second Movement");
    EXPECT_EQ(Find<QLineEdit>(f, "EditTrack").text(), "2");
    EXPECT_FALSE(f.TagsEdited());

    // A stored year of spaces is shown as it is, without a complaint.
    Find<QLineEdit>(f, "EditYear").clear();
    Find<QPushButton>(f, "BtnTagsSet").click();
    EXPECT_EQ(std::string(st.PartTags[2].begin() + 93, st.PartTags[2].begin() + 97), "    ");
    Find<QTreeWidget>(f, "ListView1").setCurrentItem(Find<QTreeWidget>(f, "ListView1").topLevelItem(0));
    Find<QTreeWidget>(f, "ListView1").setCurrentItem(Find<QTreeWidget>(f, "ListView1").topLevelItem(1));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // With no part selected, Set reaches no part's record.
    Find<QToolButton>(f, "SpdBtnPrepare").click();  // a new table, nothing selected
    ASSERT_EQ(st.SelectedPart, 0);
    const auto before = st.PartTags;
    Find<QLineEdit>(f, "EditTitle").setText("Nowhere");
    Find<QPushButton>(f, "BtnTagsSet").click();
    for (int i = 1; i <= st.PartCount; ++i) EXPECT_EQ(st.PartTags[static_cast<size_t>(i)], before[static_cast<size_t>(i)]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&st.PartTags[0][3])), "Nowhere");
}

// A file without a tag ends in audio ("UUU..."): after Clear the panel of the
// whole file shows empty fields, not those bytes. A year of blanks written by
// another tagger shows empty, so the digits typed become the year.
TEST_F(PartsPanel, TagPanelShowsNeitherAudioNorBlankYears) {
    TForm1& f = Form();
    ASSERT_NO_FATAL_FAILURE(Open("cbr_noinfo.mp3"));
    ASSERT_FALSE(st.HasId3v1);
    QTest::mouseClick(&Find<QToolButton>(f, "SpdBtnClear"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(f, "LabPartName").text(), "Original File");
    for (QLineEdit* e : {&Find<QLineEdit>(f, "EditTitle"), &Find<QLineEdit>(f, "EditArtist"), &Find<QLineEdit>(f, "EditAlbum"), &Find<QLineEdit>(f, "EditYear"), &Find<QLineEdit>(f, "EditTrack"), &Find<QLineEdit>(f, "EditComment")}) {
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << ": " << e->text().toStdString();
    }

    QFile source(DataFile("cbr_noinfo.mp3"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray tag(128, '\0');
    tag.replace(0, 13, "TAGBlank year");
    tag.replace(93, 4, "    ");
    tag[127] = 17;
    QFile tagged(dir.filePath("blank-year.mp3"));
    ASSERT_TRUE(tagged.open(QIODevice::WriteOnly));
    tagged.write(source.readAll() + tag);
    tagged.close();
    ASSERT_TRUE(f.OpenFile(tagged.fileName()));
    EXPECT_EQ(Find<QLineEdit>(f, "EditTitle").text(), "Blank year");
    EXPECT_TRUE(Find<QLineEdit>(f, "EditYear").text().isEmpty());
    QTest::keyClicks(&Find<QLineEdit>(f, "EditYear"), "2004");
    QTest::mouseClick(&Find<QPushButton>(f, "BtnTagsSet"), Qt::LeftButton);
    EXPECT_EQ(std::string(st.PartTags[0].begin() + 93, st.PartTags[0].begin() + 97), "2004");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(PartsPanel, GenreBoxListsTheTableSortedWithItsIndices) {
    TForm1& f = Form();
    EXPECT_FALSE(Find<QComboBox>(f, "CmbBoxGenre").isEditable());
    ASSERT_EQ(Find<QComboBox>(f, "CmbBoxGenre").count(), GenreCount);
    EXPECT_EQ(Find<QComboBox>(f, "CmbBoxGenre").currentIndex(), -1);
    EXPECT_FALSE(f.TagsEdited());
    for (int i = 0; i < Find<QComboBox>(f, "CmbBoxGenre").count(); ++i) {
        const int index = Find<QComboBox>(f, "CmbBoxGenre").itemData(i).toInt();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, GenreCount);
        EXPECT_EQ(Find<QComboBox>(f, "CmbBoxGenre").itemText(i).toStdString(), Genres[static_cast<size_t>(index)]);
        if (i > 0) {
            EXPECT_LE(QString::compare(Find<QComboBox>(f, "CmbBoxGenre").itemText(i - 1), Find<QComboBox>(f, "CmbBoxGenre").itemText(i), Qt::CaseInsensitive), 0);
        }
    }
}

TEST_F(PartsPanel, SourceTagShowsForTheWholeFile) {
    // A source tag with track 7 and genre 17 ("Rock").
    TForm1& f = Form();
    ASSERT_TRUE(f.OpenFile(DataFile("id3v1_1.mp3")));
    EXPECT_EQ(Find<QLabel>(f, "LabPartName").text(), "Original File");
    EXPECT_EQ(Find<QLineEdit>(f, "EditTrack").text(), "7");
    EXPECT_EQ(Find<QComboBox>(f, "CmbBoxGenre").currentText(), "Rock");
    EXPECT_FALSE(f.TagsEdited());
    EXPECT_EQ(SetCaptionColour(), QColor(100, 100, 100));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

}  // namespace
}  // namespace sarvello::testing
