/*
 * Makes the program's icons from pictures baked into the binary, falling back to SVG resource
 * files. Icon looks a name up in the sorted table of baked names. A hit gets a CBakedIconEngine,
 * which serves baked sizes straight from the pixel block and any other size from the SVG, and a
 * miss gets the SVG file or a null icon. Icons are cached by name for the life of the program.
 * BakedPicture copies one baked image out by name and size.
 */
#include "app/icons.h"

#include "app/bakedicons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <map>

namespace corvane::app {

namespace {

QString SvgFile(const QString& name)
{
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

// The index of `name` among the baked pictures; -1 when there is none.
int BakedIndex(const char* name)
{
    // lower_bound needs kPictureNames sorted by strcmp order.
    const char* const* begin = baked::kPictureNames;
    const char* const* end = begin + baked::kPictureCount;
    const char* const* it =
        std::lower_bound(begin, end, name, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    return it != end && std::strcmp(*it, name) == 0 ? static_cast<int>(it - begin) : -1;
}

int BakedSizeIndex(const QSize& size)
{
    // Only square sizes can match a baked size.
    if (size.width() != size.height())
        return -1;
    for (size_t i = 0; i < std::size(baked::kSizes); ++i)
        if (baked::kSizes[i] == size.width())
            return static_cast<int>(i);
    return -1;
}

QImage BakedImage(int picture, int sizeIndex)
{
    // The block holds all pictures at the first size, then all at the next, four bytes a pixel.
    // With sizes 16 and 32 and 10 pictures, picture 3 at size index 1 starts at 10·16·16·4 +
    // 3·32·32·4 = 22528.
    size_t offset = 0;
    for (int i = 0; i < sizeIndex; ++i)
        offset += static_cast<size_t>(baked::kPictureCount) * baked::kSizes[i] * baked::kSizes[i] * 4;
    const int side = baked::kSizes[sizeIndex];
    offset += static_cast<size_t>(picture) * side * side * 4;
    // The image reads the pixels in place; they live as long as the program.
    return QImage(baked::kPixels + offset, side, side, side * 4, QImage::Format_ARGB32_Premultiplied);
}

// Gives the baked pixels at their sizes and leaves every other size to the
// SVG icon engine, made on first use. The disabled and selected looks are
// made from the baked pixels by the style, as the SVG engine makes them.
class CBakedIconEngine : public QIconEngine {
public:
    CBakedIconEngine(int picture, QString name) : picture_(picture), name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        // Scaled to device pixels, so a 16×16 rect on a ratio-2 device asks for the 32-pixel
        // picture.
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Every picture is square (bake_icons checks).
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const int sizeIndex = BakedSizeIndex(size);
        if (sizeIndex < 0)
            return Svg().pixmap(size, 1.0, mode, state);
        // The cache is keyed by size index and mode; the state is ignored, so on and off share
        // pixels.
        QPixmap& cached = cache_[{sizeIndex, mode}];
        if (cached.isNull()) {
            cached = QPixmap::fromImage(BakedImage(picture_, sizeIndex));
            // Only a QApplication has a style; without one, every mode keeps the plain baked
            // pixels.
            if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option(0);
                option.palette = QGuiApplication::palette();
                const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, cached, &option);
                // If the style gives nothing, the plain pixels stay in the cache for that mode.
                if (!generated.isNull())
                    cached = generated;
            }
        }
        return cached;
    }

    // A clone starts with empty caches and loads the SVG again only if it needs it.
    QIconEngine* clone() const override { return new CBakedIconEngine(picture_, name_); }
    QString key() const override { return QStringLiteral("corvane-baked"); }
    bool isNull() override { return false; }

private:
    const QIcon& Svg()
    {
        // The SVG is loaded only when a size that is not baked is first asked for.
        if (svg_.isNull())
            svg_ = QIcon(SvgFile(name_));
        return svg_;
    }

    int picture_;
    QString name_;
    QIcon svg_;
    std::map<std::pair<int, int>, QPixmap> cache_;
};

} // namespace

QIcon Icon(const char* name)
{
    // The cache keeps every icon asked for, including null ones, until the program ends.
    static QHash<QString, QIcon> cache;
    const QString key = QString::fromLatin1(name);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const QString file = SvgFile(key);
        const int picture = BakedIndex(name);
        if (picture >= 0)
            it = cache.insert(key, QIcon(new CBakedIconEngine(picture, key)));
        else
            it = cache.insert(key, QFile::exists(file) ? QIcon(file) : QIcon());
    }
    return *it;
}

QImage BakedPicture(const char* name, int size)
{
    const int picture = BakedIndex(name);
    const int sizeIndex = BakedSizeIndex(QSize(size, size));
    if (picture < 0 || sizeIndex < 0)
        return {};
    // The copy owns its pixels, so the caller may change it without touching the baked block.
    return BakedImage(picture, sizeIndex).copy();
}

} // namespace corvane::app
