/*
 * Converts between the rtf::Document paragraph model and a QTextDocument, and runs the rich-text
 * note editor built on it. Loading goes through ReadRtf, FillTextDocument and the margins; saving
 * goes through DocumentOf and WriteRtf, and copying to the clipboard uses the same path for
 * text/rtf. List paragraphs keep their RTF indents in user properties because the QTextList indent
 * places them on screen. ParagraphOf, ToggleList and ApplyIndents therefore keep those properties
 * in step with list membership. Commands registered by AddCommands run only while their active()
 * test holds, and clicking text that reads as a link passes it to openLink.
 */
#include "app/book/rtfeditor.h"

#include "app/common/testhooks.h"
#include "app/main/commands.h"
#include "exchange/rtfreader.h"
#include "exchange/rtfwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>

#include <cmath>
#include <memory>

namespace corvane::app {

namespace {

// Pixels at 96 dots per inch: 15 twips each.
constexpr double kTwipsPerPixel = 15.0;

// Kept on list items and lists: what QTextDocument has no place for.
constexpr int kLeftTwips = QTextFormat::UserProperty + 1;
constexpr int kFirstTwips = QTextFormat::UserProperty + 2;
// kListStart sits on list formats, so lists of the same style but with different start numbers
// stay apart.
constexpr int kListStart = QTextFormat::UserProperty + 3;

// The types are tried in this order when pasting; the first one with non-empty data wins.
const char* const kRtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

QString Q16(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

QColor ToQColor(const rtf::Color& c)
{
    return QColor(c.r, c.g, c.b);
}

rtf::Color FromQColor(const QColor& c)
{
    return rtf::Color {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

QTextListFormat::Style ListStyle(rtf::ListKind kind)
{
    switch (kind) {
    case rtf::ListKind::Bullet: return QTextListFormat::ListDisc;
    case rtf::ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case rtf::ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case rtf::ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case rtf::ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    // Anything else, None included, becomes a decimal list.
    default: return QTextListFormat::ListDecimal;
    }
}

rtf::ListKind ListKindOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    // Circle and square bullets also read back as Bullet, which ListStyle turns into a disc, so
    // those shapes do not survive a round trip.
    case QTextListFormat::ListSquare: return rtf::ListKind::Bullet;
    case QTextListFormat::ListLowerAlpha: return rtf::ListKind::LowerAlpha;
    case QTextListFormat::ListUpperAlpha: return rtf::ListKind::UpperAlpha;
    case QTextListFormat::ListLowerRoman: return rtf::ListKind::LowerRoman;
    case QTextListFormat::ListUpperRoman: return rtf::ListKind::UpperRoman;
    default: return rtf::ListKind::Decimal;
    }
}

QTextCharFormat CharFormatOf(const rtf::CharFormat& f)
{
    QTextCharFormat c;
    if (!f.font.empty())
        c.setFontFamilies(QStringList {Q16(f.font)});
    // The size is always set, as half points halved: 21 gives 10.5 points.
    c.setFontPointSize(f.halfPoints / 2.0);
    if (f.bold)
        c.setFontWeight(QFont::Bold);
    if (f.italic)
        c.setFontItalic(true);
    if (f.underline)
        c.setFontUnderline(true);
    if (f.strike)
        c.setFontStrikeOut(true);
    if (f.caps)
        c.setFontCapitalization(QFont::AllUppercase);
    if (f.vertical == rtf::VerticalAlign::Super)
        c.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (f.vertical == rtf::VerticalAlign::Sub)
        c.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (f.color)
        c.setForeground(ToQColor(*f.color));
    if (f.highlight)
        c.setBackground(ToQColor(*f.highlight));
    // A non-empty link turns the run into an anchor, which LinkAt finds through anchorAt.
    if (!f.link.empty()) {
        c.setAnchor(true);
        c.setAnchorHref(Q16(f.link));
    }
    return c;
}

rtf::CharFormat FormatOf(const QTextCharFormat& c)
{
    rtf::CharFormat f;
    // The family and size are read only when the format sets them, so runs that inherit the
    // document's defaults write none.
    if (c.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = c.fontFamilies().toStringList();
        if (!families.isEmpty())
            f.font = families.front().toStdU16String();
    }
    if (c.hasProperty(QTextFormat::FontPointSize) && c.fontPointSize() > 0)
        f.halfPoints = std::clamp(static_cast<int>(std::lround(c.fontPointSize() * 2)), 2, 3276);
    // Anything heavier than Medium counts as bold, so DemiBold does too.
    f.bold = c.fontWeight() > QFont::Medium;
    f.italic = c.fontItalic();
    f.underline = c.fontUnderline();
    f.strike = c.fontStrikeOut();
    f.caps = c.fontCapitalization() == QFont::AllUppercase;
    if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        f.vertical = rtf::VerticalAlign::Super;
    else if (c.verticalAlignment() == QTextCharFormat::AlignSubScript)
        f.vertical = rtf::VerticalAlign::Sub;
    // A brush with no style, as SetTextColour and SetHighlight set for the automatic colour,
    // writes no colour.
    if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush)
        f.color = FromQColor(c.foreground().color());
    if (c.hasProperty(QTextFormat::BackgroundBrush) && c.background().style() != Qt::NoBrush)
        f.highlight = FromQColor(c.background().color());
    if (c.isAnchor() && !c.anchorHref().isEmpty())
        f.link = c.anchorHref().toStdU16String();
    return f;
}

QTextBlockFormat BlockFormatOf(const rtf::Paragraph& p)
{
    QTextBlockFormat b;
    switch (p.alignment) {
    case rtf::Alignment::Left: b.setAlignment(Qt::AlignLeft); break;
    case rtf::Alignment::Center: b.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Right: b.setAlignment(Qt::AlignRight); break;
    case rtf::Alignment::Justify: b.setAlignment(Qt::AlignJustify); break;
    }
    if (p.list == rtf::ListKind::None) {
        // Twips become pixels at 15 per pixel, so a 720-twip indent is 48 pixels.
        b.setLeftMargin(p.leftIndent / kTwipsPerPixel);
        b.setTextIndent(p.firstIndent / kTwipsPerPixel);
    } else {
        // The list's own indent places the item; the twips are kept.
        b.setProperty(kLeftTwips, p.leftIndent);
        b.setProperty(kFirstTwips, p.firstIndent);
    }
    b.setRightMargin(p.rightIndent / kTwipsPerPixel);
    b.setTopMargin(p.spaceBefore / kTwipsPerPixel);
    b.setBottomMargin(p.spaceAfter / kTwipsPerPixel);
    // Positive multiple spacing is a share of 240, so 360 gives 150 percent. Positive exact
    // spacing is a minimum height, and negative spacing a fixed height of its absolute value; zero
    // leaves the default.
    if (p.lineSpacing > 0 && p.lineMultiple)
        b.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.lineSpacing > 0)
        b.setLineHeight(p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    else if (p.lineSpacing < 0)
        b.setLineHeight(-p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    return b;
}

int Twips(double pixels)
{
    // Rounds to the nearest twip: 10.5 pixels give 157.5, which becomes 158.
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

rtf::Paragraph ParagraphOf(const QTextBlock& block)
{
    rtf::Paragraph p;
    const QTextBlockFormat b = block.blockFormat();
    const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested first; a paragraph matching none of these keeps rtf::Paragraph's default
    // alignment.
    if (a & Qt::AlignHCenter)
        p.alignment = rtf::Alignment::Center;
    else if (a & Qt::AlignJustify)
        p.alignment = rtf::Alignment::Justify;
    else if (a & Qt::AlignRight)
        p.alignment = rtf::Alignment::Right;
    if (const QTextList* list = block.textList()) {
        p.list = ListKindOf(list->format().style());
        const QVariant start = list->format().property(kListStart);
        // Lists and blocks without the stored values, such as lists this code did not create, fall
        // back to start 1, a 720-twip left indent and a -360 first-line indent.
        p.listStart = start.isValid() ? start.toInt() : 1;
        p.leftIndent = b.hasProperty(kLeftTwips) ? b.intProperty(kLeftTwips) : 720;
        p.firstIndent = b.hasProperty(kFirstTwips) ? b.intProperty(kFirstTwips) : -360;
    } else {
        p.leftIndent = Twips(b.leftMargin());
        p.firstIndent = Twips(b.textIndent());
    }
    p.rightIndent = Twips(b.rightMargin());
    p.spaceBefore = Twips(b.topMargin());
    p.spaceAfter = Twips(b.bottomMargin());
    switch (b.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Single spacing (100 percent) writes nothing; 150 percent gives 150 × 240 / 100 = 360
        // with the multiple flag.
        if (std::lround(b.lineHeight()) != 100) {
            p.lineSpacing = static_cast<int>(std::lround(b.lineHeight() * 240 / 100));
            p.lineMultiple = true;
        }
        break;
    case QTextBlockFormat::MinimumHeight: p.lineSpacing = Twips(b.lineHeight()); break;
    case QTextBlockFormat::FixedHeight: p.lineSpacing = -Twips(b.lineHeight()); break;
    default: break;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        std::u16string text = fragment.text().toStdU16String();
        // Object replacement characters are dropped, so pictures are not saved; a fragment left
        // empty adds no run.
        std::erase(text, u'\uFFFC'); // pictures and other objects
        if (text.empty())
            continue;
        rtf::CharFormat f = FormatOf(fragment.charFormat());
        // Adjacent fragments with equal formats are merged into one run.
        if (!p.runs.empty() && p.runs.back().format == f)
            p.runs.back().text += text;
        else
            p.runs.push_back(rtf::Run {std::move(text), std::move(f)});
    }
    return p;
}

QString WordUnder(QTextCursor c)
{
    // Addresses hold more than word characters: take the run of
    // non-space characters around the position.
    const QString text = c.block().text();
    int start = c.positionInBlock();
    int end = start;
    // The run extends across any non-space characters. Trailing closing punctuation and leading
    // opening quotes or brackets are then stripped. Example: "(word)." gives word.
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    QString word = text.mid(start, end - start);
    while (!word.isEmpty() && QStringLiteral(".,;:!?)\"'»").contains(word.back()))
        word.chop(1);
    while (!word.isEmpty() && QStringLiteral("(\"'«").contains(word.front()))
        word.remove(0, 1);
    return word;
}

bool LooksLikeLink(const QString& word)
{
    static const QRegularExpression re(QStringLiteral("^(https?://|ftp://|file://|mailto:|www\\.)\\S+"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(word).hasMatch();
}

// Edits one paragraph's left, right and first-line indents in twips, and its alignment; Values
// returns them in rtf::ParagraphIndents order.
class CParagraphDialog : public QDialog {
public:
    CParagraphDialog(const rtf::ParagraphIndents& v, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Параграф..."));
        auto* form = new QFormLayout(this);
        auto spin = [this](int value) {
            auto* s = new QSpinBox(this);
            // Values are in twips and step by 20.
            s->setRange(-31680, 31680);
            s->setSingleStep(20);
            s->setSuffix(QStringLiteral(" тв."));
            s->setValue(value);
            return s;
        };
        left_ = spin(v.left);
        right_ = spin(v.right);
        first_ = spin(v.first);
        align_ = new QComboBox(this);
        align_->addItems({QStringLiteral("По левому краю"), QStringLiteral("По центру"),
                          QStringLiteral("По правому краю"), QStringLiteral("По ширине")});
        // The combo's item order must follow rtf::Alignment's order, since the index and the enum
        // value are converted directly both ways.
        align_->setCurrentIndex(static_cast<int>(v.alignment));
        form->addRow(QStringLiteral("Слева:"), left_);
        form->addRow(QStringLiteral("Справа:"), right_);
        form->addRow(QStringLiteral("Первая строка:"), first_);
        form->addRow(QStringLiteral("Выравнивание"), align_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
    }
    rtf::ParagraphIndents Values() const
    {
        return {left_->value(), right_->value(), first_->value(), static_cast<rtf::Alignment>(align_->currentIndex())};
    }

private:
    QSpinBox* left_;
    QSpinBox* right_;
    QSpinBox* first_;
    QComboBox* align_;
};

} // namespace

// ---- model <-> QTextDocument ----------------------------------------------------

void FillTextDocument(QTextDocument& target, const rtf::Document& doc)
{
    target.clear();
    // With no default font in the document, Arial at kDefaultPoints is used.
    QFont font(doc.defaultFont.empty() ? QStringLiteral("Arial") : Q16(doc.defaultFont));
    font.setPointSizeF(CRtfEditor::kDefaultPoints);
    target.setDefaultFont(font);
    QTextCursor c(&target);
    c.beginEditBlock();
    QTextList* list = nullptr;
    rtf::ListKind listKind = rtf::ListKind::None;
    bool first = true;
    for (const rtf::Paragraph& p : doc.paragraphs) {
        const QTextBlockFormat block = BlockFormatOf(p);
        // The first run's format becomes the block's character format, which applies where the
        // paragraph has no text, such as an empty line.
        const QTextCharFormat blockChar = p.runs.empty() ? QTextCharFormat() : CharFormatOf(p.runs.front().format);
        // The cleared document already holds one block, which the first paragraph takes over;
        // inserting instead would leave an empty paragraph at the top.
        if (first) {
            c.setBlockFormat(block);
            c.setBlockCharFormat(blockChar);
            first = false;
        } else {
            c.insertBlock(block, blockChar);
        }
        // A non-list paragraph ends the current list. A list paragraph joins it only when both the
        // kind and the start number match; otherwise it opens a new list at indent level 1.
        if (p.list == rtf::ListKind::None) {
            list = nullptr;
        } else if (list && listKind == p.list && list->format().property(kListStart).toInt() == p.listStart) {
            list->add(c.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(ListStyle(p.list));
            lf.setIndent(1);
            lf.setProperty(kListStart, p.listStart);
            list = c.createList(lf);
            listKind = p.list;
        }
        for (const rtf::Run& r : p.runs)
            c.insertText(Q16(r.text), CharFormatOf(r.format));
    }
    c.endEditBlock();
}

rtf::Document DocumentOf(const QTextDocument& source)
{
    rtf::Document doc;
    const QString family = source.defaultFont().family();
    // An empty family is written as Arial, matching FillTextDocument's fallback.
    doc.defaultFont = family.isEmpty() ? u"Arial" : family.toStdU16String();
    for (QTextBlock b = source.begin(); b.isValid(); b = b.next())
        doc.paragraphs.push_back(ParagraphOf(b));
    // One empty paragraph is an empty note.
    if (doc.paragraphs.size() == 1 && doc.paragraphs[0].runs.empty() && doc.paragraphs[0].list == rtf::ListKind::None)
        doc.paragraphs.clear();
    // FillTextDocument given no paragraphs leaves the cleared document's single empty block, so
    // loading and saving an empty note agree.
    return doc;
}

void FillTextDocumentFromRtf(QTextDocument& target, const std::string& rtf)
{
    FillTextDocument(target, rtf::ReadRtf(rtf));
}

// ---- the editor ------------------------------------------------------------------

CRtfEditor::CRtfEditor(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("rtfEditor"));
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Mouse tracking lets mouseMoveEvent switch to the hand cursor over links without a button
    // held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // White paper and black text are fixed, whatever the desktop palette.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    LoadRtf({});
}

void CRtfEditor::ApplyMargins()
{
    // Sets the root frame's left and right margins to kMargin; LoadRtf calls this after each fill.
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    root.setLeftMargin(kMargin);
    root.setRightMargin(kMargin);
    document()->rootFrame()->setFrameFormat(root);
}

void CRtfEditor::LoadRtf(const std::string& rtf)
{
    // Undo is off during the fill, which also clears the undo stack, so the loaded text cannot be
    // undone; the document then counts as unchanged.
    setUndoRedoEnabled(false);
    FillTextDocumentFromRtf(*document(), rtf);
    ApplyMargins();
    setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
    document()->setModified(false);
}

std::string CRtfEditor::SaveRtf() const
{
    return rtf::WriteRtf(DocumentOf(*document()));
}

bool CRtfEditor::IsChanged() const
{
    return document()->isModified();
}

void CRtfEditor::ClearChanged()
{
    document()->setModified(false);
}

rtf::TriState CRtfEditor::SelectionState(const std::function<bool(const QTextCharFormat&)>& has) const
{
    const QTextCursor c = textCursor();
    // With no selection, the format at the caret decides.
    if (!c.hasSelection())
        return has(currentCharFormat()) ? rtf::TriState::On : rtf::TriState::Off;
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    bool on = false;
    bool off = false;
    // Every fragment overlapping the selection votes on or off, and both together give Mixed.
    // Example: a selection over bold and plain text gives Mixed.
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            (has(f.charFormat()) ? on : off) = true;
        }
    if (on && off)
        return rtf::TriState::Mixed;
    return on ? rtf::TriState::On : rtf::TriState::Off;
}

void CRtfEditor::MergeFormat(const QTextCharFormat& format, bool wordWhenEmpty)
{
    QTextCursor c = textCursor();
    // With wordWhenEmpty set and no selection, the format goes to the word under the caret. When
    // there is no word there, or in any other case, the editor's own merge takes the format.
    if (wordWhenEmpty && !c.hasSelection()) {
        c.select(QTextCursor::WordUnderCursor);
        if (c.hasSelection()) {
            c.mergeCharFormat(format);
            return;
        }
    }
    mergeCurrentCharFormat(format);
}

void CRtfEditor::ToggleEffect(int id)
{
    QTextCharFormat f;
    switch (id) {
    case ID_FORMAT_BOLD: {
        // ToggleSets turns the selection's state into on or off. The effect is then set explicitly
        // either way, so the merge can also remove it.
        const bool on = rtf::ToggleSets(SelectionState([](const auto& c) { return c.fontWeight() > QFont::Medium; }));
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    }
    case ID_FORMAT_ITALIC:
        f.setFontItalic(rtf::ToggleSets(SelectionState([](const auto& c) { return c.fontItalic(); })));
        break;
    case ID_FORMAT_UNDERLINE:
        f.setFontUnderline(rtf::ToggleSets(SelectionState([](const auto& c) { return c.fontUnderline(); })));
        break;
    case ID_FORMAT_STRIKE:
        f.setFontStrikeOut(rtf::ToggleSets(SelectionState([](const auto& c) { return c.fontStrikeOut(); })));
        break;
    case ID_FORMAT_CAPITALS: {
        const bool on = rtf::ToggleSets(
            SelectionState([](const auto& c) { return c.fontCapitalization() == QFont::AllUppercase; }));
        f.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
        break;
    }
    // Ids other than the five effects do nothing.
    default: return;
    }
    MergeFormat(f);
}

void CRtfEditor::SetVertical(rtf::VerticalAlign wanted)
{
    const auto qWanted =
        wanted == rtf::VerticalAlign::Super ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript;
    const rtf::VerticalAlign v = rtf::VerticalAfter(
        SelectionState([qWanted](const auto& c) { return c.verticalAlignment() == qWanted; }), wanted);
    QTextCharFormat f;
    // VerticalAfter decides from the current state. Normal clears the vertical alignment; anything
    // else sets the wanted one.
    f.setVerticalAlignment(v == rtf::VerticalAlign::Normal ? QTextCharFormat::AlignNormal : qWanted);
    MergeFormat(f);
}

void CRtfEditor::SetAlignment(rtf::Alignment alignment)
{
    // The table is indexed by rtf::Alignment's value, so its order must match the enum's: left,
    // centre, right, justify.
    static const Qt::Alignment kQt[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    setAlignment(kQt[static_cast<int>(alignment)]);
}

void CRtfEditor::ToggleList(bool numbering)
{
    QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    // The new list setting is worked out from the caret's paragraph alone and then applied to
    // every paragraph the selection touches.
    const rtf::Paragraph p = ParagraphOf(block);
    const rtf::ListFormat before {p.list, p.listStart, p.leftIndent, p.firstIndent};
    const rtf::ListFormat after = numbering ? rtf::ToggleNumbering(before) : rtf::ToggleBullets(before);
    c.beginEditBlock();
    // Every paragraph of the selection.
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        QTextCursor bc(b);
        // Each paragraph leaves its old list first, so it can be put into a list of the new kind.
        if (QTextList* list = b.textList())
            list->remove(b);
        QTextBlockFormat bf = b.blockFormat();
        if (after.list == rtf::ListKind::None) {
            bf.clearProperty(kLeftTwips);
            bf.clearProperty(kFirstTwips);
            bf.setIndent(0);
            // Turning the list off writes the twips back as margins and drops the stored list
            // properties.
            bf.setLeftMargin(after.leftIndent / kTwipsPerPixel);
            bf.setTextIndent(after.firstIndent / kTwipsPerPixel);
            bc.setBlockFormat(bf);
            continue;
        }
        bf.setProperty(kLeftTwips, after.leftIndent);
        bf.setProperty(kFirstTwips, after.firstIndent);
        // In a list the margins are zeroed, so only the list's indent places the paragraph; the
        // twips stay in the properties for saving.
        bf.setLeftMargin(0);
        bf.setTextIndent(0);
        bf.setIndent(0);
        bc.setBlockFormat(bf);
        // Join the list of the paragraph before when it is of the same kind.
        const QTextBlock prev = b.previous();
        QTextList* prevList = prev.isValid() ? prev.textList() : nullptr;
        if (prevList && ListKindOf(prevList->format().style()) == after.list
            && prevList->format().property(kListStart).toInt() == after.listStart) {
            // Paragraphs are handled top to bottom, so the second paragraph of a selection joins
            // the list the first one has just created.
            prevList->add(b);
        } else {
            QTextListFormat lf;
            lf.setStyle(ListStyle(after.list));
            lf.setIndent(1);
            lf.setProperty(kListStart, after.listStart);
            bc.createList(lf);
        }
    }
    c.endEditBlock();
}

void CRtfEditor::SetTextColour(const QColor& colour)
{
    QTextCharFormat f;
    f.setForeground(colour.isValid() ? QBrush(colour) : QBrush()); // none: the automatic colour
    MergeFormat(f);
}

void CRtfEditor::SetHighlight(const QColor& colour)
{
    QTextCharFormat f;
    f.setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    // Only highlighting applies to the word under the caret when nothing is selected.
    MergeFormat(f, true);
}

void CRtfEditor::SetFontFamily(const QString& family)
{
    if (family.isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList {family});
    MergeFormat(f);
}

void CRtfEditor::SetFontSize(double points)
{
    // Sizes of zero or less, or above 1638 points, are ignored.
    if (points <= 0 || points > 1638)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    MergeFormat(f);
}

rtf::ParagraphIndents CRtfEditor::Indents() const
{
    const rtf::Paragraph p = ParagraphOf(textCursor().block());
    return {p.leftIndent, p.rightIndent, p.firstIndent, p.alignment};
}

void CRtfEditor::ApplyIndents(const rtf::ParagraphIndents& v)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        // List paragraphs only record the new indents, since the list places them; other
        // paragraphs move by their margins. The right margin applies to both.
        if (b.textList()) {
            bf.setProperty(kLeftTwips, v.left);
            bf.setProperty(kFirstTwips, v.first);
        } else {
            bf.setLeftMargin(v.left / kTwipsPerPixel);
            bf.setTextIndent(v.first / kTwipsPerPixel);
        }
        bf.setRightMargin(v.right / kTwipsPerPixel);
        QTextCursor(b).setBlockFormat(bf);
    }
    c.endEditBlock();
    // Alignment goes through the editor after the edit block, on the same selection.
    SetAlignment(v.alignment);
}

QStringList CRtfEditor::DateTimeChoices(const QDateTime& when)
{
    const QLocale locale;
    QStringList out;
    // Short and long forms come from the current locale. A form equal to one already listed is
    // left out, and the empty string marks the separator that DateTimeMenu draws.
    for (const QString& t :
         {locale.toString(when.date(), QLocale::ShortFormat), locale.toString(when.date(), QLocale::LongFormat)})
        if (!out.contains(t))
            out << t;
    out << QString(); // the separator
    for (const QString& t :
         {locale.toString(when.time(), QLocale::ShortFormat), locale.toString(when.time(), QLocale::LongFormat)})
        if (!out.contains(t))
            out << t;
    return out;
}

void CRtfEditor::InsertText(const QString& text)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    // Putting the cursor back moves the caret past the inserted text.
    setTextCursor(c);
}

void CRtfEditor::FontDialog()
{
    QFont font = currentCharFormat().font();
    bool ok = false;
    // A test hook, when set, replaces the dialog and reports acceptance through its result.
    if (Hooks().textFontDialog)
        ok = Hooks().textFontDialog(font);
    else
        font = QFontDialog::getFont(&ok, font, this, QStringLiteral("Шрифт"));
    if (!ok)
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList {font.family()});
    // A font sized in pixels has no point size, so kDefaultPoints is used instead.
    f.setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : kDefaultPoints);
    f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    MergeFormat(f);
}

void CRtfEditor::ColourDialog(bool highlight)
{
    const QTextCharFormat now = currentCharFormat();
    QColor colour = highlight ? now.background().color() : now.foreground().color();
    // With no colour set, the dialog opens on yellow for a highlight or on black for text.
    if (!colour.isValid())
        colour = highlight ? Qt::yellow : Qt::black;
    bool ok = false;
    if (Hooks().colourDialog) {
        ok = Hooks().colourDialog(colour);
    } else {
        colour = QColorDialog::getColor(colour, this);
        // The standard dialog returns an invalid colour when cancelled.
        ok = colour.isValid();
    }
    if (!ok)
        return;
    if (highlight)
        SetHighlight(colour);
    else
        SetTextColour(colour);
}

void CRtfEditor::ParagraphDialog()
{
    rtf::ParagraphIndents v = Indents();
    if (Hooks().paragraphDialog) {
        if (!Hooks().paragraphDialog(v))
            return;
    } else {
        CParagraphDialog dialog(v, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        v = dialog.Values();
    }
    ApplyIndents(v);
}

void CRtfEditor::DateTimeMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("dateTimeMenu"));
    // The menu is non-modal and deletes itself when closed; each action inserts its own captured
    // text at the caret.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& t : DateTimeChoices(QDateTime::currentDateTime())) {
        if (t.isEmpty())
            menu->addSeparator();
        else
            menu->addAction(t, this, [this, t] { InsertText(t); });
    }
    menu->popup(viewport()->mapToGlobal(cursorRect().bottomLeft()));
}

void CRtfEditor::AddCommands(CommandMap& commands, const std::function<bool()>& active)
{
    const auto add = [&](int id, std::function<void()> run, std::function<bool()> checked = {}) {
        commands.Add(
            id,
            [active, run = std::move(run)] {
                if (active())
                    run();
            },
            [active, checked = std::move(checked)] {
                const bool on = active();
                return CommandState {on, on && checked && checked()};
            });
    };
    const auto isOn = [this](std::function<bool(const QTextCharFormat&)> has) {
        // Checked means fully on, so a Mixed selection leaves the command unchecked.
        return [this, has = std::move(has)] { return SelectionState(has) == rtf::TriState::On; };
    };
    add(
        ID_FORMAT_BOLD, [this] { ToggleEffect(ID_FORMAT_BOLD); },
        isOn([](const QTextCharFormat& c) { return c.fontWeight() > QFont::Medium; }));
    add(
        ID_FORMAT_ITALIC, [this] { ToggleEffect(ID_FORMAT_ITALIC); },
        isOn([](const QTextCharFormat& c) { return c.fontItalic(); }));
    add(
        ID_FORMAT_UNDERLINE, [this] { ToggleEffect(ID_FORMAT_UNDERLINE); },
        isOn([](const QTextCharFormat& c) { return c.fontUnderline(); }));
    add(
        ID_FORMAT_STRIKE, [this] { ToggleEffect(ID_FORMAT_STRIKE); },
        isOn([](const QTextCharFormat& c) { return c.fontStrikeOut(); }));
    add(
        ID_FORMAT_CAPITALS, [this] { ToggleEffect(ID_FORMAT_CAPITALS); },
        isOn([](const QTextCharFormat& c) { return c.fontCapitalization() == QFont::AllUppercase; }));
    add(
        ID_FORMAT_SUPERSCRIPT, [this] { SetVertical(rtf::VerticalAlign::Super); },
        isOn([](const QTextCharFormat& c) { return c.verticalAlignment() == QTextCharFormat::AlignSuperScript; }));
    add(
        ID_FORMAT_SUBSCRIPT, [this] { SetVertical(rtf::VerticalAlign::Sub); },
        isOn([](const QTextCharFormat& c) { return c.verticalAlignment() == QTextCharFormat::AlignSubScript; }));
    // Alignment and list checks read the caret's paragraph. Justify and the lettered or Roman
    // lists have no check here, and numbering is checked only for decimal lists.
    const auto alignment = [this] { return ParagraphOf(textCursor().block()).alignment; };
    add(
        ID_FORMAT_LEFT, [this] { SetAlignment(rtf::Alignment::Left); },
        [alignment] { return alignment() == rtf::Alignment::Left; });
    add(
        ID_FORMAT_CENTER, [this] { SetAlignment(rtf::Alignment::Center); },
        [alignment] { return alignment() == rtf::Alignment::Center; });
    add(
        ID_FORMAT_RIGHT, [this] { SetAlignment(rtf::Alignment::Right); },
        [alignment] { return alignment() == rtf::Alignment::Right; });
    const auto list = [this] { return ParagraphOf(textCursor().block()).list; };
    add(
        ID_FORMAT_BULLETS, [this] { ToggleList(false); }, [list] { return list() == rtf::ListKind::Bullet; });
    add(
        ID_FORMAT_NUMBERING, [this] { ToggleList(true); }, [list] { return list() == rtf::ListKind::Decimal; });
    add(ID_FORMAT_FONT, [this] { FontDialog(); });
    add(ID_FORMAT_PARAGRAPH, [this] { ParagraphDialog(); });
    add(ID_FORMAT_COLOUR, [this] { ColourDialog(false); });
    add(ID_FORMAT_HIGHLIGHT, [this] { ColourDialog(true); });
    add(ID_INSERT_DATE_TIME, [this] { DateTimeMenu(); });
}

void CRtfEditor::EditCommand(int id)
{
    switch (id) {
    case ID_EDIT_UNDO: undo(); break;
    case ID_EDIT_REDO: redo(); break;
    case ID_EDIT_CUT: cut(); break;
    case ID_EDIT_COPY: copy(); break;
    case ID_EDIT_PASTE: paste(); break;
    // Delete removes the selection directly, without touching the clipboard.
    case ID_EDIT_CLEAR: textCursor().removeSelectedText(); break;
    case ID_EDIT_SELECT_ALL: selectAll(); break;
    default: break;
    }
}

CommandState CRtfEditor::EditState(int id) const
{
    const bool selection = textCursor().hasSelection();
    switch (id) {
    case ID_EDIT_UNDO: return {document()->isUndoAvailable(), false};
    case ID_EDIT_REDO: return {document()->isRedoAvailable(), false};
    case ID_EDIT_CUT:
    // Cut and delete also need a writable editor; select all needs a non-empty document.
    case ID_EDIT_CLEAR: return {selection && !isReadOnly(), false};
    case ID_EDIT_COPY: return {selection, false};
    case ID_EDIT_PASTE: return {canPaste(), false};
    case ID_EDIT_SELECT_ALL: return {!document()->isEmpty(), false};
    default: return {};
    }
}

QString CRtfEditor::LinkAt(const QPoint& pos) const
{
    // An anchor under the point wins; otherwise a plain word can still act as a link.
    const QString anchor = anchorAt(pos);
    if (!anchor.isEmpty())
        return anchor;
    const QTextCursor c = cursorForPosition(pos);
    // Only over the text itself, not the empty space after a line.
    if (!cursorRect(c).adjusted(-20, -2, 20, 2).contains(pos))
        return {};
    // A point within 20 pixels sideways and 2 up or down of the caret rectangle counts as over the
    // text; the word there must then look like a link.
    const QString word = WordUnder(c);
    return LooksLikeLink(word) ? word : QString();
}

void CRtfEditor::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QString link = LinkAt(e->pos());
        // A left click on a link, with openLink set, opens the link under a wait cursor and is
        // consumed, so the caret does not move; otherwise the click edits as usual.
        if (!link.isEmpty() && openLink) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            openLink(link.toStdString());
            QApplication::restoreOverrideCursor();
            e->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(e);
}

void CRtfEditor::mouseMoveEvent(QMouseEvent* e)
{
    QTextEdit::mouseMoveEvent(e);
    // The cursor shape is worked out again on every move, after the base has handled the move.
    viewport()->setCursor(LinkAt(e->pos()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void CRtfEditor::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rtfContextMenu"));
    const struct {
        int id;
        const char* text;
    } items[] = {{ID_EDIT_CUT, "&Вырезать"},
                 {ID_EDIT_COPY, "&Скопировать"},
                 {ID_EDIT_PASTE, "Вс&тавить"},
                 {ID_EDIT_SELECT_ALL, "&Выделить все"},
                 {ID_EDIT_CLEAR, "&Удалить"}};
    for (const auto& item : items) {
        QAction* a = menu.addAction(QString::fromUtf8(item.text), this, [this, id = item.id] { EditCommand(id); });
        // Each item is enabled by EditState as it stands when the menu opens.
        a->setEnabled(EditState(item.id).enabled);
    }
    menu.exec(e->globalPos());
}

bool CRtfEditor::canInsertFromMimeData(const QMimeData* source) const
{
    // Any of the RTF types is enough; other data is judged by the base.
    for (const char* type : kRtfMimeTypes)
        if (source->hasFormat(QString::fromLatin1(type)))
            return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void CRtfEditor::insertFromMimeData(const QMimeData* source)
{
    // RTF first: it carries the formats best, and our reader takes what
    // word processors put on the clipboard.
    for (const char* type : kRtfMimeTypes) {
        const QByteArray bytes = source->data(QString::fromLatin1(type));
        // The first RTF type with data is parsed into a scratch document and inserted at the
        // cursor as a fragment; if none has data, the base pastes.
        if (bytes.isEmpty())
            continue;
        QTextDocument pasted;
        FillTextDocumentFromRtf(pasted, bytes.toStdString());
        QTextCursor all(&pasted);
        all.select(QTextCursor::Document);
        textCursor().insertFragment(all.selection());
        ensureCursorVisible();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

QMimeData* CRtfEditor::createMimeDataFromSelection() const
{
    // The editor's own data lists a fixed set of formats: copied into
    // plain mime data, which also carries ours.
    const std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto* mime = new QMimeData;
    // The base's data is copied format by format into a plain QMimeData, which can take the extra
    // text/rtf entry; the base object itself is freed on return.
    for (const QString& format : base->formats())
        mime->setData(format, base->data(format));
    QTextDocument selected;
    // The scratch document gets the editor's default font, so the written RTF names the same
    // default family.
    selected.setDefaultFont(document()->defaultFont());
    QTextCursor(&selected).insertFragment(textCursor().selection());
    const std::string rtf = rtf::WriteRtf(DocumentOf(selected));
    mime->setData(QStringLiteral("text/rtf"), QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    return mime;
}

} // namespace corvane::app
