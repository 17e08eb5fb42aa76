/*
 * Builds the property windows of a group, or the whole book, and of a single record.
 * CGroupPropSheet reads its values once into values_, shows them on a general tab and on a tab
 * whose counts are taken lazily, and on OK writes the edited fields over a copy of values_ and
 * applies them to the document. CItemPropDialog only displays four read-only rows taken from
 * ReadRecordProperties. RunGroupProperties and RunRecordProperties let a test hook take a dialog
 * in place of exec().
 */
#include "app/records/propertydialogs.h"

#include "app/common/help.h"
#include "app/common/icons.h"
#include "app/common/testhooks.h"
#include "app/records/helptopic.h"
#include "app/records/recordicons.h"
#include "base/text.h"
#include "platform/gui/qtext.h"
#include "records/properties.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvane::app {

namespace {

// A frameless read-only line edit with a transparent base looks like a label but keeps its text
// selectable; cursor 0 shows the start of a long value.
QLineEdit* ReadOnlyField(const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setFrame(false);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(p);
    edit->setCursorPosition(0);
    return edit;
}

QLabel* PictureLabel(const QIcon& icon, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(32, 32));
    // A 32-pixel picture in a fixed 36-pixel box.
    label->setFixedSize(36, 36);
    return label;
}

QFrame* Line(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// ---- group sheet ---------------------------------------------------------------

CGroupPropSheet::CGroupPropSheet(CCorvaneDoc& doc, BookGroup& group, bool wholeBook, QWidget* parent)
    : QDialog(parent), doc_(doc), group_(group),
      values_(wholeBook ? ReadBookProperties(doc) : ReadGroupProperties(doc, group))
{
    setWindowTitle(ToQ(values_.caption));
    setWindowIcon(GroupImageIcon(values_.image));
    const QIcon icon = GroupImageIcon(values_.image);

    pages_ = new QTabWidget(this);

    // "Общие"
    auto* main = new QWidget(pages_);
    header_ = new QLabel(ToQ(values_.header), main);
    header_->setWordWrap(true);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    auto* top = new QHBoxLayout;
    top->addWidget(PictureLabel(icon, main));
    top->addWidget(header_, 1);

    name_ = new QLineEdit(ToQ(values_.name), main);
    // The root (the book) has a fixed name but an editable author and company; any other group is
    // the reverse. Compression can be changed only for the root.
    name_->setReadOnly(values_.isRoot);
    author_ = new QLineEdit(ToQ(values_.author), main);
    author_->setReadOnly(!values_.isRoot);
    company_ = new QLineEdit(ToQ(values_.company), main);
    company_->setReadOnly(!values_.isRoot);
    comment_ = new QPlainTextEdit(ToQ(values_.comment), main);
    // Tab moves the focus instead of inserting a tab character into the comment.
    comment_->setTabChangesFocus(true);
    created_ = ReadOnlyField(ToQ(values_.createdText), main);
    compress_ = new QCheckBox(QString::fromUtf8("Сжимать книгу при сохранении"), main);
    compress_->setChecked(values_.compress);
    compress_->setEnabled(values_.isRoot);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Имя:"), name_);
    form->addRow(QString::fromUtf8("Автор:"), author_);
    form->addRow(QString::fromUtf8("Фирма:"), company_);
    form->addRow(QString::fromUtf8("Комментарий:"), comment_);
    form->addRow(QString::fromUtf8("Дата создания:"), created_);
    form->addRow(QString(), compress_);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->addLayout(top);
    mainLayout->addWidget(Line(main));
    mainLayout->addLayout(form, 1);
    pages_->addTab(main, QString::fromUtf8("Общие"));

    // "Группы и записи": counted when first shown.
    auto* size = new QWidget(pages_);
    // Both stay empty until the second tab is first shown.
    groups_ = ReadOnlyField(QString(), size);
    records_ = ReadOnlyField(QString(), size);
    auto* sizeTop = new QHBoxLayout;
    sizeTop->addWidget(PictureLabel(icon, size));
    sizeTop->addWidget(new QLabel(ToQ(values_.header), size), 1);
    auto* sizeForm = new QFormLayout;
    sizeForm->addRow(QString::fromUtf8("Групп:"), groups_);
    sizeForm->addRow(QString::fromUtf8("Записей:"), records_);
    auto* sizeLayout = new QVBoxLayout(size);
    sizeLayout->addLayout(sizeTop);
    sizeLayout->addWidget(Line(size));
    sizeLayout->addLayout(sizeForm);
    sizeLayout->addStretch(1);
    pages_->addTab(size, QString::fromUtf8("Группы и записи"));
    // Counting may walk the whole group, so it waits for page 1; counted_ keeps it to once per
    // sheet.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            CountContents();
    });

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // The button texts are set here rather than left to Qt's translations.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    buttons->button(QDialogButtonBox::Help)->setText(QString::fromUtf8("Справка"));
    buttons->button(QDialogButtonBox::Help)->setIcon(Icon("help"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button and F1 open the same topic.
    const auto help = [this] { ShowHelp(values_.helpTopic); };
    connect(buttons, &QDialogButtonBox::helpRequested, this, help);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons);
    resize(440, 420);
    SetHelpTopic(values_.helpTopic);
    // The topic is cleared on finished, which fires on OK and on Cancel alike.
    connect(this, &QDialog::finished, this, [] { SetHelpTopic({}); });
}

void CGroupPropSheet::CountContents()
{
    if (counted_)
        return;
    counted_ = true;
    // Counted once, so later changes to the group are not shown in this sheet.
    const GroupCounts counts = CountGroupContents(group_);
    groups_->setText(QString::number(counts.groups));
    records_->setText(QString::number(counts.records));
}

void CGroupPropSheet::accept()
{
    // Starting from a copy of values_ carries every field the sheet does not edit back unchanged;
    // read-only fields return their original texts.
    GroupProperties v = values_;
    v.name = FromQ(name_->text());
    v.author = FromQ(author_->text());
    v.company = FromQ(company_->text());
    v.comment = FromQ(comment_->toPlainText());
    v.compress = compress_->isChecked();
    // Applied before QDialog::accept, so the document already holds the new values when finished
    // is emitted.
    ApplyGroupProperties(doc_, group_, v);
    QDialog::accept();
}

// ---- record dialog -------------------------------------------------------------

CItemPropDialog::CItemPropDialog(const BookGroup& group, const BookRecord& record, QWidget* parent) : QDialog(parent)
{
    const RecordProperties p = ReadRecordProperties(group, record);
    setWindowTitle(ToQ(p.caption));
    setWindowIcon(RecordKindIcon(record.kind));
    auto* top = new QHBoxLayout;
    top->addWidget(PictureLabel(RecordKindIcon(record.kind), this));
    auto* heading = new QLabel(ToQ(record.heading), this);
    heading->setWordWrap(true);
    top->addWidget(heading, 1);
    auto* form = new QFormLayout;
    // The order of these rows is the row index that Value() takes.
    const std::pair<const char*, std::string> rows[] = {
        {"Тип:", p.type}, {"Группа:", p.group}, {"Дата создания:", p.created}, {"Дата изменения:", p.modified}};
    for (const auto& [caption, value] : rows) {
        QLineEdit* field = ReadOnlyField(ToQ(value), this);
        // The object name marks the value fields so that Value() can find them among the dialog's
        // children.
        field->setObjectName(QStringLiteral("value"));
        form->addRow(QString::fromUtf8(caption), field);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Line(this));
    layout->addLayout(form);
    layout->addStretch(1);
    resize(480, 220);
}

QString CItemPropDialog::Value(int row) const
{
    const QList<QLineEdit*> fields = findChildren<QLineEdit*>(QStringLiteral("value"));
    // Out-of-range rows give an empty string.
    return row >= 0 && row < fields.size() ? fields[row]->text() : QString();
}

void RunGroupProperties(CGroupPropSheet& sheet)
{
    // A hook set by the tests receives the sheet in place of the modal exec().
    if (Hooks().groupProperties)
        Hooks().groupProperties(sheet);
    else
        sheet.exec();
}

void RunRecordProperties(CItemPropDialog& dialog)
{
    if (Hooks().recordProperties)
        Hooks().recordProperties(dialog);
    else
        dialog.exec();
}

} // namespace corvane::app
