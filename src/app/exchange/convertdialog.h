// "В формат HTML или RTF...": the dialog that asks for the file a group is
// converted to, and the command that writes it.
#pragma once

#include "exchange/dialogrules.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvane::app {

class CCorvaneFrame;

class CConvertDialog : public QDialog {
    Q_OBJECT
public:
    // `defaults.rtf` chooses the mode: in RTF mode the title and the
    // all-fields box are disabled and the texts name RTF.
    explicit CConvertDialog(const ConvertDefaults& defaults, QWidget* parent = nullptr);

    bool RtfMode() const { return rtf_; }
    QLineEdit* TitleField() const { return title_; }
    QLineEdit* FileField() const { return file_; }
    QCheckBox* OpenAfterwardsBox() const { return openAfterwards_; }
    QCheckBox* AllFieldsBox() const { return allFields_; }
    QPushButton* BrowseButton() const { return browse_; }
    QPushButton* OkButton() const { return ok_; }

    // "Обзор...": the save dialog; its choice becomes the file, with ".htm"
    // or ".rtf" when it has no extension.
    void OnBrowse();

    // The values as the dialog holds them; the file as typed, taken from
    // the proposed folder when relative and with its extension.
    std::string Title() const; // Windows-1251
    std::string File() const;
    bool OpenAfterwards() const;
    bool AllFields() const;

private:
    bool rtf_;
    std::string folder_; // of the proposed file
    QLineEdit* title_;
    QLineEdit* file_;
    QCheckBox* openAfterwards_;
    QCheckBox* allFields_;
    QPushButton* browse_;
    QPushButton* ok_;
};

// The convert command on the group selected in the book window: refuses the
// root, runs the dialog, writes the page or the rich text and opens the
// file when asked to. Failures are shown to the user.
void RunConvertCommand(CCorvaneFrame& frame);

} // namespace corvane::app
