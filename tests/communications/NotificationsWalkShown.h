// The bell's walk: what the list showed of the stand-in, row by row, so a
// list answer that brings a row back as it was before a change it already
// showed is caught (see NotificationsWalkStore.h).
#pragma once

#include "communications/NotificationsState.h"
#include "communications/TenantNotification.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <algorithm>

namespace orvo::test::notifications_walk {

class ShownAgreement
{
public:
    enum class State { absent, unread, read };

    // The rows a list read can answer: the stand-in's newest, as many as the
    // list asks for.
    static QList<QJsonObject> listed(QList<QJsonObject> held)
    {
        std::sort(held.begin(), held.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const QString at = a.value(QStringLiteral("created_at")).toString();
            const QString bt = b.value(QStringLiteral("created_at")).toString();
            return at != bt ? at > bt
                            : a.value(QStringLiteral("notification_id")).toString()
                    > b.value(QStringLiteral("notification_id")).toString();
        });
        return held;
    }

    // Each row the list shows as the stand-in holds it (read mark, or gone)
    // is noted; a row noted so, still held so, and shown otherwise now was
    // taken back by an answer older than what was shown. Rows past the
    // list's length are not judged. Returns the rows taken back.
    QStringList taken(const QList<QJsonObject> &stored, const QList<TenantNotification> &shown)
    {
        const QList<QJsonObject> ordered = listed(stored);
        QHash<QUuid, State> held;
        QSet<QUuid> beyond;
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            const QUuid id = QUuid::fromString(ordered.at(i).value(QStringLiteral("notification_id")).toString());
            if (i >= NotificationsState::kListLimit)
                beyond.insert(id);
            else
                held.insert(id, ordered.at(i).value(QStringLiteral("is_read")).toBool() ? State::read : State::unread);
        }
        QHash<QUuid, State> now;
        for (const TenantNotification &row : shown)
            now.insert(row.notificationId, row.isRead ? State::read : State::unread);
        QSet<QUuid> ids(m_seen.keyBegin(), m_seen.keyEnd());
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            ids.insert(it.key());
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            ids.insert(it.key());
        QStringList back;
        for (const QUuid &id : std::as_const(ids)) {
            if (beyond.contains(id))
                continue;
            const State stand = held.value(id, State::absent);
            const State seen = now.value(id, State::absent);
            if (seen == stand)
                m_seen.insert(id, stand);
            else if (m_seen.contains(id) && m_seen.value(id) == stand)
                back.append(QStringLiteral("%1 shown %2 again, after the list showed it %3 as the stand-in holds it")
                                .arg(id.toString(QUuid::WithoutBraces), name(seen), name(stand)));
        }
        return back;
    }

private:
    static QString name(State state)
    {
        return state == State::absent ? QStringLiteral("gone") : state == State::read ? QStringLiteral("read") : QStringLiteral("unread");
    }

    QHash<QUuid, State> m_seen;
};

} // namespace orvo::test::notifications_walk
