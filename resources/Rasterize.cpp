// Build-time tool: draws an SVG into PNGs of the given pixel sizes, so that
// the program needs no SVG support at run time. A target named *.frame gets
// the same pixels ready to draw instead (see Pictures.h), for the frames the
// program shows at start-up and should not spend time decoding.
//
//   ruvello_rasterize house.svg 16x16 house-16.png 16x16 house-16.frame

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

// "150x270" -> QSize(150, 270); anything else -> an invalid size.
QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(u'x');
    if (parts.size() != 2)
        return {};
    bool wideOk = false, tallOk = false;
    const QSize size(parts[0].toInt(&wideOk), parts[1].toInt(&tallOk));
    return wideOk && tallOk && !size.isEmpty() ? size : QSize();
}

// The frame of Pictures.h: width, height and whether every pixel is opaque,
// then the rows of premultiplied ARGB32 pixels, all in this machine's byte
// order.
bool writeFrame(const QImage& image, const QString& target)
{
    // The pixels the program got from the PNG: stored losslessly, then turned
    // into the format the painter draws from.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bool opaque = true;
    for (int y = 0; opaque && y < pixels.height(); ++y)
        for (int x = 0; opaque && x < pixels.width(); ++x)
            opaque = qAlpha(pixels.pixel(x, y)) == 255;
    const quint32 header[] = {static_cast<quint32>(pixels.width()),
                              static_cast<quint32>(pixels.height()), opaque ? 1u : 0u};
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool written = file.write(reinterpret_cast<const char*>(header), sizeof header) ==
                   static_cast<qint64>(sizeof header);
    const qint64 rowBytes = 4 * static_cast<qint64>(pixels.width());
    for (int y = 0; written && y < pixels.height(); ++y)
        written = file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes) ==
                  rowBytes;
    return written && file.flush();
}

int fail(const QString& message)
{
    QTextStream(stderr) << "ruvello_rasterize: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0)
        return fail(QStringLiteral("usage: ruvello_rasterize SVG WIDTHxHEIGHT PNG|FRAME..."));

    const QString source = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return fail(source + QStringLiteral(": not a valid SVG"));
    // The picture fills the size it is drawn at, as the windows stretch it.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);

    for (int i = 2; i + 1 < argc; i += 2) {
        const QSize size = parseSize(QString::fromLocal8Bit(argv[i]));
        const QString target = QString::fromLocal8Bit(argv[i + 1]);
        if (!size.isValid())
            return fail(QString::fromLocal8Bit(argv[i]) + QStringLiteral(": not WIDTHxHEIGHT"));

        // Where the SVG draws nothing the PNG stays transparent. Drawn at 16
        // bits a channel and rounded to 8 once at the end, so that x86's and
        // ARM's Qt, whose 8-bit blending rounds differently, give the same
        // pixels in gradients and translucent fills.
        QImage image(size, QImage::Format_RGBA64_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(QPointF(0, 0), size));
        }
        const bool written = target.endsWith(QStringLiteral(".frame"))
                                 ? writeFrame(image, target)
                                 : image.convertToFormat(QImage::Format_ARGB32).save(target, "PNG");
        if (!written)
            return fail(target + QStringLiteral(": cannot write"));
    }
    return 0;
}
