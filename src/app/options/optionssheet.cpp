/*
 * Builds the options dialog from the control table: one tab per OptionsPages entry, each holding
 * the OptionControls rows of that page. The dialog edits values_, a copy of the settings. Load
 * writes values_ into the widgets and Store reads check boxes, the style combo and colours back.
 * The backup folder and the note font are written into values_ directly by their button actions,
 * so Store leaves them alone. RunOptionsSheet passes the copy to TakeOptionValues only when the
 * dialog is confirmed.
 */
#include "app/options/optionssheet.h"

#include "app/common/help.h"
#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "base/strings.h"
#include "base/text.h"
#include "controls/colourbutton.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::app {

namespace {

constexpr const char* kHelpTopic = "options.htm";

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Stored colours have red in the low byte.
QColor ColourOf(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

uint32_t RefOf(const QColor& colour)
{
    return Rgb(colour.red(), colour.green(), colour.blue());
}

// A label and its control side by side, as one cell of a frame.
QWidget* Pair(QWidget* parent, const QString& label, QWidget* control, int labelWidth = 0)
{
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, cell);
    if (labelWidth > 0)
        text->setMinimumWidth(labelWidth);
    text->setBuddy(control);
    row->addWidget(text);
    row->addWidget(control);
    row->addStretch(1);
    return cell;
}

} // namespace

COptionsSheet::COptionsSheet(const AppSettings& settings, QWidget* parent) : QDialog(parent), values_(settings)
{
    setWindowTitle(U("Настройки программы..."));
    setWindowIcon(Icon("options"));
    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(false); // every tab in sight
    // Tabs appear in the order OptionsPages lists them.
    for (const OptionsPageDef& page : OptionsPages())
        tabs_->addTab(BuildPage(page.page), U(page.title));

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(U("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(U("Отмена"), QDialogButtonBox::RejectRole);
    help_ = buttons->addButton(U("Справка"), QDialogButtonBox::HelpRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button and F1 open the same topic.
    connect(help_, &QPushButton::clicked, this, [] { ShowHelp(kHelpTopic); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { ShowHelp(kHelpTopic); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    // Load runs last, once every page is built, because it looks up a widget for every id in the
    // table.
    Load();
}

// Walks the whole table in order and keeps only the controls of `page`. Controls without a frame
// go straight into the page's column; controls with a frame go into the frame's group box grid.
QWidget* COptionsSheet::BuildPage(OptionsPage page)
{
    auto* widget = new QWidget(tabs_);
    auto* column = new QVBoxLayout(widget);
    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    const char* frame = nullptr;
    int cell = 0; // the next cell of the frame's grid, two to a row
    int checks = 0; // check boxes placed in the frame so far
    int checkRows = 0; // rows of the frame's check boxes: they fill two columns, top to bottom
    bool stretched = false;
    // The width of a short sample caption plus 8 px, given to colour labels so their swatches line
    // up.
    const int labelWidth = fontMetrics().horizontalAdvance(U("Организ.:")) + 8;

    for (const OptionControl& c : OptionControls()) {
        if (c.page != page)
            continue;
        // Frames are compared by pointer. Neighbouring controls with the same frame text share one
        // box, and each change of frame starts a new box with a fresh cell count.
        if (c.frame != frame) { // the table's frames are shared texts
            frame = c.frame;
            box = nullptr;
            grid = nullptr;
            if (frame) {
                box = new QGroupBox(U(frame), widget);
                grid = new QGridLayout(box);
                grid->setColumnStretch(0, 1);
                grid->setColumnStretch(1, 1);
                column->addWidget(box);
                cell = 0;
                checks = 0;
                const auto inFrame = [&](const OptionControl& o) {
                    return o.page == page && o.frame == frame && o.kind == OptionKind::Check;
                };
                // Half the frame's check boxes, rounded up. For example, 5 checks give 3 rows:
                // checks 0–2 fill column 0 and checks 3–4 fill column 1. A Check in this frame
                // always counts itself, so checkRows is at least 1 wherever it is used as a
                // divisor.
                checkRows = int((std::count_if(OptionControls().begin(), OptionControls().end(), inFrame) + 1) / 2);
            }
        }
        QWidget* parent = box ? static_cast<QWidget*>(box) : widget;
        QWidget* control = MakeControl(c, parent);
        controls_[c.id] = control;
        // Outside a frame, the Defaults button sits after a stretch, right-aligned at the bottom
        // of the page. `stretched` stops a second stretch at the end.
        if (!grid) {
            if (c.kind == OptionKind::Defaults) {
                column->addStretch(1);
                stretched = true;
                auto* row = new QHBoxLayout;
                row->addStretch(1);
                row->addWidget(control);
                column->addLayout(row);
            } else {
                column->addWidget(control);
            }
            continue;
        }
        switch (c.kind) {
        case OptionKind::Folder:
        case OptionKind::Font: {
            // A whole row: the folder's caption, the font with its sample.
            if (cell % 2)
                ++cell;
            QWidget* whole = control;
            if (c.kind == OptionKind::Font) {
                whole = new QWidget(box);
                auto* row = new QHBoxLayout(whole);
                row->setContentsMargins(0, 0, 0, 0);
                control->setParent(whole);
                row->addWidget(control);
                fontSample_ = new QLabel(whole);
                fontSample_->setObjectName(QStringLiteral("fontSample"));
                fontSample_->setFrameShape(QFrame::StyledPanel);
                fontSample_->setMinimumHeight(32);
                row->addWidget(fontSample_, 1);
            }
            // Spans both columns of the row.
            grid->addWidget(whole, cell / 2, 0, 1, 2);
            cell += 2;
            break;
        }
        case OptionKind::OpenFolder: {
            if (cell % 2)
                ++cell;
            // OpenFolder uses a whole row but stays at the left of column 0.
            grid->addWidget(control, cell / 2, 0, Qt::AlignLeft);
            cell += 2;
            break;
        }
        case OptionKind::StyleCombo:
            grid->addWidget(Pair(box, U(c.text), control), cell / 2, 0, 1, 2);
            cell += 2;
            break;
        case OptionKind::Colour:
            // Colour pairs fill two to a row, left then right. Cell 3, for example, lands in row
            // 1, column 1.
            grid->addWidget(Pair(box, U(c.text), control, labelWidth), cell / 2, cell % 2);
            ++cell;
            break;
        case OptionKind::Check:
            // Check boxes fill column by column. `cell` then moves past the rows they take, so
            // later controls start below them: with checkRows 3, cell becomes at least 6, which is
            // row 3.
            grid->addWidget(control, checks % checkRows, checks / checkRows);
            ++checks;
            cell = std::max(cell, checkRows * 2);
            break;
        default:
            grid->addWidget(control, cell / 2, cell % 2);
            ++cell;
            break;
        }
    }
    if (!stretched)
        column->addStretch(1);
    return widget;
}

// Creates the widget for a table row, wires its action and names it "option" plus the id, so each
// control can be found by its id.
QWidget* COptionsSheet::MakeControl(const OptionControl& c, QWidget* parent)
{
    QWidget* made = nullptr;
    switch (c.kind) {
    case OptionKind::Check: made = new QCheckBox(U(c.text), parent); break;
    case OptionKind::StyleCombo: {
        auto* combo = new QComboBox(parent);
        for (const std::string& name : PanelStyleNames())
            combo->addItem(QString::fromStdString(name));
        // A choice made by the user is written to values_ at once and shown through previewStyle.
        // Index -1, an empty selection, is ignored.
        connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index < 0)
                return;
            values_.panelStyle = index;
            if (previewStyle)
                previewStyle(index);
        });
        made = combo;
        break;
    }
    case OptionKind::Folder: {
        auto* button = new QPushButton(parent);
        button->setMinimumWidth(360);
        connect(button, &QPushButton::clicked, this, &COptionsSheet::ChooseBackupFolder);
        made = button;
        break;
    }
    case OptionKind::OpenFolder: {
        auto* button = new QPushButton(U(c.text), parent);
        connect(button, &QPushButton::clicked, this, &COptionsSheet::OpenBackupFolder);
        made = button;
        break;
    }
    case OptionKind::Font: {
        auto* button = new QPushButton(U(c.text), parent);
        connect(button, &QPushButton::clicked, this, &COptionsSheet::ChooseFont);
        made = button;
        break;
    }
    case OptionKind::Defaults: {
        auto* button = new QPushButton(U(c.text), parent);
        connect(button, &QPushButton::clicked, this, &COptionsSheet::RestoreDefaults);
        made = button;
        break;
    }
    case OptionKind::Colour: {
        auto* button = new controls::CColourButton(parent);
        button->SetDisplay(controls::CColourButton::Display::Swatch);
        // Only the note text colour reacts at once. Store copies the new colour into values_ so
        // that ShowFont paints the sample in it.
        if (c.colourMember == &AppSettings::clrNoteText)
            connect(button, &controls::CColourButton::colourChanged, this, [this] {
                Store();
                ShowFont();
            });
        made = button;
        break;
    }
    }
    made->setObjectName(QStringLiteral("option%1").arg(c.id));
    return made;
}

// Folder controls show the stored path as their button text. OpenFolder, Font and Defaults
// controls have no value to show.
void COptionsSheet::Load()
{
    for (const OptionControl& c : OptionControls()) {
        QWidget* w = Control(c.id);
        switch (c.kind) {
        case OptionKind::Check: static_cast<QCheckBox*>(w)->setChecked(values_.*c.intMember != 0); break;
        case OptionKind::StyleCombo: {
            // Showing the stored style is no choice of the user's: no preview.
            auto* combo = static_cast<QComboBox*>(w);
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(PanelStyleIndex(values_.*c.intMember));
            break;
        }
        case OptionKind::Folder: static_cast<QPushButton*>(w)->setText(PathToQ(values_.*c.textMember)); break;
        case OptionKind::Colour:
            static_cast<controls::CColourButton*>(w)->SetColour(ColourOf(values_.*c.colourMember));
            break;
        default: break;
        }
    }
    // The sample is drawn from values_, so it is refreshed after the controls.
    ShowFont();
}

void COptionsSheet::Store()
{
    for (const OptionControl& c : OptionControls()) {
        QWidget* w = Control(c.id);
        switch (c.kind) {
        case OptionKind::Check: values_.*c.intMember = static_cast<QCheckBox*>(w)->isChecked() ? 1 : 0; break;
        case OptionKind::StyleCombo:
            // An empty combo reports -1, which is stored as style 0.
            values_.*c.intMember = std::max(0, static_cast<QComboBox*>(w)->currentIndex());
            break;
        case OptionKind::Colour:
            values_.*c.colourMember = RefOf(static_cast<controls::CColourButton*>(w)->Colour());
            break;
        default: break; // the folder and the font are held in the values as they are chosen
        }
    }
}

// Stores first, so the copy returned matches the widgets at the moment of the call.
const AppSettings& COptionsSheet::Values()
{
    Store();
    return values_;
}

// Check, ColourButton and Button also return nullptr when the id's widget is of another type,
// because they use qobject_cast.
QWidget* COptionsSheet::Control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QCheckBox* COptionsSheet::Check(int id) const
{
    return qobject_cast<QCheckBox*>(Control(id));
}

controls::CColourButton* COptionsSheet::ColourButton(int id) const
{
    return qobject_cast<controls::CColourButton*>(Control(id));
}

QPushButton* COptionsSheet::Button(int id) const
{
    return qobject_cast<QPushButton*>(Control(id));
}

// Returns the widget of the table's first StyleCombo row.
QComboBox* COptionsSheet::StyleCombo() const
{
    for (const OptionControl& c : OptionControls())
        if (c.kind == OptionKind::StyleCombo)
            return qobject_cast<QComboBox*>(Control(c.id));
    return nullptr;
}

// Does nothing on a sheet without a Font control. The sample uses a pixel size from
// PreviewFontPixels and clamps the weight to 100–900. A weight of 600 or more adds the bold word
// to the caption.
void COptionsSheet::ShowFont()
{
    if (!fontSample_)
        return;
    const NoteFontChoice font = CurrentNoteFont(values_);
    QFont sample(ToQ(font.face));
    sample.setPixelSize(PreviewFontPixels(values_.noteFontSize));
    if (font.weight > 0)
        sample.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
    fontSample_->setFont(sample);
    QString text = ToQ(font.face) + QStringLiteral(", %1 ").arg(font.points) + U("пт");
    if (font.weight >= 600)
        text += U(", полужирный");
    fontSample_->setText(text);
    QPalette pal = fontSample_->palette();
    pal.setColor(QPalette::WindowText, ColourOf(values_.clrNoteText));
    fontSample_->setPalette(pal);
}

void COptionsSheet::ChooseBackupFolder()
{
    // Starts in the stored backup folder if it is a directory, else in the current directory.
    // Cancel or an empty result leaves the values as they are.
    std::string path =
        QFileInfo(PathToQ(values_.backupPath)).isDir() ? values_.backupPath : PathFromQ(QDir::currentPath());
    if (!DoPromptFileName(path, Cp("Выберите каталог для сохранения..."), PromptFolder, true) || path.empty())
        return;
    values_.backupPath = path;
    // Load puts the new path on the folder button.
    Load();
}

void COptionsSheet::OpenBackupFolder()
{
    const std::string folder = BackupFolderToOpen(values_.backupPath, platform::UserDataFolder(),
                                                  [](const std::string& p) { return QFileInfo(PathToQ(p)).isDir(); });
    // The openFolder hook, when set, replaces platform::OpenLink. Either way, failure shows
    // IDS_LINK_FAILED with the folder's path.
    const bool opened = openFolder ? openFolder(folder) : platform::OpenLink(folder);
    if (!opened)
        ShowMessage(Format(Str(IDS_LINK_FAILED), FromQ(PathToQ(folder))), MsgButtons::Ok, MsgIcon::Error);
}

void COptionsSheet::ChooseFont()
{
    // Brings values_ up to date with the widgets before the font is read from it and written back.
    Store();
    NoteFontChoice choice = CurrentNoteFont(values_);
    bool chosen = false;
    // The test hook edits `choice` in place and reports whether it was accepted.
    if (Hooks().fontDialog) {
        chosen = Hooks().fontDialog(choice);
    } else {
        QFont start(ToQ(choice.face));
        start.setPointSize(choice.points);
        if (choice.weight > 0)
            start.setWeight(QFont::Weight(std::clamp(choice.weight, 100, 900)));
        const QFont font = QFontDialog::getFont(&chosen, start, this);
        if (chosen) {
            choice.face = FromQ(font.family());
            // pointSize() is -1 for a font sized in pixels, and the earlier size is kept then.
            choice.points = font.pointSize() > 0 ? font.pointSize() : choice.points;
            choice.weight = font.weight();
        }
    }
    if (!chosen)
        return;
    StoreNoteFont(values_, choice);
    ShowFont();
}

void COptionsSheet::RestoreDefaults()
{
    // Stores first, so edits to settings that RestoreListDefaults does not reset survive the Load.
    Store();
    RestoreListDefaults(values_);
    Load();
}

bool RunOptionsSheet(AppSettings& settings, const std::function<void(int style)>& previewStyle)
{
    // The sheet works on its own copy of the settings. A hook set in Hooks().optionsSheet replaces
    // exec.
    COptionsSheet sheet(settings, DialogParent());
    sheet.previewStyle = previewStyle;
    const bool confirmed = Hooks().optionsSheet ? Hooks().optionsSheet(sheet) : sheet.exec() == QDialog::Accepted;
    if (confirmed)
        TakeOptionValues(settings, sheet.Values());
    return confirmed;
}

} // namespace corvane::app
