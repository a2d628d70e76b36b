#pragma once

// Values the Directory store answers or publishes for its tabs, record
// reads, relationship checkpoint, actions, portraits, invites and the CSV
// import.

#include "directory/records/GroupRecords.h"
#include "directory/records/ImportRecords.h"
#include "editorial/EditorialIdentity.h"
#include "platform/json/WireField.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo {

class JsonReader;

// The three tabs of the Directory.
enum class DirectorySubarea { contacts, groups, invites };
QString rawValue(DirectorySubarea subarea);
std::optional<DirectorySubarea> directorySubareaFromRawValue(const QString &raw);

// The workspace's relationship version as the checkpoint procedure gives it.
struct RelationshipCheckpoint
{
    QUuid tenant;
    QUuid actor;
    qint64 version = 0;
    static RelationshipCheckpoint fromJson(const JsonReader &object);

    template <typename R = RelationshipCheckpoint>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"tenant", &R::tenant), field(u"actor", &R::actor), field(u"version", &R::version)};
    }
};

// The portrait to show for a contact, and whether it is out of date or could
// not be had because a read failed (never both).
struct ResolvedContactPortrait
{
    std::optional<QString> url;
    QString key; // "orvo_" + member id, or "legacy_" + contact id, lower case
    bool stale = false;
    bool failed = false;
    bool operator==(const ResolvedContactPortrait &) const = default;
};

// The person behind a group member row.
struct GroupContactRead
{
    enum class Case { person, unavailable, failed };
    Case kind = Case::unavailable;
    std::optional<EditorialIdentity> person; // with `person` only

    static GroupContactRead of(EditorialIdentity identity) { return {Case::person, std::move(identity)}; }
    static GroupContactRead unavailable() { return {Case::unavailable, std::nullopt}; }
    static GroupContactRead failed() { return {Case::failed, std::nullopt}; }
};

// The add-to-group picker: every group and the ids of those the person is in.
struct GroupPickerData
{
    QList<GroupRow> groups;
    QSet<QString> memberOf;
};

// What a store keeps of its invite issues, each by its key ("issue-invite:"
// and the address), while their outcome is not shown.
struct InviteIssuesKept
{
    // The invites listed before the key's first run.
    QHash<QString, QSet<QString>> before;
    // The invites the service answered to an issue, invite id to key.
    QHash<QString, QString> issuedHere;
    // The invites as sent a key's last check could not prove were its own.
    QHash<QString, QSet<QString>> unowned;
};

// What one issue's check found: the invite it settled on, the ones as sent
// it could not prove were its own, and the invites listed before it, as it
// compares.
struct InviteIssueFinds
{
    std::shared_ptr<std::optional<QString>> found = std::make_shared<std::optional<QString>>();
    std::shared_ptr<QSet<QString>> unowned = std::make_shared<QSet<QString>>();
    std::shared_ptr<QSet<QString>> before = std::make_shared<QSet<QString>>();
};

// What a batch of invites did, contact by contact.
struct BatchInviteResult
{
    qint64 sent = 0;    // invites created whose e-mail went out
    qint64 failed = 0;  // not created, or created without their e-mail
    qint64 skipped = 0; // no address, already linked, active invite, a member's address
    qint64 unclear = 0; // the answer was lost and the check could not tell
    QStringList errors; // one line per skipped or failed contact, in input order
    // The unclear ones beside an invite as sent that may be a colleague's:
    // the operator may keep those invites as theirs (and mail them).
    QList<QUuid> foundUnowned;
    bool operator==(const BatchInviteResult &) const = default;
};

// One classified import row; the wizard may change `include`.
struct ImportRowPreview
{
    QUuid id; // the row's own id
    CSVImportRow row;
    ImportRowClassification classification = ImportRowClassification::newLegacy;
    std::optional<QString> duplicateInfo;
    std::optional<QString> memberMatchInfo;
    // Why an invalid row cannot be imported, as the review says it.
    std::optional<QString> invalidReason;
    bool include = false;
    bool operator==(const ImportRowPreview &) const = default;
};

// What one execution of the import did; the photo counters are the photo step's.
struct ImportSummary
{
    qint64 totalRows = 0;
    qint64 importedCount = 0;
    qint64 skippedCount = 0;
    qint64 duplicateCount = 0;
    qint64 invalidCount = 0;
    qint64 connectOpportunities = 0;
    qint64 linkOpportunities = 0;
    qint64 alreadyLinkedCount = 0;
    qint64 failedCount = 0;
    std::optional<QUuid> auditId;
    qint64 avatarsAttempted = 0;
    qint64 avatarsSucceeded = 0;
    qint64 avatarsFailed = 0;
    qint64 avatarsUnclear = 0; // stored or not: the answer was lost and the check could not tell
    bool operator==(const ImportSummary &) const = default;
};

// A contact the import created from a row that named a photo address.
struct ImportedAvatar
{
    QUuid rowId;
    QUuid contactId;
    QString url;
    bool operator==(const ImportedAvatar &) const = default;
};

} // namespace orvo
