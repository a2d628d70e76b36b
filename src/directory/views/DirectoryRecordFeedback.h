#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class DirectoryState;

// What a record's own actions came to, kept by the record rather than by the
// page that started them: the inspector rebuilds its page on a refresh, a
// colleague's change, a recovery or the selection moving away and back, and
// an answer landing after that must still show on whichever page shows the
// record, never on another's. One per store (its child); notes belong to the
// operator and workspace they were made under and go when those change.
struct DirectoryRecordNote
{
    // The actions of the record out now, by the name their page gave them.
    QSet<QString> running;
    // Why the last one ended without doing what it was asked (none: it did).
    std::optional<QString> failure;
    // What the last one came to, when its page says so ("RESENT").
    std::optional<QString> confirmation;
    // Which action the failure or confirmation came from.
    QString from;
    bool operator==(const DirectoryRecordNote &) const = default;
};

class DirectoryRecordFeedback final : public QObject
{
    Q_OBJECT

public:
    static DirectoryRecordFeedback &of(DirectoryState &store);

    // The records' keys: one text per kind and id (member ids without letter case).
    static QString legacyKey(const QUuid &contactId);
    static QString memberKey(const QString &memberId);
    static QString groupKey(const QString &groupId);
    static QString inviteKey(const QString &inviteId);

    // The record's note (empty when it has none).
    DirectoryRecordNote note(const QString &key) const;
    bool isRunning(const QString &key, const QString &action) const;

    // An action of the record starts: what the record said before is
    // overtaken. The ticket tells its end from a later one's.
    quint64 begin(const QString &key, const QString &action);
    // It ended: its failure (none: done) and confirmation land on the record
    // unless a later action of the record started meanwhile.
    void end(const QString &key, const QString &action, quint64 ticket, std::optional<QString> failure,
             std::optional<QString> confirmation = std::nullopt);
    // The page let its confirmation go (a confirmation shown for a while).
    void dropConfirmation(const QString &key, quint64 ticket);
    // The ticket of the record's latest action (0: none).
    quint64 latest(const QString &key) const;

signals:
    void changed();
    // The record's latest action ended doing what it was asked.
    void succeeded(const QString &key);

private:
    explicit DirectoryRecordFeedback(DirectoryState &store);
    struct Entry
    {
        DirectoryRecordNote note;
        quint64 ticket = 0;
        // Each running action's latest ticket.
        QHash<QString, quint64> runs;
    };
    // Forgets every note once the store's operator or workspace changed.
    bool followScope();
    QString scope() const;
    bool recovering() const;

    QPointer<DirectoryState> m_store;
    QString m_scope;
    QHash<QString, Entry> m_entries;
    quint64 m_tickets = 0;
};

} // namespace orvo
