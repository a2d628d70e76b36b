// The DNS setup instructions against golden files: the whole document for
// the shapes it takes (records or none, a DMARC record needed, present or
// unchecked, a profile or none), and its file name.
#include "settings/DnsInstructions.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The directory macro must be a string literal, as it is joined to "/" at compile time. The open
// check is an EXPECT because a fatal assertion cannot return from a function with a value; a
// missing file is reported by name and then compared as empty text.
QString golden(const char *name)
{
    QFile file(QStringLiteral(ORVO_SETTINGS_GOLDEN_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Time to live and status are the same for every record, so the cases differ only in what is
// passed. Only the mx record below has a priority.
SendingDomainRecord record(const char *kind, const char *name, const char *type, const char *value,
                           std::optional<qint64> priority = std::nullopt)
{
    SendingDomainRecord r;
    r.record = QString::fromLatin1(kind);
    r.name = QString::fromLatin1(name);
    r.type = QString::fromLatin1(type);
    r.value = QString::fromLatin1(value);
    r.priority = priority;
    r.ttl = QStringLiteral("Auto");
    r.status = QStringLiteral("pending");
    return r;
}

// The action stays add_record for both values, so `found` is the single field that differs between
// the needed and the present case.
DmarcCheck dmarc(bool found)
{
    return DmarcCheck{found, std::nullopt, std::nullopt, QStringLiteral("r"), QStringLiteral("r"),
                      QStringLiteral("add_record"), QStringLiteral("No record.")};
}

TEST(DnsInstructionsTest, TheDocumentMatchesItsGoldenFile)
{
    TenantProfile profile;
    profile.id = QUuid(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));
    profile.displayName = QStringLiteral("Harbour & Field");
    profile.senderDomain = QStringLiteral("mail.harbour-field.example");
    profile.senderEmail = QStringLiteral("events@mail.harbour-field.example");
    // Copied before the sender address is cleared, so the two profiles share everything but that
    // address.
    TenantProfile domainOnly = profile;
    domainOnly.senderEmail.reset();
    const QList<SendingDomainRecord> three{
        record("SPF", "send.mail", "mx", "feedback-smtp.example.net", 10),
        record("SPF", "send.mail", "txt", "v=spf1 include:example.net ~all"),
        record("DKIM", "relay._domainkey.mail", "TXT", "p=MIGfMA0GCSqGSIb3DQEB"),
    };
    // The date and the support address are passed in, which keeps the golden text the same
    // whatever day the test runs.
    const QDate day(2026, 5, 1);
    const QString support = QStringLiteral("help@orvo-tovel.example");
    // An empty dmarc means the check was not made, which is a different state from a check that
    // found no record.
    const struct
    {
        const char *file;
        std::optional<TenantProfile> profile;
        QList<SendingDomainRecord> records;
        std::optional<DmarcCheck> dmarc;
    } cases[] = {
        {"dns-no-profile.txt", std::nullopt, {}, std::nullopt},
        {"dns-three-records-dmarc-needed.txt", profile, three, dmarc(false)},
        {"dns-three-records-dmarc-found.txt", profile, three, dmarc(true)},
        {"dns-not-issued-dmarc-needed.txt", domainOnly, {}, dmarc(false)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = dnsInstructions(c.profile, c.records, c.dmarc, day, support);
        EXPECT_EQ(text.toStdString(), golden(c.file).toStdString());
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    }
    EXPECT_EQ(dnsInstructionsFileName(QStringLiteral("mail.harbour-field.example")),
              QStringLiteral("orvo-dns-setup-mail.harbour-field.example.txt"));
}

// The proposed name keeps only [a-z0-9.-] of the domain, so no typed or
// stored text can name another folder; nothing left gives "domain".
TEST(DnsInstructionsFileNameTest, KeepsOnlyLettersDigitsDotsAndHyphens)
{
    // Capitals are lowered, not dropped: Send.Studio.EXAMPLE keeps all its letters. In
    // ../../etc/passwd only the slashes go, leaving ....etcpasswd, and the accented letter is
    // removed without a replacement. A null string and a missing value both end as "domain".
    const struct
    {
        std::optional<QString> domain;
        const char *name;
    } cases[] = {
        {QStringLiteral("send.studio.example"), "orvo-dns-setup-send.studio.example.txt"},
        {QStringLiteral("Send.Studio.EXAMPLE"), "orvo-dns-setup-send.studio.example.txt"},
        {QStringLiteral("../../etc/passwd"), "orvo-dns-setup-....etcpasswd.txt"},
        {QStringLiteral("a b\\c:d\u00e9.example"), "orvo-dns-setup-abcd.example.txt"},
        {QStringLiteral("///"), "orvo-dns-setup-domain.txt"},
        {QString(), "orvo-dns-setup-domain.txt"},
        {std::nullopt, "orvo-dns-setup-domain.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.domain.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(dnsInstructionsFileName(c.domain).toStdString(), c.name);
    }
}

} // namespace
} // namespace orvo::test
