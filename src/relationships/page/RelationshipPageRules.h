#pragma once

#include "editorial/EditorialJSON.h"
#include "platform/text/TextLength.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/page/RelationshipPageDesk.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace orvo {

// The pure rules of the relationship page: which records it lists and how it
// names them. No state; each answer is computed from its arguments.

// ---- Opportunities

// The workspace's opportunities whose relationshipId is the relationship's id, in stored order.
QList<TovelOpportunity> relationshipOpportunities(const TovelRelationshipWorkspace &workspace,
                                                  const QUuid &relationshipId);
// Archived, or a stage of exactly "closed".
bool opportunityIsPast(const TovelOpportunity &opportunity);
// The first active one, else the first whatever its state, else none.
std::optional<TovelOpportunity> defaultRelationshipOpportunity(const QList<TovelOpportunity> &opportunities);
// "Past Opportunities" or "Active Opportunities", upper-cased.
QString opportunityColumnHeading(const TovelOpportunity &opportunity);
// The plate's caption line: issue names joined with " / ", the tier (brand) or
// target slot (other kinds), "Archived" or "Closed"; the non-empty parts joined
// with " · ", upper-cased. None when every part is empty.
std::optional<QString> opportunityCaptionLine(const TovelOpportunity &opportunity,
                                              const TovelContinuingRelationship &relationship,
                                              const QStringList &issueNames);

// One item of the opportunity menu: the title followed by its issue names, joined with " · ".
struct RelationshipOpportunityMenuItem
{
    QUuid id;
    QString text;
    friend bool operator==(const RelationshipOpportunityMenuItem &, const RelationshipOpportunityMenuItem &) = default;
};
// The menu: the active opportunities, then (section "Past opportunities") the past ones.
struct RelationshipOpportunityMenu
{
    QList<RelationshipOpportunityMenuItem> active;
    QList<RelationshipOpportunityMenuItem> past;
};
QString opportunityPastSectionTitle();
// `issueNames` answers an opportunity's issue names.
RelationshipOpportunityMenu
opportunityMenuItems(const QList<TovelOpportunity> &opportunities,
                     const std::function<QStringList(const TovelOpportunity &)> &issueNames);

// ---- History: which entries, and how they are split

// A general update of (relationship, brand): not tied to an opportunity, and
// naming the relationship, else (without a relationship id) the brand.
bool isGeneralUpdate(const TovelRelationshipEvent &event, const std::optional<QUuid> &relationshipId,
                     const std::optional<QUuid> &brandId);
// No issue chosen: every entry; else the entries whose contextIssues hold it.
bool matchesHistoryIssue(const TovelRelationshipEvent &event, const std::optional<QUuid> &issue);
// The desk's Stories (its order) whose ids the entry's contextStories hold; none without Story data.
QList<RelationshipPageStory> historyLinkedStories(const TovelRelationshipEvent &event,
                                                  const std::optional<QList<RelationshipPageStory>> &stories);

// The event types shown as rows; every other type is a system record change.
const QStringList &recordedEntryTypes();
struct RelationshipHistorySplit
{
    QList<TovelRelationshipEvent> rows;
    QList<TovelRelationshipEvent> systemChanges;
};
// Rows: recorded types and entries whose id is a key of `alwaysListed`; the rest system changes; input order.
RelationshipHistorySplit splitHistoryList(const QList<TovelRelationshipEvent> &events,
                                          const QHash<QUuid, QString> &alwaysListed);
// "SYSTEM RECORD CHANGES (n)".
QString systemChangesLabel(qsizetype count);
// "Opportunity history" (false) or "General updates" (true).
QString historyModeLabel(bool generalUpdates);

// The tag text of a type in the table ("General update", "@Team note", ...), else none.
std::optional<QString> historyTagTitle(const QString &eventType);
// A row's tag: the table's text, else "Next Step" for a completed entry, else "Record change".
QString historyRowTagText(const TovelRelationshipEvent &event, bool completed);
// A system change row's tag: the table's text, else "Record change".
QString systemChangeTagText(const TovelRelationshipEvent &event);
enum class RelationshipHistoryTone { amber, green, muted };
RelationshipHistoryTone historyTagTone(const QString &eventType);
// The row's title: the completed text for a completed entry that is not a
// recorded type, else the entry's display title with the desk's Stories.
QString historyEntryTitle(const TovelRelationshipEvent &event, const std::optional<QString> &completedText,
                          const std::optional<QList<RelationshipPageStory>> &stories);
// "d MMM yyyy" upper-cased, or "DATE UNAVAILABLE".
QString historyEntryDateText(const QString &createdAt);
// "LOGGED BY <actor>".
QString historyLoggedByText(const QString &actorName);

// ---- Editing updates

// The types whose entries offer editing and deletion, in order.
const QStringList &editableNoteTypes();
// Whitespace and line breaks removed at both ends.
QString trimmedNoteText(const QString &text);
// The text up to its first line break (CR LF counts as one), cut to 160 characters.
QString derivedNoteTitle(const QString &text);
// The detail is not empty and the title differs from it and from its derived title.
bool noteHasOwnTitle(const TovelRelationshipEvent &event);
constexpr qsizetype kRelationshipNoteBodyLimit = 3000;
constexpr qsizetype kRelationshipNoteTitleLimit = 200;

// ---- Entry detail

struct RelationshipChangeRow
{
    QString label;
    QString value;
    friend bool operator==(const RelationshipChangeRow &, const RelationshipChangeRow &) = default;
};
// (change key, row label) in order.
const QList<std::pair<QString, QString>> &historyChangeFields();
// Same kind and content, recursively; numbers by value (1 equals 1.0).
bool relationshipJsonEqual(const EditorialJSON &a, const EditorialJSON &b);
// The display text of one change value; owners by id (lower-cased), else "Former operator".
QString changeValueText(const EditorialJSON &value, const QString &key, const QList<LeadOwnerChoice> &owners);
QList<RelationshipChangeRow> changeRows(const TovelRelationshipEvent &event, const QList<LeadOwnerChoice> &owners);
// "<date> · <actor>" upper-cased.
QString entryDetailMetaLine(const TovelRelationshipEvent &event);
// The names of the workspace's Issues (its order) the entry was recorded in,
// joined with " · " and upper-cased; none when none matches.
std::optional<QString> entryIssueLine(const TovelRelationshipEvent &event, const QList<EditorialIssue> &issues);
// "Statement by <identity name or source>", else none.
std::optional<QString> entryStatementLine(const TovelRelationshipEvent &event);
// The candidate corrects the entry (its supersedes is the entry's id).
bool supersedesEvent(const TovelRelationshipEvent &entry, const TovelRelationshipEvent &candidate);

// ---- Sub-pages and people

// min(width - 60, 520) × min(height - 100, 560).
QSize framedSubPageSize(QSize viewport);

// ---- Confirmations

struct RelationshipPageConfirmation
{
    QString title;
    QString message;
    QString confirm;
    QString cancel;
    bool destructive = false;
};
RelationshipPageConfirmation noteDeletionConfirmation();
// Restore for an archived target, else archive.
RelationshipPageConfirmation archiveConfirmation(const std::optional<TovelOpportunity> &target);

} // namespace orvo
