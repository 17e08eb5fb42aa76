// The program's pictures: the pixels drawn at build time are those the SVG
// files give, icons give them at their sizes and draw the rest from the SVG
// files, and the application style leaves the tool bars' overflow arrows as
// the platform style draws them.
#include "app/common/icons.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace corvane::test {
namespace {

QImage DrawSvg(const QString& file, int size)
{
    QSvgRenderer renderer(file);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0x00000000);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

QImage Premultiplied(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// How coloured a picture is (the largest saturation of a visible pixel) and
// how much of it shows (the sum of its alpha).
std::pair<int, long> ColourAndCover(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int colour = 0;
    long cover = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            cover += c.alpha();
            if (c.alpha() > 128)
                colour = std::max(colour, c.hsvSaturation());
        }
    return {colour, cover};
}

TEST(Icons, EnabledPicturesCarryColourAndDisabledOnesAreClearlyFaded)
{
    for (const char* name : {"search", "copy", "paste", "print", "save", "cut", "addgroup"}) {
        const QIcon icon = app::Icon(name);
        for (const int size : {16, 20}) { // baked, and drawn from the SVG file
            const auto [colour, cover] = ColourAndCover(icon.pixmap(size, size, QIcon::Normal));
            const auto [greyness, faded] = ColourAndCover(icon.pixmap(size, size, QIcon::Disabled));
            EXPECT_GT(colour, 120) << name << " " << size;
            EXPECT_LT(greyness, 10) << name << " " << size;
            EXPECT_LT(faded * 2, cover) << name << " " << size;
        }
    }
}

TEST(Icons, EveryPictureIsBakedWithTheSvgFilesPixels)
{
    struct Folder {
        QString path;
        std::vector<int> sizes;
    };
    int pictures = 0;
    for (const Folder& folder : {Folder {":/icons", {16, 24, 32}}, Folder {":/panels", {64}}}) {
        const QStringList files = QDir(folder.path).entryList({"*.svg"}, QDir::Files);
        ASSERT_FALSE(files.isEmpty()) << folder.path.toStdString();
        for (const QString& file : files) {
            const QByteArray name = QFileInfo(file).baseName().toLatin1();
            for (const int size : folder.sizes) {
                const QImage baked = app::BakedPicture(name.constData(), size);
                ASSERT_FALSE(baked.isNull()) << name.constData() << " " << size;
                EXPECT_EQ(baked, DrawSvg(folder.path + "/" + file, size)) << name.constData() << " " << size;
            }
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 89); // 83 icons and 6 bar backgrounds
    EXPECT_TRUE(app::BakedPicture("bold", 20).isNull());
    EXPECT_TRUE(app::BakedPicture("nosuchpicture", 16).isNull());
}

TEST(Icons, IconsLookLikeTheSvgIconAtEverySizeAndMode)
{
    for (const char* name : {"bold", "save", "app", "sortup"}) {
        const QIcon icon = app::Icon(name);
        const QIcon svg(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
        ASSERT_FALSE(icon.isNull()) << name;
        // Baked sizes come from the baked pixels, the others from the file.
        EXPECT_EQ(Premultiplied(icon.pixmap(16, 16)), app::BakedPicture(name, 16)) << name;
        for (const int size : {16, 24, 32, 48, 20}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected})
                EXPECT_EQ(Premultiplied(icon.pixmap(QSize(size, size), mode)),
                          Premultiplied(svg.pixmap(QSize(size, size), mode)))
                    << name << " " << size << " mode " << mode;
            // The disabled look is the program's own, made from the same pixels.
            EXPECT_EQ(Premultiplied(icon.pixmap(QSize(size, size), QIcon::Disabled)),
                      Premultiplied(app::FadedPixmap(svg.pixmap(QSize(size, size), QIcon::Normal))))
                << name << " " << size;
        }
        for (const QSize size : {QSize(16, 16), QSize(32, 20), QSize(0, 16)})
            EXPECT_EQ(icon.actualSize(size), svg.actualSize(size)) << name;
        // Painted into a 24-pixel square, as a button does.
        QImage painted(24, 24, QImage::Format_ARGB32_Premultiplied);
        painted.fill(0);
        QPainter painter(&painted);
        icon.paint(&painter, QRect(0, 0, 24, 24));
        painter.end();
        EXPECT_EQ(painted, app::BakedPicture(name, 24)) << name;
    }
    EXPECT_TRUE(app::Icon("nosuchpicture").isNull());

    EXPECT_TRUE(app::PanelIcon(0).isNull());
    EXPECT_TRUE(app::PanelIcon(7).isNull());
    EXPECT_EQ(Premultiplied(app::PanelIcon(4).pixmap(QSize(64, 64))),
              Premultiplied(QIcon(":/panels/panel4.svg").pixmap(QSize(64, 64))));
}

TEST(Icons, OverflowArrowsAreThePlatformStylesOwn)
{
    QStyle* style = QApplication::style();
    app::InstallAppStyle(); // installed by the program already: no second layer
    EXPECT_EQ(QApplication::style(), style);
    auto* proxy = qobject_cast<QProxyStyle*>(style);
    ASSERT_NE(proxy, nullptr);
    ASSERT_FALSE(proxy->baseStyle()->name().isEmpty());
    std::unique_ptr<QStyle> base(QStyleFactory::create(proxy->baseStyle()->name()));
    ASSERT_NE(base, nullptr);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon mine = style->standardIcon(which);
        const QIcon theirs = base->standardIcon(which);
        ASSERT_FALSE(mine.isNull());
        EXPECT_EQ(mine.availableSizes(), theirs.availableSizes());
        for (const int size : {12, 16, 32})
            EXPECT_EQ(Premultiplied(mine.pixmap(size, size)), Premultiplied(theirs.pixmap(size, size))) << size;
    }
    // Everything else is the platform style's unchanged.
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ToolBarIconSize), base->pixelMetric(QStyle::PM_ToolBarIconSize));
    EXPECT_EQ(Premultiplied(style->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16)),
              Premultiplied(base->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16)));
}

} // namespace
} // namespace corvane::test
