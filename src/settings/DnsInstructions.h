#pragma once

#include "settings/SettingsRecords.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orvo {

// The plain-text DNS setup document for whoever manages the sending
// domain's DNS: the records to add, how, and what follows. Built from the
// profile, the issued records and the DMARC check only; lines end with a
// line feed, the last one too.
QString dnsInstructions(const std::optional<TenantProfile> &profile, const QList<SendingDomainRecord> &records,
                        const std::optional<DmarcCheck> &dmarc, QDate today, const QString &supportAddress);

// "orvo-dns-setup-<domain>.txt", the name the document is saved under: the
// domain lower-cased and reduced to [a-z0-9.-], "domain" when nothing is left.
QString dnsInstructionsFileName(const std::optional<QString> &domain);

} // namespace orvo
