// The pictures as the program gets them: from the resources linked into the
// widget library, rendered at the sizes the windows and the desktop use.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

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

// ":/ruvello/house.svg" -> house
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
    QSvgRenderer renderer{QString::fromLatin1(picture.path)};
    ASSERT_TRUE(renderer.isValid()) << picture.path;
    EXPECT_EQ(renderer.defaultSize(), QSize(picture.width, picture.height)) << picture.path;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureSize,
                         ::testing::Values(DesignedSize{":/ruvello/compasses.svg", 150, 270},
                                           DesignedSize{":/ruvello/hourglass.svg", 150, 270},
                                           DesignedSize{":/ruvello/house.svg", 32, 32},
                                           DesignedSize{":/ruvello/calculator.svg", 14, 12}));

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

// A point of a picture rendered at a given size, and what must be seen there.
struct Probe
{
    const char* what;
    const char* path;
    int width; // rendered width in pixels; the height follows in proportion
    QPoint at;
    Colour colour;
};

void PrintTo(const Probe& probe, std::ostream* out)
{
    *out << testName(probe.what);
}

class PictureProbe : public ::testing::TestWithParam<Probe>
{
};

TEST_P(PictureProbe, ShowsItsSubject)
{
    const Probe& probe = GetParam();
    QSvgRenderer renderer{QString::fromLatin1(probe.path)};
    ASSERT_TRUE(renderer.isValid());
    const QSize design = renderer.defaultSize();
    const QSize size(probe.width, design.height() * probe.width / design.width());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    const QColor seen = image.pixelColor(probe.at);
    EXPECT_EQ(seen.alpha(), 255) << probe.what << ": transparent";
    EXPECT_TRUE(looksLike(probe.colour, seen)) << probe.what << ": expected " << name(probe.colour)
                                               << ", got " << seen.name().toStdString();
}

// Points at the designed size unless the size says otherwise. The 16 px rows
// check that the icon still reads at the smallest size a panel shows it.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureProbe,
    ::testing::Values(
        Probe{"sky above the compasses", ":/ruvello/compasses.svg", 150, {4, 4}, Colour::Sky},
        Probe{"sky below the compasses", ":/ruvello/compasses.svg", 150, {146, 266}, Colour::Sky},
        Probe{"steel of the left leg", ":/ruvello/compasses.svg", 150, {54, 148}, Colour::Steel},
        Probe{"steel of the right leg", ":/ruvello/compasses.svg", 150, {96, 148}, Colour::Steel},
        Probe{"compasses shrunk for the About box",
              ":/ruvello/compasses.svg",
              65,
              {28, 25},
              Colour::Steel},
        Probe{"sky beside the hourglass", ":/ruvello/hourglass.svg", 150, {4, 130}, Colour::Sky},
        Probe{"sand heaped in the lower bulb",
              ":/ruvello/hourglass.svg",
              150,
              {75, 205},
              Colour::Sand},
        Probe{
            "sand left in the upper bulb", ":/ruvello/hourglass.svg", 150, {75, 122}, Colour::Sand},
        Probe{"wooden top plate", ":/ruvello/hourglass.svg", 150, {75, 42}, Colour::Wood},
        Probe{"wooden post", ":/ruvello/hourglass.svg", 150, {25, 100}, Colour::Wood},
        Probe{"house wall", ":/ruvello/house.svg", 32, {10, 26}, Colour::Blue},
        Probe{"door", ":/ruvello/house.svg", 32, {15, 25}, Colour::Red},
        Probe{"window", ":/ruvello/house.svg", 32, {9, 19}, Colour::Red},
        Probe{"tree", ":/ruvello/house.svg", 32, {3, 18}, Colour::Green},
        Probe{"house wall at 16 px", ":/ruvello/house.svg", 16, {5, 13}, Colour::Blue},
        Probe{"door at 16 px", ":/ruvello/house.svg", 16, {7, 12}, Colour::Red},
        Probe{"window at 16 px", ":/ruvello/house.svg", 16, {4, 9}, Colour::Red},
        Probe{"tree at 16 px", ":/ruvello/house.svg", 16, {1, 9}, Colour::Green},
        Probe{"calculator display", ":/ruvello/calculator.svg", 14, {5, 2}, Colour::Teal},
        Probe{"calculator key", ":/ruvello/calculator.svg", 14, {4, 7}, Colour::Black}));

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
