#pragma once

#include "communications/TenantNotification.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvo {

struct DirectoryMember;

// How many notifications a notification list widget shows.
inline constexpr qsizetype kOverviewNotificationRows = 12;

// The first rows of the inbox's relationship list.
QList<TenantNotification> overviewRelationshipItems(const QList<TenantNotification> &relationships);
// The guest activity of one event, in the inbox's order, cut to the first
// rows; nothing without an event.
QList<TenantNotification> overviewGuestActivity(const QList<TenantNotification> &activity,
                                                const std::optional<QUuid> &event);

// The notifications' ids as text, in order (the arrival highlight's ids).
QStringList overviewNotificationIds(const QList<TenantNotification> &rows);

// A relationship row's second line: its word, then how long ago, upper-cased.
QString overviewRelationshipLine(const TenantNotification &notification, const QDateTime &now);
// A guest activity row's second line: the same with the activity's word.
QString overviewGuestActivityLine(const TenantNotification &notification, const QDateTime &now);

// The portrait of the member a relationship row names, from the Directory's
// connections (ids compared without regard to case); none without one.
std::optional<QString> overviewRelationshipPortrait(const TenantNotification &notification,
                                                    const QList<DirectoryMember> &connections);

} // namespace orvo
