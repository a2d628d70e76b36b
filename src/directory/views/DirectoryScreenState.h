#pragma once

#include "directory/records/LegacyContact.h"
#include "editorial/EditorialIdentity.h"

#include <QList>
#include <QStringList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class DirectoryState;

// The record operations the Directory's menus and sheets start. Each answers
// whether it succeeded; a failure leaves its text for actionError. An
// operation left empty is not available: its menu item is disabled.
struct DirectoryContactOperations
{
    std::function<QCoro::Task<bool>(QString memberId, bool currentMark)> setMemberVIP;
    std::function<QCoro::Task<bool>(QString memberId)> requestDirectUpgrade;
    std::function<QCoro::Task<bool>(QString memberId)> downgradeToConfirmed;
    std::function<QCoro::Task<bool>(QString memberId)> disconnectMember;
    std::function<QCoro::Task<bool>(QString memberId)> connectMember;
    std::function<QCoro::Task<bool>(LegacyContact contact, QUuid memberId)> linkLegacyContact;
    std::function<QCoro::Task<bool>(LegacyContact contact)> unlinkLegacyContact;
    std::function<QCoro::Task<bool>(bool archived, QUuid contactId)> setLegacyContactArchived;
    // The archived contacts matching a query (at most `limit`); throws its failure.
    std::function<QCoro::Task<QList<LegacyContact>>(QString query, qint64 limit)> listArchivedContacts;
    // The description of the last failed operation, as its owner keeps it.
    std::function<std::optional<QString>()> actionError;
};

// What the Directory screen opens and runs beside the store: the requests of
// its sheets (the record first, then the flag) and the record operations
// with their running and failed states. One per store, kept as the store's
// child, so leaving the Directory and coming back finds the same requests.
class DirectoryScreenState final : public QObject
{
    Q_OBJECT

public:
    // The screen state of a store, made on first use.
    static DirectoryScreenState &of(DirectoryState &store);

    const DirectoryContactOperations &operations() const noexcept { return m_operations; }
    void setOperations(DirectoryContactOperations operations);

    bool showImportCSVSheet() const noexcept { return m_showImportCSV; }
    void setShowImportCSVSheet(bool show);
    bool showCreateLegacySheet() const noexcept { return m_showCreateLegacy; }
    void setShowCreateLegacySheet(bool show);
    const std::optional<LegacyContact> &editingLegacyContact() const noexcept { return m_editing; }
    void setEditingLegacyContact(std::optional<LegacyContact> contact);
    bool showLinkSheet() const noexcept { return m_showLink; }
    void setShowLinkSheet(bool show);
    const std::optional<LegacyContact> &linkingLegacyContact() const noexcept { return m_linking; }
    void setLinkingLegacyContact(std::optional<LegacyContact> contact);
    bool showEnrichSheet() const noexcept { return m_showEnrich; }
    void setShowEnrichSheet(bool show);
    const std::optional<QString> &enrichingMemberId() const noexcept { return m_enriching; }
    void setEnrichingMemberId(std::optional<QString> memberId);
    // The person whose "Add to group" sheet is open (from a record page).
    struct GroupingPerson
    {
        EditorialIdentity person;
        bool readOnly = false;
        bool operator==(const GroupingPerson &) const = default;
    };
    const std::optional<GroupingPerson> &groupingPerson() const noexcept { return m_grouping; }
    void setGroupingPerson(std::optional<GroupingPerson> person);

    bool actionInProgress() const noexcept { return m_running > 0; }
    const std::optional<QString> &actionError() const noexcept { return m_actionError; }
    void clearActionError();

    // Runs one operation: the running state rises, the last error is cleared,
    // and a failure leaves the operation's text (or `fallback`). The answer
    // is whether it succeeded; it is never thrown. `records`: the records it
    // acts on (DirectoryRecordFeedback's keys); its failure goes once a later
    // action of one of them succeeds from its page.
    QCoro::Task<bool> run(std::function<QCoro::Task<bool>()> operation, QString fallback, QStringList records = {});
    // The same, started and left to finish on its own.
    void start(std::function<QCoro::Task<bool>()> operation, QString fallback, QStringList records = {});

signals:
    void changed();

private:
    explicit DirectoryScreenState(DirectoryState &store);

    DirectoryContactOperations m_operations;
    bool m_showImportCSV = false;
    bool m_showCreateLegacy = false;
    std::optional<LegacyContact> m_editing;
    bool m_showLink = false;
    std::optional<LegacyContact> m_linking;
    bool m_showEnrich = false;
    std::optional<QString> m_enriching;
    std::optional<GroupingPerson> m_grouping;
    int m_running = 0;
    std::optional<QString> m_actionError;
    // The records the failed operation acted on.
    QStringList m_actionErrorRecords;
};

// True while the store's workspace refuses writes: open read-only, or the
// session paused (workspaceWriteRefusal).
bool directoryWorkspaceReadOnly(const DirectoryState &state);

} // namespace orvo
