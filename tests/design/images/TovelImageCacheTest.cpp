#include "cache/images/ImageCacheKeys.h"
#include "design/images/ImageSamples.h"
#include "design/images/TovelImageCache.h"
#include "localbackend/storage/StorageService.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace orvo {
namespace {

using localbackend::HttpRequest;
using test::ImageSamples;

// The image cache over the stand-in's public storage bucket.
class ImageCacheFixture : public ::testing::Test
{
protected:
    static constexpr char kPublicPrefix[] = "/storage/v1/object/public/images/";

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        standIn.trustProcessWide();
        standIn.storage().createBucket(QStringLiteral("images"), true);
    }

    QString put(const QString &name, const QByteArray &bytes)
    {
        // Every sample is stored as image/png, even the WebP, GIF and JPEG ones, so the stored
        // type does not tell the formats apart.
        EXPECT_TRUE(standIn.storage().putObject(QStringLiteral("images"), name, bytes, "image/png"));
        return standIn.backend().url(QString::fromLatin1(kPublicPrefix) + name).toString();
    }
    // Counts from the start of the test, not from the last call, so tests compare running totals.
    qsizetype imageRequests() const { return standIn.requestsUnder(QString::fromLatin1(kPublicPrefix)).size(); }

    QImage load(const QString &address, const std::optional<QString> &identity)
    {
        return test::await(cache.image(address, identity), test::kStandInFinishes);
    }

    test::StandIn standIn;
    QTemporaryDir root;
    TovelImageCache cache{root.path(), [] { return std::optional<QUuid>(); }};
};

TEST_F(ImageCacheFixture, EachFormatIsDownloadedDecodedAndKeptInMemoryUnderEveryKey)
{
    const QImage tone = ImageSamples::twoTone({8, 4}, QColor(ImageSamples::kGreen), QColor(ImageSamples::kBlue));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {"webp", ImageSamples::webp(), {4, 2}},
        {"gif", ImageSamples::gif(), {1, 1}},
        {"png", ImageSamples::encode(tone, "png"), {8, 4}},
        {"jpeg", ImageSamples::encode(tone, "jpeg"), {8, 4}},
    };
    qsizetype requests = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString address = put(QStringLiteral("sample.") + name, c.bytes);
        const QString identity = QStringLiteral("orvo_") + name;

        // The query differs between the two loads, and memory is asked without one: the address
        // key must leave the query out, or a fresh token would cost a new download.
        const QImage image = load(address + QStringLiteral("?token=1"), identity);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(++requests, imageRequests());

        EXPECT_EQ(cache.memoryImage(address, std::nullopt).size(), c.size);
        EXPECT_EQ(cache.memoryImage(std::nullopt, identity).size(), c.size);
        // From memory: no second download.
        EXPECT_EQ(load(address + QStringLiteral("?token=2"), identity).size(), c.size);
        EXPECT_EQ(requests, imageRequests());
    }
}

TEST_F(ImageCacheFixture, AnIdentitysPictureInMemoryIsOnlyForItsAddress)
{
    const auto plain = [](QRgb colour) {
        // PNG is lossless and the picture has one colour, so a single pixel tells exactly which
        // file was served.
        return ImageSamples::encode(ImageSamples::twoTone({2, 2}, QColor(colour), QColor(colour)), "png");
    };
    const QString green = put(QStringLiteral("green.png"), plain(ImageSamples::kGreen));
    const QString blue = put(QStringLiteral("blue.png"), plain(ImageSamples::kBlue));
    const QString identity = QStringLiteral("event_hero_E1");
    ASSERT_EQ(load(green, identity).pixel(0, 0), ImageSamples::kGreen);

    // The identity is known, but its picture came from the green address, so asking with the blue
    // one must miss, or an outdated picture would show. A new token on the same address still
    // hits.
    EXPECT_TRUE(cache.memoryImage(blue, identity).isNull());
    EXPECT_EQ(cache.memoryImage(green + QStringLiteral("?token=new"), identity).pixel(0, 0), ImageSamples::kGreen);

    EXPECT_EQ(load(blue, identity).pixel(0, 0), ImageSamples::kBlue);
    EXPECT_EQ(cache.memoryImage(std::nullopt, identity).pixel(0, 0), ImageSamples::kBlue);
    EXPECT_EQ(imageRequests(), 2);
}

TEST_F(ImageCacheFixture, ImagesAreReadBackFromDiskIntoAnEmptyMemory)
{
    const QString address = put(QStringLiteral("w.webp"), ImageSamples::webp());
    ASSERT_FALSE(load(address, QStringLiteral("tenant_wordmark_T1")).isNull());

    // Another cache over the same folder: memory empty, files there.
    TovelImageCache later(root.path(), [] { return std::optional<QUuid>(); });
    EXPECT_TRUE(later.memoryImage(address, QStringLiteral("tenant_wordmark_T1")).isNull());
    // With no address to download from, the picture can only come from the files the first cache
    // wrote.
    const QImage fromDisk = test::await(later.image(std::nullopt, QStringLiteral("tenant_wordmark_T1")));
    ASSERT_FALSE(fromDisk.isNull());
    EXPECT_EQ(fromDisk.pixel(3, 1), ImageSamples::kBlue);
    EXPECT_EQ(imageRequests(), 1);
    // Read by identity alone, the entry still knows which address it came from.
    EXPECT_FALSE(later.memoryImage(address, QStringLiteral("tenant_wordmark_T1")).isNull());
}

TEST_F(ImageCacheFixture, ACorruptImageStaysOnDiskButGivesNoPictureAndNoNewDownload)
{
    // The 8-byte PNG signature followed by 64 filler bytes: it starts like an image but cannot be
    // decoded.
    const QByteArray corrupt = QByteArrayLiteral("\x89PNG\r\n\x1A\n") + QByteArray(64, '\x01');
    const QString address = put(QStringLiteral("corrupt.png"), corrupt);
    EXPECT_TRUE(load(address, QStringLiteral("orvo_C")).isNull());
    EXPECT_TRUE(load(address, QStringLiteral("orvo_C")).isNull());
    // The second load does not ask the server again, so a broken picture costs one download, not
    // one per attempt.
    EXPECT_EQ(imageRequests(), 1);
    EXPECT_TRUE(cache.diskFile(imageCacheKeys(address, QStringLiteral("orvo_C"))));
}

TEST_F(ImageCacheFixture, InvalidateEmptiesMemoryAndDiskAndTheNextLoadDownloads)
{
    const QString address = put(QStringLiteral("hero.webp"), ImageSamples::webp());
    const QString identity = QStringLiteral("event_hero_E9");
    ASSERT_FALSE(load(address, identity).isNull());
    // One picture, two entries: one under the address key and one under the identity key.
    ASSERT_EQ(cache.memory().count(), 2);

    test::await(cache.invalidate(address, identity));
    EXPECT_EQ(cache.memory().count(), 0);
    EXPECT_TRUE(cache.memoryImage(std::nullopt, identity).isNull());
    EXPECT_FALSE(cache.diskFile(imageCacheKeys(address, identity)));

    ASSERT_FALSE(load(address, identity).isNull());
    EXPECT_EQ(imageRequests(), 2);
}

} // namespace
} // namespace orvo
