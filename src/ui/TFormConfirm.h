#pragma once
// The split confirmation dialog: how many parts are ticked, the output folder
// with a picker, whether ID3v1 and ID3v2 tags go into the parts, and whether
// the parts are sample-exact. The choices take effect at once, also when the
// dialog is cancelled. Created once and shown modally by the split commands;
// it closes accepted with Split (the window that opened it then writes the
// parts) or rejected with Cancel. Reads the source file's name, its duration
// and the part table; writes the settings.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/parts/PartTable.h"
#include "core/settings/Settings.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

class TFormConfirm : public QDialog {
    Q_OBJECT
public:
    TFormConfirm(QWidget* owner, const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                 UserSettings& settings);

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

    const SourceFile& source_;
    const StreamInfo& stream_;
    const PartTable& parts_;
    UserSettings& settings_;
};

}  // namespace sarvello
