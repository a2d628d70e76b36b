/*
 * Checks how a cached file whose name has no media extension gets a playable copy next to it,
 * named after the SHA-256 of its bytes plus an extension. The extension comes from the remote
 * address if that one is a media extension, otherwise from the brand in the bytes. The fixture
 * writes source files into a temporary folder and computes the expected copy name independently of
 * playableVideoFile.
 */
#include "cache/images/ImageCacheKeys.h"
#include "cache/images/PlayableVideoFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace orvo {
namespace {

// Bytes 4 to 7 spell "ftyp" and bytes 8 to 11 hold the brand: "isom" here, "qt  " in the sample
// below.
const QByteArray kCopyMp4 = QByteArrayLiteral("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2mp41");
const QByteArray kCopyMov = QByteArrayLiteral("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ");

class PlayableVideoFileTest : public ::testing::Test
{
protected:
    // The QFile closes when it goes out of scope, so the bytes are on disk before the caller uses
    // the path. An existing file of that name is overwritten.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString copyName(const QByteArray &bytes, const char *extension)
    {
        return dir.filePath(QStringLiteral("video-")
                            + hexDigest(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)).join(QString())
                            + QLatin1Char('.') + QLatin1String(extension));
    }

    // GoogleTest builds a new fixture for each test, so no copy made by one test can be found by
    // another.
    QTemporaryDir dir;
};

TEST_F(PlayableVideoFileTest, NamesTheCopyByRemoteExtensionOrByTheBytes)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *remote; // null: no remote address
        const char *extension; // null: no copy
    };
    // The short sample is 4 + 4 + 3 = 11 bytes, one too few for a full brand. The last row shows
    // that a media extension in the address does not help when the bytes are not ISO media.
    const Case cases[] = {
        {"remote .MOV wins over an mp4 brand", kCopyMp4, "https://cdn.example/clips/Hero.MOV?token=x", "mov"},
        {"remote .m4v", kCopyMp4, "https://cdn.example/a.m4v", "m4v"},
        {"brand qt gives mov", kCopyMov, "https://cdn.example/stream", "mov"},
        {"brand isom gives mp4", kCopyMp4, nullptr, "mp4"},
        {"remote extension that is no media", kCopyMp4, "https://cdn.example/a.jpg", "mp4"},
        {"fewer than 12 bytes", QByteArrayLiteral("\0\0\0\x14" "ftypqt "), nullptr, nullptr},
        {"no ftyp at byte 4", QByteArrayLiteral("\0\0\0\x14" "moovqt  \0\0\0\0"), nullptr, nullptr},
        {"an image", QByteArrayLiteral("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"), nullptr, nullptr},
        {"empty file", QByteArray(), "https://cdn.example/a.mp4", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows reuse one source name. Copies stay apart because their names depend on bytes
        // and extension; the two mp4 rows share both, and so share one copy.
        const QString file = write(QStringLiteral("id-event_hero_1"), c.bytes);
        const std::optional<QUrl> remote =
            c.remote ? std::optional<QUrl>(QUrl(QString::fromUtf8(c.remote))) : std::nullopt;
        const std::optional<QString> copy = playableVideoFile(file, remote);
        if (!c.extension) {
            EXPECT_FALSE(copy);
            continue;
        }
        ASSERT_TRUE(copy);
        EXPECT_EQ(*copy, copyName(c.bytes, c.extension));
        QFile written(*copy);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), c.bytes);
        // The bits are masked down to reading by group and others, and none may remain.
        EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
    }
}

// The path itself comes back, with no copy made. A fitting name is not enough, though: the file
// has to exist.
TEST_F(PlayableVideoFileTest, AFileWithAMediaExtensionIsItsOwnCopy)
{
    const QString file = write(QStringLiteral("id-clip.mp4"), kCopyMp4);
    EXPECT_EQ(playableVideoFile(file, std::nullopt), file);
    EXPECT_FALSE(playableVideoFile(dir.filePath(QStringLiteral("missing.mp4")), std::nullopt));
}

TEST_F(PlayableVideoFileTest, ASecondCallReturnsTheExistingCopyWithoutRewritingIt)
{
    const QString file = write(QStringLiteral("url-abc"), kCopyMp4);
    const std::optional<QString> first = playableVideoFile(file, std::nullopt);
    ASSERT_TRUE(first);
    {
        // The marker makes a rewrite visible: the copy no longer matches the digest in its name,
        // so it can only survive if the second call goes by the name alone. The inner scope closes
        // the file, which flushes the marker before that call.
        QFile copy(*first);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write("marker");
    }
    EXPECT_EQ(playableVideoFile(file, std::nullopt), first);
    QFile copy(*first);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("marker"));
}

} // namespace
} // namespace orvo
