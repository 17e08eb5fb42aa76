// "Импорт-экспорт файла CSV...": the file and the fields of a CSV export or
// import, and the two commands that run it.
#pragma once

#include "exchange/csv.h"

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvane::app {

class CCorvaneFrame;

class CCSVDialog : public QDialog {
    Q_OBJECT
public:
    // `preset`: the field boxes and export options it starts with;
    // `proposedPath`: the file it starts with (its folder is where a
    // relative path typed in is taken from).
    CCSVDialog(bool import, const CsvOptions& preset, const std::string& proposedPath, QWidget* parent = nullptr);

    bool ImportMode() const { return import_; }
    QLineEdit* PathField() const { return path_; }
    // The box of a column (CsvColumn).
    QCheckBox* FieldBox(int column) const { return fields_[size_t(column)]; }
    QCheckBox* EmailOnlyBox() const { return emailOnly_; }
    QCheckBox* RussianBox() const { return russian_; }
    QPushButton* AllFieldsButton() const { return allFields_; }
    QPushButton* BrowseButton() const { return browse_; }
    QPushButton* OkButton() const { return ok_; }

    // "Обзор...": the open (import) or save (export) dialog; a chosen file
    // without extension gets ".csv".
    void OnBrowse();
    // OK: the path must name an existing file (import) or a file that can
    // be made (export); otherwise the message, the focus on the path and
    // the dialog stays.
    void OnOk();

    // The file to read or write: as typed, taken from the proposed folder
    // when relative, with ".csv" when an export file has no extension.
    std::string Path() const;
    CsvOptions Options() const;

private:
    bool import_;
    std::string folder_;
    QLineEdit* path_;
    std::array<QCheckBox*, CsvColumnCount> fields_ {};
    QCheckBox* emailOnly_;
    QCheckBox* russian_;
    QPushButton* allFields_;
    QPushButton* browse_;
    QPushButton* ok_;
};

// The CSV export or import on the group selected in the book window: the
// refusals, the dialog preset from the records list's columns, the file
// written or read and the result message. An import shows the group's
// records again with the first one selected.
void RunCsvCommand(CCorvaneFrame& frame, bool import);

} // namespace corvane::app
