#pragma once
// The ID3 tag panel at the right under the waveform: the name of the part it
// shows, its title, artist, album, genre, year, track and comment, and Set.
// What Set stores, and whether anything was typed since the panel was filled,
// is the window's; the panel says when a field changes.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>

namespace sarvello {

struct TagFields;

class TagPanel : public QFrame {
    Q_OBJECT
public:
    explicit TagPanel(QWidget* parent);
    TagPanel(const TagPanel&) = delete;
    TagPanel& operator=(const TagPanel&) = delete;

    // Empties the fields: no record is shown.
    void Clear();
    // A record's fields under the part's name; keepGenre leaves the genre box
    // as it is, and a file without a tag of its own shows no genre.
    void Show(const QString& partName, const TagFields& fields, bool keepGenre, bool fileHasTag);

    QLabel LabTags{this};
    QLabel LabPartName{this};
    QLabel LabTitle{this};
    QLineEdit EditTitle{this};
    QLabel LabArtist{this};
    QLineEdit EditArtist{this};
    QLabel LabAlbum{this};
    QLineEdit EditAlbum{this};
    QLabel LabGenre{this};
    QComboBox CmbBoxGenre{this};
    QLabel LabYear{this};
    QLineEdit EditYear{this};
    QLabel LabTrack{this};
    QLineEdit EditTrack{this};
    QLabel LabComment{this};
    QLineEdit EditComment{this};
    QPushButton BtnTagsSet{this};

signals:
    // A field changed, typed or filled in.
    void Edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGenreList();
    void FieldChanged();
    void LimitTagNumber(QLineEdit& edit, int32_t max);

    // True while the panel fills its fields itself.
    bool filling_ = false;
};

}  // namespace sarvello
