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
#include "core/tags/Id3v1.h"
#include "core/parts/PartWriter.h"
#include "core/text/TimeText.h"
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
    QTreeWidget& ListView1 = Find<QTreeWidget>(Form(), "ListView1");
    QToolButton& SpdBtnClear = Find<QToolButton>(Form(), "SpdBtnClear");
    QLabel& LabPartName = Find<QLabel>(Form(), "LabPartName");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(st.Parts.SelectedPart, 0);
    EXPECT_TRUE(ListView1.selectedItems().isEmpty());

    const auto step = static_cast<int32_t>(std::nearbyint(st.Stream.FrameCount / 3.0));
    ASSERT_EQ(ListView1.topLevelItemCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const auto p = static_cast<size_t>(r + 1);
        EXPECT_EQ(st.Parts.CutFrames[p], step * r);
        const double fd = st.Stream.FrameDuration;
        EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
        EXPECT_EQ(Cell(r, 1), "Prepared");
        EXPECT_EQ(Cell(r, 2), QString::fromStdString(TimeToText(true, st.Parts.PartFirstFrame[p] * fd)));
        EXPECT_EQ(Cell(r, 3), QString::fromStdString(TimeToText(true, (st.Parts.PartLastFrame[p] + 1) * fd)));
        EXPECT_EQ(Cell(r, 4),
                  QString::fromStdString(TimeToText(true, (st.Parts.PartLastFrame[p] - st.Parts.PartFirstFrame[p] + 1) * fd)));
        EXPECT_EQ(Cell(r, 5), QString::fromStdString(st.Settings.OutputFolder) + QString("/sample-0%1.mp3").arg(r + 1));
        EXPECT_TRUE(Cell(r, 6).isEmpty());
        EXPECT_EQ(ListView1.topLevelItem(r)->checkState(0), Qt::Checked);
    }
    EXPECT_EQ(Cell(0, 2), "00:00:000");
    EXPECT_EQ(st.Parts.PartLastFrame[3], static_cast<int32_t>(st.Stream.FrameCount) - 1);
    // The last row ends where the file ends.
    EXPECT_EQ(Cell(2, 3), QString::fromStdString(TimeToText(true, st.Stream.FrameCount * st.Stream.FrameDuration)));

    // Clear goes back to one part: an empty list, part 1 used and unsaved,
    // the tag panel on the whole file.
    st.Parts.PartUsed[1] = 0;
    st.Parts.PartSaved[1] = 1;
    SpdBtnClear.click();
    EXPECT_EQ(st.Parts.PartCount, 1);
    EXPECT_EQ(st.Parts.PartUsed[1], 1);
    EXPECT_EQ(st.Parts.PartSaved[1], 0);
    EXPECT_EQ(ListView1.topLevelItemCount(), 0);
    EXPECT_EQ(LabPartName.text(), "Original File");
}

TEST_F(PartsPanel, ModeButtonsEnableTheirControls) {
    TForm1& f = Form();
    QSpinBox& SpinEditParts = Find<QSpinBox>(f, "SpinEditParts");
    QLineEdit& EditTimeMM = Find<QLineEdit>(f, "EditTimeMM");
    QLineEdit& EditTimeSS = Find<QLineEdit>(f, "EditTimeSS");
    QSpinBox& SpinEditThresh = Find<QSpinBox>(f, "SpinEditThresh");
    QSpinBox& SpinEditRelease = Find<QSpinBox>(f, "SpinEditRelease");
    QRadioButton& RBtnVisual = Find<QRadioButton>(f, "RBtnVisual");
    QRadioButton& RBtnByParts = Find<QRadioButton>(f, "RBtnByParts");
    QRadioButton& RBtnByTime = Find<QRadioButton>(f, "RBtnByTime");
    QRadioButton& RBtnBySilence = Find<QRadioButton>(f, "RBtnBySilence");
    QToolButton& SpdBtnPrepare = Find<QToolButton>(f, "SpdBtnPrepare");
    struct Case {
        QRadioButton* button;
        std::vector<QWidget*> enabled;
    };
    const std::vector<QWidget*> all{&SpinEditParts, &EditTimeMM, &EditTimeSS, &SpinEditThresh,
                                    &SpinEditRelease};
    const Case cases[] = {
        {&RBtnVisual, {}},
        {&RBtnByParts, {&SpinEditParts}},
        {&RBtnByTime, {&EditTimeMM, &EditTimeSS}},
        {&RBtnBySilence, {&SpinEditThresh, &SpinEditRelease}},
    };
    auto prepareColour = [&] { return SpdBtnPrepare.palette().color(QPalette::ButtonText); };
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
            const bool black = loaded && c.button != &RBtnVisual;
            EXPECT_EQ(prepareColour(), black ? QColor(Qt::black) : QColor(100, 100, 100)) << name;
            EXPECT_EQ(editor.Modes.ModeByParts, c.button == &RBtnByParts) << name;
            EXPECT_EQ(editor.Modes.ModeByTime, c.button == &RBtnByTime) << name;
            EXPECT_EQ(editor.Modes.ModeBySilence, c.button == &RBtnBySilence) << name;
        }
    }
    // Choosing equal parts presets the time edits to one n-th of the file.
    SpinEditParts.setValue(4);
    RBtnByParts.click();
    const auto quarter = static_cast<int>(std::nearbyint(st.Stream.DurationSeconds / 4));
    EXPECT_EQ(EditTimeMM.text(), "00");
    EXPECT_EQ(EditTimeSS.text(), QString("%1").arg(quarter, 2, 10, QChar('0')));

    // The silence spin edits feed the silence parameters.
    SpinEditThresh.setValue(37);
    SpinEditRelease.setValue(1400);
    EXPECT_EQ(st.Settings.SilenceThreshold, 37);
    EXPECT_EQ(st.Settings.SilencePause, 1400);
}

TEST_F(PartsPanel, EqualTimeChecksAndMessages) {
    OpenAndPrepare(2);
    QRadioButton& RBtnByTime = Find<QRadioButton>(Form(), "RBtnByTime");
    QLineEdit& EditTimeMM = Find<QLineEdit>(Form(), "EditTimeMM");
    QLineEdit& EditTimeSS = Find<QLineEdit>(Form(), "EditTimeSS");
    QToolButton& SpdBtnPrepare = Find<QToolButton>(Form(), "SpdBtnPrepare");
    QTreeWidget& ListView1 = Find<QTreeWidget>(Form(), "ListView1");
    RBtnByTime.click();
    ASSERT_LT(st.Stream.DurationSeconds, 20.0);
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
        EditTimeMM.setText(c.mm);
        EditTimeSS.setText(c.ss);
        SpdBtnPrepare.click();
        EXPECT_EQ(EditTimeMM.text(), c.mmAfter) << c.mm << ":" << c.ss;
        EXPECT_EQ(EditTimeSS.text(), c.ssAfter) << c.mm << ":" << c.ss;
        if (c.message != nullptr) {
            EXPECT_EQ(messages, QStringList{c.message}) << c.mm << ":" << c.ss;
            // A refused command leaves the table and the list as they were.
            EXPECT_EQ(st.Parts.PartCount, 2);
            EXPECT_EQ(ListView1.topLevelItemCount(), 2);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            const int expected = static_cast<int>(std::trunc(st.Stream.DurationSeconds / 3)) + 1;
            EXPECT_EQ(st.Parts.PartCount, expected);
            EXPECT_EQ(ListView1.topLevelItemCount(), expected);
            EXPECT_EQ(st.Parts.CutFrames[2], static_cast<int32_t>(std::nearbyint(3 / st.Stream.FrameDuration)));
        }
    }
}

TEST_F(PartsPanel, NumericEditsTakeDigitsAndKeepTheirLimits) {
    QRadioButton& RBtnByTime = Find<QRadioButton>(Form(), "RBtnByTime");
    QLineEdit& EditTimeSS = Find<QLineEdit>(Form(), "EditTimeSS");
    QLineEdit& EditTimeMM = Find<QLineEdit>(Form(), "EditTimeMM");
    QLineEdit& EditTrack = Find<QLineEdit>(Form(), "EditTrack");
    QLineEdit& EditYear = Find<QLineEdit>(Form(), "EditYear");
    RBtnByTime.click();  // the time edits take keys only while enabled
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {&EditTimeSS, "75", "7"},     {&EditTimeSS, "59", "59"},     {&EditTimeMM, "6", "6"},
        {&EditTimeMM, "60", "6"},     {&EditTimeMM, "a1 -2.", "12"}, {&EditTrack, "256", "25"},
        {&EditTrack, "253", "253"},   {&EditTrack, "x9y", "9"},      {&EditYear, "20045", "2004"},
        {&EditYear, "01234", "01234"}, {&EditYear, "19+99", "1999"},
    };
    for (const Case& c : cases) {
        c.edit->clear();
        QTest::keyClicks(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.shown) << c.edit->objectName().toStdString() << " " << c.typed;
        EXPECT_EQ(c.edit->cursorPosition(), c.edit->text().size()) << c.typed;
    }
    // Backspace goes through.
    EditTrack.setText("12");
    EditTrack.setCursorPosition(2);
    QTest::keyClick(&EditTrack, Qt::Key_Backspace);
    EXPECT_EQ(EditTrack.text(), "1");
    EXPECT_TRUE(messages.isEmpty());

    // Pasted text: the time edits refuse anything but digits; a pasted number
    // too large is cut like a typed one.
    QClipboard* clipboard = QApplication::clipboard();
    EditTimeSS.setText("1");
    clipboard->setText("4x");
    EditTimeSS.paste();
    EXPECT_EQ(EditTimeSS.text(), "1");
    EditTimeSS.clear();
    clipboard->setText("987");
    EditTimeSS.paste();
    EXPECT_EQ(EditTimeSS.text(), "9");

    // The track and year fields report pasted text that is no number and keep it.
    EditYear.clear();
    clipboard->setText("ab");
    EditYear.paste();
    EXPECT_EQ(messages, QStringList{"'ab' is not a valid integer value"});
    EXPECT_EQ(EditYear.text(), "ab");
}

TEST_F(PartsPanel, TickingARowSetsItsUsedFlagAndSelectsIt) {
    OpenAndPrepare(3);
    TForm1& f = Form();
    QTreeWidget& ListView1 = Find<QTreeWidget>(f, "ListView1");
    QLabel& LabPartName = Find<QLabel>(f, "LabPartName");
    QLineEdit& EditTitle = Find<QLineEdit>(f, "EditTitle");
    QAction& menuUndo = Find<QAction>(f, "menuUndo");
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    // A click on the check box of a row that is not selected selects it and unticks it.
    const QModelIndex second = ListView1.model()->index(1, 0);
    QStyleOptionViewItem option;
    option.initFrom(&ListView1);
    option.rect = ListView1.visualRect(second);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = ListView1.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &ListView1);
    QTest::mouseClick(ListView1.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(st.Parts.SelectedPart, 2);
    EXPECT_EQ(st.Parts.PartUsed[2], 0);
    EXPECT_EQ(Cell(1, 1), "Not Used");
    EXPECT_EQ(LabPartName.text(), "Part(2)");

    // A click elsewhere on a row selects it and keeps its box.
    const QRect third = ListView1.visualRect(ListView1.model()->index(2, 3));
    QTest::mouseClick(ListView1.viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(st.Parts.SelectedPart, 3);
    EXPECT_EQ(st.Parts.PartUsed[3], 1);
    EXPECT_EQ(LabPartName.text(), "Part(3)");

    // Ticking a row that is not selected from the keyboard or by program reads
    // that row, not the selected one.
    ListView1.topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(st.Parts.SelectedPart, 2);
    EXPECT_EQ(st.Parts.PartUsed[2], 1);
    EXPECT_EQ(st.Parts.PartUsed[3], 1);
    EXPECT_EQ(Cell(1, 1), "Prepared");

    // A rebuilt list (here by Undo) selects the selected part again and shows its tags.
    EditTitle.setText("typed");
    menuUndo.trigger();
    EXPECT_TRUE(EditTitle.text().isEmpty());
    ASSERT_EQ(ListView1.selectedItems().size(), 1);
    EXPECT_EQ(ListView1.indexOfTopLevelItem(ListView1.selectedItems().front()), 1);
    EXPECT_EQ(LabPartName.text(), "Part(2)");
}

TEST_F(PartsPanel, SetStoresThePanelIntoTheSelectedPart) {
    OpenAndPrepare(3);
    TForm1& f = Form();
    QTreeWidget& ListView1 = Find<QTreeWidget>(f, "ListView1");
    QLineEdit& EditTitle = Find<QLineEdit>(f, "EditTitle");
    QLineEdit& EditArtist = Find<QLineEdit>(f, "EditArtist");
    QLineEdit& EditTrack = Find<QLineEdit>(f, "EditTrack");
    QLineEdit& EditYear = Find<QLineEdit>(f, "EditYear");
    QComboBox& CmbBoxGenre = Find<QComboBox>(f, "CmbBoxGenre");
    QPushButton& BtnTagsSet = Find<QPushButton>(f, "BtnTagsSet");
    QToolButton& SpdBtnPrepare = Find<QToolButton>(f, "SpdBtnPrepare");
    EXPECT_EQ(SetCaptionColour(), QColor(100, 100, 100));
    ListView1.setCurrentItem(ListView1.topLevelItem(1));
    ASSERT_EQ(st.Parts.SelectedPart, 2);
    EXPECT_FALSE(f.TagsEdited());  // filling the panel is no edit

    EditTitle.setText("Second Movement");
    EXPECT_TRUE(f.TagsEdited());
    EXPECT_EQ(SetCaptionColour(), QColor(Qt::black));
    EditArtist.setText("Ensemble");
    EditTrack.setText("2");
    EditYear.setText("99");
    // Shown sorted, the genre keeps its table index.
    const int rock = CmbBoxGenre.findText("Rock");
    ASSERT_GE(rock, 0);
    EXPECT_NE(rock, 17);
    CmbBoxGenre.setCurrentIndex(rock);
    BtnTagsSet.click();

    EXPECT_FALSE(f.TagsEdited());
    EXPECT_EQ(SetCaptionColour(), QColor(90, 90, 90));
    const Id3v1Record& r = st.Parts.PartTags[2];
    EXPECT_EQ(std::string(r.begin(), r.begin() + 3), "TAG");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[3])), "Second Movement");
    EXPECT_EQ(std::string(r.begin() + 93, r.begin() + 97), "99  ");
    EXPECT_EQ(r[126], 2);
    EXPECT_EQ(r[127], 17);
    EXPECT_EQ(Cell(1, 6), "Second Movement");
    EXPECT_EQ(Cell(1, 7), "Ensemble");
    EXPECT_TRUE(Cell(0, 6).isEmpty());

    // Another part shows its own (empty) record; coming back shows the stored one.
    ListView1.setCurrentItem(ListView1.topLevelItem(0));
    EXPECT_TRUE(EditTitle.text().isEmpty());
    ListView1.setCurrentItem(ListView1.topLevelItem(1));
    EXPECT_EQ(EditTitle.text(), "Second Movement");
    EXPECT_EQ(EditTrack.text(), "2");
    EXPECT_FALSE(f.TagsEdited());

    // A stored year of spaces is shown as it is, without a complaint.
    EditYear.clear();
    BtnTagsSet.click();
    EXPECT_EQ(std::string(st.Parts.PartTags[2].begin() + 93, st.Parts.PartTags[2].begin() + 97), "    ");
    ListView1.setCurrentItem(ListView1.topLevelItem(0));
    ListView1.setCurrentItem(ListView1.topLevelItem(1));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // With no part selected, Set reaches no record.
    SpdBtnPrepare.click();  // a new table, nothing selected
    ASSERT_EQ(st.Parts.SelectedPart, 0);
    const auto before = st.Parts.PartTags;
    EditTitle.setText("Nowhere");
    BtnTagsSet.click();
    EXPECT_EQ(st.Parts.PartTags, before);
}

// Set stores only what was typed since the panel was filled: a click with
// nothing typed leaves the part's record empty, not a tag of empty fields.
TEST_F(PartsPanel, SetWithoutAnEditStoresNothing) {
    OpenAndPrepare(3);
    TForm1& f = Form();
    QTreeWidget& ListView1 = Find<QTreeWidget>(f, "ListView1");
    QPushButton& BtnTagsSet = Find<QPushButton>(f, "BtnTagsSet");
    QLineEdit& EditTitle = Find<QLineEdit>(f, "EditTitle");
    ListView1.setCurrentItem(ListView1.topLevelItem(1));
    ASSERT_EQ(st.Parts.SelectedPart, 2);
    ASSERT_FALSE(HasTagIdentifier(st.Parts.PartTags[2]));
    QTest::mouseClick(&BtnTagsSet, Qt::LeftButton);
    EXPECT_EQ(st.Parts.PartTags[2], Id3v1Record{});

    QTest::keyClicks(&EditTitle, "Typed");
    QTest::mouseClick(&BtnTagsSet, Qt::LeftButton);
    EXPECT_EQ(TagFieldsFromRecord(st.Parts.PartTags[2]).Title, "Typed");
    EXPECT_FALSE(f.TagsEdited());
}

// A file without a tag ends in audio ("UUU..."): after Clear the panel of the
// whole file shows empty fields, not those bytes. A year of blanks written by
// another tagger shows empty, so the digits typed become the year.
TEST_F(PartsPanel, TagPanelShowsNeitherAudioNorBlankYears) {
    TForm1& f = Form();
    QToolButton& SpdBtnClear = Find<QToolButton>(f, "SpdBtnClear");
    QLabel& LabPartName = Find<QLabel>(f, "LabPartName");
    QLineEdit& EditTitle = Find<QLineEdit>(f, "EditTitle");
    QLineEdit& EditArtist = Find<QLineEdit>(f, "EditArtist");
    QLineEdit& EditAlbum = Find<QLineEdit>(f, "EditAlbum");
    QLineEdit& EditYear = Find<QLineEdit>(f, "EditYear");
    QLineEdit& EditTrack = Find<QLineEdit>(f, "EditTrack");
    QLineEdit& EditComment = Find<QLineEdit>(f, "EditComment");
    QPushButton& BtnTagsSet = Find<QPushButton>(f, "BtnTagsSet");
    ASSERT_NO_FATAL_FAILURE(Open("cbr_noinfo.mp3"));
    ASSERT_FALSE(st.Source.HasId3v1);
    QTest::mouseClick(&SpdBtnClear, Qt::LeftButton);
    EXPECT_EQ(LabPartName.text(), "Original File");
    for (QLineEdit* e : {&EditTitle, &EditArtist, &EditAlbum, &EditYear, &EditTrack, &EditComment}) {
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
    EXPECT_EQ(EditTitle.text(), "Blank year");
    EXPECT_TRUE(EditYear.text().isEmpty());
    QTest::keyClicks(&EditYear, "2004");
    QTest::mouseClick(&BtnTagsSet, Qt::LeftButton);
    // The uncut file's record, "Original File", is part 1's.
    EXPECT_EQ(std::string(st.Parts.PartTags[1].begin() + 93, st.Parts.PartTags[1].begin() + 97), "2004");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(PartsPanel, GenreBoxListsTheTableSortedWithItsIndices) {
    TForm1& f = Form();
    QComboBox& CmbBoxGenre = Find<QComboBox>(f, "CmbBoxGenre");
    EXPECT_FALSE(CmbBoxGenre.isEditable());
    ASSERT_EQ(CmbBoxGenre.count(), GenreCount);
    EXPECT_EQ(CmbBoxGenre.currentIndex(), -1);
    EXPECT_FALSE(f.TagsEdited());
    for (int i = 0; i < CmbBoxGenre.count(); ++i) {
        const int index = CmbBoxGenre.itemData(i).toInt();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, GenreCount);
        EXPECT_EQ(CmbBoxGenre.itemText(i).toStdString(), Genres[static_cast<size_t>(index)]);
        if (i > 0) {
            EXPECT_LE(QString::compare(CmbBoxGenre.itemText(i - 1), CmbBoxGenre.itemText(i), Qt::CaseInsensitive), 0);
        }
    }
}

TEST_F(PartsPanel, SourceTagShowsForTheWholeFile) {
    // A source tag with track 7 and genre 17 ("Rock").
    TForm1& f = Form();
    QLabel& LabPartName = Find<QLabel>(f, "LabPartName");
    QLineEdit& EditTrack = Find<QLineEdit>(f, "EditTrack");
    QComboBox& CmbBoxGenre = Find<QComboBox>(f, "CmbBoxGenre");
    ASSERT_TRUE(f.OpenFile(DataFile("id3v1_1.mp3")));
    EXPECT_EQ(LabPartName.text(), "Original File");
    EXPECT_EQ(EditTrack.text(), "7");
    EXPECT_EQ(CmbBoxGenre.currentText(), "Rock");
    EXPECT_FALSE(f.TagsEdited());
    EXPECT_EQ(SetCaptionColour(), QColor(100, 100, 100));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// After a change of the part table the panel shows the selected part's
// record; with none selected it shows no part's, so that Set cannot store the
// texts of a part that is gone on another.
TEST_F(PartsPanel, TagPanelFollowsThePartTable) {
    OpenAndPrepare(3);
    Form().show();
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    QTreeWidget& list = Control<QTreeWidget>("ListView1");
    QLabel& name = Control<QLabel>("LabPartName");
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(2)).center());
    ASSERT_EQ(name.text(), "Part(3)");
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(st.Parts.PartCount, 2);
    EXPECT_EQ(name.text(), "");
    EXPECT_EQ(Control<QLineEdit>("EditTitle").text(), "");
    // Prepare again: nothing selected, nothing shown.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
    ASSERT_EQ(name.text(), "Part(2)");
    QTest::mouseClick(&Control<QAbstractButton>("SpdBtnPrepare"), Qt::LeftButton);
    EXPECT_EQ(name.text(), "");
    // Clear: the whole file again.
    QTest::mouseClick(&Control<QAbstractButton>("SpdBtnClear"), Qt::LeftButton);
    EXPECT_EQ(name.text(), "Original File");
}

// Tag the album, then cut: the texts set on the "Original File" record of
// the uncut file go to every part of its first cut, whether Prepare or a
// double click on the waveform makes it. Without such a Set the parts keep
// the source's records.
TEST_F(PartsPanel, PartsOfTheFirstCutTakeTheTextsSetOnTheOriginalFile) {
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    QLineEdit& artist = Control<QLineEdit>("EditArtist");
    QTest::keyClicks(&title, "Live at Home");
    QTest::keyClicks(&artist, "The Band");
    QTest::mouseClick(&Control<QAbstractButton>("BtnTagsSet"), Qt::LeftButton);
    ASSERT_EQ(TagFieldsFromRecord(st.Parts.Tag(1)).Title, "Live at Home");
    Control<QAbstractButton>("RBtnByParts").click();
    Control<QSpinBox>("SpinEditParts").setValue(3);
    QTest::mouseClick(&Control<QAbstractButton>("SpdBtnPrepare"), Qt::LeftButton);
    ASSERT_EQ(st.Parts.PartCount, 3);
    QTreeWidget& list = Control<QTreeWidget>("ListView1");
    for (int p = 1; p <= 3; ++p) {
        const TagFields f = TagFieldsFromRecord(st.Parts.Tag(p));
        EXPECT_EQ(f.Title, "Live at Home") << p;
        EXPECT_EQ(f.Artist, "The Band") << p;
        EXPECT_EQ(list.topLevelItem(p - 1)->text(6), "Live at Home") << p;
    }
    EXPECT_EQ(title.text(), "") << "no part is selected";

    // A file opened afresh has no such texts: its parts keep the source's.
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(TagFieldsFromRecord(st.Parts.Tag(p)).Title, "") << p;
}

}  // namespace
}  // namespace sarvello::testing
