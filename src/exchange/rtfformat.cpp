/*
 * Switches a paragraph's bullets or numbering on and off. Each toggle returns a changed copy of
 * the current ListFormat with new indents, measured in twips. Turning a list off always sets both
 * indents to 0.
 */
#include "exchange/rtfformat.h"

namespace corvane::rtf {

namespace {
// A 50-twip hanging offset used when numbering starts from an unindented paragraph.
constexpr int kNewHangingOffset = 50;
// A 360-twip indent (a quarter inch) used for bullets.
constexpr int kBulletIndent = 360;
} // namespace

ListFormat ToggleBullets(const ListFormat& current)
{
    ListFormat f = current;
    if (current.list == ListKind::Bullet) {
        f.list = ListKind::None;
        f.leftIndent = 0;
        f.firstIndent = 0;
    } else {
        f.list = ListKind::Bullet;
        f.listStart = 1;
        // An already hanging (negative) first indent is kept as it is. Otherwise left 0 and first
        // 0 become left 360 and first -360.
        if (f.firstIndent >= 0) {
            f.leftIndent += kBulletIndent;
            f.firstIndent = -kBulletIndent;
        }
    }
    return f;
}

ListFormat ToggleNumbering(const ListFormat& current)
{
    ListFormat f = current;
    if (current.list == ListKind::Decimal) {
        f.list = ListKind::None;
        f.listStart = 1;
        f.leftIndent = 0;
        f.firstIndent = 0;
        return f;
    }
    f.list = ListKind::Decimal;
    // For left 200 and first 0, numbering gives left 250 and first -50 and keeps `listStart`. Any
    // other first indent keeps both indents and restarts the count at 1.
    if (current.firstIndent == 0) {
        // Only the indent, the offset and the numbering itself.
        f.firstIndent = -kNewHangingOffset;
        f.leftIndent = current.leftIndent + kNewHangingOffset;
        return f;
    }
    f.listStart = 1;
    return f;
}

} // namespace corvane::rtf
