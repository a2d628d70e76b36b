/*
 * Turns relationship records into the lists and texts the page shows, from arguments alone.
 * Opportunities are filtered by relationship and then sorted into active and past by one
 * predicate, which the default choice, the heading and the menu share. History entries are matched
 * to an issue, split into rows and system changes by one table of types, and then given tags and
 * titles. For an entry's detail, the before and after values are compared as JSON and only real
 * differences are put into words. The functions share nothing but constant tables built on first
 * use, so they need no order of calls.
 */
#include "relationships/page/RelationshipPageRules.h"

#include "editorial/EditorialText.h"
#include "relationships/RelationshipHistory.h"


#include <algorithm>

namespace orvo {

namespace {

// Empty parts are dropped before joining, so no separator stands at an end or twice in a row: {"",
// "Gold", "Closed"} gives "Gold · Closed".
QString pageRulesJoined(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    return present.join(editorialSeparator());
}

// Integers and decimals are separate kinds in EditorialJSON; relationshipJsonEqual has to treat
// them as one.
bool pageRulesIsNumber(const EditorialJSON &value)
{
    return value.kind() == EditorialJSON::Kind::Number || value.kind() == EditorialJSON::Kind::Decimal;
}

// Every "_" a space, each word capitalised: "on_hold" reads "On Hold".
QString pageRulesWordCase(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        // The rest of a word is lowered as well, so "ON_HOLD" also reads "On Hold".
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return text;
}

// A missing side and one that is not an object both come back empty. For changeRows an empty
// "after" means no rows, and an empty "before" means no earlier values.
EditorialJSON::Object pageRulesChangeSide(const EditorialJSON::Object &changes, const QString &key)
{
    const auto it = changes.constFind(key);
    if (it == changes.constEnd() || it->kind() != EditorialJSON::Kind::Object)
        return {};
    return it->toObject();
}

} // namespace

// ---- Opportunities

QList<TovelOpportunity> relationshipOpportunities(const TovelRelationshipWorkspace &workspace,
                                                  const QUuid &relationshipId)
{
    // The workspace's order is kept, and defaultRelationshipOpportunity depends on it for what
    // counts as first.
    QList<TovelOpportunity> result;
    for (const TovelOpportunity &opportunity : workspace.opportunities) {
        if (opportunity.relationshipId == relationshipId)
            result.append(opportunity);
    }
    return result;
}

bool opportunityIsPast(const TovelOpportunity &opportunity)
{
    // The stage is compared exactly, so "Closed" with a capital would count as active.
    return opportunity.archived || opportunity.stage == QLatin1String("closed");
}

std::optional<TovelOpportunity> defaultRelationshipOpportunity(const QList<TovelOpportunity> &opportunities)
{
    // Order decides among several active ones: for a list of closed, open, open the second entry
    // is chosen. Only a list without an active one falls back to its first entry, and only an
    // empty list gives none.
    const auto active = std::find_if(opportunities.cbegin(), opportunities.cend(),
                                     [](const TovelOpportunity &opportunity) { return !opportunityIsPast(opportunity); });
    if (active != opportunities.cend())
        return *active;
    if (!opportunities.isEmpty())
        return opportunities.first();
    return std::nullopt;
}

QString opportunityColumnHeading(const TovelOpportunity &opportunity)
{
    return opportunityIsPast(opportunity) ? QStringLiteral("PAST OPPORTUNITIES") : QStringLiteral("ACTIVE OPPORTUNITIES");
}

std::optional<QString> opportunityCaptionLine(const TovelOpportunity &opportunity,
                                              const TovelContinuingRelationship &relationship,
                                              const QStringList &issueNames)
{
    const QString issues = issueNames.join(QStringLiteral(" / "));
    // The grade comes from the relationship for a brand and from the opportunity for other kinds.
    // A missing value becomes an empty part, which the join below leaves out.
    const QString grade = relationship.kind == QLatin1String("brand") ? relationship.tier().value_or(QString())
                                                                       : opportunity.targetSlot.value_or(QString());
    // Archived is tested first, so an opportunity that is both archived and closed reads
    // "Archived". For a brand of tier "A" with issues "Spring" and "Summer" and a closed
    // opportunity, the line is "SPRING / SUMMER · A · CLOSED".
    QString state;
    if (opportunity.archived)
        state = QStringLiteral("Archived");
    else if (opportunity.stage == QLatin1String("closed"))
        state = QStringLiteral("Closed");
    const QString line = pageRulesJoined({issues, grade, state});
    if (line.isEmpty())
        return std::nullopt;
    return line.toUpper();
}

QString opportunityPastSectionTitle()
{
    return QStringLiteral("Past opportunities");
}

// Each opportunity goes into exactly one of the two lists, and both keep the input order.
RelationshipOpportunityMenu
opportunityMenuItems(const QList<TovelOpportunity> &opportunities,
                     const std::function<QStringList(const TovelOpportunity &)> &issueNames)
{
    RelationshipOpportunityMenu menu;
    for (const TovelOpportunity &opportunity : opportunities) {
        QStringList parts{opportunity.title};
        // An empty function may be passed; the items then show their titles alone. Calling it
        // without this test would throw std::bad_function_call.
        if (issueNames)
            parts.append(issueNames(opportunity));
        RelationshipOpportunityMenuItem item{opportunity.id, parts.join(editorialSeparator())};
        (opportunityIsPast(opportunity) ? menu.past : menu.active).append(std::move(item));
    }
    return menu;
}

// ---- History

bool isGeneralUpdate(const TovelRelationshipEvent &event, const std::optional<QUuid> &relationshipId,
                     const std::optional<QUuid> &brandId)
{
    return event.concernsRelationship(relationshipId, brandId);
}

bool matchesHistoryIssue(const TovelRelationshipEvent &event, const std::optional<QUuid> &issue)
{
    // The filter is off when no issue is chosen; once one is, an entry recorded without any issue
    // no longer matches.
    return !issue || event.contextIssues.contains(*issue);
}

QList<RelationshipPageStory> historyLinkedStories(const TovelRelationshipEvent &event,
                                                  const std::optional<QList<RelationshipPageStory>> &stories)
{
    QList<RelationshipPageStory> result;
    if (!stories)
        return result;
    for (const RelationshipPageStory &story : *stories) {
        // The loop runs over the desk's Stories, not over the entry's ids, so the desk sets the
        // order and an id the desk does not hold is left out.
        if (event.contextStories.contains(story.id))
            result.append(story);
    }
    return result;
}

// This table decides both the split in splitHistoryList and whether historyEntryTitle may use a
// completed text. A type added here moves its entries out of the system changes.
const QStringList &recordedEntryTypes()
{
    static const QStringList types{
        QStringLiteral("relationship_note"), QStringLiteral("event_add"),  QStringLiteral("proposal"),
        QStringLiteral("external_reply"),    QStringLiteral("correction"), QStringLiteral("outcome"),
        QStringLiteral("team_note"),         QStringLiteral("call_pitch"), QStringLiteral("published"),
    };
    return types;
}

RelationshipHistorySplit splitHistoryList(const QList<TovelRelationshipEvent> &events,
                                          const QHash<QUuid, QString> &alwaysListed)
{
    RelationshipHistorySplit split;
    for (const TovelRelationshipEvent &event : events) {
        // An id in alwaysListed lifts an entry of another type into the rows; only the keys are
        // used here, not the texts. Each entry lands in exactly one list, so the counts of both
        // add up to the input.
        if (recordedEntryTypes().contains(event.eventType) || alwaysListed.contains(event.id))
            split.rows.append(event);
        else
            split.systemChanges.append(event);
    }
    return split;
}

QString systemChangesLabel(qsizetype count)
{
    return QStringLiteral("System record changes (%1)").arg(count).toUpper();
}

QString historyModeLabel(bool generalUpdates)
{
    return generalUpdates ? QStringLiteral("General updates") : QStringLiteral("Opportunity history");
}

// A type outside the table gives none instead of a default text, because the fallback depends on
// whether the entry is completed, which historyRowTagText knows.
std::optional<QString> historyTagTitle(const QString &eventType)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("relationship_note"), QStringLiteral("General update")},
        {QStringLiteral("call_pitch"), QStringLiteral("Call / Pitch")},
        {QStringLiteral("team_note"), QStringLiteral("@Team note")},
        {QStringLiteral("published"), QStringLiteral("Published")},
        {QStringLiteral("proposal"), QStringLiteral("Proposal")},
        {QStringLiteral("external_reply"), QStringLiteral("External reply")},
        {QStringLiteral("outcome"), QStringLiteral("Outcome")},
        {QStringLiteral("correction"), QStringLiteral("Correction")},
    };
    const auto it = titles.constFind(eventType);
    if (it == titles.constEnd())
        return std::nullopt;
    return *it;
}

QString historyRowTagText(const TovelRelationshipEvent &event, bool completed)
{
    // The table goes before the completed flag: a completed "proposal" still reads "Proposal". The
    // type "event_add" is a recorded type without a table text, so it falls through to the last
    // line.
    if (std::optional<QString> title = historyTagTitle(event.eventType))
        return *title;
    return completed ? QStringLiteral("Next Step") : QStringLiteral("Record change");
}

QString systemChangeTagText(const TovelRelationshipEvent &event)
{
    // The types in the tag table are all recorded types, so an entry that splitHistoryList placed
    // among the system changes reads "Record change".
    return historyRowTagText(event, false);
}

RelationshipHistoryTone historyTagTone(const QString &eventType)
{
    if (eventType == QLatin1String("team_note"))
        return RelationshipHistoryTone::amber;
    if (eventType == QLatin1String("call_pitch"))
        return RelationshipHistoryTone::green;
    // Types without a colour of their own, unknown ones included, are muted.
    return RelationshipHistoryTone::muted;
}

QString historyEntryTitle(const TovelRelationshipEvent &event, const std::optional<QString> &completedText,
                          const std::optional<QList<RelationshipPageStory>> &stories)
{
    // A recorded entry keeps its own title even when a completed text exists; the completed text
    // replaces only the title of a system type.
    if (completedText && !recordedEntryTypes().contains(event.eventType))
        return *completedText;
    // Stays empty without Story data, which tells relationshipDisplayTitle that no titles can be
    // looked up. With data, an unknown id gives none.
    std::function<std::optional<QString>(const QUuid &)> storyTitle;
    if (stories) {
        // The lambda holds the Stories by reference, which is enough because it is used only
        // within this call; it must not be stored.
        storyTitle = [&stories](const QUuid &id) -> std::optional<QString> {
            for (const RelationshipPageStory &story : *stories) {
                if (story.id == id)
                    return story.title;
            }
            return std::nullopt;
        };
    }
    return relationshipDisplayTitle(event, storyTitle);
}

QString historyEntryDateText(const QString &createdAt)
{
    return formatRelationshipMoment(createdAt, QStringLiteral("d MMM yyyy")).toUpper();
}

QString historyLoggedByText(const QString &actorName)
{
    return (QStringLiteral("Logged by ") + actorName).toUpper();
}

// ---- Editing updates

const QStringList &editableNoteTypes()
{
    // The recorded types except "event_add", which is listed as a row but cannot be edited or
    // deleted. The order differs from recordedEntryTypes, so the two tables are not
    // interchangeable.
    static const QStringList types{
        QStringLiteral("call_pitch"), QStringLiteral("team_note"), QStringLiteral("relationship_note"),
        QStringLiteral("external_reply"), QStringLiteral("proposal"), QStringLiteral("published"),
        QStringLiteral("correction"), QStringLiteral("outcome"),
    };
    return types;
}

QString trimmedNoteText(const QString &text)
{
    return editorialTrimmed(text);
}

QString derivedNoteTitle(const QString &text)
{
    return relationshipNoteTitle(text);
}

bool noteHasOwnTitle(const TovelRelationshipEvent &event)
{
    // With detail "Call went well\nReply due", the title "Call went well" is derived and gives
    // false, while "June call" gives true. An empty detail also gives false. The note editor
    // relies on this to choose between checking a typed title and deriving a new one.
    return !event.detail.isEmpty() && event.title != event.detail && event.title != derivedNoteTitle(event.detail);
}

// ---- Entry detail

const QList<std::pair<QString, QString>> &historyChangeFields()
{
    // The order here is the order of the rows in changeRows, and a changed key that is not listed
    // gets no row. The keys must match those in the event's changes, as changeValueText also picks
    // its format by them.
    static const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("summary"), QStringLiteral("Direction")},
        {QStringLiteral("stage"), QStringLiteral("Stage")},
        {QStringLiteral("outcome"), QStringLiteral("Outcome")},
        {QStringLiteral("next_action"), QStringLiteral("Next action")},
        {QStringLiteral("due_date"), QStringLiteral("Due date")},
        {QStringLiteral("classification"), QStringLiteral("Classification")},
        {QStringLiteral("title"), QStringLiteral("Opportunity")},
        {QStringLiteral("owner_id"), QStringLiteral("Accountable owner")},
        {QStringLiteral("action_owner_id"), QStringLiteral("Action owner")},
    };
    return fields;
}

bool relationshipJsonEqual(const EditorialJSON &a, const EditorialJSON &b)
{
    // Numbers are handled before the kinds are compared; otherwise 1 and 1.0 would differ by kind
    // and show up as a change.
    if (pageRulesIsNumber(a) && pageRulesIsNumber(b)) {
        // Two integers are compared as integers, because double cannot tell 9007199254740993 from
        // 9007199254740992. Only a pair with a decimal goes through double.
        if (a.kind() == EditorialJSON::Kind::Number && b.kind() == EditorialJSON::Kind::Number)
            return a.toNumber() == b.toNumber();
        const double left = a.kind() == EditorialJSON::Kind::Number ? static_cast<double>(a.toNumber()) : a.toDecimal();
        const double right = b.kind() == EditorialJSON::Kind::Number ? static_cast<double>(b.toNumber()) : b.toDecimal();
        return left == right;
    }
    // From here a different kind means a different value, so null and an empty string are not
    // equal.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case EditorialJSON::Kind::Object: {
        const EditorialJSON::Object &left = *a.objectMembers();
        const EditorialJSON::Object &right = *b.objectMembers();
        if (left.size() != right.size())
            return false;
        // With equal sizes, finding each left key on the right proves that both have the same
        // keys, so no second pass is needed. The order of members does not matter.
        for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
            const auto other = right.constFind(it.key());
            if (other == right.constEnd() || !relationshipJsonEqual(it.value(), other.value()))
                return false;
        }
        return true;
    }
    case EditorialJSON::Kind::Array: {
        const EditorialJSON::Array left = a.toArray();
        const EditorialJSON::Array right = b.toArray();
        if (left.size() != right.size())
            return false;
        // Arrays compare position by position, so the same elements in another order are a change.
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!relationshipJsonEqual(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

QString changeValueText(const EditorialJSON &value, const QString &key, const QList<LeadOwnerChoice> &owners)
{
    // Null, a number or any other kind that is not a string reads the same as an empty string. The
    // formats below can therefore count on non-empty text.
    if (value.kind() != EditorialJSON::Kind::String || value.toString().isEmpty())
        return QStringLiteral("None recorded");
    const QString text = value.toString();
    // The suffix covers both "owner_id" and "action_owner_id".
    if (key.endsWith(QLatin1String("owner_id"))) {
        // QUuid writes its text in lower case, so the recorded id is lowered before comparing; an
        // upper-case id would otherwise never find its owner.
        const QString wanted = text.toLower();
        for (const LeadOwnerChoice &owner : owners) {
            if (owner.id.toString(QUuid::WithoutBraces) == wanted)
                return owner.name;
        }
        // Reached for an id that is not in the list, also when the list is empty because the
        // owners are not available.
        return QStringLiteral("Former operator");
    }
    if (key == QLatin1String("due_date"))
        return formatRelationshipDate(text, QStringLiteral("d MMM yyyy"));
    if (key == QLatin1String("stage") || key == QLatin1String("outcome"))
        return pageRulesWordCase(text);
    return text;
}

QList<RelationshipChangeRow> changeRows(const TovelRelationshipEvent &event, const QList<LeadOwnerChoice> &owners)
{
    QList<RelationshipChangeRow> rows;
    const EditorialJSON::Object *changes = event.changes.objectMembers();
    // Changes that are not an object have no members to read, so the entry has no rows.
    if (!changes)
        return rows;
    const EditorialJSON::Object before = pageRulesChangeSide(*changes, QStringLiteral("before"));
    const EditorialJSON::Object after = pageRulesChangeSide(*changes, QStringLiteral("after"));
    for (const auto &[key, label] : historyChangeFields()) {
        const auto now = after.constFind(key);
        // Only keys on the "after" side make a row; a key found only in "before" is passed over.
        if (now == after.constEnd())
            continue;
        const auto was = before.constFind(key);
        if (was != before.constEnd() && relationshipJsonEqual(*was, *now))
            continue;
        QString value = changeValueText(*now, key, owners);
        // An earlier value is shown only when it was recorded. Stage "open" to "on_hold" reads
        // "Open → On Hold"; a null before reads "None recorded → On Hold"; without the key in
        // "before" it is just "On Hold".
        if (was != before.constEnd())
            value = changeValueText(*was, key, owners) + QStringLiteral(" \u2192 ") + value;
        rows.append({label, value});
    }
    return rows;
}

QString entryDetailMetaLine(const TovelRelationshipEvent &event)
{
    return (formatRelationshipMoment(event.createdAt, QStringLiteral("d MMM yyyy")) + editorialSeparator()
            + event.actorName)
        .toUpper();
}

std::optional<QString> entryIssueLine(const TovelRelationshipEvent &event, const QList<EditorialIssue> &issues)
{
    QStringList names;
    for (const EditorialIssue &issue : issues) {
        // Issues are taken in the workspace's order, and an id of the entry that matches none of
        // them is left out of the line.
        if (event.contextIssues.contains(issue.id))
            names.append(issue.name);
    }
    if (names.isEmpty())
        return std::nullopt;
    return names.join(editorialSeparator()).toUpper();
}

std::optional<QString> entryStatementLine(const TovelRelationshipEvent &event)
{
    // A linked identity goes before the free-text source, so an entry with both names the
    // identity.
    if (event.statementIdentity)
        return QStringLiteral("Statement by ") + event.statementIdentity->name;
    if (!event.statementSource.isEmpty())
        return QStringLiteral("Statement by ") + event.statementSource;
    return std::nullopt;
}

bool supersedesEvent(const TovelRelationshipEvent &entry, const TovelRelationshipEvent &candidate)
{
    // An entry that supersedes nothing is never a correction; the optional is tested before it is
    // read.
    return candidate.supersedes && *candidate.supersedes == entry.id;
}

// ---- Sub-pages and confirmations

QSize framedSubPageSize(QSize viewport)
{
    // The margins apply until the limits take over, at a width of 580 and a height of 660. A 400 ×
    // 500 viewport gives 340 × 400, and 1000 × 800 gives 520 × 560.
    return {std::min(viewport.width() - 60, 520), std::min(viewport.height() - 100, 560)};
}

// The last value marks the confirmation as destructive, as archiving is below; restoring is not.
RelationshipPageConfirmation noteDeletionConfirmation()
{
    return {QStringLiteral("Delete this update?"), QStringLiteral("Remove this comment from the relationship history?"),
            QStringLiteral("Delete update"), QStringLiteral("Cancel"), true};
}

RelationshipPageConfirmation archiveConfirmation(const std::optional<TovelOpportunity> &target)
{
    // The same archived flag picks the action in archiveOrRestoreTarget, so the question and the
    // write agree. Without a target the archive wording is returned.
    if (target && target->archived)
        return {QStringLiteral("Restore this opportunity?"), QStringLiteral("Return this opportunity to your active Leads."),
                QStringLiteral("Restore opportunity"), QStringLiteral("Keep editing"), false};
    return {QStringLiteral("Archive this opportunity?"),
            QStringLiteral("The relationship and its history will be kept. You can restore the opportunity from "
                           "archived Leads."),
            QStringLiteral("Archive opportunity"), QStringLiteral("Keep editing"), true};
}

} // namespace orvo
