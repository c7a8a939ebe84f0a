// What the part list, the split settings and the tag panel of the main
// window show, and what their commands do to the part table.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/tags/GivenTags.h"
#include "core/tags/Id3v1.h"
#include "core/text/NumericField.h"
#include "core/parts/PartTable.h"
#include "core/parts/PartWriter.h"
#include "core/parts/SplitModes.h"
#include "core/text/TimeText.h"
#include "desk/TagPanelTexts.h"
#include "session/SplitJob.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/Style.h"

namespace sarvello {

namespace {

const QColor SetStoredColor(90, 90, 90);
constexpr int FileNameColumn = 5;

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void TForm1::ConnectPartHandlers() {

    connect(&partList_, &PartListPanel::RowChanged, this, &TForm1::ListView1Change);
    connect(&splitSettings_.SpdBtnClear, &QToolButton::clicked, this, &TForm1::SpdBtnClearClick);
    connect(&pmenuClear, &QAction::triggered, this, &TForm1::pmenuClearClick);

    connect(&splitSettings_.RBtnVisual, &QRadioButton::clicked, this, &TForm1::RBtnVisualClick);
    connect(&splitSettings_.RBtnByParts, &QRadioButton::clicked, this, &TForm1::RBtnByPartsClick);
    connect(&splitSettings_.RBtnByTime, &QRadioButton::clicked, this, &TForm1::RBtnByTimeClick);
    connect(&splitSettings_.RBtnBySilence, &QRadioButton::clicked, this, &TForm1::RBtnBySilenceClick);
    connect(&splitSettings_.SpinEditParts, &QSpinBox::valueChanged, this, &TForm1::SpinEditPartsChange);
    connect(&splitSettings_.SpinEditThresh, &QSpinBox::valueChanged, this, &TForm1::SpinEditThreshChange);
    connect(&splitSettings_.SpinEditRelease, &QSpinBox::valueChanged, this, &TForm1::SpinEditReleaseChange);
    connect(&splitSettings_.SpdBtnPrepare, &QToolButton::clicked, this, &TForm1::SpdBtnPrepareClick);

    connect(&tagPanel_.BtnTagsSet, &QPushButton::clicked, this, &TForm1::BtnTagsSetClick);
    connect(&tagPanel_, &TagPanel::Edited, this, &TForm1::MarkTagsEdited);
    // Enter in a tag field stores the panel as Set does.
    for (QLineEdit* edit : {&tagPanel_.EditTitle, &tagPanel_.EditArtist, &tagPanel_.EditAlbum, &tagPanel_.EditYear,
                            &tagPanel_.EditTrack, &tagPanel_.EditComment}) {
        connect(edit, &QLineEdit::returnPressed, this, &TForm1::BtnTagsSetClick);
    }
}

// ---------------------------------------------------------------------------
// Part list.

void TForm1::RefreshPartList() {
    // No row is selected while the rows are added, so their events do nothing.
    partList_.ClearRows();
    if (St.Parts.PartCount <= 1) {
        ShowTagsOfNoRow();
        return;
    }
    const int count = St.Parts.Count();
    for (int i = 1; i <= count; ++i) {
        const double length = (St.Parts.Last(i) - St.Parts.First(i) + 1) * St.Stream.FrameDuration;
        const TagFields tags = PartListTexts(Ed, i);
        const QStringList texts{QString::number(i),
                                Text(PartStatusText(St.Parts, i)),
                                Text(TimeToText(true, PartBeginSeconds(St.Parts, St.Stream.FrameDuration, i))),
                                Text(TimeToText(true, PartEndSeconds(St.Parts, St.Stream.FrameDuration, i))),
                                Text(TimeToText(true, length)),
                                QString(),
                                Text(tags.Title),
                                Text(tags.Artist),
                                Text(tags.Album)};
        partList_.AddRow(texts, St.Parts.Used(i));
    }
    ShowPartFileNames();
    // Selecting the row raises the change event, which shows that part's tags again.
    if (St.Parts.SelectedPart > 0 && St.Parts.SelectedPart <= partList_.ListView1.topLevelItemCount()) {
        partList_.ListView1.setCurrentItem(partList_.ListView1.topLevelItem(St.Parts.SelectedPart - 1));
    } else {
        ShowTagsOfNoRow();
    }
}

void TForm1::ShowTagsOfNoRow() {
    // An open that has not come as far as its part table fills the panel itself.
    if (opening_ || !St.FileLoaded) return;
    // The panel that shows a part no longer selected, or no longer there,
    // would store its texts on the wrong record.
    if (St.Parts.PartCount <= 1) ShowPartTags(1);
    else ClearTagPanel();
}

void TForm1::ShowPartFileNames() {
    QTreeWidget& list = partList_.ListView1;
    if (list.topLevelItemCount() == 0) return;
    std::vector<QString> names(static_cast<size_t>(list.topLevelItemCount()));
    for (const auto& [part, path] : PlanPartFiles(St, std::nullopt, Ed.SourceTexts)) {
        if (part >= 1 && part <= list.topLevelItemCount()) names[static_cast<size_t>(part - 1)] = Text(path);
    }
    const QSignalBlocker block(list);
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        list.topLevelItem(row)->setText(FileNameColumn, names[static_cast<size_t>(row)]);
    }
}

void TForm1::RefreshPartRow(int p) {
    if (p < 1 || p > partList_.ListView1.topLevelItemCount()) return;
    partList_.ShowRowState(p, Text(PartStatusText(St.Parts, p)), St.Parts.Used(p));
    // A tick moves the numbers of the parts after it.
    ShowPartFileNames();
}

void TForm1::ListView1Change() {
    const int r = partList_.SelectedRow();
    if (r < 1 || r > St.Parts.Count()) return;
    if (r != tagPanelPart_) StoreTypedTags();
    TickPart(Ed, r, partList_.RowTicked(r));
    UpdateEditMenu();
    ShowPartTags(r);
    RefreshPartRow(r);
    DrawWaveform();
}

void TForm1::SpdBtnClearClick() {
    if (St.Stream.DurationSeconds == 0.0) return;
    if (Ed.Playback.Playing) StopPlayback();
    ClearCutLines(Ed);
    UpdateEditMenu();
    RefreshPartList();
    DrawWaveform();
    DrawLevelMeter();
    ShowPartTags(1);
}

void TForm1::pmenuClearClick() { SpdBtnClearClick(); }

// ---------------------------------------------------------------------------
// Split panel.

void TForm1::UpdateSplitControls() { splitSettings_.ShowMode(Ed.Modes, St.FileLoaded); }

void TForm1::RBtnVisualClick() {
    Ed.Modes.ModeByParts = Ed.Modes.ModeByTime = Ed.Modes.ModeBySilence = false;
    UpdateSplitControls();
}

void TForm1::RBtnByPartsClick() {
    Ed.Modes.ModeByParts = true;
    Ed.Modes.ModeByTime = Ed.Modes.ModeBySilence = false;
    UpdateSplitControls();
    SpinEditPartsChange();
}

void TForm1::RBtnByTimeClick() {
    Ed.Modes.ModeByTime = true;
    Ed.Modes.ModeByParts = Ed.Modes.ModeBySilence = false;
    UpdateSplitControls();
}

void TForm1::RBtnBySilenceClick() {
    Ed.Modes.ModeBySilence = true;
    Ed.Modes.ModeByParts = Ed.Modes.ModeByTime = false;
    UpdateSplitControls();
}

void TForm1::SpinEditPartsChange() {
    if (const auto texts = SetTimeFromParts(St.Stream.DurationSeconds, splitSettings_.SpinEditParts.value())) {
        splitSettings_.EditTimeMM.setText(Text(texts->Minutes));
        splitSettings_.EditTimeSS.setText(Text(texts->Seconds));
    }
}

void TForm1::SpinEditThreshChange() { St.Settings.SilenceThreshold = splitSettings_.SpinEditThresh.value(); }
void TForm1::SpinEditReleaseChange() { St.Settings.SilencePause = splitSettings_.SpinEditRelease.value(); }

void TForm1::SpdBtnPrepareClick() {
    PrepareInput input;
    input.Parts = splitSettings_.SpinEditParts.value();
    input.Minutes = splitSettings_.EditTimeMM.text().toStdString();
    input.Seconds = splitSettings_.EditTimeSS.text().toStdString();
    const PrepareResult result = PrepareParts(Ed, input);
    UpdateEditMenu();
    // What was typed into the time edits is used now; Ctrl+Z there undoes Prepare.
    ForgetTyping({&splitSettings_.EditTimeMM, &splitSettings_.EditTimeSS});
    if (result.Outcome == PrepareOutcome::Ignored) return;
    // An empty time edit shows the "00" that was read from it.
    if (Ed.Modes.ModeByTime) {
        splitSettings_.EditTimeSS.setText(Text(input.Seconds));
        splitSettings_.EditTimeMM.setText(Text(input.Minutes));
    }
    if (result.Outcome == PrepareOutcome::Refused) {
        ShowMessage(this, Text(result.Message));
        return;
    }
    RefreshPartList();
    DrawWaveform();
}

// ---------------------------------------------------------------------------
// Tag panel.

void TForm1::ClearTagPanel() {
    tagPanel_.Clear();
    tagsEdited_ = false;
    tagPanelPart_ = 0;
}

void TForm1::ShowPartTags(int n) {
    const PartTagView view = TagPanelView(Ed, n);
    tagPanel_.Show(PartNameText(n, view.PartName), view.Fields, view.KeepGenre,
                   St.Source.HasId3v1 || !view.Fields.Genre.empty());
    // Filling the fields raised their change events; nothing is edited yet.
    tagsEdited_ = false;
    tagPanelPart_ = view.PartName.empty() ? 0 : n;
}

void TForm1::StoreTypedTags() {
    if (tagsEdited_ && tagPanelPart_ >= 1) BtnTagsSetClick();
}

void TForm1::MarkTagsEdited() { tagsEdited_ = true; }

void TForm1::BtnTagsSetClick() {
    TagFields fields;
    fields.Title = tagPanel_.EditTitle.text().toStdString();
    fields.Artist = tagPanel_.EditArtist.text().toStdString();
    fields.Album = tagPanel_.EditAlbum.text().toStdString();
    fields.Year = tagPanel_.EditYear.text().toStdString();
    fields.Track = tagPanel_.EditTrack.text().toStdString();
    fields.Comment = tagPanel_.EditComment.text().toStdString();
    fields.Genre = tagPanel_.CmbBoxGenre.currentIndex() < 0 ? std::string() : tagPanel_.CmbBoxGenre.currentText().toStdString();
    // Set stores only what was typed since the panel was filled, and only on
    // the record the panel shows; an uncut file's empty panel stands for
    // "Original File".
    const int shown = tagPanelPart_ != 0 ? tagPanelPart_ : (St.Parts.PartCount <= 1 ? 1 : 0);
    const int n = SetPartTags(Ed, shown, fields, tagsEdited_);
    UpdateEditMenu();
    tagsEdited_ = false;
    ForgetTyping({&tagPanel_.EditTitle, &tagPanel_.EditArtist, &tagPanel_.EditAlbum, &tagPanel_.EditYear,
                  &tagPanel_.EditTrack, &tagPanel_.EditComment});
    SetTextColor(tagPanel_.BtnTagsSet, SetStoredColor);
    // The list shows the stored title, artist and album at once, and the
    // part's status ("Saved" no more for a changed tag).
    if (n >= 1 && n <= partList_.ListView1.topLevelItemCount()) {
        const TagFields shown = PartListTexts(Ed, n);
        const QSignalBlocker block(partList_.ListView1);
        QTreeWidgetItem* row = partList_.ListView1.topLevelItem(n - 1);
        row->setText(6, Text(shown.Title));
        row->setText(7, Text(shown.Artist));
        row->setText(8, Text(shown.Album));
        RefreshPartRow(n);
    }
}

}  // namespace sarvello
