/*
 * Builds the fixed-size split confirmation dialog and ties its controls to settings it holds by
 * reference. The constructor lays out the controls, sets a tab order that starts at Cancel and
 * Split, and connects each control to its handler; FormCreate then paints the background. On every
 * show, FormShow refreshes the title, the part count, the folder and the switches from the data.
 * The switch handlers and the folder picker write to the settings immediately, and Split accepts
 * only when an output folder is set.
 */
#include "ui/TFormConfirm.h"

#include <QFileInfo>
#include <QStyle>
#include <algorithm>

#include "core/text/TimeText.h"
#include "ui/Dialogs.h"
#include "ui/Style.h"

namespace sarvello {

TFormConfirm::TFormConfirm(QWidget* owner, const SourceFile& source, const StreamInfo& stream,
                           const PartTable& parts, UserSettings& settings)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      source_(source),
      stream_(stream),
      parts_(parts),
      settings_(settings) {
    // The dialog keeps references to its inputs, not copies, so the source, stream, part table and
    // settings must outlive it.
    setObjectName("FormConfirm");
    setModal(true);
    setFont(WindowFont());
    // The fixed size and the Windows fixed-size hint keep the hand-placed layout from being
    // resized.
    setFixedSize(327, 187);

    MemoParts.setObjectName("MemoParts");
    MemoParts.setGeometry(42, 10, 251, 39);
    MemoParts.setFrameStyle(QFrame::NoFrame);
    MemoParts.setReadOnly(true);
    // The text is read-only but still takes focus, and Tab moves on from it instead of inserting a
    // tab.
    MemoParts.setFocusPolicy(Qt::StrongFocus);
    MemoParts.setTabChangesFocus(true);
    MemoParts.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoParts.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ImageFolder.setObjectName("ImageFolder");
    ImageFolder.setGeometry(6, 54, 16, 16);
    ImageFolder.setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));

    LabFolder.setObjectName("LabFolder");
    LabFolder.setText("Output Folder:");
    // A label 14 pixels high gets a top of min(58, 56) = 56. A label 12 pixels high or less stays
    // at 58.
    LabFolder.adjustSize();
    // Ends above the edit box below it, which would otherwise cover its descenders.
    LabFolder.move(25, std::min(58, 70 - LabFolder.height()));

    EditFolder.setObjectName("EditFolder");
    EditFolder.setGeometry(4, 70, 283, 21);
    EditFolder.setReadOnly(true);
    SetEditBackground(EditFolder);

    BtnFolder.setObjectName("BtnFolder");
    BtnFolder.setText("...");
    BtnFolder.setFont(SansFont(16, true));
    BtnFolder.setGeometry(290, 69, 31, 24);

    ChBoxSaveTags.setObjectName("ChBoxSaveTags");
    ChBoxSaveTags.setText("Save ID3 Tags");
    ChBoxSaveTags.setGeometry(120, 108, 105, 23);

    ChBoxSaveId3v2Tags.setObjectName("ChBoxSaveId3v2Tags");
    ChBoxSaveId3v2Tags.setText("Save ID3v2 Tags");
    // The two later switches share the row of "Save ID3 Tags", which keeps its
    // place, as do the buttons below: the wider one on its left, the other on its right.
    ChBoxSaveId3v2Tags.setGeometry(4, 108, 116, 23);
    ChBoxGaplessParts.setObjectName("ChBoxGaplessParts");
    ChBoxGaplessParts.setText("Gapless Parts");
    ChBoxGaplessParts.setGeometry(225, 108, 100, 23);
    ChBoxGaplessParts.setToolTip(
        "Sample-exact parts: each part starts with a header frame and warm-up frames, so that gapless players "
        "play exactly the source's samples and show the true length.\nPlayers without gapless support first "
        "play 26 to 144 ms of silence and of the previous part's end.");

    BtnSplit.setObjectName("BtnSplit");
    BtnSplit.setText("Split");
    BtnSplit.setGeometry(76, 144, 60, 25);

    BtnCancel.setObjectName("BtnCancel");
    BtnCancel.setText("Cancel");
    BtnCancel.setGeometry(192, 146, 60, 25);

    setTabOrder(&BtnCancel, &BtnSplit);
    setTabOrder(&BtnSplit, &ChBoxSaveTags);
    setTabOrder(&ChBoxSaveTags, &ChBoxSaveId3v2Tags);
    setTabOrder(&ChBoxSaveId3v2Tags, &ChBoxGaplessParts);
    setTabOrder(&ChBoxGaplessParts, &MemoParts);
    setTabOrder(&MemoParts, &BtnFolder);
    setTabOrder(&BtnFolder, &EditFolder);

    connect(&BtnFolder, &QPushButton::clicked, this, &TFormConfirm::BtnFolderClick);
    // toggled also fires when FormShow changes a box's state, which writes the setting's own value
    // back to it.
    connect(&ChBoxSaveTags, &QCheckBox::toggled, this, &TFormConfirm::ChBoxSaveTagsClick);
    connect(&ChBoxSaveId3v2Tags, &QCheckBox::toggled, this, &TFormConfirm::ChBoxSaveId3v2TagsClick);
    connect(&ChBoxGaplessParts, &QCheckBox::toggled, this, &TFormConfirm::ChBoxGaplessPartsClick);
    connect(&BtnSplit, &QPushButton::clicked, this, &TFormConfirm::BtnSplitClick);
    connect(&BtnCancel, &QPushButton::clicked, this, &TFormConfirm::BtnCancelClick);

    FormCreate();
}

void TFormConfirm::FormCreate() {
    SetBackground(*this, ShellPanelColor());
    // The part summary uses the panel colour as its base, so it reads as plain text on the dialog
    // rather than as an edit box.
    QPalette p = MemoParts.palette();
    p.setColor(QPalette::Base, ShellPanelColor());
    MemoParts.setPalette(p);
}

void TFormConfirm::showEvent(QShowEvent* event) {
    // Filling the controls before the base event means the first paint already shows current data.
    // Each showing reads the data again.
    FormShow();
    QDialog::showEvent(event);
}

void TFormConfirm::FormShow() {
    // The title is the file name without its folder, then two spaces, then the duration as
    // TimeToText formats it.
    setWindowTitle(QFileInfo(QString::fromStdString(source_.SourcePath)).fileName() + "  " +
                   QString::fromStdString(TimeToText(false, stream_.DurationSeconds)));
    const int parts = parts_.Count();
    int ticked = 0;
    // Parts are counted from 1 to Count inclusive. The message compares the ticked count with
    // PartCount.
    for (int i = 1; i <= parts; ++i) {
        if (parts_.Used(i)) ++ticked;
    }
    MemoParts.setPlainText(
        QString("%1 of %2 parts are prepared for splitting.").arg(ticked).arg(parts_.PartCount));
    EditFolder.setText(QString::fromStdString(settings_.OutputFolder));
    ChBoxSaveTags.setChecked(settings_.SaveTags);
    ChBoxSaveId3v2Tags.setChecked(settings_.SaveId3v2Tags);
    ChBoxGaplessParts.setChecked(settings_.GaplessParts);
}

void TFormConfirm::BtnFolderClick() {
    const QString picked = AskFolderName(this, QString::fromStdString(settings_.OutputFolder));
    // An empty result, as from a cancelled picker, keeps the old folder. The edit shows the stored
    // folder either way.
    if (!picked.isEmpty()) settings_.OutputFolder = picked.toStdString();
    EditFolder.setText(QString::fromStdString(settings_.OutputFolder));
}

void TFormConfirm::ChBoxSaveTagsClick() { settings_.SaveTags = ChBoxSaveTags.isChecked(); }

void TFormConfirm::ChBoxSaveId3v2TagsClick() { settings_.SaveId3v2Tags = ChBoxSaveId3v2Tags.isChecked(); }
void TFormConfirm::ChBoxGaplessPartsClick() { settings_.GaplessParts = ChBoxGaplessParts.isChecked(); }

void TFormConfirm::BtnSplitClick() {
    // With no folder set, the dialog stays open after the message, so the window receives an
    // accept only when a folder is set.
    if (settings_.OutputFolder.empty()) {
        ShowMessage(this, "Please select a folder");
        return;
    }
    accept();
}

void TFormConfirm::BtnCancelClick() { reject(); }

}  // namespace sarvello
