#include "platform/net/TrustedCertificates.h"
#include "platform/net/TrustingNetworkAccessManager.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Two unrelated self-signed test CAs (their validity does not matter here).
const QByteArray kCaOne = R"(
-----BEGIN CERTIFICATE-----
MIIBgDCCASegAwIBAgIUL+ASGiiWzhyrq9eGDxBEN2A2p2EwCgYIKoZIzj0EAwIw
FjEUMBIGA1UEAwwLVGVzdCBDQSBPbmUwHhcNMjYxMjE3MTE1OTE3WhcNMjYxMjE4
MTE1OTE3WjAWMRQwEgYDVQQDDAtUZXN0IENBIE9uZTBZMBMGByqGSM49AgEGCCqG
SM49AwEHA0IABBMaGA0oaz1+gL7Ee9XoX3cfPxMEHaNpw4P0x7AB+LYs8DlpHKSn
FAXeVPE6aRWVWLsQfYlzLlwnZIAaeYqMToOjUzBRMB0GA1UdDgQWBBTboHdJAl+Q
lmuFubkKN6zDl9hLAzAfBgNVHSMEGDAWgBTboHdJAl+QlmuFubkKN6zDl9hLAzAP
BgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0cAMEQCIBOuRgmyaCqSFiZifgHX
Xqyb0V9mNQO9sfzUjbiDuZTVAiAcV69ohFIrv/YcOsAMko7pQL5o2iAxaV4W7m+Y
X9Ng4A==
-----END CERTIFICATE-----
)";
const QByteArray kCaTwo = R"(
-----BEGIN CERTIFICATE-----
MIIBgjCCASegAwIBAgIUJs61OioEZpeqBRPHzSURvCwPVMgwCgYIKoZIzj0EAwIw
FjEUMBIGA1UEAwwLVGVzdCBDQSBUd28wHhcNMjYxMjE3MTE1OTE3WhcNMjYxMjE4
MTE1OTE3WjAWMRQwEgYDVQQDDAtUZXN0IENBIFR3bzBZMBMGByqGSM49AgEGCCqG
SM49AwEHA0IABKDrjBzcobGzv6AhQwkk5FVtmNVxObRg2OLdvccSi3baATkShh54
uCMwKzCRvHqQYCExwaVZZLLUdJfbEMJPcUajUzBRMB0GA1UdDgQWBBSkfMAz4gHc
8X/VZHDEhtZdx+3MZDAfBgNVHSMEGDAWgBSkfMAz4gHc8X/VZHDEhtZdx+3MZDAP
BgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0kAMEYCIQCy94etrZAbF9nMKgCO
e43gAHOCwOq3RR7VNEBqTa1vzwIhAOnDBaN7HR3HftVoRdtEIhKrgsu2dmb65oZb
E7Uo0f9X
-----END CERTIFICATE-----
)";

class TrustedCertificatesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString file(const QString &name, const QByteArray &contents) const
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }

    QString missing() const { return QDir(m_dir.path()).filePath(QStringLiteral("missing.pem")); }

private:
    QTemporaryDir m_dir;
};

TEST_F(TrustedCertificatesTest, LoadsEveryPemCertificateAndSkipsTextAround)
{
    const QString path = file(QStringLiteral("cas.pem"), "# local CAs\n" + kCaOne + "\nsome note\n" + kCaTwo);

    const QList<QSslCertificate> loaded = TrustedCertificates::loadPemFile(path);

    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0], QSslCertificate(kCaOne, QSsl::Pem));
    EXPECT_EQ(loaded[1], QSslCertificate(kCaTwo, QSsl::Pem));
}

TEST_F(TrustedCertificatesTest, UnusableFilesGiveAClearError)
{
    struct Case {
        const char *name;
        QString path;
        const char *reason;
    };
    const Case cases[] = {
        {"missing file", missing(), "Cannot read the CA file"},
        {"a folder", QDir::tempPath(), "Cannot read the CA file"},
        {"empty file", file(QStringLiteral("empty.pem"), ""), "holds no PEM certificate"},
        {"not PEM", file(QStringLiteral("text.pem"), "just some text\n"), "holds no PEM certificate"},
        {"DER instead of PEM", file(QStringLiteral("der.crt"), QSslCertificate(kCaOne, QSsl::Pem).toDer()),
         "holds no PEM certificate"},
    };
    for (const Case &c : cases) {
        try {
            TrustedCertificates::loadPemFile(c.path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CaFileError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << c.name << ": " << e.what();
            EXPECT_TRUE(e.message().contains(c.path)) << c.name << ": " << e.what();
        }
    }
}

TEST_F(TrustedCertificatesTest, ConfigurationWithAddsToTheSystemCasWithoutChangingTheBase)
{
    const QSslCertificate one(kCaOne, QSsl::Pem);
    const QSslCertificate two(kCaTwo, QSsl::Pem);
    const QSslConfiguration base = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> baseCas = base.caCertificates();

    const QSslConfiguration withOne = TrustedCertificates::configurationWith({one});
    const QSslConfiguration withBoth = TrustedCertificates::configurationWith({one, two}, withOne);

    const QList<QSslCertificate> cas = withBoth.caCertificates();
    EXPECT_EQ(cas.count(one), 1);
    EXPECT_EQ(cas.count(two), 1);
    // Adding must not switch the system's CAs off.
    for (const QSslCertificate &system : QSslConfiguration::systemCaCertificates())
        ASSERT_TRUE(cas.contains(system)) << system.subjectDisplayName().toStdString();
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), baseCas);
    EXPECT_FALSE(withOne.caCertificates().contains(two));
}

TEST_F(TrustedCertificatesTest, TrustPemFileExtendsTheDefaultConfigurationOnlyWhenTheFileIsUsable)
{
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();

    EXPECT_THROW(TrustedCertificates::trustPemFile(missing()), CaFileError);
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), previous.caCertificates());

    const QList<QSslCertificate> added = TrustedCertificates::trustPemFile(file(QStringLiteral("one.pem"), kCaOne));
    ASSERT_EQ(added.size(), 1);
    const QList<QSslCertificate> cas = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_TRUE(cas.contains(added.first()));
    for (const QSslCertificate &system : QSslConfiguration::systemCaCertificates())
        ASSERT_TRUE(cas.contains(system)) << system.subjectDisplayName().toStdString();

    QSslConfiguration::setDefaultConfiguration(previous);
}

// Start-up only reads the CA file; the default configuration changes when a
// console manager makes its first request, and that request is trusted.
TEST_F(TrustedCertificatesTest, TrustOnFirstUseWaitsForTheFirstRequest)
{
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    test::StandIn standIn;

    EXPECT_THROW(TrustedCertificates::trustPemFileOnFirstUse(missing()), CaFileError);
    EXPECT_FALSE(TrustedCertificates::hasPendingTrust());

    const QList<QSslCertificate> added = TrustedCertificates::trustPemFileOnFirstUse(standIn.backend().caFilePath());
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(TrustedCertificates::hasPendingTrust());
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), previous.caCertificates());

    TrustingNetworkAccessManager network;
    QNetworkRequest request(standIn.baseUrl().resolved(QUrl(QStringLiteral("/auth/v1/settings"))));
    request.setRawHeader("apikey", standIn.anonKey().toUtf8());
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, test::kStandInFinishes));

    // Any HTTP answer means the handshake passed verification.
    EXPECT_TRUE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        << reply->errorString().toStdString();
    EXPECT_FALSE(TrustedCertificates::hasPendingTrust());
    const QList<QSslCertificate> cas = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_TRUE(cas.contains(added.first()));
    EXPECT_TRUE(cas.contains(QSslConfiguration::systemCaCertificates().value(0))) << "the system's CAs stay trusted";

    QSslConfiguration::setDefaultConfiguration(previous);
}

// The console's start only checks the file (no TLS backend is loaded); the
// certificates are read at the first request, which is trusted.
TEST_F(TrustedCertificatesTest, TrustWhenNeededChecksTheFileAtOnceAndReadsItAtTheFirstRequest)
{
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    struct Case {
        const char *name;
        QString path;
        const char *reason;
    };
    const Case unusable[] = {
        {"missing file", missing(), "Cannot read the CA file"},
        {"empty file", file(QStringLiteral("empty.pem"), ""), "holds no PEM certificate"},
        {"not PEM", file(QStringLiteral("text.pem"), "just some text\n"), "holds no PEM certificate"},
        {"DER instead of PEM", file(QStringLiteral("der.crt"), QSslCertificate(kCaOne, QSsl::Pem).toDer()),
         "holds no PEM certificate"},
    };
    for (const Case &c : unusable) {
        try {
            TrustedCertificates::trustPemFileWhenNeeded(c.path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CaFileError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << c.name << ": " << e.what();
        }
        EXPECT_FALSE(TrustedCertificates::hasPendingTrust()) << c.name;
    }

    test::StandIn standIn;
    TrustedCertificates::trustPemFileWhenNeeded(standIn.backend().caFilePath());
    EXPECT_TRUE(TrustedCertificates::hasPendingTrust());
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), previous.caCertificates());

    TrustingNetworkAccessManager network;
    QNetworkRequest request(standIn.baseUrl().resolved(QUrl(QStringLiteral("/auth/v1/settings"))));
    request.setRawHeader("apikey", standIn.anonKey().toUtf8());
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, test::kStandInFinishes));

    EXPECT_TRUE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        << reply->errorString().toStdString();
    EXPECT_FALSE(TrustedCertificates::hasPendingTrust());
    const QList<QSslCertificate> cas = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_TRUE(cas.contains(TrustedCertificates::loadPemFile(standIn.backend().caFilePath()).first()));

    QSslConfiguration::setDefaultConfiguration(previous);
}

} // namespace
} // namespace orvo
