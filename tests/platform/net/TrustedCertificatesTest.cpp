#include "platform/net/ChainVerification.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/net/TrustingNetworkAccessManager.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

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

// A root of the tests' own and two server certificates it issued (valid for a
// century): one for this machine, one for another host. A stand-in that keeps
// one in its state folder presents it alone, without the root.
const QByteArray kTestRoot = R"(
-----BEGIN CERTIFICATE-----
MIIBmTCCAT+gAwIBAgIUQ2QKg/drUy/KNmfZKC3s4zg8wmAwCgYIKoZIzj0EAwIw
GTEXMBUGA1UEAwwOT3J2byBUZXN0IFJvb3QwIBcNMjYxMjMxMTg0MDQ2WhgPMjEy
NjEyMDcxODQwNDZaMBkxFzAVBgNVBAMMDk9ydm8gVGVzdCBSb290MFkwEwYHKoZI
zj0CAQYIKoZIzj0DAQcDQgAELb9VcLWC/+APXQgldPiVRUB2ePtKCNBdTVDHqs/h
qxN8ykt4MWYtFbQOF5wiqbLRd34vV4VuF7KZ31lOxYjChqNjMGEwHQYDVR0OBBYE
FE0s/vYC+U6sCcvR3TK8FhSSMWYYMB8GA1UdIwQYMBaAFE0s/vYC+U6sCcvR3TK8
FhSSMWYYMA8GA1UdEwEB/wQFMAMBAf8wDgYDVR0PAQH/BAQDAgEGMAoGCCqGSM49
BAMCA0gAMEUCIQCMjz6Y9KMI7HkSHlau3DqgYWink1b3Fgu0DLIpdHfwDgIgQwU8
7LZ2ImEROyZZGJEVkQ0fgMyxXZWZECEGeNQW88M=
-----END CERTIFICATE-----
)";
const QByteArray kServerHere = R"(
-----BEGIN CERTIFICATE-----
MIIBsjCCAVmgAwIBAgIIMdQvhzE7EG4wCgYIKoZIzj0EAwIwGTEXMBUGA1UEAwwO
T3J2byBUZXN0IFJvb3QwIBcNMjYxMjMxMTg0MDQ3WhgPMjEyNjEyMDcxODQwNDda
MA8xDTALBgNVBAMMBGhlcmUwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAATOYptH
ZEs+g0HE5SpY8Q3hUe/xLi3l+fOvR5XQzBRxYfihVm/4cmQBT69xKiICvVTFlCzc
e8z50WbQIMAp4Waio4GSMIGPMBoGA1UdEQQTMBGCCWxvY2FsaG9zdIcEfwAAATAM
BgNVHRMBAf8EAjAAMA4GA1UdDwEB/wQEAwIHgDATBgNVHSUEDDAKBggrBgEFBQcD
ATAdBgNVHQ4EFgQUtPjjYqanOUN8LtWXCpw5MG9GbhkwHwYDVR0jBBgwFoAUTSz+
9gL5TqwJy9HdMrwWFJIxZhgwCgYIKoZIzj0EAwIDRwAwRAIgRqZPVakliHI3FFP9
bht/06Ffbga7T94c/V9S3vC9vlACIFKRQg2sPdhop6VGBdGi6GufsiZA/gh65JCJ
+HEKeVJ5
-----END CERTIFICATE-----
)";
const QByteArray kServerHereKey = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgWgM+u5C+P2QfBfDP
AlYADeGVOY/S9+kIrKxZnaZ97bWhRANCAATOYptHZEs+g0HE5SpY8Q3hUe/xLi3l
+fOvR5XQzBRxYfihVm/4cmQBT69xKiICvVTFlCzce8z50WbQIMAp4Wai
-----END PRIVATE KEY-----
)";
const QByteArray kServerElsewhere = R"(
-----BEGIN CERTIFICATE-----
MIIBuDCCAV6gAwIBAgIJAPpnWPmajPTVMAoGCCqGSM49BAMCMBkxFzAVBgNVBAMM
Dk9ydm8gVGVzdCBSb290MCAXDTI2MTIzMTE4NDA0N1oYDzIxMjYxMjA3MTg0MDQ3
WjAUMRIwEAYDVQQDDAllbHNld2hlcmUwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNC
AAQVl8cZG92OM23h+DKVF9twBkSklVVhiab/Y9RhzuC57YvZY6np7LlJaqKvZ1x6
IJPd6HJFOJQapWz6Zy7uTzvAo4GRMIGOMBkGA1UdEQQSMBCCDmVsc2V3aGVyZS50
ZXN0MAwGA1UdEwEB/wQCMAAwDgYDVR0PAQH/BAQDAgeAMBMGA1UdJQQMMAoGCCsG
AQUFBwMBMB0GA1UdDgQWBBRkaEb7kopOfF/H3+ItB70nlz/BgDAfBgNVHSMEGDAW
gBRNLP72AvlOrAnL0d0yvBYUkjFmGDAKBggqhkjOPQQDAgNIADBFAiEAgdMCbDZg
GZYArjf0E3ZGHBXr1lUp/JAy8QE/xcBco2UCIHgxD1sRg0IEsqKL+x8hqUyuEfit
jIrDvIZnYwDbTYbl
-----END CERTIFICATE-----
)";
const QByteArray kServerElsewhereKey = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgfeY3z/NnhCnggiho
L4bAtJ12IIe+svuHAQkdZDiaZh6hRANCAAQVl8cZG92OM23h+DKVF9twBkSklVVh
iab/Y9RhzuC57YvZY6np7LlJaqKvZ1x6IJPd6HJFOJQapWz6Zy7uTzvA
-----END PRIVATE KEY-----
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

// Whether a request to the stand-in got an HTTP answer (the handshake passed)
// from a manager; the connection is the manager's own.
bool answered(QNetworkAccessManager &network, const test::StandIn &standIn)
{
    QNetworkRequest request(standIn.baseUrl().resolved(QUrl(QStringLiteral("/auth/v1/settings"))));
    request.setRawHeader("apikey", standIn.anonKey().toUtf8());
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, test::kStandInFinishes));
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// A stand-in presenting a certificate of the tests' own instead of the one it makes.
std::unique_ptr<test::StandIn> standInPresenting(const QString &stateDir, const QByteArray &certificate,
                                                 const QByteArray &key)
{
    for (const auto &[name, contents] : {std::pair{"local-backend-ca.pem", certificate}, std::pair{"local-backend-ca.key", key}}) {
        QFile file(QDir(stateDir).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    localbackend::LocalBackend::Options options;
    options.stateDir = stateDir;
    return std::make_unique<test::StandIn>(options);
}

// Real handshakes whose only fault is an anchor the system does not know: the
// chain the server sent is accepted only when it verifies with the anchors,
// and nothing else the handshake found wrong is ever passed over.
TEST_F(TrustedCertificatesTest, AChainIsAcceptedOnlyWhenItVerifiesWithTheAnchors)
{
    test::StandIn own;
    QTemporaryDir hereDir;
    QTemporaryDir elsewhereDir;
    const std::unique_ptr<test::StandIn> here = standInPresenting(hereDir.path(), kServerHere, kServerHereKey);
    const std::unique_ptr<test::StandIn> elsewhere =
        standInPresenting(elsewhereDir.path(), kServerElsewhere, kServerElsewhereKey);
    const QSslCertificate root(kTestRoot, QSsl::Pem);

    struct Case {
        const char *name;
        const test::StandIn &server;
        QList<QSslCertificate> anchors;
        bool accepted;
    };
    const Case cases[] = {
        {"a self-signed server, itself the anchor", own, {own.backend().caCertificate()}, true},
        {"a self-signed server, an unrelated anchor", own, {QSslCertificate(kCaOne, QSsl::Pem)}, false},
        {"a self-signed server, no anchor", own, {}, false},
        {"a server sending no root, its issuer the anchor", *here, {root}, true},
        {"a server sending no root, an unrelated anchor", *here, {QSslCertificate(kCaTwo, QSsl::Pem)}, false},
        {"another host's certificate from the anchor", *elsewhere, {root}, false},
        {"another host's certificate, itself and its issuer the anchors", *elsewhere,
         {QSslCertificate(kServerElsewhere, QSsl::Pem), root}, false},
    };
    for (const Case &c : cases) {
        QNetworkAccessManager network;
        QObject::connect(&network, &QNetworkAccessManager::sslErrors, &network,
                         [&c](QNetworkReply *reply, const QList<QSslError> &errors) {
                             if (chainVerifiesWithAnchors(c.anchors, reply->sslConfiguration().peerCertificateChain(),
                                                          errors))
                                 reply->ignoreSslErrors(errors);
                         });
        EXPECT_EQ(answered(network, c.server), c.accepted) << c.name;
    }
}

// The console's start only checks the file (no TLS backend is loaded); the
// certificates are read at the first request. The default configuration is
// left alone, so the system's CAs stay loaded on demand, and a server is
// accepted only when the file's CA vouches for it.
TEST_F(TrustedCertificatesTest, TrustWhenNeededChecksTheFileAtOnceAndTrustsOnlyItsCas)
{
    const QList<QSslCertificate> defaultCas = QSslConfiguration::defaultConfiguration().caCertificates();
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

    // A stand-in of its own: its CA is new to this process.
    test::StandIn standIn(test::StandIn::Instance::Fresh);

    TrustedCertificates::trustPemFileWhenNeeded(file(QStringLiteral("other.pem"), kCaOne));
    EXPECT_TRUE(TrustedCertificates::hasPendingTrust());
    {
        TrustingNetworkAccessManager network;
        EXPECT_FALSE(answered(network, standIn)) << "a CA no one trusts was accepted";
    }
    EXPECT_FALSE(TrustedCertificates::hasPendingTrust());

    TrustedCertificates::trustPemFileWhenNeeded(standIn.backend().caFilePath());
    {
        TrustingNetworkAccessManager network;
        EXPECT_TRUE(answered(network, standIn));
    }
    EXPECT_TRUE(TrustedCertificates::extraCas().contains(standIn.backend().caCertificate()));
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), defaultCas);
}

} // namespace
} // namespace orvo
