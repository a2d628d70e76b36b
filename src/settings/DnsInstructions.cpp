#include "settings/DnsInstructions.h"

#include <QStringList>

namespace orvo {

QString dnsInstructions(const std::optional<TenantProfile> &profile, const QList<SendingDomainRecord> &records,
                        const std::optional<DmarcCheck> &dmarc, QDate today, const QString &supportAddress)
{
    const QString dash = QString(QChar(0x2014));
    const QString organisation = profile && profile->displayName ? *profile->displayName
                                                                 : QStringLiteral("your organisation");
    const QString domain = profile && profile->senderDomain ? *profile->senderDomain : dash;
    const QString sender = profile && profile->senderEmail ? *profile->senderEmail : QStringLiteral("events@") + domain;
    const QString date = today.toString(Qt::ISODate);
    const bool dmarcNeeded = dmarc && !dmarc->found;
    const qsizetype total = records.size() + (dmarcNeeded ? 1 : 0);
    const QString quote = QStringLiteral("\"");

    QStringList lines{
        QStringLiteral("EMAIL SETUP FOR ") + organisation.toUpper() + QStringLiteral(" ") + dash + QStringLiteral(" ")
            + QString::number(total) + QStringLiteral(" DNS RECORDS"),
        QString(60, QLatin1Char('=')),
        QString(),
        QStringLiteral("Domain : ") + domain,
        QStringLiteral("Sender : ") + sender,
        QStringLiteral("Date   : ") + date + QStringLiteral(" ") + dash + QStringLiteral(" prepared via Orvo Tovel"),
        QString(),
        QStringLiteral("These records let ") + organisation + QStringLiteral("'s event invitations send"),
        QStringLiteral("from ") + sender + QStringLiteral(". Nothing existing is changed or"),
        QStringLiteral("removed, and normal company email is not affected."),
        QString(),
        QStringLiteral("HOW TO ADD THEM"),
        QStringLiteral("1. Log in where the domain ") + domain + QStringLiteral(" is managed"),
        QStringLiteral("   (e.g. GoDaddy, Cloudflare, Namecheap, IONOS, Google Domains)."),
        QStringLiteral("2. Open the DNS settings (sometimes called ") + quote + QStringLiteral("DNS records") + quote,
        QStringLiteral("   or ") + quote + QStringLiteral("Zone editor") + quote + QStringLiteral(") for the domain."),
        QStringLiteral("3. Add each record below, copying the values exactly."),
        QStringLiteral("4. Verification then runs automatically ") + dash + QStringLiteral(" no further"),
        QStringLiteral("   action is required."),
        QString(),
        QStringLiteral("Please note:"),
        QStringLiteral("- If the Host/Name field automatically adds"),
        QStringLiteral("  ") + quote + QLatin1Char('.') + domain + quote
            + QStringLiteral(" at the end, keep only what is shown below."),
        QStringLiteral("- If asked for a TTL, keep the default."),
        QString(),
    };
    if (records.isEmpty()) {
        lines << QStringLiteral("(Records not yet issued ") + dash + QStringLiteral(" register the domain in Orvo Tovel")
              << QStringLiteral("Settings first, then re-export this document.)") << QString();
    } else {
        for (qsizetype i = 0; i < records.size(); ++i) {
            const SendingDomainRecord &record = records.at(i);
            lines << QStringLiteral("RECORD %1 of %2").arg(i + 1).arg(total)
                  << QStringLiteral("  Type      : ") + record.type.toUpper()
                  << QStringLiteral("  Host/Name : ") + record.name;
            if (record.priority)
                lines << QStringLiteral("  Priority  : ") + QString::number(*record.priority);
            lines << QStringLiteral("  Value     : ") + record.value << QString();
        }
    }
    if (dmarcNeeded) {
        lines << QStringLiteral("RECORD %1 of %1").arg(total) << QStringLiteral("  Type      : TXT")
              << QStringLiteral("  Host/Name : _dmarc") << QStringLiteral("  Value     : v=DMARC1; p=none;")
              << QStringLiteral("  (Protects ") + domain + QStringLiteral(" against email forgery.")
              << QStringLiteral("   It only monitors ") + dash + QStringLiteral(" it changes nothing about how")
              << QStringLiteral("   any mail is delivered.)") << QString();
    } else if (dmarc) {
        lines << QStringLiteral("Note: ") + domain + QStringLiteral(" already has a DMARC record in place ") + dash
              << QStringLiteral("nothing further is needed there.") << QString();
    }
    lines << QStringLiteral("WHEN YOU'RE DONE")
          << QStringLiteral("No confirmation is required ") + dash + QStringLiteral(" the records are detected")
          << QStringLiteral("automatically, usually within minutes (in rare cases up to")
          << QStringLiteral("48 hours, depending on the DNS provider).") << QString()
          << QStringLiteral("For questions or assistance, contact ") + supportAddress + QLatin1Char('.') << QString();
    return lines.join(QLatin1Char('\n'));
}

QString dnsInstructionsFileName(const std::optional<QString> &domain)
{
    QString kept;
    for (const QChar c : domain.value_or(QString()).toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('.') || c == QLatin1Char('-'))
            kept.append(c);
    }
    if (kept.isEmpty())
        kept = QStringLiteral("domain");
    return QStringLiteral("orvo-dns-setup-") + kept + QStringLiteral(".txt");
}

} // namespace orvo
