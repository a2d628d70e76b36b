#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"

#include "directory/state/ContactPortraits.h"
#include "localbackend/storage/StorageService.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

namespace orvo::test {
namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 4000 x 2000 PNG of about 3 MB: a band of noise keeps it from compressing.
QByteArray largePng()
{
    QImage image(4000, 2000, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QRandomGenerator random(7);
    for (int y = 0; y < 260; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < 4000 * 3; ++x)
            line[x] = uchar(random.bounded(256));
    }
    return encoded(image, "PNG");
}

QSize sizeOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

QCoro::Task<void> noWait()
{
    co_return;
}

class PortraitsTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        store->portraitDownloader().setSleep([this](std::chrono::milliseconds wait, CancelToken) {
            pauses.append(wait);
            return noWait();
        });
    }

    PortraitDownloadError downloadFailure(const QString &address, int retries = 0)
    {
        try {
            await(store->downloadImage(address, retries), kStandInFinishes);
        } catch (const PortraitDownloadError &error) {
            return error;
        }
        ADD_FAILURE() << "the download succeeded";
        return PortraitDownloadError(PortraitDownloadError::Case::transport);
    }

    PhotoHostStub host;
    QList<std::chrono::milliseconds> pauses;
};

TEST(ContactPortraitRules, SignaturesAndExtensions)
{
    const struct
    {
        QByteArray bytes;
        QString address;
        bool image;
        QString extension;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), QStringLiteral("x"), true, QStringLiteral("jpg")},
        {QByteArray("\x89PNG", 4), QStringLiteral("x.webp"), true, QStringLiteral("png")},
        {QByteArray("GIF8", 4), QStringLiteral("x"), true, QStringLiteral("gif")},
        {QByteArray("RIFFxxxxWEBP"), QStringLiteral("x"), true, QStringLiteral("webp")},
        {QByteArray("\xFF\xD8", 2), QStringLiteral("x"), false, QStringLiteral("jpg")},
        {QByteArray("hello"), QStringLiteral("https://h/A.PNG?x"), false, QStringLiteral("png")},
        {QByteArray("hello"), QStringLiteral("https://h/a.WebP"), false, QStringLiteral("webp")},
        {QByteArray("hello"), QStringLiteral("https://h/a"), false, QStringLiteral("jpg")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(looksLikeImage(c.bytes), c.image) << c.bytes.toStdString();
        EXPECT_EQ(imageFileExtension(c.bytes, c.address), c.extension) << c.bytes.toStdString();
    }
}

TEST(ContactPortraitRules, ALargeImageBecomesA800PixelJpeg)
{
    const QByteArray png = largePng();
    const std::optional<QByteArray> jpeg = downscaledJPEG(png, 800);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    EXPECT_EQ(sizeOf(*jpeg), QSize(800, 400));

    const QByteArray small = encoded(QImage(600, 300, QImage::Format_RGB888), "PNG");
    EXPECT_EQ(downscaledJPEG(small, 800), small) << "fits already";
    EXPECT_FALSE(downscaledJPEG(QByteArray("not an image at all"), 800));
}

TEST_F(PortraitsTest, DownloadsAreCheckedAndLargeOnesReencoded)
{
    const QByteArray png = largePng();
    ASSERT_GT(png.size(), PortraitDownloader::kDownscaleThresholdBytes);
    ASSERT_LT(png.size(), PortraitDownloader::kLargestImageBytes);
    host.answers.insert(QStringLiteral("/big.png"), {200, png, {}});
    const QByteArray mid(1'500'000, 'x');
    host.answers.insert(QStringLiteral("/mid.jpg"), {200, QByteArray("\xFF\xD8\xFF\xE0", 4) + mid, {}});

    const QByteArray big = await(store->downloadImage(host.url(QStringLiteral("/big.png")), 0), kStandInFinishes);
    EXPECT_EQ(sizeOf(big), QSize(800, 400));
    EXPECT_EQ(imageFileExtension(big, host.url(QStringLiteral("/big.png"))), QStringLiteral("jpg"));
    const QByteArray kept = await(store->downloadImage(host.url(QStringLiteral("/mid.jpg")), 0), kStandInFinishes);
    EXPECT_EQ(kept.size(), mid.size() + 4) << "under 2 MB: as received";

    // Nothing of the console's goes to the photo host.
    for (const PhotoHostStub::Seen &request : host.seen) {
        EXPECT_FALSE(request.head.toLower().contains("authorization")) << request.head.toStdString();
        EXPECT_FALSE(request.head.toLower().contains("apikey"));
        EXPECT_FALSE(request.head.toLower().contains("cookie"));
    }
}

TEST_F(PortraitsTest, A404IsTriedThreeTimesWithGrowingPauses)
{
    const PortraitDownloadError error = downloadFailure(host.url(QStringLiteral("/gone.jpg")), 2);
    EXPECT_EQ(error.value(), PortraitDownloadError::Case::badServerResponse);
    EXPECT_EQ(error.description(), QStringLiteral("HTTP 404"));
    EXPECT_EQ(host.seen.size(), 3);
    EXPECT_EQ(pauses, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)}));
}

TEST_F(PortraitsTest, BodiesAndAddressesThatAreNotPhotosAreRefused)
{
    host.answers.insert(QStringLiteral("/tiny.jpg"), {200, QByteArray("\xFF\xD8") + QByteArray(98, 'x'), {}});
    host.answers.insert(QStringLiteral("/ok.jpg"), {200, QByteArray("\xFF\xD8") + QByteArray(99, 'x'), {}});
    host.answers.insert(QStringLiteral("/notes.txt"), {200, QByteArray(500, 'a'), {}});
    host.answers.insert(QStringLiteral("/huge.jpg"), {200, QByteArray("\xFF\xD8") + QByteArray(10'000'001, 'x'), {}});
    host.answers.insert(QStringLiteral("/to-file"), {302, {}, "file:///etc/passwd"});
    const struct
    {
        QString address;
        PortraitDownloadError::Case expected;
    } cases[] = {
        {host.url(QStringLiteral("/tiny.jpg")), PortraitDownloadError::Case::zeroByteResource},
        {host.url(QStringLiteral("/notes.txt")), PortraitDownloadError::Case::cannotDecodeContentData},
        {host.url(QStringLiteral("/huge.jpg")), PortraitDownloadError::Case::dataLengthExceedsMaximum},
        {host.url(QStringLiteral("/to-file")), PortraitDownloadError::Case::transport},
        {QStringLiteral("file:///etc/passwd"), PortraitDownloadError::Case::badURL},
        {QStringLiteral("qrc:/icons/x.png"), PortraitDownloadError::Case::badURL},
        {QStringLiteral("data:image/png;base64,iVBORw0K"), PortraitDownloadError::Case::badURL},
        {QStringLiteral("https://user:secret@photos.test/a.jpg"), PortraitDownloadError::Case::badURL},
        {QStringLiteral("not an address"), PortraitDownloadError::Case::badURL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(downloadFailure(c.address).value(), c.expected) << c.address.toStdString();
    EXPECT_EQ(downloadFailure(host.url(QStringLiteral("/notes.txt"))).description(), QStringLiteral("Not a valid image"));
    EXPECT_EQ(await(store->downloadImage(host.url(QStringLiteral("/ok.jpg")), 0), kStandInFinishes).size(), 101);
}

// --- resolving a contact's portrait ---

TEST_F(PortraitsTest, TheMembersPhotoWinsWhenItIsUsable)
{
    const QUuid member = QUuid::createUuid();
    const QString memberText = uuidText(member).toLower();
    addConnection(memberText, QStringLiteral("Ana"));
    directory->connections.last().insert(QStringLiteral("avatar_url"), QStringLiteral("https://cdn.test/ana.jpg"));
    await(store->refreshContacts(true), kStandInFinishes);

    EXPECT_FALSE(await(store->resolvePortrait(std::nullopt, std::nullopt), kStandInFinishes));
    const std::optional<ResolvedContactPortrait> found = await(store->resolvePortrait(std::nullopt, member), kStandInFinishes);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (ResolvedContactPortrait{QStringLiteral("https://cdn.test/ana.jpg"), QStringLiteral("orvo_") + memberText,
                                               false, false}));
    EXPECT_EQ(callCount("orvo_console_get_member_detail"), 0);
}

TEST_F(PortraitsTest, AMemberInTheBookWithoutAUsablePhotoFallsBackToTheLegacyPhoto)
{
    const QUuid member = QUuid::createUuid();
    addConnection(uuidText(member).toLower(), QStringLiteral("Ana"));
    directory->connections.last().insert(QStringLiteral("avatar_url"), QStringLiteral("ftp://old/ana.jpg"));
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    directory->legacy.last().insert(QStringLiteral("avatar_url"), QStringLiteral("https://photos.test/lia.jpg"));
    directory->legacy.last().insert(QStringLiteral("orvo_member_id"), uuidText(member));
    await(store->refreshContacts(true), kStandInFinishes);
    const QUuid id = *parseUuidText(contact.value(QStringLiteral("id")).toString());
    const std::optional<ResolvedContactPortrait> found = await(store->resolvePortrait(id, std::nullopt), kStandInFinishes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, QStringLiteral("https://photos.test/lia.jpg"));
    EXPECT_EQ(found->key, QStringLiteral("legacy_") + uuidText(id).toLower());
    EXPECT_EQ(callCount("orvo_console_get_member_detail"), 0) << "a member in the book costs no read";
}

TEST_F(PortraitsTest, SignedAddressesAreReusedFor2700SecondsThenComeBackStale)
{
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    const QUuid id = *parseUuidText(contact.value(QStringLiteral("id")).toString());
    const QString path = QStringLiteral("tenants/x/contacts/") + uuidText(id).toLower() + QStringLiteral(".jpg");
    directory->legacy.last().insert(QStringLiteral("avatar_url"), path);
    standIn.storage().putObject(QStringLiteral("orvo-tenant-logos"), path, QByteArray("\xFF\xD8\xFF\xE0", 4), "image/jpeg");
    await(store->refreshContacts(true), kStandInFinishes);
    const auto signings = [this] { return standIn.requestsUnder(QStringLiteral("/storage/v1/object/sign")).size(); };
    const qsizetype before = signings();

    const std::optional<ResolvedContactPortrait> first = await(store->resolvePortrait(id, std::nullopt), kStandInFinishes);
    ASSERT_TRUE(first && first->url);
    EXPECT_FALSE(first->stale);
    const qsizetype afterFirst = signings();
    EXPECT_LE(afterFirst - before, 1);
    later(2699);
    EXPECT_EQ(await(store->resolvePortrait(id, std::nullopt), kStandInFinishes)->url, first->url);
    EXPECT_EQ(signings(), afterFirst) << "reused";
    later(1);
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/sign"), QStringLiteral("POST")),
                     localbackend::Fault::status(500).persistent());
    const std::optional<ResolvedContactPortrait> stale = await(store->resolvePortrait(id, std::nullopt), kStandInFinishes);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->url, first->url);
    EXPECT_TRUE(stale->stale);
    EXPECT_FALSE(stale->failed);
}

TEST_F(PortraitsTest, AFailedMemberReadFallsBackToTheLegacyPhoto)
{
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    directory->legacy.last().insert(QStringLiteral("avatar_url"), QStringLiteral("https://photos.test/lia.jpg"));
    await(store->refreshContacts(true), kStandInFinishes);
    standIn.fail(QStringLiteral("orvo_console_get_member_detail"), QStringLiteral("XX000"), QStringLiteral("boom"));
    const QUuid id = *parseUuidText(contact.value(QStringLiteral("id")).toString());
    const std::optional<ResolvedContactPortrait> found =
        await(store->resolvePortrait(id, QUuid::createUuid()), kStandInFinishes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, QStringLiteral("https://photos.test/lia.jpg"));
    EXPECT_FALSE(found->failed);
    EXPECT_EQ(callCount("orvo_console_get_member_detail"), 1);
}

TEST_F(PortraitsTest, UnreadableContactsAreReportedAsFailed)
{
    const QUuid id = QUuid::createUuid();
    standIn.fail(QStringLiteral("orvo_tovel_get_legacy_contact"), QStringLiteral("XX000"), QStringLiteral("boom"));
    const std::optional<ResolvedContactPortrait> found = await(store->resolvePortrait(id, std::nullopt), kStandInFinishes);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (ResolvedContactPortrait{std::nullopt, QStringLiteral("legacy_") + uuidText(id).toLower(), false, true}));

    const QUuid member = QUuid::createUuid();
    standIn.fail(QStringLiteral("orvo_console_get_member_detail"), QStringLiteral("XX000"), QStringLiteral("boom"));
    const std::optional<ResolvedContactPortrait> memberFound =
        await(store->resolvePortrait(std::nullopt, member), kStandInFinishes);
    ASSERT_TRUE(memberFound);
    EXPECT_TRUE(memberFound->failed);
    EXPECT_EQ(memberFound->key, QStringLiteral("orvo_") + uuidText(member).toLower());
}

} // namespace
} // namespace orvo::test
