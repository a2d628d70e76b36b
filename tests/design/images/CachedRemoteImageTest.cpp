#include "design/images/CachedRemoteImage.h"
#include "design/images/ImageSamples.h"
#include "design/images/TovelImageCache.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"
#include "localbackend/storage/StorageService.h"
#include "support/Await.h"
#include "support/StandIn.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace orvo {
namespace {

using localbackend::Fault;
using localbackend::RequestMatch;
using test::ImageSamples;
using Mode = CachedRemoteImage::ContentMode;

const QColor kViewGreen(ImageSamples::kGreen);
const QColor kViewBlue(ImageSamples::kBlue);

class CachedRemoteImageTest : public ::testing::Test
{
protected:
    // Names the same bucket that SetUp creates and put writes to, and ends in a slash so that a
    // file name can be appended as it is.
    static constexpr char kPublicPrefix[] = "/storage/v1/object/public/images/";

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        standIn.trustProcessWide();
        standIn.storage().createBucket(QStringLiteral("images"), true);
    }

    QUrl put(const QString &name, const QImage &image)
    {
        EXPECT_TRUE(standIn.storage().putObject(QStringLiteral("images"), name, ImageSamples::encode(image, "png"),
                                                "image/png"));
        return standIn.backend().url(QString::fromLatin1(kPublicPrefix) + name);
    }

    std::unique_ptr<CachedRemoteImage> view(std::optional<QUrl> url, std::optional<QString> identity, Mode mode,
                                            QSize size = {60, 60})
    {
        auto widget = std::make_unique<CachedRemoteImage>(&cache, std::move(url), std::move(identity), mode);
        widget->resize(size);
        return widget;
    }
    // True once loading has ended, false if it has not within kStandInFinishes. An ended load may
    // still have no picture, so tests that need one also check image().
    static bool settled(const CachedRemoteImage &widget)
    {
        return test::waitUntil([&widget] { return !widget.isLoading(); }, test::kStandInFinishes);
    }

    // The order matters: cache is built from root.path(), so root must come before it, and
    // destruction runs backwards, taking the cache down before its folder and the server.
    test::StandIn standIn;
    QTemporaryDir root;
    TovelImageCache cache{root.path(), [] { return std::optional<QUuid>(); }};
};

TEST_F(CachedRemoteImageTest, ThePlaceholderIsTheMutedSurfaceOfEachTheme)
{
    const auto widget = view(std::nullopt, QStringLiteral("orvo_nobody"), Mode::fill, {30, 20});
    ASSERT_TRUE(settled(*widget));
    EXPECT_TRUE(widget->image().isNull());
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        // The same widget is grabbed under both themes, so its colour has to follow the theme
        // after construction.
        test::ScopedAppearance theme(appearance);
        const QImage pixels = test::grabImage(widget.get());
        const QColor expected = appearance == Appearance::Dark ? QColor(34, 34, 34) : QColor(235, 232, 225);
        EXPECT_TRUE(test::colorNear(test::pixel(pixels, 0, 0), expected, 0));
        EXPECT_TRUE(test::colorNear(test::pixel(pixels, 29, 19), expected, 0));
    }
}

TEST_F(CachedRemoteImageTest, FitKeepsTheWholeImageAndFillCoversTheFrame)
{
    // 40x20: green left half, blue right half, in a 60x60 frame.
    const QUrl url = put(QStringLiteral("wide.png"), ImageSamples::twoTone({40, 20}, kViewGreen, kViewBlue));
    // For a 40x20 picture in a 60x60 frame the width ratio is 60 / 40 = 1.5 and the height ratio
    // 60 / 20 = 3. Fit takes the smaller, giving a band from y 15 to 45, so the samples at y 5 and
    // 55 miss it.
    const auto fit = view(url, QStringLiteral("event_hero_W"), Mode::fit);
    const auto fill = view(url, QStringLiteral("event_hero_W"), Mode::fill);
    ASSERT_TRUE(settled(*fit));
    ASSERT_TRUE(settled(*fill));
    ASSERT_FALSE(fit->image().isNull());

    test::ScopedAppearance dark(Appearance::Dark);
    const QImage fitted = test::grabImage(fit.get());
    // 60x30 band in the middle; placeholder above and below.
    EXPECT_TRUE(test::colorNear(test::pixel(fitted, 30, 5), palette::mutedSurface(), 0));
    EXPECT_TRUE(test::colorNear(test::pixel(fitted, 5, 30), kViewGreen));
    EXPECT_TRUE(test::colorNear(test::pixel(fitted, 55, 30), kViewBlue));
    EXPECT_TRUE(test::colorNear(test::pixel(fitted, 30, 55), palette::mutedSurface(), 0));

    // Fill takes the larger ratio, 3, and loses 30 pixels on each side. The colour change at
    // source x 20 lands at 20 * 3 - 30 = 30, the middle of the frame.
    const QImage filled = test::grabImage(fill.get());
    // 120x60 centred: the frame sees the middle, half green, half blue, top to bottom.
    EXPECT_TRUE(test::colorNear(test::pixel(filled, 2, 2), kViewGreen));
    EXPECT_TRUE(test::colorNear(test::pixel(filled, 57, 57), kViewBlue));
}

TEST_F(CachedRemoteImageTest, AnImageInMemoryShowsAtOnce)
{
    const QUrl url = put(QStringLiteral("m.png"), ImageSamples::twoTone({4, 4}, kViewGreen, kViewGreen));
    ASSERT_FALSE(test::await(cache.image(url.toString(), QStringLiteral("orvo_M"))).isNull());
    // With no URL the picture can only be found by identity, and the test does not wait before the
    // checks, so the widget has to take it from memory while it is being built.
    const auto widget = view(std::nullopt, QStringLiteral("orvo_M"), Mode::fill);
    EXPECT_FALSE(widget->image().isNull());
    EXPECT_FALSE(widget->isLoading());
}

TEST_F(CachedRemoteImageTest, ANewSourceRestartsTheLoadAndALateAnswerOfTheOldOneIsDropped)
{
    const QUrl first = put(QStringLiteral("first.png"), ImageSamples::twoTone({4, 4}, kViewGreen, kViewGreen));
    const QUrl second = put(QStringLiteral("second.png"), ImageSamples::twoTone({4, 4}, kViewBlue, kViewBlue));
    // Holds back the answer for the first picture. The fault must be in place before the view
    // exists, because building the view sends the request.
    standIn.addFault(RequestMatch::exact(QStringLiteral("GET"), first.path()), Fault::suspend());

    const auto widget = view(first, QStringLiteral("orvo_A"), Mode::fill);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    widget->setSource(second, QStringLiteral("orvo_B"));
    ASSERT_TRUE(settled(*widget));
    ASSERT_FALSE(widget->image().isNull());
    EXPECT_EQ(QColor(widget->image().pixel(0, 0)), kViewBlue);

    // The first load's download still completes (into the cache), but the
    // view keeps the second picture.
    standIn.releaseSuspended();
    const auto firstInMemory = [this, &first] {
        return !cache.memoryImage(first.toString(), QStringLiteral("orvo_A")).isNull();
    };
    ASSERT_TRUE(test::waitUntil(firstInMemory, test::kStandInFinishes));
    // The cache can hold the picture before the view hears of it, so a late answer gets time to
    // arrive before the check that it was ignored.
    test::pauseFor(50ms);
    EXPECT_EQ(QColor(widget->image().pixel(0, 0)), kViewBlue);

    // The same source again changes nothing; a changed identity alone restarts.
    widget->setSource(second, QStringLiteral("orvo_B"));
    EXPECT_FALSE(widget->isLoading());
    widget->setSource(second, QStringLiteral("orvo_C"));
    ASSERT_TRUE(settled(*widget));
    EXPECT_EQ(QColor(widget->image().pixel(0, 0)), kViewBlue);
}

// A page in the canvas colour holding placeholder, fit and fill.
class ImageBoard : public QWidget
{
public:
    // Tells Qt not to clear the background first, which is right only as long as paintEvent fills
    // the whole rectangle.
    ImageBoard() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), palette::canvas()); }
};

TEST_F(CachedRemoteImageTest, ScreenshotsInBothThemes)
{
    const QUrl url = put(QStringLiteral("shot.png"), ImageSamples::twoTone({160, 90}, kViewGreen, kViewBlue));
    ImageBoard board;
    auto *row = new QHBoxLayout(&board);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto *placeholder = new CachedRemoteImage(&cache, std::nullopt, QStringLiteral("orvo_none"), Mode::fill);
    auto *fit = new CachedRemoteImage(&cache, url, QStringLiteral("event_hero_S"), Mode::fit);
    auto *fill = new CachedRemoteImage(&cache, url, QStringLiteral("event_hero_S"), Mode::fill);
    for (CachedRemoteImage *image : {placeholder, fit, fill}) {
        image->setFixedSize(120, 120);
        row->addWidget(image);
    }
    // Three 120-pixel squares, two gaps of 16 and two margins of 16 give 424x152.
    board.resize(board.sizeHint());
    ASSERT_TRUE(settled(*placeholder) && settled(*fit) && settled(*fill));
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance theme(appearance);
        const QString name = appearance == Appearance::Dark ? QStringLiteral("cached-remote-image-dark.png")
                                                            : QStringLiteral("cached-remote-image-light.png");
        EXPECT_TRUE(orvo::test::saveScreenshot(board.grab(), QDir(test::screenshotDir()).filePath(name)));
    }
}

} // namespace
} // namespace orvo
