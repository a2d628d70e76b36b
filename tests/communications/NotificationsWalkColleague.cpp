// The notifications walk's colleague, straight into the stand-in
// (NotificationsWalkStore.h): a new row, a row read or removed.
#include "NotificationsWalkStore.h"

#include "localbackend/rest/RestService.h"

#include <QDateTime>

namespace orvo::test::notifications_walk {

QCoro::Task<void> NotificationsWalkStore::colleagueAdd(WalkRandom &r)
{
    static const QStringList types{QStringLiteral("rsvp_confirmed"), QStringLiteral("connection_accepted"),
                                   QStringLiteral("event_checkin")};
    m_data.addNotification(QJsonObject{{QStringLiteral("tenant_id"), lowerUuidText(localbackend::demo::tenantId())},
                                       {QStringLiteral("notification_type"), types.at(r.below(int(types.size())))},
                                       {QStringLiteral("payload"), QJsonObject{}}});
    // Now and then delivered to another workspace too, under the same id.
    if (r.chance(40))
        addTwin(m_data.notifications.constFirst());
    co_return;
}

QCoro::Task<void> NotificationsWalkStore::colleagueChange(WalkRandom &r, bool remove)
{
    // Drawn inside a request, it may run once the operator's clear emptied the inbox.
    std::vector<qsizetype> own;
    for (qsizetype i = 0; i < m_data.notifications.size(); ++i) {
        if (isOurs(m_data.notifications.at(i)))
            own.push_back(i);
    }
    if (own.empty())
        co_return;
    qsizetype at = r.pick(own);
    // Inside a write that names a row: that row.
    const QString named =
        insideOf() ? insideOf()->jsonBody().toObject().value(QStringLiteral("p_notification_id")).toString() : QString();
    for (qsizetype i : own)
        at = localbackend::procedure_kit::sameId(m_data.notifications.at(i).value(QStringLiteral("id")).toString(), named) ? i : at;
    if (remove)
        m_data.notifications.removeAt(at);
    else
        m_data.notifications[at].insert(QStringLiteral("is_read"), true);
    m_data.publishInbox();
    co_return;
}

QCoro::Task<void> NotificationsWalkStore::colleagueFill()
{
    m_filled = true;
    // Newer than every row, one more than the service answers at once.
    const QDateTime newer = QDateTime::currentDateTimeUtc().addSecs(3600);
    for (qsizetype i = 0; i <= localbackend::kRpcAnswerRowCap; ++i)
        m_data.notifications.prepend(QJsonObject{
            {QStringLiteral("notification_id"), localbackend::procedure_kit::newId()},
            {QStringLiteral("tenant_id"), lowerUuidText(localbackend::demo::tenantId())},
            {QStringLiteral("notification_type"), QStringLiteral("event_checkin")},
            {QStringLiteral("payload"), QJsonObject{}},
            {QStringLiteral("is_read"), false},
            {QStringLiteral("created_at"), newer.addMSecs(i).toString(Qt::ISODateWithMs)},
            {QStringLiteral("source_type"), QStringLiteral("system")},
            {QStringLiteral("source_id"), localbackend::procedure_kit::newId()}});
    m_data.publishInbox();
    co_return;
}

} // namespace orvo::test::notifications_walk
