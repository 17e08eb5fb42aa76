/*
 * Runs the record editor dialog over editor_, which holds the group, the current record and the
 * rules for which fields show. Each action collects the typed texts with Typed, passes them to
 * editor_ to move, add, delete or close, and then redraws every widget from editor_.View() in
 * ShowView. The showing_ flag tells OnEdited to ignore text set by ShowView. done closes editor_
 * once and keeps the returned id in selectId_. RunRecordEditor makes sure that close happens even
 * when a test hook runs the dialog.
 */
#include "app/records/controldialog.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneview.h"
#include "app/common/help.h"
#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/records/helptopic.h"
#include "app/records/propertydialogs.h"
#include "app/records/recordicons.h"
#include "base/text.h"
#include "controls/dragedit.h"
#include "controls/monthcalendar.h"
#include "platform/gui/qtext.h"
#include "records/recordactions.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::app {

namespace {

// fields_ and labels_ are indexed by this value.
size_t F(EditorField f)
{
    return static_cast<size_t>(f);
}

// Where each field sits: its row, the left (0) or right (1) column, its
// caption and the button beside it.
struct FieldPlace {
    EditorField field;
    const char* caption;
    int row;
    int side;
    int button; // an EditorButton, or -1
};
// The widgets are created in this order.
constexpr FieldPlace kPlaces[] = {
    {EditorField::Heading, "Фамилия:", 0, 0, -1},
    {EditorField::Name, "Имя:", 1, 0, -1},
    {EditorField::MiddleName, "Отчество:", 1, 1, -1},
    {EditorField::Phone, "Телефон:", 2, 0, int(EditorButton::Dial)},
    {EditorField::Mobile, "Мобильный:", 2, 1, -1},
    {EditorField::Email, "E-Mail:", 3, 0, int(EditorButton::Mail)},
    {EditorField::Icq, "ICQ:", 3, 1, int(EditorButton::Icq)},
    {EditorField::Internet, "Internet-адрес:", 4, 0, int(EditorButton::Web)},
    {EditorField::Pager, "Пейджер:", 4, 1, -1},
    {EditorField::HomeAddress, "Дом. адрес:", 5, 0, -1},
    {EditorField::WorkAddress, "Раб. адрес:", 5, 1, -1},
    {EditorField::Birthday, "День рожд.:", 6, 0, int(EditorButton::Calendar)},
    {EditorField::WorkPhone, "Раб. телефон:", 6, 1, -1},
    {EditorField::Info, "Информация:", 7, 0, -1},
};

struct ButtonLook {
    const char* icon;
    const char* tip;
};
// Entries are picked by EditorButton value, so their order has to follow that enum.
constexpr ButtonLook kButtons[kEditorButtonCount] = {
    {"phone", "Позвонить"},      {"mail", "Написать письмо"},  {"icq", "Установить связь"},
    {"web", "Открыть страницу"}, {"calendar", "Выбрать дату"},
};

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Reads the locale's short date pattern on each call, so the hint, the parsing and the text
// written back all follow the same locale.
DateEntryFormat LocaleDateFormat()
{
    return DateEntryFormatFromPattern(QLocale().dateFormat(QLocale::ShortFormat).toStdString());
}

} // namespace

// editor_ is built before the widgets. ShowView runs last, once every field, label, button and
// action it sets exists. The help topic set here is cleared in done.
CControlDialog::CControlDialog(BookContext& context, CCorvaneDoc& doc, BookGroup& group, int index, int mode,
                               QWidget* parent)
    : QDialog(parent), context_(context), doc_(doc), editor_(doc, group, index, mode)
{
    setSizeGripEnabled(true);
    setWindowIcon(Icon("records"));
    BuildToolBar();
    BuildFields();
    resize(640, 540);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [] { ShowHelp(kRecordEditorHelpTopic); });
    SetHelpTopic(kRecordEditorHelpTopic);
    ShowView();
}

CControlDialog::~CControlDialog() = default;

void CControlDialog::BuildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(16, 16));
    struct Def {
        Command command;
        const char* icon;
        const char* text;
        const char* tip;
        QKeySequence key;
        bool textBeside;
    };
    const Def defs[] = {
        {Save, "save", "Сохранить и закрыть", "Сохранить и закрыть", {}, true},
        {Cancel, "close", "Отмена", "Отмена", {}, true},
        {First, nullptr, "Первая", "Перейти к первой записи (Ctrl+Home)", QKeySequence(Qt::CTRL | Qt::Key_Home), false},
        {Previous, nullptr, "Предыдущая", "Перейти к предыдущей записи (Ctrl+Left)",
         QKeySequence(Qt::CTRL | Qt::Key_Left), false},
        {Next, nullptr, "Следующая", "Перейти к следующей записи (Ctrl+Right)", QKeySequence(Qt::CTRL | Qt::Key_Right),
         false},
        {Last, nullptr, "Последняя", "Перейти к последней записи (Ctrl+End)", QKeySequence(Qt::CTRL | Qt::Key_End),
         false},
        {AddPerson, "person", "Добавить запись (человек)", "Добавить запись (человек)", {}, false},
        {AddCompany, "company", "Добавить запись (организация)", "Добавить запись (организация)", {}, false},
        {AddNote, "note", "Добавить заметку", "Добавить заметку", {}, false},
        {AddLink, "link", "Добавить ссылку", "Добавить ссылку", {}, false},
        {Delete, "delete", "Удалить", "Удалить запись", {}, true},
        {Properties, "recprops", "Свойства записи", "Свойства записи (Alt+Enter)",
         QKeySequence(Qt::ALT | Qt::Key_Return), false},
    };
    const QStyle::StandardPixmap arrows[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    for (const Def& d : defs) {
        // arrows[d.command - First] is used only for the entries without an icon. This works only
        // while First, Previous, Next and Last are consecutive Command values in that order.
        const QIcon icon = d.icon ? Icon(d.icon) : style()->standardIcon(arrows[d.command - First]);
        auto* a = new QAction(icon, U(d.text), this);
        a->setToolTip(U(d.tip));
        if (!d.key.isEmpty()) {
            a->setShortcut(d.key);
            // WindowShortcut lets the keys work while focus is in any field of the dialog.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        actions_[size_t(d.command)] = a;
        // Separators go before the navigation group, the add group and Delete.
        if (d.command == First || d.command == AddPerson || d.command == Delete)
            toolBar_->addSeparator();
        toolBar_->addAction(a);
        if (d.textBeside)
            if (auto* b = qobject_cast<QToolButton*>(toolBar_->widgetForAction(a)))
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(actions_[Save], &QAction::triggered, this, &QDialog::accept);
    connect(actions_[Cancel], &QAction::triggered, this, &QDialog::reject);
    connect(actions_[First], &QAction::triggered, this, [this] {
        // Each move hands the current typed texts to editor_ before the view is redrawn for the
        // new record.
        editor_.First(Typed());
        ShowView();
    });
    connect(actions_[Previous], &QAction::triggered, this, [this] {
        editor_.Previous(Typed());
        ShowView();
    });
    connect(actions_[Next], &QAction::triggered, this, [this] {
        editor_.Next(Typed());
        ShowView();
    });
    connect(actions_[Last], &QAction::triggered, this, [this] {
        editor_.Last(Typed());
        ShowView();
    });
    connect(actions_[AddPerson], &QAction::triggered, this, [this] { Add(RecordKind::Person); });
    connect(actions_[AddCompany], &QAction::triggered, this, [this] { Add(RecordKind::Company); });
    connect(actions_[AddNote], &QAction::triggered, this, [this] { Add(RecordKind::Note); });
    connect(actions_[AddLink], &QAction::triggered, this, [this] { Add(RecordKind::Link); });
    connect(actions_[Delete], &QAction::triggered, this, [this] { DeleteCurrent(); });
    connect(actions_[Properties], &QAction::triggered, this, [this] { ShowProperties(); });
}

void CControlDialog::BuildFields()
{
    auto* grid = new QGridLayout;
    // Labels sit in columns 0 and 4, edits in 1 and 5 (the stretching ones) and buttons in 2 and
    // 6. Column 3 is an 8 px gap between the halves.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    grid->setColumnMinimumWidth(3, 8);
    for (const FieldPlace& p : kPlaces) {
        const size_t f = F(p.field);
        auto* label = new QLabel(U(p.caption), this);
        labels_[f] = label;
        QWidget* edit = nullptr;
        if (p.field == EditorField::Info) {
            info_ = new QPlainTextEdit(this);
            info_->setTabChangesFocus(true);
            edit = info_;
        } else if (p.field == EditorField::Birthday) {
            // The date-entry field: a numeric date in the locale's order.
            auto* date = new QLineEdit(this);
            const DateEntryFormat format = LocaleDateFormat();
            // The placeholder comes from formatting a sample date in the locale's order and
            // replacing its numbers. A text of 31.12.2000, for example, becomes ДД.ММ.ГГГГ.
            QString hint = ToQ(BirthdayText(31, 12, 2000, format));
            hint.replace(U("31"), U("ДД")).replace(U("12"), U("ММ")).replace(U("2000"), U("ГГГГ"));
            date->setPlaceholderText(hint);
            edit = date;
        } else {
            edit = new controls::CDragEdit(this);
        }
        // Every field's events pass through eventFilter, so the toolbar shortcuts win over the
        // field's own keys.
        edit->installEventFilter(this);
        fields_[f] = edit;
        label->setBuddy(edit);
        const int col = p.side == 0 ? 0 : 4;
        if (p.field == EditorField::Heading) {
            grid->addWidget(label, p.row, 0);
            grid->addWidget(edit, p.row, 1, 1, 6);
        } else if (p.field == EditorField::Info) {
            grid->addWidget(label, p.row, 0, Qt::AlignTop);
            grid->addWidget(edit, p.row, 1, 1, 6);
            // The Info row takes all extra height when the dialog grows.
            grid->setRowStretch(p.row, 1);
        } else {
            grid->addWidget(label, p.row, col);
            grid->addWidget(edit, p.row, col + 1);
        }
        if (p.button >= 0) {
            auto* b = new QToolButton(this);
            b->setIcon(Icon(kButtons[p.button].icon));
            b->setToolTip(U(kButtons[p.button].tip));
            b->setAutoRaise(true);
            // NoFocus keeps the buttons out of the tab chain.
            b->setFocusPolicy(Qt::NoFocus);
            buttons_[size_t(p.button)] = b;
            grid->addWidget(b, p.row, col + 2);
        }
        // Only the Heading, Name and MiddleName line edits get automatic capitalization.
        // textEdited fires for the user's typing, not for setText.
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            if (p.field == EditorField::Heading || p.field == EditorField::Name || p.field == EditorField::MiddleName)
                connect(line, &QLineEdit::textEdited, this, [this, field = p.field] { OnEdited(field); });
    }
    // Every EditorButton needs a row in kPlaces; otherwise its buttons_ entry is never set when
    // these connections are made.
    connect(buttons_[size_t(EditorButton::Dial)], &QToolButton::clicked, this, [this] { Dial(); });
    connect(buttons_[size_t(EditorButton::Mail)], &QToolButton::clicked, this, [this] { WriteLetter(); });
    connect(buttons_[size_t(EditorButton::Icq)], &QToolButton::clicked, this, [this] { OpenIcq(); });
    connect(buttons_[size_t(EditorButton::Web)], &QToolButton::clicked, this, [this] { OpenPage(); });
    connect(buttons_[size_t(EditorButton::Calendar)], &QToolButton::clicked, this, [this] { DropCalendar(); });

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(U("Отмена"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    status_ = new QLabel(statusBar_);
    statusBar_->addWidget(status_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 6);
    body->addLayout(grid, 1);
    body->addSpacing(6);
    body->addWidget(box);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar_);
}

// Returns nullptr for Info, which is a QPlainTextEdit. Typed and ShowView treat that field
// separately.
QLineEdit* CControlDialog::Field(EditorField field) const
{
    return qobject_cast<QLineEdit*>(fields_[F(field)]);
}

QString CControlDialog::StatusText() const
{
    return status_->text();
}

EditorTexts CControlDialog::Typed() const
{
    EditorTexts t;
    for (int i = 0; i < kEditorFieldCount; ++i) {
        const auto f = static_cast<EditorField>(i);
        t[f] = f == EditorField::Info ? FromQ(info_->toPlainText()) : FromQ(Field(f)->text());
    }
    return t;
}

// Redraws texts, visibility, enabling, captions, actions, status and title from the editor's view.
// A field button is shown with its field, but its enabled state comes from the editor's rule for
// that button.
void CControlDialog::ShowView()
{
    const EditorView& v = editor_.View();
    showing_ = true;
    for (int i = 0; i < kEditorFieldCount; ++i) {
        const auto f = static_cast<EditorField>(i);
        const QString text = ToQ(v.texts[f]);
        if (f == EditorField::Info)
            info_->setPlainText(text);
        else {
            Field(f)->setText(text);
            Field(f)->setCursorPosition(0);
        }
        fields_[size_t(i)]->setVisible(v.Visible(f));
        fields_[size_t(i)]->setEnabled(v.Enabled(f));
        labels_[size_t(i)]->setVisible(v.Visible(f));
        labels_[size_t(i)]->setEnabled(v.Enabled(f));
    }
    for (const FieldPlace& p : kPlaces)
        if (p.button >= 0) {
            buttons_[size_t(p.button)]->setVisible(v.Visible(p.field));
            buttons_[size_t(p.button)]->setEnabled(v.Enabled(static_cast<EditorButton>(p.button)));
        }
    labels_[F(EditorField::Heading)]->setText(ToQ(v.headingCaption));
    labels_[F(EditorField::Name)]->setText(ToQ(v.nameCaption));
    labels_[F(EditorField::Mobile)]->setText(ToQ(v.mobileCaption));
    labels_[F(EditorField::Info)]->setText(ToQ(v.infoCaption));

    actions_[First]->setEnabled(v.canFirst);
    actions_[Previous]->setEnabled(v.canPrevious);
    actions_[Next]->setEnabled(v.canNext);
    actions_[Last]->setEnabled(v.canLast);
    actions_[Delete]->setEnabled(v.canDelete);
    actions_[Properties]->setEnabled(v.canProperties);
    status_->setText(ToQ(v.status));
    setWindowTitle(ToQ(v.windowCaption));
    // Focus moves only when the view is not empty.
    if (!v.empty)
        fields_[F(v.focus)]->setFocus();
    showing_ = false;
}

void CControlDialog::Add(RecordKind kind)
{
    editor_.Add(kind, Typed());
    ShowView();
}

void CControlDialog::DeleteCurrent()
{
    if (!editor_.HasCurrentRecord())
        return;
    // The texts typed so far belong to the record; deleted or kept, it
    // keeps them.
    editor_.Store(Typed());
    CBoxQuestions questions;
    // remNote is passed as a flag. The view is redrawn only when the delete went through.
    if (editor_.DeleteCurrent(context_.settings.remNote != 0, questions))
        ShowView();
}

void CControlDialog::ShowProperties()
{
    if (!editor_.HasCurrentRecord())
        return;
    // The record as stored: looking at its properties changes nothing.
    const BookGroup& group = editor_.Group();
    CItemPropDialog dialog(group, group.records[size_t(editor_.CurrentIndex())], this);
    RunRecordProperties(dialog);
}

// Skips text set by ShowView. When Capitalize changes the text, the caret goes back to its old
// position, or to the end when caretAtEnd is set.
void CControlDialog::OnEdited(EditorField field)
{
    if (showing_)
        return;
    QLineEdit* edit = Field(field);
    const CapitalResult r = editor_.Capitalize(field, FromQ(edit->text()));
    if (!r.changed)
        return;
    const int caret = edit->cursorPosition();
    edit->setText(ToQ(r.text));
    edit->setCursorPosition(r.caretAtEnd ? int(edit->text().size()) : caret);
}

void CControlDialog::Dial()
{
    // An empty link from DialLink means nothing is opened.
    const std::string call = DialLink(FromQ(Field(EditorField::Phone)->text()));
    if (!call.empty())
        OpenRecordLink(context_, call);
}

void CControlDialog::WriteLetter()
{
    const std::string link = MailtoLink(FromQ(Field(EditorField::Email)->text()));
    // An empty mailto link gives a warning instead of opening anything.
    if (link.empty())
        ShowMessage(BadMailAddressText(), MsgButtons::Ok, MsgIcon::Warning);
    else
        OpenRecordLink(context_, Cp1251ToUtf8(link));
}

void CControlDialog::OpenPage()
{
    const std::string page = FromQ(Field(EditorField::Internet)->text().trimmed());
    if (!page.empty())
        OpenRecordLink(context_, Cp1251ToUtf8(page));
}

void CControlDialog::OpenIcq()
{
    const std::string page = IcqPageLink(FromQ(Field(EditorField::Icq)->text().trimmed()));
    if (!page.empty())
        OpenRecordLink(context_, Cp1251ToUtf8(page));
}

void CControlDialog::DropCalendar()
{
    // The popup is made on the first drop and reused after that.
    if (!calendar_) {
        calendar_ = new controls::CMonthCalendarPopup(this);
        connect(calendar_, &controls::CMonthCalendarPopup::datePicked, this, &CControlDialog::OnDatePicked);
    }
    int d = 0, m = 0, y = 0;
    QDate shown;
    // If the typed date does not parse, `shown` stays an invalid QDate.
    if (ParseBirthdayText(FromQ(Field(EditorField::Birthday)->text().trimmed()), LocaleDateFormat(), d, m, y))
        shown = QDate(y, m, d);
    calendar_->DropUnder(Field(EditorField::Birthday), shown);
}

void CControlDialog::OnDatePicked(QDate date)
{
    // A pick is ignored when the date is invalid or the field is disabled. The scheduler offer
    // appears only when context_.addBirthdayTask is set, and the task is added only on Yes.
    if (!date.isValid() || !Field(EditorField::Birthday)->isEnabled())
        return;
    Field(EditorField::Birthday)->setText(ToQ(BirthdayText(date.day(), date.month(), date.year(), LocaleDateFormat())));
    if (!context_.addBirthdayTask)
        return;
    if (ShowMessage(Cp("Добавить задание в планировщик?"), MsgButtons::YesNoCancel, MsgIcon::Question)
        == MsgResult::Yes)
        context_.addBirthdayTask(this, doc_, date.day(), date.month());
}

bool CControlDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog's accelerators come before the fields' own use of the
    // same keys (Ctrl+Left and Ctrl+Right move by words in a field).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // When a non-empty action shortcut matches, the override is withheld from the field, so
        // the window shortcut fires instead of the field's key handling.
        for (QAction* a : actions_)
            if (!a->shortcut().isEmpty() && a->shortcut() == pressed)
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CControlDialog::done(int result)
{
    // closed_ makes the close run once, even when done is called again, as RunRecordEditor's
    // reject may do.
    if (!closed_) {
        closed_ = true;
        if (calendar_)
            calendar_->hide();
        // editor_.Close gets the final typed texts and returns the id kept in selectId_.
        selectId_ = editor_.Close(Typed());
        SetHelpTopic({});
    }
    QDialog::done(result);
}

void RunRecordEditor(CControlDialog& dialog)
{
    if (Hooks().recordEditor)
        Hooks().recordEditor(dialog);
    else
        dialog.exec();
    // A test hook may return with the dialog still open. Rejecting it then still runs done, and
    // with it editor_.Close.
    if (!dialog.Closed())
        dialog.reject();
}

} // namespace corvane::app
