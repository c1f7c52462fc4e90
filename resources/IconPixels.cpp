// Writes the window icon's sizes as a C++ header of pixels, so that the program shows
// its icon without decoding a PNG at every start.
//
// usage: kaopita_icon_pixels OUTPUT.h PNG...
//   each PNG square; the header holds AppIconPixels::Images, one entry a file, in order

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kaopita_icon_pixels OUTPUT.h PNG...\n");
        return 2;
    }
    QByteArray out = "// Generated from the window icon's PNGs by kaopita_icon_pixels; do not edit.\n"
                     "#pragma once\n\n#include <cstdint>\n\nnamespace AppIconPixels {\n\n"
                     "// Straight (not premultiplied) ARGB, as QImage::Format_ARGB32 holds it.\n"
                     "struct Image {\n    int size;\n    const std::uint32_t *pixels;\n};\n\n";
    QByteArray table = "inline constexpr Image Images[] = {\n";
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QImage image = QImage(path, "png").convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "kaopita_icon_pixels: %s is no square PNG\n", argv[i]);
            return 1;
        }
        const QByteArray name = "Pixels" + QByteArray::number(i - 2);
        out += "inline constexpr std::uint32_t " + name + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out += (x % 8 == 0 ? "\n    " : " ") + QByteArray("0x")
                       + QByteArray::number(line[x], 16).rightJustified(8, '0') + ',';
        }
        out += "\n};\n";
        table += "    {" + QByteArray::number(image.width()) + ", " + name + "},\n";
    }
    out += '\n' + table + "};\n\n} // namespace AppIconPixels\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "kaopita_icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
