// The property windows: CGroupPropSheet ("Свойства: <group>", or
// "Свойства файла: <title>" for the whole book) with the pages "Общие" and
// "Группы и записи", and CItemPropDialog ("Свойства записи в группе ...").
// Values come from the core and go back through ApplyGroupProperties, which
// marks the book modified.
#pragma once

#include "book/document.h"
#include "book/grouptree.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace corvane::app {

class CGroupPropSheet : public QDialog {
    Q_OBJECT
public:
    // wholeBook: the sheet of "Свойства файла..." (the root's values under
    // the book's caption and help topic).
    CGroupPropSheet(CCorvaneDoc& doc, BookGroup& group, bool wholeBook, QWidget* parent = nullptr);

    QTabWidget* Pages() const { return pages_; }
    QLineEdit* NameField() const { return name_; }
    QLineEdit* AuthorField() const { return author_; }
    QLineEdit* CompanyField() const { return company_; }
    QPlainTextEdit* CommentField() const { return comment_; }
    QLineEdit* CreatedField() const { return created_; }
    QCheckBox* CompressBox() const { return compress_; }
    QLineEdit* GroupCountField() const { return groups_; }
    QLineEdit* RecordCountField() const { return records_; }
    QLabel* HeaderLine() const { return header_; }
    const std::string& HelpTopic() const { return values_.helpTopic; }

    // OK: the values go into the book. Cancel leaves it alone.
    void accept() override;

private:
    void CountContents();

    CCorvaneDoc& doc_;
    BookGroup& group_;
    GroupProperties values_;
    QTabWidget* pages_;
    QLabel* header_;
    QLineEdit* name_;
    QLineEdit* author_;
    QLineEdit* company_;
    QPlainTextEdit* comment_;
    QLineEdit* created_;
    QCheckBox* compress_;
    QLineEdit* groups_;
    QLineEdit* records_;
    bool counted_ = false;
};

class CItemPropDialog : public QDialog {
    Q_OBJECT
public:
    CItemPropDialog(const BookGroup& group, const BookRecord& record, QWidget* parent = nullptr);

    // "Тип:", "Группа:", "Дата создания:", "Дата изменения:".
    QString Value(int row) const;
};

// Runs a sheet or dialog modally, or hands it to the tests' hook.
void RunGroupProperties(CGroupPropSheet& sheet);
void RunRecordProperties(CItemPropDialog& dialog);

} // namespace corvane::app
