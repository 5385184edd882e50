// The start-up splash: its picture at the size it is shown whatever the file, and its phases.

#include "app/realSplash1.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QLabel>

#include <chrono>
#include <thread>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

struct PictureCase
{
    const char *name;
    const char *fileName; // in pics/
    const char *format;   // written into the file; nullptr: no file
    QSize stored;
    QSize shown; // empty: no picture, the plain background
};

class SplashPicture : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(SplashPicture, FitsTheSplashKeepingItsShape)
{
    const PictureCase &c = GetParam();
    TempWorkdir t;
    const QString path = t.mkdir(QStringLiteral("pics/")) + QString::fromLatin1(c.fileName);
    if (c.format) {
        QImage image(c.stored, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(path, c.format));
    }
    const realSplash1 splash(path);
    const auto *picture = splash.findChild<QLabel *>(QStringLiteral("label_picture"));
    ASSERT_NE(picture, nullptr);
    if (c.shown.isEmpty())
        EXPECT_TRUE(picture->pixmap().isNull());
    else
        EXPECT_EQ(picture->pixmap().size(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    App, SplashPicture,
    ::testing::Values(PictureCase{"Png", "splash.png", "PNG", {600, 300}, {262, 131}},
                      PictureCase{"Jpeg", "splash.jpg", "JPEG", {640, 240}, {262, 98}},
                      PictureCase{"SmallGrows", "splash.png", "PNG", {100, 100}, {230, 230}},
                      PictureCase{"JpegNamedPng", "splash.png", "JPEG", {600, 300}, {262, 131}},
                      PictureCase{"Missing", "splash.png", nullptr, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Every phase's text is on the splash at once; the first phase and one that follows a pause are
// painted before setPhase returns, without waiting for the event loop.
TEST(SplashPhases, TheFirstPhaseAndOneAfterAPauseArePaintedAtOnce)
{
    TempWorkdir t;
    realSplash1 splash(t.path() + QStringLiteral("pics/none.png"));
    splash.show();
    auto *label = splash.findChild<QLabel *>(QStringLiteral("label_phase"));
    ASSERT_NE(label, nullptr);
    PaintCounter counter;
    label->installEventFilter(&counter);

    splash.setPhase(QStringLiteral("one"));
    EXPECT_EQ(label->text(), QStringLiteral("one"));
    EXPECT_GE(counter.paints, 1);
    splash.setPhase(QStringLiteral("two"));
    EXPECT_EQ(label->text(), QStringLiteral("two"));

    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const int before = counter.paints;
    splash.setPhase(QStringLiteral("three"));
    EXPECT_EQ(label->text(), QStringLiteral("three"));
    EXPECT_GT(counter.paints, before);
}

} // namespace
