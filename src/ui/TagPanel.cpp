/*
 * Builds the ID3 tag panel and tracks whether its fields have been edited since they were last
 * filled. The constructor lays out labelled edits and the genre box, fills the box in name order,
 * and connects every field to FieldChanged, which turns Set black and emits Edited. Show and Clear
 * load or empty the fields with filling_ set, so LimitTagNumber leaves the loaded year and track
 * text unchecked; both end with Set grey again. Year and track send their keys through eventFilter
 * and are cut to 9999 and 255 when the user types.
 */
#include "ui/TagPanel.h"

#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/tags/Id3v1.h"
#include "core/text/NumericField.h"
#include "ui/ControlBuilders.h"
#include "ui/Dialogs.h"
#include "ui/NumericKeys.h"
#include "ui/Style.h"

namespace sarvello {

namespace {

// Set is grey while the fields match what was last shown. This is the same grey as disabled text,
// but the button stays enabled.
const QColor SetIdleColor(100, 100, 100);

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TagPanel::TagPanel(QWidget* parent) : QFrame(parent) {
    // The labels are sized to their texts in the window font, which the
    // window sets only once its panels exist.
    setFont(WindowFont());
    MakePanel(*this, "PanelTags", Design().PanelTags);
    QFont bold = WindowFont();
    bold.setBold(true);

    PlaceLabel(LabTags, "LabTags", "ID3 Tags:", 8, 5);
    LabTags.setFont(bold);
    LabTags.adjustSize();
    // LabPartName gets a fixed box instead of being sized to its text, because its text changes
    // with each part.
    Place(LabPartName, "LabPartName", 80, 5, 172, 14);

    const int labelX = 8, editX = 62, editW = 190;
    PlaceLabel(LabTitle, "LabTitle", "Title", labelX, 30);
    MakeEdit(EditTitle, "EditTitle", editX, 26, editW);
    PlaceLabel(LabArtist, "LabArtist", "Artist", labelX, 55);
    MakeEdit(EditArtist, "EditArtist", editX, 51, editW);
    PlaceLabel(LabAlbum, "LabAlbum", "Album", labelX, 80);
    MakeEdit(EditAlbum, "EditAlbum", editX, 76, editW);
    PlaceLabel(LabGenre, "LabGenre", "Genre", labelX, 105);
    Place(CmbBoxGenre, "CmbBoxGenre", editX, 101, editW, 21);
    CmbBoxGenre.setEditable(false);
    SetEditBackground(CmbBoxGenre);
    PlaceLabel(LabYear, "LabYear", "Year", labelX, 130);
    MakeEdit(EditYear, "EditYear", editX, 126, 50);
    PlaceLabel(LabTrack, "LabTrack", "Track #", 130, 130);
    MakeEdit(EditTrack, "EditTrack", 192, 126, 60);
    PlaceLabel(LabComment, "LabComment", "Comment", labelX, 155);
    MakeEdit(EditComment, "EditComment", editX, 151, editW);

    Place(BtnTagsSet, "BtnTagsSet", 177, 203, 75, 27);
    BtnTagsSet.setText("Set");
    BtnTagsSet.setToolTip("Set ID3 Tags");
    SetTextColor(BtnTagsSet, SetIdleColor);

    FillGenreList();
    // Title, artist, album and comment report every change directly. Genre reports through its
    // index, and year and track report only after LimitTagNumber has run.
    for (QLineEdit* e : {&EditTitle, &EditArtist, &EditAlbum, &EditComment}) {
        connect(e, &QLineEdit::textChanged, this, &TagPanel::FieldChanged);
    }
    connect(&CmbBoxGenre, &QComboBox::currentIndexChanged, this, &TagPanel::FieldChanged);
    connect(&EditTrack, &QLineEdit::textChanged, this, [this] { LimitTagNumber(EditTrack, 255); });
    connect(&EditYear, &QLineEdit::textChanged, this, [this] { LimitTagNumber(EditYear, 9999); });
    EditTrack.installEventFilter(this);
    EditYear.installEventFilter(this);
}

void TagPanel::FillGenreList() {
    // Shown in alphabetical order, regardless of case; each item keeps its table index.
    std::vector<std::pair<QString, int>> names;
    // Each name carries its index in Genres, which becomes the item's data.
    for (size_t i = 0; i < Genres.size(); ++i) {
        const std::string_view name = Genres[i];
        names.emplace_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), static_cast<int>(i));
    }
    // A stable sort keeps table order among names that differ only in case.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    // The box's signals are blocked, so filling it fires no currentIndexChanged and therefore no
    // FieldChanged.
    const QSignalBlocker block(CmbBoxGenre);
    CmbBoxGenre.clear();
    for (const auto& [name, index] : names) CmbBoxGenre.addItem(name, index);
    // An index of -1 leaves no genre chosen.
    CmbBoxGenre.setCurrentIndex(-1);
}

void TagPanel::Clear() {
    // While clearing, the edits' textChanged signals still reach FieldChanged and emit Edited.
    // filling_ only keeps LimitTagNumber from checking, and the grey set at the end undoes the
    // black.
    filling_ = true;
    LabPartName.clear();
    for (QLineEdit* e : {&EditTitle, &EditArtist, &EditAlbum, &EditYear, &EditTrack, &EditComment}) e->clear();
    CmbBoxGenre.setCurrentIndex(-1);
    filling_ = false;
    SetTextColor(BtnTagsSet, SetIdleColor);
}

void TagPanel::Show(const QString& partName, const TagFields& fields, bool keepGenre, bool fileHasTag) {
    // As in Clear, filling_ stops LimitTagNumber from checking loaded text, and the colour reset
    // at the end cancels the black the change signals left behind.
    filling_ = true;
    LabPartName.setText(partName);
    EditTitle.setText(Text(fields.Title));
    EditArtist.setText(Text(fields.Artist));
    EditAlbum.setText(Text(fields.Album));
    EditYear.setText(Text(fields.Year));
    EditComment.setText(Text(fields.Comment));
    // When keepGenre is set, the box keeps the genre last chosen in it.
    if (!keepGenre) {
        // NoGenre leaves the box blank. Any other index is looked up through the item data, and
        // findData gives -1, a blank box, for an index not in the list.
        const uint8_t genre = GenreIndex(fields.Genre);
        CmbBoxGenre.setCurrentIndex(genre == id3v1::NoGenre ? -1 : CmbBoxGenre.findData(static_cast<int>(genre)));
    }
    // When the file has no tag, the box ends blank, whatever the fields or keepGenre said.
    if (!fileHasTag) CmbBoxGenre.setCurrentIndex(-1);
    EditTrack.setText(Text(fields.Track));
    // A text longer than its field shows from its start.
    for (QLineEdit* e : {&EditTitle, &EditArtist, &EditAlbum, &EditComment}) e->setCursorPosition(0);
    filling_ = false;
    SetTextColor(BtnTagsSet, SetIdleColor);
}

void TagPanel::FieldChanged() {
    SetTextColor(BtnTagsSet, Qt::black);
    emit Edited();
}

void TagPanel::LimitTagNumber(QLineEdit& edit, int32_t max) {
    // What the program fills in comes from a stored record (a year of four
    // spaces, say) and is shown as it is; only the user's input is checked.
    if (!filling_) {
        const std::string text = edit.text().toStdString();
        try {
            const std::string limited = LimitNumericField(text, max);
            // Only a changed text is written back. Its own textChanged then runs this method
            // again, which passes once the text stops changing.
            if (limited != text) {
                edit.setText(Text(limited));
                edit.setCursorPosition(static_cast<int>(edit.text().size()));
            }
        } catch (const SarvelloError& e) {
            // Pasted text that is no number stays in the field.
            ShowMessage(window(), QString::fromStdString(e.what()));
            // Returning here skips FieldChanged, so a refused paste neither turns Set black nor
            // emits Edited.
            return;
        }
    }
    // Both loaded text and accepted input end up here and count as a change.
    FieldChanged();
}

bool TagPanel::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows any event the number-field rule refuses. All other events, and
    // events for any other watched object, go on to QFrame.
    if ((watched == &EditTrack || watched == &EditYear) && RefusedByNumberField(*event)) return true;
    return QFrame::eventFilter(watched, event);
}

}  // namespace sarvello
