#include "overview/feeds/OverviewLeadFeed.h"

#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"
#include "relationships/RelationshipHistory.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvo {

ORVO_WIRE_DEFINE_DECODING(OverviewLead)

QString overviewLeadKindText(OverviewLeadKind kind)
{
    return kind == OverviewLeadKind::brand ? QStringLiteral("brand") : QStringLiteral("talent");
}

std::optional<OverviewLeadKind> overviewLeadKindOfType(const QString &typeID)
{
    if (typeID == QLatin1String("publishing.brandLeads"))
        return OverviewLeadKind::brand;
    if (typeID == QLatin1String("publishing.talentLeads"))
        return OverviewLeadKind::talent;
    return std::nullopt;
}

EditorialJSON::Object overviewLeadParams(const TovelCalendarRoute &route, OverviewLeadKind kind,
                                         const std::optional<QUuid> &record)
{
    EditorialJSON::Object params{
        {QStringLiteral("p_tenant"), EditorialJSON::string(lowerUuidText(route.tenant))},
        {QStringLiteral("p_actor"), EditorialJSON::string(lowerUuidText(route.actor))},
        {QStringLiteral("p_kind"), EditorialJSON::string(overviewLeadKindText(kind))},
    };
    if (record)
        params.insert(QStringLiteral("p_record"), EditorialJSON::string(lowerUuidText(*record)));
    return params;
}

QList<OverviewLead> decodeOverviewLeads(QByteArrayView body)
{
    return wire::decodeRows<OverviewLead>(body);
}

QCoro::Task<QList<OverviewLead>> readOverviewLeads(std::shared_ptr<EditorialClient> client, TovelCalendarRoute route,
                                                   OverviewLeadKind kind, std::optional<QUuid> record)
{
    const QByteArray body =
        co_await client->rpcData(QString::fromLatin1(kOverviewLeadsProcedure), overviewLeadParams(route, kind, record));
    co_return decodeOverviewLeads(body);
}

QString overviewLeadName(const OverviewLead &lead)
{
    return lead.subject ? *lead.subject : QStringLiteral("Identity unavailable");
}

QString overviewLeadMonogram(const OverviewLead &lead)
{
    if (!lead.subject)
        return QStringLiteral("\u2013");
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList pieces = lead.subject->split(space, Qt::SkipEmptyParts);
    QString monogram;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, pieces.size()); ++i) {
        const QString &piece = pieces.at(i);
        // A whole character, not half of a surrogate pair.
        monogram += piece.left(piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1);
    }
    return monogram.toUpper();
}

QString overviewLeadStageLabel(const QString &stage, OverviewLeadKind kind)
{
    if (stage == QLatin1String("discussion"))
        return QStringLiteral("IN DISCUSSION");
    if (stage == QLatin1String("proposal"))
        return kind == OverviewLeadKind::brand ? QStringLiteral("PROPOSAL SENT") : QStringLiteral("PROPOSAL");
    if (stage == QLatin1String("on_hold"))
        return QStringLiteral("ON HOLD");
    QString words = stage;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    return words.toUpper();
}

std::optional<QString> overviewLeadDueText(const OverviewLead &lead)
{
    if (!lead.dueDate)
        return std::nullopt;
    return QStringLiteral("DUE ") + formatRelationshipDate(*lead.dueDate, QStringLiteral("d MMM"));
}

QString overviewLeadTooltip(const OverviewLead &lead)
{
    QStringList parts{overviewLeadName(lead), lead.title};
    for (const std::optional<QString> &part : {lead.nextAction, lead.dueDate}) {
        if (part)
            parts.append(*part);
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

int overviewLeadRowCount(bool small)
{
    return small ? 1 : 3;
}

OverviewLead sampleOverviewLead(OverviewLeadKind kind)
{
    const bool brand = kind == OverviewLeadKind::brand;
    OverviewLead lead;
    lead.id = QUuid::createUuid();
    lead.relationshipId = QUuid::createUuid();
    lead.subject = brand ? QStringLiteral("Halvern Studio") : QStringLiteral("Nela Strand");
    lead.title = brand ? QStringLiteral("Winter partnership") : QStringLiteral("Cover portrait");
    lead.stage = brand ? QStringLiteral("proposal") : QStringLiteral("approached");
    lead.nextAction = brand ? QStringLiteral("Send revised proposal") : QStringLiteral("Confirm studio dates");
    return lead;
}

} // namespace orvo
