#pragma once

#include "directory/records/GroupRecords.h"
#include "directory/records/MemberDetail.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

namespace orvo {

// One line of a person's relationship history.
struct DirectoryHistoryEntry
{
    QString id;
    std::optional<QDateTime> date;
    QString title;
    QString status;
    bool operator==(const DirectoryHistoryEntry &) const = default;
};

// The history, newest first (undated entries last, ties by id), from the
// person's events, requests, connection, contact record and invitation.
QList<DirectoryHistoryEntry> directoryHistoryEntries(const QList<MemberEventHistory> &events,
                                                     const QList<MemberRequestHistory> &requests,
                                                     const std::optional<QString> &connectedSince,
                                                     const std::optional<QString> &contactCreated,
                                                     const std::optional<MemberInvite> &invite);
// "claimed", "revoked", "expired", "failed", "issued" or "pending".
QString directoryInviteHistoryState(const MemberInvite &invite);
// Attended, issued, connected, claimed, accepted, approved, completed (any case).
bool isPositiveHistoryStatus(const QString &status);

// The history block of a person record: nothing at all without entries;
// otherwise a divider, "RELATIONSHIP HISTORY" with the count, and one line
// per entry on a timeline.
class DirectoryRelationshipHistory final : public QWidget
{
    Q_OBJECT

public:
    DirectoryRelationshipHistory(QList<DirectoryHistoryEntry> entries, QWidget *parent = nullptr);
    const QList<DirectoryHistoryEntry> &entries() const noexcept { return m_entries; }

private:
    QList<DirectoryHistoryEntry> m_entries;
};

} // namespace orvo
