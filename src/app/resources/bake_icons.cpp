// Build step: draws the program's SVG pictures at the small sizes the
// windows ask for at start-up and writes them as a C++ source, so that the
// program shows its tool bars and menus without parsing SVG.
//
//   bake_icons OUTPUT.cpp PICTURE.svg...
//
// The pixels are drawn exactly as the SVG icon engine draws them (a
// transparent premultiplied ARGB32 image, the renderer over all of it) and
// kept in the machine's own byte order: the program is built where it is
// built for. Every picture must be square; one that is not ends the build.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32}; // keep in step with app/bakedicons.h

void AppendOctal(QByteArray& out, const uchar* data, qsizetype size)
{
    static const char digits[] = "01234567";
    for (qsizetype i = 0; i < size; ++i) {
        if (i % 64 == 0)
            out += i == 0 ? "\"" : "\"\n    \"";
        const uchar c = data[i];
        const char escape[4] = {'\\', digits[c >> 6], digits[(c >> 3) & 7], digits[c & 7]};
        out.append(escape, 4);
    }
    out += '"';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bake_icons OUTPUT.cpp PICTURE.svg...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // a build has no display
    QGuiApplication app(argc, argv);

    QStringList files;
    for (int i = 2; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return QFileInfo(a).baseName() < QFileInfo(b).baseName(); });

    QByteArray pixels;
    for (const int size : kSizes) {
        for (const QString& file : files) {
            QSvgRenderer renderer(file);
            if (!renderer.isValid()) {
                std::fprintf(stderr, "bake_icons: %s is not a valid SVG picture\n", qPrintable(file));
                return 1;
            }
            if (renderer.defaultSize().width() != renderer.defaultSize().height()) {
                std::fprintf(stderr, "bake_icons: %s is not square\n", qPrintable(file));
                return 1;
            }
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(0x00000000);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            for (int y = 0; y < size; ++y)
                pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), size * 4);
        }
    }

    QByteArray out;
    out += "// Made by bake_icons from the SVG pictures; do not edit.\n"
           "#include \"app/bakedicons.h\"\n\n"
           "namespace corvane::app::baked {\n\n";
    out += "const int kPictureCount = " + QByteArray::number(files.size()) + ";\n\n";
    out += "const char* const kPictureNames[] = {\n";
    for (const QString& file : files)
        out += "    \"" + QFileInfo(file).baseName().toLatin1() + "\",\n";
    out += "};\n\n";
    out += "alignas(4) const unsigned char kPixels[" + QByteArray::number(pixels.size() + 1) + "] =\n    ";
    AppendOctal(out, reinterpret_cast<const uchar*>(pixels.constData()), pixels.size());
    out += ";\n\n} // namespace corvane::app::baked\n";

    const QString output = QString::fromLocal8Bit(argv[1]);
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "bake_icons: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
