// The pictures as the program gets them: drawn from the SVG source at build
// time, read from the resources linked into the widget library (PNGs, and
// ready frames for a screen of scale 1) through QIcon, at the sizes and
// screen scales the windows and the desktop use.

#include "Pictures.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Row names, for gtest output and ctest, from free text: "door at 16 px" -> door_at_16_px.
std::string testName(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

struct DesignedSize
{
    const char* path;
    int width;
    int height;
};

// ":/ruvello/compasses@2x.png" -> compasses_2x
void PrintTo(const DesignedSize& picture, std::ostream* out)
{
    const std::string path = picture.path;
    const std::string file = path.substr(path.rfind('/') + 1);
    *out << testName(file.substr(0, file.find('.')));
}

class PictureSize : public ::testing::TestWithParam<DesignedSize>
{
};

TEST_P(PictureSize, IsInTheProgramAtItsDesignedSize)
{
    const DesignedSize& picture = GetParam();
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(picture.path))) << picture.path;
    // As the program reads them: a ready frame, or a PNG with nothing left to guess.
    const QImage image = ruvello::ReadFrame(QString::fromLatin1(picture.path));
    ASSERT_FALSE(image.isNull()) << picture.path;
    EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << picture.path;
    // Where the SVG draws nothing the picture must stay see-through. A ready
    // frame drops its alpha channel only when its PNG is opaque everywhere,
    // which ReadyFramesAreThePngPixelsDrawnInPlace holds it to.
    if (!QString::fromLatin1(picture.path).endsWith(QLatin1String(".frame"))) {
        EXPECT_TRUE(image.hasAlphaChannel()) << picture.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureSize,
                         ::testing::Values(DesignedSize{":/ruvello/compasses.frame", 150, 270},
                                           DesignedSize{":/ruvello/compasses@2x.png", 300, 540},
                                           DesignedSize{":/ruvello/compasses@3x.png", 450, 810},
                                           DesignedSize{":/ruvello/hourglass.frame", 150, 270},
                                           DesignedSize{":/ruvello/hourglass@2x.png", 300, 540},
                                           DesignedSize{":/ruvello/hourglass@3x.png", 450, 810},
                                           DesignedSize{":/ruvello/calculator.frame", 14, 12},
                                           DesignedSize{":/ruvello/calculator@2x.png", 28, 24},
                                           DesignedSize{":/ruvello/calculator@3x.png", 42, 36},
                                           DesignedSize{":/ruvello/house-16.frame", 16, 16},
                                           DesignedSize{":/ruvello/house-24.frame", 24, 24},
                                           DesignedSize{":/ruvello/house-32.frame", 32, 32},
                                           DesignedSize{":/ruvello/house-48.frame", 48, 48},
                                           DesignedSize{":/ruvello/house-64.frame", 64, 64},
                                           DesignedSize{":/ruvello/house-128.frame", 128, 128}));

std::vector<QString> compiledIn(const QString& suffix)
{
    std::vector<QString> paths;
    for (QDirIterator it(QStringLiteral(":/ruvello"), QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (it.fileInfo().isFile() && path.endsWith(suffix))
            paths.push_back(path);
    }
    return paths;
}

bool everyPixelOpaque(const QImage& image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x)
            if (qAlpha(straight.pixel(x, y)) != 255)
                return false;
    return true;
}

// The SVG stays the source in the tree; the program must not need to parse it.
TEST(Pictures, AreCompiledInOnlyAsPngOrReadyFrames)
{
    const std::size_t all = compiledIn(QString()).size();
    EXPECT_EQ(all, compiledIn(QStringLiteral(".png")).size() +
                       compiledIn(QStringLiteral(".frame")).size());
    EXPECT_GT(all, 0u);
}

// A ready frame holds exactly the pixels its PNG decodes to, in the format
// the painter draws them from, and is drawn where it lies in the program:
// stored compressed or copied it would cost the start-up what the frames
// are there to save.
TEST(Pictures, ReadyFramesAreThePngPixelsDrawnInPlace)
{
    const std::vector<QString> frames = compiledIn(QStringLiteral(".frame"));
    ASSERT_FALSE(frames.empty());
    for (const QString& path : frames) {
        SCOPED_TRACE(path.toStdString());
        const QString png = QStringLiteral(RUVELLO_PICTURES_DIR "/") +
                            path.mid(path.lastIndexOf(u'/') + 1).chopped(6) +
                            QStringLiteral(".png");
        // Told the format, as the program would be: no image plugin gets loaded.
        QImageReader reader(png, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage decoded = reader.read();
        ASSERT_FALSE(decoded.isNull()) << png.toStdString();
        const QImage frame = ruvello::ReadFrame(path);
        // An opaque picture is copied to the screen, not blended.
        ASSERT_EQ(frame.format(), everyPixelOpaque(decoded) ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(frame, decoded.convertToFormat(frame.format()));

        const QResource resource(path);
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
        EXPECT_EQ(frame.constBits(), resource.data() + 12) << "copied, not drawn in place";
    }
}

TEST(Pictures, AMissingFrameReadsAsNothing)
{
    EXPECT_TRUE(ruvello::ReadFrame(QStringLiteral(":/ruvello/nothing.frame")).isNull());
    EXPECT_TRUE(ruvello::PictureIcon(QStringLiteral(":/ruvello/nothing.png"), 2.0).isNull());
}

// Reading every picture must not bring the SVG module back: the image-format
// plugins (one of them the SVG reader, linked to libQt6Svg) stay unloaded.
// Every test in this program reads its pictures the same way, so the whole
// process must stay clean, whatever the order.
TEST(Pictures, ReadWithoutImagePlugins)
{
    for (QDirIterator it(QStringLiteral(":/ruvello"), QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (it.fileInfo().isFile()) {
            EXPECT_FALSE(ruvello::PictureIcon(path, 3.0).isNull()) << path.toStdString();
        }
    }
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString mapped = QString::fromLocal8Bit(maps.readAll());
    for (const QString& library : {QStringLiteral("libQt6Svg"), QStringLiteral("/imageformats/"),
                                   QStringLiteral("/iconengines/")})
        EXPECT_FALSE(mapped.contains(library)) << library.toStdString() << " is loaded";
}

enum class Colour
{
    Sky,
    Steel,
    Sand,
    Wood,
    Red,
    Blue,
    Green,
    Teal,
    Black
};

bool looksLike(Colour colour, QColor c)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    switch (colour) {
    case Colour::Sky:
        return b > r + 40 && b > g + 10;
    case Colour::Steel:
        return std::max({r, g, b}) - std::min({r, g, b}) < 40 && g > 60;
    case Colour::Sand:
        return r > 170 && r > g && g > b + 40;
    case Colour::Wood:
        return r > g + 25 && g > b && r < 230 && b < 120;
    case Colour::Red:
        return r > 180 && g < 60 && b < 60;
    case Colour::Blue:
        return b > 180 && r < 60 && g < 60;
    case Colour::Green:
        return g > r + 60 && g > b + 60;
    case Colour::Teal:
        return g > r + 60 && b > r + 60;
    case Colour::Black:
        return r < 40 && g < 40 && b < 40;
    }
    return false;
}

const char* name(Colour colour)
{
    static const char* const names[] = {"sky",  "steel", "sand", "wood", "red",
                                        "blue", "green", "teal", "black"};
    return names[static_cast<int>(colour)];
}

// A point of a picture shown at a given size, and what must be seen there.
struct Probe
{
    const char* what;
    const char* path;
    int width; // shown width in logical pixels; the height follows in proportion
    QPoint at; // in logical pixels
    Colour colour;
    int scale = 1; // the screen's device pixel ratio
};

void PrintTo(const Probe& probe, std::ostream* out)
{
    *out << testName(probe.what);
    if (probe.scale > 1)
        *out << "_at_" << probe.scale << "x";
}

class PictureProbe : public ::testing::TestWithParam<Probe>
{
};

TEST_P(PictureProbe, ShowsItsSubject)
{
    const Probe& probe = GetParam();
    const QString path = QString::fromLatin1(probe.path);
    const QIcon icon = ruvello::PictureIcon(path, probe.scale);
    ASSERT_FALSE(icon.isNull()) << probe.path;
    const QSize design = icon.availableSizes().constFirst();
    const QSize size(probe.width, design.height() * probe.width / design.width());
    const QImage image = icon.pixmap(size, probe.scale).toImage();
    ASSERT_EQ(image.size(), size * probe.scale) << probe.what;
    // The middle of the device pixels that cover the logical one.
    const QPoint at = probe.at * probe.scale + QPoint(probe.scale / 2, probe.scale / 2);
    const QColor seen = image.pixelColor(at);
    EXPECT_EQ(seen.alpha(), 255) << probe.what << ": transparent";
    EXPECT_TRUE(looksLike(probe.colour, seen)) << probe.what << ": expected " << name(probe.colour)
                                               << ", got " << seen.name().toStdString();
}

// Points at the designed size unless the size says otherwise. The 16 px rows
// check that the icon still reads at the smallest size a panel shows it.
// The house comes at fixed sizes, the others also at twice and three times
// their size for high-DPI screens, probed there too.
const Probe kProbes[] = {
    Probe{"sky above the compasses", ":/ruvello/compasses.png", 150, {4, 4}, Colour::Sky},
    Probe{"sky below the compasses", ":/ruvello/compasses.png", 150, {146, 266}, Colour::Sky},
    Probe{"steel of the left leg", ":/ruvello/compasses.png", 150, {54, 148}, Colour::Steel},
    Probe{"steel of the right leg", ":/ruvello/compasses.png", 150, {96, 148}, Colour::Steel},
    Probe{"compasses shrunk for the About box",
          ":/ruvello/compasses.png",
          65,
          {28, 25},
          Colour::Steel},
    Probe{"sky beside the hourglass", ":/ruvello/hourglass.png", 150, {4, 130}, Colour::Sky},
    Probe{"sand heaped in the lower bulb", ":/ruvello/hourglass.png", 150, {75, 205}, Colour::Sand},
    Probe{"sand left in the upper bulb", ":/ruvello/hourglass.png", 150, {75, 122}, Colour::Sand},
    Probe{"wooden top plate", ":/ruvello/hourglass.png", 150, {75, 42}, Colour::Wood},
    Probe{"wooden post", ":/ruvello/hourglass.png", 150, {25, 100}, Colour::Wood},
    Probe{"house wall", ":/ruvello/house-32.png", 32, {10, 26}, Colour::Blue},
    Probe{"door", ":/ruvello/house-32.png", 32, {15, 25}, Colour::Red},
    Probe{"window", ":/ruvello/house-32.png", 32, {9, 19}, Colour::Red},
    Probe{"tree", ":/ruvello/house-32.png", 32, {3, 18}, Colour::Green},
    Probe{"house wall at 16 px", ":/ruvello/house-16.png", 16, {5, 13}, Colour::Blue},
    Probe{"door at 16 px", ":/ruvello/house-16.png", 16, {7, 12}, Colour::Red},
    Probe{"window at 16 px", ":/ruvello/house-16.png", 16, {4, 9}, Colour::Red},
    Probe{"tree at 16 px", ":/ruvello/house-16.png", 16, {1, 9}, Colour::Green},
    Probe{"calculator display", ":/ruvello/calculator.png", 14, {5, 2}, Colour::Teal},
    Probe{"calculator key", ":/ruvello/calculator.png", 14, {4, 7}, Colour::Black}};

std::vector<Probe> atEveryScale()
{
    std::vector<Probe> probes;
    for (int scale : {1, 2, 3}) {
        for (Probe probe : kProbes) {
            if (scale > 1 && QString::fromLatin1(probe.path).contains(u'-'))
                continue; // a house size, no @Nx sibling
            probe.scale = scale;
            probes.push_back(probe);
        }
    }
    return probes;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureProbe, ::testing::ValuesIn(atEveryScale()));

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
