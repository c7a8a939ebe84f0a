#pragma once
// The split confirmation dialog: how many parts are ticked, the output folder
// with a picker, whether ID3v1 and ID3v2 tags go into the parts, whether the
// parts are sample-exact, and the Split button that writes them. Created once
// and shown modally by the split commands.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace sarvello {

class TForm1;
struct State;

class TFormConfirm : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfirm(TForm1& main);

    QPlainTextEdit MemoParts{this};
    QLabel ImageFolder{this};
    QLabel LabFolder{this};
    QLineEdit EditFolder{this};
    QPushButton BtnFolder{this};
    QCheckBox ChBoxSaveTags{this};
    QCheckBox ChBoxSaveId3v2Tags{this};
    QCheckBox ChBoxGaplessParts{this};
    QPushButton BtnSplit{this};
    QPushButton BtnCancel{this};

    void FormShow();
    void BtnFolderClick();
    void ChBoxSaveTagsClick();
    void ChBoxSaveId3v2TagsClick();
    void ChBoxGaplessPartsClick();
    void BtnSplitClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // Writes the ticked parts once the dialog has closed.
    void WriteTickedParts();

    TForm1& main_;
    State& st_;
};

}  // namespace sarvello
