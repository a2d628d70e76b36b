/*
 * Pins down how an image's address and identity turn into cache keys, which addresses may be
 * fetched, and how the leading bytes of a body mark it as an image or as ISO media. Each rule is
 * run through a table of inputs, with no disk or network involved. Expected address keys are built
 * with sha256Hex itself, so they are only as good as the first test, which holds that function to
 * a literal digest.
 */
#include "cache/images/ImageCacheKeys.h"
#include "cache/images/MediaSniffing.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <optional>

namespace orvo {
namespace {

// A null pointer becomes nullopt while "" becomes a present but empty string, so one table column
// can express both an absent and an empty value.
std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Nothing is normalised here: the address must be passed in its reduced form, with a lower-case
// scheme and no query or fragment, or the expected key will not match.
QString addressKey(const char *address)
{
    return QStringLiteral("url-") + sha256Hex(QString::fromUtf8(address));
}

TEST(ImageCacheKeys, Sha256HexAndHexDigest)
{
    EXPECT_EQ(sha256Hex(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // UTF-8 bytes, not UTF-16 units.
    EXPECT_EQ(sha256Hex(QStringLiteral("é")),
              QString::fromLatin1(QCryptographicHash::hash("\xC3\xA9", QCryptographicHash::Sha256).toHex()));

    // Every byte becomes its own two-digit element, so 0x0f has to give "0f"; a bare "f" would
    // make joined digests vary in length.
    const QStringList parts = hexDigest(QByteArray::fromHex("000fa0ff"));
    EXPECT_EQ(parts, (QStringList{"00", "0f", "a0", "ff"}));
    EXPECT_EQ(hexDigest(QCryptographicHash::hash("abc", QCryptographicHash::Sha256)).size(), 32);
}

struct KeyCase
{
    const char *name;
    const char *address;
    const char *identity;
    // Compared in order, identity key before address key. An empty list means the input names
    // nothing that can be cached.
    QStringList keys;
};

TEST(ImageCacheKeys, DerivesIdentityKeyFirstThenAddressKey)
{
    // Shared by the rows that must collapse into one key: "?token=abc&t=1#frag" is dropped and
    // "HTTPS" is lowered before hashing, so a re-signed link still finds the same file.
    const QString plain = addressKey("https://img.example/a/b.png");
    const KeyCase cases[] = {
        {"identity lower-cased, slashes to dashes", nullptr, "Event_Hero_AB/CD/EF", {"id-event_hero_ab-cd-ef"}},
        {"nothing else of the identity changes", nullptr, " Legacy_ÄB.c ", {"id- legacy_äb.c "}},
        {"empty identity gives no key", nullptr, "", {}},
        {"nothing at all", nullptr, nullptr, {}},
        {"address key", "https://img.example/a/b.png", nullptr, {plain}},
        {"query and fragment do not count", "https://img.example/a/b.png?token=abc&t=1#frag", nullptr, {plain}},
        {"scheme in capitals", "HTTPS://img.example/a/b.png", nullptr, {plain}},
        {"plain http still names an image", "http://img.example/a/b.png", nullptr,
         {addressKey("http://img.example/a/b.png")}},
        {"ftp gives no key", "ftp://img.example/a/b.png", nullptr, {}},
        {"data gives no key", "data:image/png;base64,AAAA", nullptr, {}},
        {"empty address", "", nullptr, {}},
        {"unparsable address", "https://img example/a b.png", nullptr, {}},
        {"both, identity first", "https://img.example/a/b.png?x=1", "orvo_M1", {"id-orvo_m1", plain}},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(imageCacheKeys(text(c.address), text(c.identity)), c.keys);
    }
}

// The text and the parsed address (a signed link) are held to one rule.
TEST(ImageCacheKeys, OnlyHttpsWithAHostIsFetchable)
{
    // Fetching is stricter than naming: a plain http address gets a key in the table above, yet is
    // refused in the second loop here.
    for (const char *address : {"https://img.example/a.png", "HTTPS://img.example/a.png"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(fetchableImageUrl(QString::fromUtf8(address)));
        EXPECT_TRUE(fetchableParsedImageUrl(QUrl(QString::fromUtf8(address), QUrl::StrictMode)));
    }
    for (const char *address : {"http://img.example/a.png", "file:///etc/passwd", "qrc:/orvo/a.png",
                                "data:image/png;base64,AAAA", "https:///a.png", "ftp://img.example/a.png",
                                "https://img example/a b.png", ""}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(fetchableImageUrl(QString::fromUtf8(address)));
        EXPECT_FALSE(fetchableParsedImageUrl(QUrl(QString::fromUtf8(address), QUrl::StrictMode)));
    }
    EXPECT_FALSE(fetchableImageUrl(std::nullopt));
    EXPECT_FALSE(fetchableParsedImageUrl(QUrl()));
}

TEST(MediaSniffing, RecognisesTheFourImageFormatsAndIsoMedia)
{
    struct Case
    {
        QByteArray bytes;
        std::optional<ImageFormat> image;
        bool isoMedia;
    };
    // RIFF alone does not make a WebP: WAVE shares the first four bytes and only bytes 8 to 11
    // tell them apart. Likewise "ftyp" without a brand after it is not ISO media. The literals are
    // split after "\x18" and "\x14" because the following "f" would otherwise be read as a further
    // hex digit.
    const Case cases[] = {
        {QByteArrayLiteral("\xFF\xD8\xFF\xE0rest"), ImageFormat::jpeg, false},
        {QByteArrayLiteral("\x89PNG\r\n\x1A\nIHDR"), ImageFormat::png, false},
        {QByteArrayLiteral("GIF89a...."), ImageFormat::gif, false},
        {QByteArrayLiteral("GIF87a...."), ImageFormat::gif, false},
        {QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8L"), ImageFormat::webp, false},
        {QByteArrayLiteral("RIFF\x10\0\0\0WAVEfmt "), std::nullopt, false},
        {QByteArrayLiteral("<html>error</html>"), std::nullopt, false},
        {QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg'/>"), std::nullopt, false},
        {QByteArrayLiteral("\0\0\0\x18" "ftypisom\0\0\0\0"), std::nullopt, true},
        {QByteArrayLiteral("\0\0\0\x14" "ftypqt  "), std::nullopt, true},
        {QByteArrayLiteral("\0\0\0\x14" "ftyp"), std::nullopt, false},
        {QByteArray(), std::nullopt, false},
    };
    for (const Case &c : cases) {
        // Printed as hex because the samples hold NUL and unprintable bytes.
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(sniffImageFormat(c.bytes), c.image);
        EXPECT_EQ(isIsoMediaFile(c.bytes), c.isoMedia);
        // The check by kind has to agree with the two sniffers on each sample, so no body passes
        // as both image and video.
        EXPECT_EQ(isMediaOfKind(c.bytes, RemoteMediaKind::image), c.image.has_value());
        EXPECT_EQ(isMediaOfKind(c.bytes, RemoteMediaKind::video), c.isoMedia);
    }
}

} // namespace
} // namespace orvo
