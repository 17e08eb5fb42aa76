/*
 * Paints the planner and diary icons at run time on transparent, antialiased 16 by 16 pixmaps.
 * There is a coloured rounded square with a white glyph for each planner type, a bell for the
 * reminder state, a notebook for a diary entry, and a page with a red header and a short label for
 * each date filter. Blank and SmallBold supply the shared canvas and font. Each function opens a
 * QPainter on its own pixmap and ends it before wrapping the pixmap in a QIcon.
 */
#include "app/calendar/plannericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace corvane::app {
namespace {

QPixmap Blank()
{
    QPixmap pixmap(16, 16);
    // The fill is needed because a new QPixmap's contents are uninitialized.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QFont SmallBold(int pixels)
{
    QFont font;
    // A pixel size rather than a point size keeps the glyph fitting the 16-pixel box whatever the
    // screen resolution.
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

} // namespace

QIcon PlannerTypeIcon(int type)
{
    // Each planner type has one colour and one UTF-8 glyph, indexed by the type number; the first
    // glyph is empty, so that type shows only its square.
    struct Look {
        QRgb colour;
        const char* glyph;
    };
    // Нет, Важно, Служебное, Личное, Отпуск, Посещение, Поездка, Подготовка,
    // День рождения, Годовщина, Телефонный звонок.
    static const std::array<Look, 11> looks = {{{0xff9aa3ad, ""},
                                                {0xffd9342b, "!"},
                                                {0xff2f6fc2, "\xd0\xa1"},
                                                {0xff3a9a48, "\xd0\x9b"},
                                                {0xffe3962b, "\xd0\x9e"},
                                                {0xff1f9a9a, "\xd0\x92"},
                                                {0xff7a52b8, "\xd0\x9f"},
                                                {0xff6b7f2a, "\xe2\x9c\x93"},
                                                {0xffd9478f, "\xd0\x94"},
                                                {0xffb8333f, "\xe2\x99\xa5"},
                                                {0xff3f7f9f, "\xd0\xa2"}}};
    // A type outside the table gets a null icon, so its row shows no picture.
    if (type < 0 || type >= static_cast<int>(looks.size()))
        return {};
    const Look& look = looks[static_cast<size_t>(type)];
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is a shade darker than the fill.
    p.setPen(QColor(look.colour).darker(130));
    p.setBrush(QColor(look.colour));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    p.setPen(Qt::white);
    p.setFont(SmallBold(10));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(look.glyph));
    // The painter is ended before the pixmap goes into the icon.
    p.end();
    return QIcon(pixmap);
}

QIcon ReminderIcon(bool on)
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = on ? QColor(0xf2, 0xc2, 0x2e) : QColor(0xd4, 0xd8, 0xdd);
    const QColor line = on ? QColor(0x9a, 0x6a, 0x10) : QColor(0x8a, 0x90, 0x98);
    QPainterPath bell;
    bell.moveTo(3, 12);
    // Three curves run from the bottom left over the crown to the bottom right, and closeSubpath
    // draws the flat rim.
    bell.cubicTo(4.5, 10.5, 4, 7, 5, 5);
    bell.cubicTo(6, 3, 10, 3, 11, 5);
    bell.cubicTo(12, 7, 11.5, 10.5, 13, 12);
    bell.closeSubpath();
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawPath(bell);
    // The clapper hangs under the rim, drawn with the same pen and fill.
    p.drawEllipse(QRectF(6.5, 12, 3, 3));
    // The off state also gets a red slash from corner to corner over the grey bell.
    if (!on) {
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1.6));
        p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
    }
    p.end();
    return QIcon(pixmap);
}

QIcon DiaryEntryIcon()
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x5a, 0x3a, 0x1a));
    p.setBrush(QColor(0xb5, 0x6b, 0x2a));
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    p.setBrush(QColor(0xff, 0xf6, 0xd8));
    p.drawRect(QRectF(5.5, 3.5, 6, 9));
    p.setPen(QColor(0x9a, 0x80, 0x60));
    // Four ruled lines at y 5, 7, 9 and 11, each offset half a pixel so the one-pixel line covers
    // a single pixel row.
    for (int y = 5; y <= 11; y += 2)
        p.drawLine(QPointF(6.5, y + 0.5), QPointF(10.5, y + 0.5));
    p.end();
    return QIcon(pixmap);
}

QIcon FilterIcon(const QString& label)
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x4a, 0x5a, 0x70));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(QColor(0xd0, 0x3a, 0x30));
    p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
    p.setPen(QColor(0x20, 0x30, 0x48));
    // Labels longer than one character, such as "31", get a 7-pixel font and single characters 8,
    // so they fit under the header.
    p.setFont(SmallBold(label.size() > 1 ? 7 : 8));
    p.drawText(QRect(1, 6, 15, 9), Qt::AlignCenter, label);
    p.end();
    return QIcon(pixmap);
}

} // namespace corvane::app
