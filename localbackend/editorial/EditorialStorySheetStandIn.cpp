/*
 * Applies one Story sheet change, to a Story, one of its candidates or one of its outputs,
 * directly to the rows held in EditorialDeskStandIn. applyEditorialStorySheetAction wraps its
 * arguments in a StorySheetStandInWrite and picks one method by the action's name. That method
 * finds its rows, compares their revisions with those in the payload, and only then writes, bumps
 * revisions and fills the receipt. Filling the receipt also appends the history entry and reads
 * the revisions, so the bumps have to come first. A refusal goes into the shared refusal field,
 * which is what the caller gets back; an empty one means the change was applied.
 */
#include "localbackend/editorial/EditorialStorySheetStandIn.h"

#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

// A missing or non-numeric value reads as 0, so a row without a revision matches a payload that
// sends 0 or leaves the key out.
qint64 storySheetStandInNumber(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toInteger();
}

// Counts on from 0 when the row has no revision yet, so its first bump stores 1. A client that
// still holds the old number is then refused at its next change.
void storySheetStandInBump(QJsonObject &row)
{
    row.insert(QStringLiteral("revision"), storySheetStandInNumber(row, "revision") + 1);
}

// Lives for a single action: everything but refusal is a reference to an argument of
// applyEditorialStorySheetAction, so it must not outlive that call. Methods report failure by
// setting refusal and returning early.
struct StorySheetStandInWrite
{
    EditorialDeskStandIn &s;
    const QString &action;
    const QJsonObject &payload;
    QJsonObject &receipt;
    std::optional<RpcResult> refusal;

    QString text(const char *key) const { return payload.value(QLatin1String(key)).toString(); }
    qint64 number(const char *key) const { return payload.value(QLatin1String(key)).toInteger(); }

    // The Story named by `idKey` at the revision in `revisionKey`; an
    // archived one takes no change but its restore.
    QJsonObject *story(const char *idKey, const char *revisionKey, bool archivedAllowed = false)
    {
        QJsonObject *row = rowWithId(s.stories, text(idKey));
        if (!row) {
            refusal = notFound(QStringLiteral("story"));
            return nullptr;
        }
        // Tested before the revision, so a request on an archived Story is told that it is
        // archived even when its revision is stale as well.
        if (!archivedAllowed && row->value(QStringLiteral("archived")).toBool()) {
            refusal = refused(QStringLiteral("an archived story"));
            return nullptr;
        }
        if (storySheetStandInNumber(*row, "revision") != number(revisionKey)) {
            refusal = staleRevision();
            return nullptr;
        }
        return row;
    }
    // A person's or an output's change, with the Story it moved on.
    void childReceipt(const QJsonObject &row, const QJsonObject &owning)
    {
        // Both rows must have been bumped by now; otherwise the receipt would hand the client
        // revisions that are refused as stale on its next change.
        receipt.insert(QStringLiteral("entity_id"), rowText(row, "id").toLower());
        receipt.insert(QStringLiteral("revision"), row.value(QStringLiteral("revision")));
        receipt.insert(QStringLiteral("story_id"), rowText(owning, "id").toLower());
        receipt.insert(QStringLiteral("story_revision"), owning.value(QStringLiteral("revision")));
        remember(rowText(row, "id"), rowText(owning, "id"));
    }
    void storyReceipt(const QJsonObject &row)
    {
        receipt.insert(QStringLiteral("entity_id"), rowText(row, "id").toLower());
        receipt.insert(QStringLiteral("revision"), row.value(QStringLiteral("revision")));
        receipt.insert(QStringLiteral("story_id"), rowText(row, "id").toLower());
        receipt.insert(QStringLiteral("story_revision"), row.value(QStringLiteral("revision")));
        remember(rowText(row, "id"), rowText(row, "id"));
    }
    void remember(const QString &objectId, const QString &storyId)
    {
        // Ids run one past the highest in the list, whatever the order of the entries: with 3 and
        // 7 present the next is 8, and an empty list starts at 1.
        qint64 next = 1;
        for (const QJsonObject &entry : s.history)
            next = std::max(next, storySheetStandInNumber(entry, "id") + 1);
        s.history.append(QJsonObject{{QStringLiteral("id"), next},
                                     {QStringLiteral("object_id"), objectId.toLower()},
                                     {QStringLiteral("action"), action},
                                     {QStringLiteral("actor_name"), s.actorName},
                                     {QStringLiteral("created_at"), now()},
                                     {QStringLiteral("detail"), QJsonObject{{QStringLiteral("story_id"), storyId.toLower()}}}});
    }

    void edit()
    {
        QJsonObject *row = story("id", "revision");
        if (!row)
            return;
        // Presence matters, not just the value: a payload without a title leaves the old one,
        // while a sent blank one is refused. Assigning inside void(...) sets the refusal and
        // leaves the method in one statement.
        if (payload.contains(QStringLiteral("title")) && text("title").trimmed().isEmpty())
            return void(refusal = conflict(QStringLiteral("23502"), QStringLiteral("title is required")));
        // The owner is looked up before any write to the row, so an unknown id leaves the Story as
        // it was. The name is copied from s.owners beside the id, and has to change together with
        // it.
        if (payload.contains(QStringLiteral("owner_id"))) {
            const QJsonObject *owner = rowWithId(s.owners, text("owner_id"));
            if (!owner)
                return void(refusal = notFound(QStringLiteral("owner")));
            row->insert(QStringLiteral("owner_id"), rowText(*owner, "id").toLower());
            row->insert(QStringLiteral("owner_name"), owner->value(QStringLiteral("name")));
            row->insert(QStringLiteral("owner_eligible"), true);
        }
        for (const char *key : {"title", "concept"}) {
            if (payload.contains(QLatin1String(key)))
                row->insert(QLatin1String(key), payload.value(QLatin1String(key)));
        }
        storySheetStandInBump(*row);
        storyReceipt(*row);
    }

    // Sets or clears the format; a format takes its current defaults.
    void scope()
    {
        QJsonObject *row = story("id", "revision");
        if (!row)
            return;
        // Only an explicit JSON null clears the format. A missing format_id is undefined rather
        // than null in Qt, so it goes to the lookup below instead.
        if (payload.value(QStringLiteral("format_id")).isNull()) {
            for (const char *key : {"format_id", "format_name", "content_scope", "format_revision"})
                row->remove(QLatin1String(key));
        } else {
            const QJsonObject *format = rowWithId(s.formats, text("format_id"));
            if (!format)
                return void(refusal = notFound(QStringLiteral("format")));
            if (storySheetStandInNumber(*format, "revision") != number("format_revision"))
                return void(refusal = staleRevision());
            row->insert(QStringLiteral("format_id"), rowText(*format, "id").toLower());
            row->insert(QStringLiteral("format_name"), format->value(QStringLiteral("name")));
            row->insert(QStringLiteral("format_revision"), format->value(QStringLiteral("revision")));
            if (format->value(QStringLiteral("content")).isObject())
                row->insert(QStringLiteral("content_scope"), format->value(QStringLiteral("content")));
        }
        row->insert(QStringLiteral("scope_reason"), text("reason"));
        storySheetStandInBump(*row);
        storyReceipt(*row);
    }

    bool bookedCandidates(const QString &storyId) const
    {
        for (const QJsonObject &candidate : s.candidates) {
            if (sameId(rowText(candidate, "story_id"), storyId)
                && rowText(candidate.value(QStringLiteral("booking")).toObject(), "state") == QLatin1String("booked"))
                return true;
        }
        return false;
    }

    void lifecycle()
    {
        const bool restoring = action == QLatin1String("story_restore");
        QJsonObject *row = story("id", "revision", restoring);
        if (!row)
            return;
        const bool archived = row->value(QStringLiteral("archived")).toBool();
        const bool paused = rowText(*row, "stage") == QLatin1String("paused");
        if (action == QLatin1String("story_pause")) {
            if (paused)
                return void(refusal = staleRevision());
            // The stage is kept aside because pausing overwrites it: a Story in planning becomes
            // paused with stage_before_pause planning, and resuming puts planning back and drops
            // the extra field.
            row->insert(QStringLiteral("stage_before_pause"), row->value(QStringLiteral("stage")));
            row->insert(QStringLiteral("stage"), QStringLiteral("paused"));
        } else if (action == QLatin1String("story_resume")) {
            if (!paused)
                return void(refusal = staleRevision());
            const QString before = rowText(*row, "stage_before_pause");
            row->insert(QStringLiteral("stage"), before.isEmpty() ? QStringLiteral("planning") : before);
            row->remove(QStringLiteral("stage_before_pause"));
        } else if (action == QLatin1String("story_archive")) {
            // An active commission or a single booked candidate is enough to refuse; both have to
            // be undone first.
            const bool commissioned =
                rowText(row->value(QStringLiteral("commission")).toObject(), "state") == QLatin1String("commissioned");
            if (commissioned || bookedCandidates(rowText(*row, "id")))
                return void(refusal = conflict(QStringLiteral("P0001"),
                                               QStringLiteral("reverse_commission_and_release_bookings_before_archiving")));
            row->insert(QStringLiteral("archived"), true);
        } else {
            // Reached for story_restore. Restoring a Story that is not archived counts as a stale
            // read, like pausing a paused one.
            if (!archived)
                return void(refusal = staleRevision());
            row->insert(QStringLiteral("archived"), false);
        }
        storySheetStandInBump(*row);
        storyReceipt(*row);
    }

    // A candidate of the Story at its revision and its person's reference revision.
    QJsonObject *candidate(QJsonObject *&owning)
    {
        // The Story goes first, so its archived and revision refusals win over anything wrong with
        // the candidate.
        owning = story("story_id", "story_revision");
        if (!owning)
            return nullptr;
        QJsonObject *row = rowWithId(s.candidates, text("id"));
        if (!row || !sameId(rowText(*row, "story_id"), rowText(*owning, "id"))) {
            refusal = notFound(QStringLiteral("candidate"));
            return nullptr;
        }
        const QJsonObject identity = row->value(QStringLiteral("identity")).toObject();
        if (storySheetStandInNumber(*row, "revision") != number("revision")
            || storySheetStandInNumber(identity, "reference_revision") != number("reference_revision")) {
            refusal = staleRevision();
            return nullptr;
        }
        return row;
    }
    void candidateChange()
    {
        QJsonObject *owning = nullptr;
        QJsonObject *row = candidate(owning);
        if (!row)
            return;
        const bool booked =
            rowText(row->value(QStringLiteral("booking")).toObject(), "state") == QLatin1String("booked");
        if (action == QLatin1String("candidate_restore")) {
            if (!row->value(QStringLiteral("removed")).toBool())
                return void(refusal = notFound(QStringLiteral("removed candidate")));
            row->insert(QStringLiteral("removed"), false);
        } else {
            if (row->value(QStringLiteral("removed")).toBool())
                return void(refusal = notFound(QStringLiteral("candidate")));
            // Presence of the key is enough: a booked candidate is refused even when the sent role
            // or selection equals the stored one. A change of consideration alone still passes.
            const bool decides = payload.contains(QStringLiteral("selected")) || payload.contains(QStringLiteral("role_key"));
            if (booked && decides)
                return void(refusal = conflict(QStringLiteral("P0001"),
                                               QStringLiteral("release_booking_before_changing_person_or_role")));
            for (const char *key : {"role_key", "consideration", "selected"}) {
                if (payload.contains(QLatin1String(key)))
                    row->insert(QLatin1String(key), payload.value(QLatin1String(key)));
            }
        }
        // The Story's revision moves with its candidate's, so a sheet read before this change is
        // stale for both.
        storySheetStandInBump(*row);
        storySheetStandInBump(*owning);
        childReceipt(*row, *owning);
    }

    void outputArchive()
    {
        QJsonObject *owning = story("story_id", "story_revision");
        if (!owning)
            return;
        QJsonObject *row = rowWithId(s.outputs, text("id"));
        if (!row || !sameId(rowText(*row, "story_id"), rowText(*owning, "id")))
            return void(refusal = notFound(QStringLiteral("output")));
        if (storySheetStandInNumber(*row, "revision") != number("revision"))
            return void(refusal = staleRevision());
        const bool archiving = action == QLatin1String("output_archive");
        // One comparison serves both directions: output_archive needs a row not yet archived,
        // output_restore an archived one. A missing flag counts as not archived.
        if (row->value(QStringLiteral("archived")).toBool() == archiving)
            return void(refusal = notFound(archiving ? QStringLiteral("output") : QStringLiteral("archived output")));
        row->insert(QStringLiteral("archived"), archiving);
        storySheetStandInBump(*row);
        storySheetStandInBump(*owning);
        childReceipt(*row, *owning);
    }
};

} // namespace

// Has to agree with the dispatch in applyEditorialStorySheetAction, which takes anything left over
// after its prefix tests as an output action.
bool isEditorialStorySheetAction(const QString &action)
{
    static const QStringList actions{
        QStringLiteral("story_edit"),       QStringLiteral("story_scope_set"),   QStringLiteral("story_pause"),
        QStringLiteral("story_resume"),     QStringLiteral("story_archive"),     QStringLiteral("story_restore"),
        QStringLiteral("candidate_edit"),   QStringLiteral("candidate_restore"), QStringLiteral("output_archive"),
        QStringLiteral("output_restore")};
    return actions.contains(action);
}

std::optional<RpcResult> applyEditorialStorySheetAction(EditorialDeskStandIn &s, const QString &action,
                                                        const QJsonObject &payload, QJsonObject &receipt)
{
    StorySheetStandInWrite write{s, action, payload, receipt, std::nullopt};
    // The two exact names must be tested before the story_ prefix, which would send them to
    // lifecycle(); there an unmatched action ends in the restore branch. A new story_ action
    // therefore needs its own test ahead of the prefix or a branch in lifecycle().
    if (action == QLatin1String("story_edit"))
        write.edit();
    else if (action == QLatin1String("story_scope_set"))
        write.scope();
    else if (action.startsWith(QLatin1String("story_")))
        write.lifecycle();
    else if (action.startsWith(QLatin1String("candidate_")))
        write.candidateChange();
    else
        write.outputArchive();
    return write.refusal;
}

} // namespace orvo::localbackend
