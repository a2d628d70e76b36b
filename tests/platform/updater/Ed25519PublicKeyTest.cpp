/*
 * Checks how an Ed25519 public key is read from base64 and how it verifies signatures over bytes
 * in memory and over files. Each test creates its own signing key, gives the public half to the
 * class under test and signs the data with the other half.
 */
#include "platform/updater/Ed25519PublicKey.h"

#include "UpdaterTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST(Ed25519PublicKey, AcceptsOnlyBase64OfThirtyTwoBytes)
{
    const Ed25519SigningKey signer;
    const QString good = signer.publicKeyBase64();
    ASSERT_TRUE(Ed25519PublicKey::fromBase64(good).has_value());
    EXPECT_EQ(Ed25519PublicKey::fromBase64(good)->raw(), signer.publicKey());
    EXPECT_TRUE(Ed25519PublicKey::fromBase64(QStringLiteral(" ") + good + QStringLiteral("\n")).has_value()) << "surrounding white space";

    // 31 and 33 bytes are valid base64 on either side of the required 32, so their length alone
    // rules them out. The non-ASCII case swaps the last two of a good key's 44 characters, which
    // keeps the length at 44.
    const struct
    {
        const char *name;
        QString text;
    } refused[] = {
        {"empty", QString()},
        {"31 bytes", QString::fromLatin1(QByteArray(31, 'k').toBase64())},
        {"33 bytes", QString::fromLatin1(QByteArray(33, 'k').toBase64())},
        {"not base64", QStringLiteral("not a key at all, certainly not!!!!!!!!!!!!")},
        {"non-ASCII", good.left(good.size() - 2) + QStringLiteral("\u00e9=")},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(Ed25519PublicKey::fromBase64(c.text).has_value()) << c.name;
}

TEST(Ed25519PublicKey, VerifiesOnlyTheSignedBytesWithTheRightKey)
{
    const Ed25519SigningKey signer;
    const Ed25519SigningKey stranger;
    const auto key = Ed25519PublicKey::fromRaw(signer.publicKey());
    ASSERT_TRUE(key.has_value());
    // The length is explicit because the data holds a zero byte: 14 characters of text and three
    // more bytes make 17.
    const QByteArray message("package bytes \x00\x01\x02", 17);
    const QByteArray signature = signer.sign(message);

    EXPECT_TRUE(key->verify(message, signature));
    EXPECT_TRUE(key->verify(QByteArray(), signer.sign(QByteArray()))) << "an empty file can be signed too";

    QByteArray tampered = message;
    tampered[3] = 'X';
    QByteArray flipped = signature;
    // XOR changes the byte whatever it held, where a fixed value might happen to match it.
    flipped[10] = char(flipped[10] ^ 0x01);
    EXPECT_FALSE(key->verify(tampered, signature)) << "changed message";
    EXPECT_FALSE(key->verify(message + "!", signature)) << "appended byte";
    EXPECT_FALSE(key->verify(message, flipped)) << "changed signature";
    // An Ed25519 signature is 64 bytes long, so this one is a single byte short.
    EXPECT_FALSE(key->verify(message, signature.left(63))) << "short signature";
    EXPECT_FALSE(key->verify(message, QByteArray())) << "no signature";
    EXPECT_FALSE(key->verify(message, stranger.sign(message))) << "another key's signature";
}

TEST(Ed25519PublicKey, VerifiesFilesAndRefusesMissingOnes)
{
    const Ed25519SigningKey signer;
    const auto key = Ed25519PublicKey::fromRaw(signer.publicKey());
    ASSERT_TRUE(key.has_value());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QByteArray contents(300 * 1024, 'p');
    QFile file(dir.filePath(QStringLiteral("package.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing flushes QFile's buffer, so that verifyFile finds all the bytes that are signed
    // below.
    file.close();
    QFile empty(dir.filePath(QStringLiteral("empty.bin")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    EXPECT_TRUE(key->verifyFile(file.fileName(), signer.sign(contents)));
    // The signature leaves out the last byte, so it would match only if the end of the file were
    // ignored.
    EXPECT_FALSE(key->verifyFile(file.fileName(), signer.sign(contents.left(contents.size() - 1))));
    EXPECT_TRUE(key->verifyFile(empty.fileName(), signer.sign(QByteArray())));
    // The signature is valid for empty data, so a missing file that was treated as an empty one
    // would pass here.
    EXPECT_FALSE(key->verifyFile(dir.filePath(QStringLiteral("missing.bin")), signer.sign(QByteArray())));
}

} // namespace
} // namespace orvo::test
