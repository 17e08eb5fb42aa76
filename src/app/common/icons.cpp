/*
 * Builds the program's icons. A name with baked pixels gets an engine that serves those pixels at
 * their exact square sizes and the SVG at any other size; any other name gets a plain SVG icon;
 * Icon caches each icon by name. FadedPixmap makes the disabled look on both paths. CAppStyle
 * wraps the platform style so that the tool bar overflow arrows are resolved lazily through
 * CDeferredStyleIconEngine and header labels stop before the sort arrow; InstallAppStyle installs
 * it once.
 */
#include "app/common/icons.h"

#include "app/common/bakedicons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <map>

namespace corvane::app {

namespace {

// The baked picture `name` at size x size; nullptr when there is none.
const baked::Picture* FindBaked(const char* name, int size)
{
    const baked::Picture* begin = baked::kPictures;
    const baked::Picture* end = begin + baked::kPictureCount;
    // Binary search for the first picture with this name, which relies on kPictures being sorted
    // by name; the loop then walks that name's sizes.
    const baked::Picture* it = std::lower_bound(
        begin, end, name, [](const baked::Picture& p, const char* n) { return std::strcmp(p.name, n) < 0; });
    for (; it != end && std::strcmp(it->name, name) == 0; ++it)
        if (it->size == size)
            return it;
    return nullptr;
}

bool HasBaked(const char* name)
{
    const baked::Picture* begin = baked::kPictures;
    const baked::Picture* end = begin + baked::kPictureCount;
    const baked::Picture* it = std::lower_bound(
        begin, end, name, [](const baked::Picture& p, const char* n) { return std::strcmp(p.name, n) < 0; });
    // The same search as FindBaked, but a picture of any size counts.
    return it != end && std::strcmp(it->name, name) == 0;
}

QImage BakedImage(const baked::Picture& picture)
{
    // The image reads the pixels in place; they live as long as the program.
    return QImage(baked::kPixels + picture.offset, picture.size, picture.size, picture.size * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QPixmap FadedPixmap(const QPixmap& normal)
{
    // Converted to non-premultiplied ARGB32 so that qGray and qAlpha read the true colour, and the
    // written pixels need no premultiplying.
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Grey 0..255 maps into 110..230 (black gives 110, white 230), so the picture stays
            // light; alpha drops to 45%, so 255 becomes 114.
            const int grey = 110 + qGray(p) * 120 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(p) * 45 / 100);
        }
    }
    QPixmap faded = QPixmap::fromImage(image);
    // Keeps the source's device pixel ratio, so the faded pixmap draws at the same logical size.
    faded.setDevicePixelRatio(normal.devicePixelRatio());
    return faded;
}

namespace {

// Gives the baked pixels at their sizes and leaves every other size to the
// SVG icon engine, made on first use. The disabled and selected looks are
// made from the baked pixels by the style, as the SVG engine makes them,
// except the disabled look, which is the program's own (FadedPixmap).
class CBakedIconEngine : public QIconEngine {
public:
    CBakedIconEngine(QByteArray name, QString svgFile) : name_(std::move(name)), svgFile_(std::move(svgFile)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The logical rectangle is scaled by the device's pixel ratio, so a 16x16 rectangle on a
        // 2x screen asks for the 32-pixel picture.
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Every baked picture is square (bake_icons checks).
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Only a square request can match a baked picture; any other size goes to the SVG.
        const baked::Picture* picture =
            size.width() == size.height() ? FindBaked(name_.constData(), size.width()) : nullptr;
        if (!picture)
            return mode == QIcon::Disabled ? FadedPixmap(Svg().pixmap(size, 1.0, QIcon::Normal, state))
                                           : Svg().pixmap(size, 1.0, mode, state);
        // The cache key is size and mode only, and an entry is built once on first request.
        QPixmap& cached = cache_[{picture->size, mode}];
        if (cached.isNull()) {
            cached = QPixmap::fromImage(BakedImage(*picture));
            if (mode == QIcon::Disabled) {
                cached = FadedPixmap(cached);
            } else if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option(0);
                option.palette = QGuiApplication::palette();
                const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, cached, &option);
                if (!generated.isNull())
                    cached = generated;
            }
        }
        return cached;
    }

    // A clone starts with empty caches and reads the SVG again when it needs it.
    QIconEngine* clone() const override { return new CBakedIconEngine(name_, svgFile_); }
    QString key() const override { return QStringLiteral("corvane-baked"); }
    bool isNull() override { return false; }

private:
    // The SVG is read only on first need, so baked sizes never open the file.
    const QIcon& Svg()
    {
        if (svg_.isNull())
            svg_ = QIcon(svgFile_);
        return svg_;
    }

    QByteArray name_;
    QString svgFile_;
    QIcon svg_;
    std::map<std::pair<int, int>, QPixmap> cache_;
};

// The icon the style gives for `which`, asked for when first needed.
class CDeferredStyleIconEngine : public QIconEngine {
public:
    // The option is copied into the engine, and hasOption_ records whether one was given, so a
    // null option is passed on as null.
    CDeferredStyleIconEngine(QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option)
        : style_(style), which_(which)
    {
        if (option) {
            option_ = *option;
            hasOption_ = true;
        }
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Real().availableSizes(mode, state);
    }
    QIconEngine* clone() const override
    {
        auto* copy = new CDeferredStyleIconEngine(style_, which_, hasOption_ ? &option_ : nullptr);
        // An icon already resolved is shared with the copy, so the style is not asked again.
        copy->real_ = real_;
        return copy;
    }
    bool isNull() override { return false; }

private:
    const QIcon& Real()
    {
        if (real_.isNull()) {
            // If the base style has been destroyed, the QPointer reads null and the application's
            // current style is asked instead.
            QStyle* style = style_ ? style_.data() : QApplication::style();
            real_ = style->standardIcon(which_, hasOption_ ? &option_ : nullptr);
        }
        return real_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QStyleOption option_;
    bool hasOption_ = false;
    QIcon real_;
};

class CAppStyle : public QProxyStyle {
public:
    explicit CAppStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // Only the two overflow arrows are deferred: the base style's standardIcon runs when the
        // icon is first painted or measured.
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new CDeferredStyleIconEngine(baseStyle(), which, option));
        return QProxyStyle::standardIcon(which, option, widget);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        // A header's text ends before its sort arrow, so that a long header
        // is elided with "..." rather than cut under the arrow.
        if (element == SE_HeaderLabel) {
            const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
            if (header && header->sortIndicator != QStyleOptionHeader::None && header->orientation == Qt::Horizontal) {
                const QRect arrow = QProxyStyle::subElementRect(SE_HeaderArrow, option, widget);
                // The label's right edge moves to 3 pixels left of the arrow only when the arrow
                // overlaps the label.
                if (arrow.isValid() && arrow.left() <= rect.right() && arrow.right() >= rect.left())
                    rect.setRight(arrow.left() - 3);
            }
        }
        return rect;
    }
};

QIcon MakeIcon(const QString& name, const QString& svgFile)
{
    const QByteArray latin = name.toLatin1();
    if (HasBaked(latin.constData()))
        return QIcon(new CBakedIconEngine(latin, svgFile));
    // A name with no baked picture gets a plain SVG icon, or a null icon when the resource file
    // does not exist.
    return QFile::exists(svgFile) ? QIcon(svgFile) : QIcon();
}

} // namespace

QIcon Icon(const char* name)
{
    // The cache lives as long as the program; a name missing from the resources is cached as a
    // null icon too.
    static QHash<QString, QIcon> cache;
    const QString key = QString::fromLatin1(name);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, MakeIcon(key, QStringLiteral(":/icons/") + key + QStringLiteral(".svg")));
    return *it;
}

QIcon PanelIcon(int style)
{
    // Styles outside 1..6 give an empty icon without looking for a file; panel icons are not
    // cached, unlike Icon.
    if (style < 1 || style > 6)
        return {};
    const QString name = QStringLiteral("panel%1").arg(style);
    return MakeIcon(name, QStringLiteral(":/panels/") + name + QStringLiteral(".svg"));
}

void InstallAppStyle()
{
    QStyle* current = QApplication::style(); // the platform's, or the one the user chose
    // Already installed, so the proxy is not wrapped a second time.
    if (dynamic_cast<CAppStyle*>(current))
        return;
    // The proxy wraps a fresh copy of the current style made by name, because QProxyStyle takes
    // ownership of its base. If the factory knows no style by that name, the style stays as it is.
    if (QStyle* base = QStyleFactory::create(current->name()))
        QApplication::setStyle(new CAppStyle(base));
}

QImage BakedPicture(const char* name, int size)
{
    const baked::Picture* picture = FindBaked(name, size);
    // copy() detaches the image from the static pixels, so the caller's image owns its data.
    return picture ? BakedImage(*picture).copy() : QImage();
}

} // namespace corvane::app
