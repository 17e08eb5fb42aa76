// Build step: draws the program's SVG pictures at the sizes the windows ask
// for at start-up and writes them as a C++ source, so that the program shows
// its tool bars, menus and bar backgrounds without parsing SVG.
//
//   bake_icons OUTPUT.cpp --sizes=16,24,32 PICTURE.svg... [--sizes=64 PICTURE.svg...]
//
// The pixels are drawn exactly as the SVG icon engine draws them (a
// transparent premultiplied ARGB32 image, the renderer over all of it) and
// kept in the machine's own byte order: the program runs where it is built.
// Every picture must be square and every name unique; otherwise the build
// stops here.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Picture {
    QByteArray name;
    int size = 0;
    QString file;
};

void AppendOctal(QByteArray& out, const QByteArray& data)
{
    static const char digits[] = "01234567";
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i % 64 == 0)
            out += i == 0 ? "\"" : "\"\n    \"";
        const auto c = static_cast<uchar>(data[i]);
        const char escape[4] = {'\\', digits[c >> 6], digits[(c >> 3) & 7], digits[c & 7]};
        out.append(escape, 4);
    }
    out += '"';
}

int Fail(const char* what, const QString& file)
{
    std::fprintf(stderr, "bake_icons: %s: %s\n", qPrintable(file), what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bake_icons OUTPUT.cpp --sizes=16,24 PICTURE.svg...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // a build has no display
    QGuiApplication app(argc, argv);

    std::vector<Picture> pictures;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--sizes="))) {
            sizes.clear();
            for (const QString& part : arg.mid(8).split(QLatin1Char(','))) {
                const int size = part.toInt();
                if (size <= 0)
                    return Fail("not a size", arg);
                sizes.push_back(size);
            }
            continue;
        }
        if (sizes.empty())
            return Fail("no --sizes= before the first picture", arg);
        for (const int size : sizes)
            pictures.push_back({QFileInfo(arg).baseName().toLatin1(), size, arg});
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.name != b.name ? a.name < b.name : a.size < b.size; });

    QByteArray pixels;
    QByteArray table;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        if (i > 0 && pictures[i - 1].name == picture.name && pictures[i - 1].file != picture.file)
            return Fail("another picture has the same name", picture.file);
        QSvgRenderer renderer(picture.file);
        if (!renderer.isValid())
            return Fail("not a valid SVG picture", picture.file);
        if (renderer.defaultSize().width() != renderer.defaultSize().height())
            return Fail("not square", picture.file);
        QImage image(picture.size, picture.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(0x00000000);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        table += "    {\"" + picture.name + "\", " + QByteArray::number(picture.size) + ", "
                 + QByteArray::number(pixels.size()) + "},\n";
        for (int y = 0; y < picture.size; ++y)
            pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), picture.size * 4);
    }

    QByteArray out;
    out += "// Made by bake_icons from the SVG pictures; do not edit.\n"
           "#include \"app/common/bakedicons.h\"\n\n"
           "namespace corvane::app::baked {\n\n";
    out += "const int kPictureCount = " + QByteArray::number(qsizetype(pictures.size())) + ";\n\n";
    out += "const Picture kPictures[] = {\n" + table + "};\n\n";
    out += "alignas(4) const unsigned char kPixels[" + QByteArray::number(pixels.size() + 1) + "] =\n    ";
    AppendOctal(out, pixels);
    out += ";\n\n} // namespace corvane::app::baked\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
        return Fail("cannot write", file.fileName());
    return 0;
}
