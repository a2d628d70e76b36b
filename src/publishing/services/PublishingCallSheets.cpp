// Call-sheet reads, workspace checks, recipients, the team synchronisation
// and the dietary procedures.
#include "publishing/services/PublishingService.h"

#include "platform/async/CancelledError.h"
#include "platform/async/SingleFlight.h"
#include "platform/backend/BackendError.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"
#include "platform/json/UuidText.h"
#include "publishing/records/CallSheetDietary.h"
#include "workspace/WriteOutcome.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/WireText.h"
#include "publishing/services/PublishingCalls.h"
#include "publishing/services/PublishingErrors.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvo {

namespace {

using namespace publishing_calls;

// Both views are named once here because more than one read uses each. The recipient view serves
// the full crew read and the narrower crew-credits read, which differ only in columns and filters.
const QString kSheetView = QStringLiteral("orvo_verify_call_sheet_read");
const QString kRecipientView = QStringLiteral("orvo_verify_call_sheet_recipient_read");

// The recipient procedures' parameters; an absent optional is left out.
struct RecipientParams
{
    // An add fills callSheetId and an update fills id. No builder below fills both, so the one
    // struct serves both procedures without sending a key the other expects.
    std::optional<QUuid> callSheetId;
    std::optional<QUuid> id;
    std::optional<QString> roleKey;
    std::optional<qint64> slotIndex;
    std::optional<QUuid> contactId;
    std::optional<QString> fullName;
    std::optional<QString> email;
    std::optional<QString> roleLabel;
    std::optional<QString> customDepartment;
    // This is a plain bool, so it is on the wire in every call, and both builders overwrite the
    // default with the draft's value.
    bool onSet = true;
    std::optional<QString> callTime;
    // Since an absent time is simply left out, this flag is what tells "write the time, even if
    // there is none" apart from "the time is not part of this write".
    std::optional<bool> setCallTime;
    std::optional<QString> callLocationName;
    std::optional<QString> callLocationAddress;
    std::optional<QString> callLocationPlaceId;
    std::optional<double> callLocationLat;
    std::optional<double> callLocationLng;
    std::optional<bool> setCallLocation;
    std::optional<QString> phoneOverride;
    std::optional<QString> personalNote;
    std::optional<bool> keepInDirectory;

    // Only fields listed here reach the wire. A member added above without an entry in this tuple
    // is dropped without any error, and the key strings have to match the procedures' parameter
    // names exactly.
    template <typename R = RecipientParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_call_sheet_id", &R::callSheetId), field(u"p_id", &R::id), field(u"p_role_key", &R::roleKey),
            field(u"p_slot_index", &R::slotIndex), field(u"p_contact_id", &R::contactId),
            field(u"p_full_name", &R::fullName), field(u"p_email", &R::email), field(u"p_role_label", &R::roleLabel),
            field(u"p_custom_department", &R::customDepartment), field(u"p_on_set", &R::onSet),
            field(u"p_call_time", &R::callTime), field(u"p_set_call_time", &R::setCallTime),
            field(u"p_call_location_name", &R::callLocationName),
            field(u"p_call_location_address", &R::callLocationAddress),
            field(u"p_call_location_place_id", &R::callLocationPlaceId),
            field(u"p_call_location_lat", &R::callLocationLat), field(u"p_call_location_lng", &R::callLocationLng),
            field(u"p_set_call_location", &R::setCallLocation), field(u"p_phone_override", &R::phoneOverride),
            field(u"p_personal_note", &R::personalNote), field(u"p_keep_in_directory", &R::keepInDirectory)};
    }
};

// Shared by add and update so the place is encoded alike. The three texts are reduced to absent
// when empty, while the coordinates are carried over as the draft holds them.
void fillCallPlace(RecipientParams &params, const CallSheetCrewDraft &crew)
{
    params.callLocationName = callSheetNonEmptyText(crew.callLocationName);
    params.callLocationAddress = callSheetNonEmptyText(crew.callLocationAddress);
    params.callLocationPlaceId = callSheetNonEmptyText(crew.callLocationPlaceId);
    params.callLocationLat = crew.callLocationLat;
    params.callLocationLng = crew.callLocationLng;
}

// Joins role key and slot number, so role "custom" on slot 2 gives "custom:2". The sync compares
// this with the row's own slotKey(), so both must keep the same format.
QString recipientSlotKey(const CallSheetRecipientRead &recipient)
{
    return recipient.roleKey + u':' + QString::number(recipient.slotIndex);
}

// The person is already on the sheet: the add counts as done. The procedure
// says so with a unique violation; its text is never read.
bool isAlreadyOnSheet(const PostgrestError &error)
{
    // 23505 is PostgreSQL's SQLSTATE for a unique violation. The sync swallows this one code after
    // an add and passes every other error on.
    return error.code() == QLatin1String("23505");
}

// One synchronisation per sheet at once, process-wide.
std::shared_ptr<SingleFlight<>> teamSyncFlight(const QUuid &callSheetId)
{
    // The map is a plain static with no lock, so callers have to stay on one thread. Entries are
    // kept for the life of the process, which lets a later caller find the flight an earlier one
    // is still running on.
    static QHash<QUuid, std::shared_ptr<SingleFlight<>>> flights;
    // For a sheet id not seen before, operator[] inserts a null pointer, and the reference lets
    // the next lines fill that same entry.
    std::shared_ptr<SingleFlight<>> &flight = flights[callSheetId];
    if (!flight)
        flight = std::make_shared<SingleFlight<>>();
    return flight;
}

// Handed to a flight that is already running, just to wait for that run to end. It does nothing,
// so waiting can never cause a write by itself.
QCoro::Task<void> noTeamSync()
{
    co_return;
}

// Whether a stored row's dietary record reads as the row saved it.
bool dietaryRecordShows(const CallSheetDietaryRecord &record, const CallSheetTeamRow &row)
{
    // "Confirmed none" is tested first and wins over any selections or note the row still carries.
    if (row.dietaryConfirmedNone)
        return record.state == QLatin1String("none");
    // A note made only of spaces counts as no note, so such a row without selections expects the
    // state "not_provided".
    if (row.dietarySelections.isEmpty() && row.dietaryNote.trimmed().isEmpty())
        return record.state == QLatin1String("not_provided");
    // Selections are compared as lists, so the order counts: the same two choices stored the other
    // way round do not match. Notes are compared trimmed, and a missing value on the record reads
    // as an empty list or empty note.
    return record.state == QLatin1String("recorded") && record.selections.value_or(QStringList()) == row.dietarySelections
           && record.note.value_or(QString()).trimmed() == row.dietaryNote.trimmed();
}

// The sheet recipients whose dietary save lost its answer and could not be
// checked, process-wide as the sync is: the store's service may be made
// again before the retry.
QSet<QUuid> &uncheckedDietarySaves()
{
    // Only the recipient's id is kept, not the row that was being saved. The next attempt is
    // therefore checked against the row it is given, which the operator may have changed in
    // between.
    static QSet<QUuid> unchecked;
    return unchecked;
}

// Whether the sheet's dietary records show the row's save made.
bool dietaryRecordsShow(const QList<CallSheetDietaryRecord> &records, const QUuid &recipientId,
                        const CallSheetTeamRow &row)
{
    // An empty list gives false, which the callers read as "the save was not made". A record for
    // the right recipient with other content does not count either.
    for (const CallSheetDietaryRecord &record : records) {
        if (parseUuidText(record.recipientId.value_or(QString())) == recipientId && dietaryRecordShows(record, row))
            return true;
    }
    return false;
}

// One row's dietary save; a lost answer is settled on the sheet's records
// read back. One whose check could not read is read back before it goes
// again: made, it is not sent; unread, nothing is sent and it stays lost.
QCoro::Task<void> saveDietaryChecked(PublishingService calls, QUuid sheetId, QUuid recipientId, CallSheetTeamRow row)
{
    // The arguments are taken by value so the coroutine frame owns them across every suspension.
    // The set may be held by reference because it is static.
    QSet<QUuid> &unchecked = uncheckedDietarySaves();
    // An earlier save for this recipient may already have landed, so the records are read before
    // anything is sent again.
    if (unchecked.contains(recipientId)) {
        std::exception_ptr readFailure;
        QList<CallSheetDietaryRecord> records;
        try {
            QCoro::Task<QList<CallSheetDietaryRecord>> reading = calls.listCallSheetDietary(sheetId);
            records = co_await std::move(reading);
        } catch (const CancelledError &) {
            // A cancelled read leaves the mark in place, because the mark is removed only after a
            // read that succeeded. The next attempt will check again.
            throw;
        } catch (...) {
            readFailure = std::current_exception();
        }
        if (readFailure)
            throw CallSheetCrewAnswerLost(readFailure);
        // The read has answered the open question, so the mark goes whichever way it turns out. If
        // the records do not show the row, the save below is sent afresh and may set the mark
        // again.
        unchecked.remove(recipientId);
        if (dietaryRecordsShow(records, recipientId, row))
            co_return;
    }
    // The failure is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and settling it takes another read.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> saving = calls.saveCallSheetDietary(recipientId, row);
        co_await std::move(saving);
        co_return;
    } catch (...) {
        // Unlike the read above, a cancellation is not let through separately here. It is kept
        // like any other failure, and WriteOutcome decides whether the write is unsettled.
        failure = std::current_exception();
    }
    // A settled failure is a definite answer, so it goes straight to the caller without reading
    // the records.
    if (!WriteOutcome::ofFailure(failure).isUnsettled())
        std::rethrow_exception(failure);
    // A check that cannot read leaves the lost answer as it was: unclear.
    QList<CallSheetDietaryRecord> records;
    try {
        QCoro::Task<QList<CallSheetDietaryRecord>> reading = calls.listCallSheetDietary(sheetId);
        records = co_await std::move(reading);
    } catch (...) {
        // The mark is set before the throw so the next attempt begins with a read. What is thrown
        // is the save's failure and not the read's, so the caller still sees an unsettled write.
        unchecked.insert(recipientId);
        std::rethrow_exception(failure);
    }
    if (dietaryRecordsShow(records, recipientId, row))
        co_return;
    // The records were read and do not show the save, so its own failure is reported. No mark is
    // set, and a later attempt sends at once.
    std::rethrow_exception(failure);
}

// One write of the sync: a lost answer is said apart from a read that failed.
QCoro::Task<void> crewWrite(QCoro::Task<void> step)
{
    // There are three ways out besides success: a cancellation passes unchanged, an unsettled
    // failure becomes CallSheetCrewAnswerLost, and a settled one is rethrown as it was.
    std::exception_ptr failure;
    try {
        co_await std::move(step);
        co_return;
    } catch (const CancelledError &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (WriteOutcome::ofFailure(failure).isUnsettled())
        throw CallSheetCrewAnswerLost(failure);
    // The rethrow keeps the original exception type. The sync depends on that, since it catches
    // PostgrestError around an add to recognise a person already on the sheet.
    std::rethrow_exception(failure);
}

// Whether a stored row is the typed row's person: the same e-mail, or with
// none on either side the same name.
bool isRowsPerson(const CallSheetRecipientRead &stored, const CallSheetTeamRow &row)
{
    // As soon as either side has an e-mail, only the e-mails are compared. Two rows with the same
    // name, one of them without an e-mail, are not matched by name.
    if (callSheetNonEmptyText(stored.email) || callSheetNonEmptyText(row.email))
        return callSheetSameText(stored.email, row.email);
    return callSheetSameText(stored.fullName, row.name);
}

// The crew write for a person already on a kept sheet: each field the
// operator typed goes over the stored row, each field they left empty keeps
// what the row holds (a colleague's phone or note is never emptied).
CallSheetCrewDraft typedOverStored(const CallSheetRecipientRead &stored, const CallSheetCrewDraft &typed)
{
    // The merge starts from the stored row, so whatever is not overwritten below, such as the
    // e-mail and the contact link, comes from the sheet.
    CallSheetCrewDraft merged(callSheetTeamRowFromRecipient(stored));
    // The test trims but the copy does not: a field holding only spaces leaves the stored text
    // alone, and any other text is taken exactly as typed.
    const auto over = [](QString &kept, const QString &written) {
        if (!written.trimmed().isEmpty())
            kept = written;
    };
    over(merged.fullName, typed.fullName);
    over(merged.roleLabel, typed.roleLabel);
    over(merged.phoneOverride, typed.phoneOverride);
    over(merged.personalNote, typed.personalNote);
    // Off set is the one choice a row is typed with; on set is where it starts.
    merged.onSet = merged.onSet && typed.onSet;
    if (typed.callTime)
        merged.callTime = typed.callTime;
    // The call place is one choice.
    if (!typed.callLocationName.trimmed().isEmpty() || !typed.callLocationAddress.trimmed().isEmpty()) {
        // All five fields move together. With only a new name typed, the stored address, place id
        // and coordinates are replaced too, so the new name is never paired with the old place's
        // position.
        merged.callLocationName = typed.callLocationName;
        merged.callLocationAddress = typed.callLocationAddress;
        merged.callLocationPlaceId = typed.callLocationPlaceId;
        merged.callLocationLat = typed.callLocationLat;
        merged.callLocationLng = typed.callLocationLng;
    }
    return merged;
}

// How the team goes onto the sheet: over its crew (the sheet is the
// operator's), or beside it (a kept sheet that may be a colleague's: rows are
// added and a person already there takes what was typed, but no row is
// removed and no other person's row is written).
enum class TeamSync
{
    over,
    beside,
};

QCoro::Task<void> syncTeamOnce(PublishingService service, QUuid callSheetId, QList<CallSheetTeamRow> team,
                               bool follow, std::optional<QList<CallSheetTeamRow>> openedTeam,
                               TeamSync kind = TeamSync::over)
{
    // This first read is the snapshot that the matching, the updates and the removals below are
    // all decided against.
    QCoro::Task<QList<CallSheetRecipientRead>> firstRead = service.loadCallSheetRecipients(callSheetId);
    const QList<CallSheetRecipientRead> before = co_await std::move(firstRead);
    // The team is replaced before the slots are collected, so the combined team decides what is
    // added, updated and removed, and also which dietary records are saved.
    if (openedTeam)
        team = callSheetTeamOverCrew(team, *openedTeam, before);
    QHash<QString, CallSheetRecipientRead> bySlot;
    QSet<QUuid> beforeIds;
    for (const CallSheetRecipientRead &recipient : before) {
        beforeIds.insert(recipient.id);
        // The first recipient read for a slot wins. The read orders by role, slot and then id, so
        // the choice is the same on each run when two recipients share a slot.
        if (!bySlot.contains(recipientSlotKey(recipient)))
            bySlot.insert(recipientSlotKey(recipient), recipient);
    }
    // Searches the whole snapshot and not bySlot, because a slot on a kept sheet can hold more
    // than one person and bySlot knows only the first. The iterator points into before, and its
    // end means the person is not on that slot.
    const auto personOnSlot = [&before](const CallSheetTeamRow &row) {
        return std::find_if(before.cbegin(), before.cend(), [&row](const CallSheetRecipientRead &r) {
            return recipientSlotKey(r) == row.slotKey() && isRowsPerson(r, row);
        });
    };

    // Takes the slots of filled rows only. An unfilled row leaves its slot out, and when syncing
    // over the crew that is what gets the stored recipient removed at the end.
    QSet<QString> desired;
    for (const CallSheetTeamRow &row : team) {
        if (!row.isFilled())
            continue;
        desired.insert(row.slotKey());
        CallSheetCrewDraft crew(row);
        if (kind == TeamSync::beside) {
            const auto there = personOnSlot(row);
            if (there != before.cend()) {
                const CallSheetCrewDraft merged = typedOverStored(*there, crew);
                // The merged draft is compared, not the typed one, since fields left empty would
                // otherwise look like changes. If the operator typed nothing new, nothing is
                // written.
                if (!callSheetRecipientHolds(*there, merged, false, follow)) {
                    QCoro::Task<void> step = crewWrite(service.updateCallSheetRecipient(there->id, merged, follow));
                    co_await std::move(step);
                }
                // Reached whether or not an update was needed, so a person already there is never
                // added again. A person not found falls through to the add, and whoever else holds
                // the slot stays.
                continue;
            }
        } else {
            // Three cases follow. A holder with the same e-mail is updated, a holder with another
            // e-mail is removed and the typed person added, and an empty slot goes straight to the
            // add.
            const auto found = bySlot.constFind(row.slotKey());
            if (found != bySlot.constEnd() && callSheetSameText(found->email, row.email)) {
                // A row that already holds what the update would write is left
                // alone: the update names no revision, so writing it back would
                // undo another operator's change that landed since the read.
                if (callSheetRecipientHolds(*found, crew, false, follow))
                    continue;
                QCoro::Task<void> step = crewWrite(service.updateCallSheetRecipient(found->id, crew, follow));
                co_await std::move(step);
                continue;
            }
            // An update carries no e-mail, so it cannot turn one person into another. The holder
            // is removed first to free the slot for the add below.
            if (found != bySlot.constEnd()) {
                QCoro::Task<void> step = crewWrite(service.removeCallSheetRecipient(found->id));
                co_await std::move(step);
                // With the contact link cleared, the add goes out without p_contact_id and names
                // the new person only by what the row holds.
                crew.contactId.reset();
            }
        }
        try {
            QCoro::Task<void> step = crewWrite(service.addCallSheetRecipient(callSheetId, crew, follow));
            co_await std::move(step);
        } catch (const PostgrestError &error) {
            if (!isAlreadyOnSheet(error))
                throw;
        }
    }

    // Adds do not hand back the new recipient's id, so the sheet is read again to find the ids the
    // dietary saves need.
    QCoro::Task<QList<CallSheetRecipientRead>> secondRead = service.loadCallSheetRecipients(callSheetId);
    const QList<CallSheetRecipientRead> after = co_await std::move(secondRead);
    // The plan is given every row, unfilled ones included, and answers with the slot keys whose
    // dietary record has to be saved.
    QList<CallSheetDietaryPlanRow> planRows;
    for (const CallSheetTeamRow &row : team)
        planRows.append(CallSheetDietaryPlanRow::of(row));
    const QStringList planned = callSheetDietarySavePlan(planRows);
    for (const CallSheetTeamRow &row : team) {
        if (!planned.contains(row.slotKey()))
            continue;
        // Beside a colleague's crew a slot may hold another person too: the
        // dietary record goes to this row's person only.
        const auto recipient = std::find_if(after.begin(), after.end(), [&row, kind](const CallSheetRecipientRead &r) {
            return r.roleKey == row.key && r.slotIndex == row.slot && (kind == TeamSync::over || isRowsPerson(r, row));
        });
        // A planned row may have no recipient on its slot, for instance when its add was answered
        // with "already on the sheet" because the person sits on another slot. Its dietary save is
        // then skipped.
        if (recipient != after.end()) {
            // The inner call first tries to settle a lost answer by reading the records. Only what
            // stays unsettled after that is turned into CallSheetCrewAnswerLost by the wrapper.
            QCoro::Task<void> step = crewWrite(saveDietaryChecked(service, callSheetId, recipient->id, row));
            co_await std::move(step);
        }
    }

    if (kind == TeamSync::beside)
        co_return;
    // Removals come last, so a failure in an earlier step leaves these recipients on the sheet.
    // They are taken from the first read, so a recipient another operator added since is not
    // touched. With "director:0" and "custom:1" read and only "director:0" filled, just "custom:1"
    // is removed. A holder replaced above is not removed twice, because its slot is in desired.
    for (const CallSheetRecipientRead &recipient : before) {
        if (!desired.contains(recipientSlotKey(recipient))) {
            QCoro::Task<void> step = crewWrite(service.removeCallSheetRecipient(recipient.id));
            co_await std::move(step);
        }
    }
}

} // namespace

QCoro::Task<QList<CallSheetRead>> PublishingService::loadCallSheets(QUuid tenantId) const
{
    // Sheets without a production date come last. The id is the final sort key, so sheets sharing
    // a date keep a fixed order.
    PostgrestQuery query(m_connection->http, kSheetView);
    query.select(CallSheetRead::selectList())
        .eq(QStringLiteral("tenant_id"), uuidText(tenantId))
        .order(QStringLiteral("production_date"), false, PostgrestQuery::Nulls::Last)
        .order(QStringLiteral("id"));
    QCoro::Task<QJsonArray> read = allRows(std::move(query));
    const auto readAnswer = co_await std::move(read);
    co_return decodeAll<CallSheetRead>(readAnswer);
}

QCoro::Task<CallSheetRead> PublishingService::readCallSheet(QUuid id, QUuid tenantId) const
{
    // The tenant is matched as well as the id, and single() asks for exactly one row. An id
    // belonging to another workspace therefore fails instead of giving an empty sheet.
    PostgrestQuery query(m_connection->http, kSheetView);
    query.select(CallSheetRead::selectList())
        .eq(QStringLiteral("tenant_id"), uuidText(tenantId))
        .eq(QStringLiteral("id"), uuidText(id))
        .single();
    QCoro::Task<PostgrestResponse> read = query.execute();
    const PostgrestResponse response = co_await std::move(read);
    co_return wire::decodeObject<CallSheetRead>(response.data);
}

QCoro::Task<QList<CallSheetRecipientRead>> PublishingService::loadCallSheetRecipients(QUuid callSheetId) const
{
    // Only active recipients are returned, so the sync neither matches nor removes any other. Its
    // first-wins choice per slot relies on the order asked for here.
    PostgrestQuery query(m_connection->http, kRecipientView);
    query.select(CallSheetRecipientRead::selectList())
        .eq(QStringLiteral("call_sheet_id"), uuidText(callSheetId))
        .eq(QStringLiteral("status"), QStringLiteral("active"))
        .order(QStringLiteral("role_key"), true, PostgrestQuery::Nulls::Last)
        .order(QStringLiteral("slot_index"), true, PostgrestQuery::Nulls::Last)
        .order(QStringLiteral("id"));
    QCoro::Task<QJsonArray> read = allRows(std::move(query));
    const auto readAnswer = co_await std::move(read);
    co_return decodeAll<CallSheetRecipientRead>(readAnswer);
}

QCoro::Task<QList<CallSheetCrewCredit>> PublishingService::loadCrewCredits(CallSheetRead sheet) const
{
    // Reads the same view as the full crew read but only the headline roles and the credit
    // columns. It also filters on the sheet's own tenant.
    PostgrestQuery query(m_connection->http, kRecipientView);
    query.select(callSheetCrewCreditColumns())
        .eq(QStringLiteral("call_sheet_id"), uuidText(sheet.id))
        .eq(QStringLiteral("tenant_id"), uuidText(sheet.tenantId))
        .eq(QStringLiteral("status"), QStringLiteral("active"))
        .in(QStringLiteral("role_key"), callSheetHeadlineRoles())
        .order(QStringLiteral("slot_index"), true, PostgrestQuery::Nulls::Last)
        .order(QStringLiteral("id"));
    QCoro::Task<QJsonArray> read = allRows(std::move(query));
    const auto readAnswer = co_await std::move(read);
    co_return decodeAll<CallSheetCrewCredit>(readAnswer);
}

QCoro::Task<bool> PublishingService::isDocumentServiceEnabled(QUuid tenantId, QString service) const
{
    // This procedure names its parameter p_tenant, while the two permission checks below use
    // p_tenant_id. The keys are not interchangeable.
    QCoro::Task<QJsonValue> call = procedure(m_connection->http, QStringLiteral("orvo_document_service_enabled"),
                                             {{QStringLiteral("p_tenant"), uuidText(tenantId)},
                                              {QStringLiteral("p_service"), service}});
    const auto callAnswer = co_await std::move(call);
    co_return booleanAnswer(callAnswer);
}

QCoro::Task<bool> PublishingService::canIssueLetters(QUuid tenantId) const
{
    QCoro::Task<QJsonValue> call = procedure(m_connection->http, QStringLiteral("orvo_verify_can_issue"),
                                             {{QStringLiteral("p_tenant_id"), uuidText(tenantId)}});
    const auto callAnswer = co_await std::move(call);
    co_return booleanAnswer(callAnswer);
}

QCoro::Task<bool> PublishingService::canAuthorCallSheets(QUuid tenantId) const
{
    QCoro::Task<QJsonValue> call = procedure(m_connection->http, QStringLiteral("orvo_verify_can_author_sheet"),
                                             {{QStringLiteral("p_tenant_id"), uuidText(tenantId)}});
    const auto callAnswer = co_await std::move(call);
    co_return booleanAnswer(callAnswer);
}

QJsonObject PublishingService::addRecipientParameters(const QUuid &callSheetId, const CallSheetCrewDraft &crew,
                                                      bool callTimesFollowSchedule)
{
    // Blank texts are left out of an add altogether. The e-mail and contact id are sent here and
    // not by an update, which is why the sync replaces a row whose e-mail changed.
    RecipientParams params;
    params.callSheetId = callSheetId;
    params.roleKey = crew.roleKey;
    params.slotIndex = crew.slotIndex;
    params.contactId = crew.contactId;
    params.fullName = callSheetNonEmptyText(crew.fullName);
    params.email = callSheetNonEmptyText(crew.email);
    params.roleLabel = callSheetNonEmptyText(crew.roleLabel);
    // A department is sent for the "custom" role only; for any other role the draft's value is
    // ignored.
    if (crew.roleKey == QLatin1String("custom"))
        params.customDepartment = callSheetNonEmptyText(crew.customDepartment);
    params.onSet = crew.onSet;
    if (callTimesFollowSchedule)
        params.callTime = callSheetWireTime(crew.callTime);
    fillCallPlace(params, crew);
    params.phoneOverride = callSheetNonEmptyText(crew.phoneOverride);
    params.personalNote = callSheetNonEmptyText(crew.personalNote);
    params.keepInDirectory = crew.keepInDirectory;
    return wire::encode(params);
}

QJsonObject PublishingService::updateRecipientParameters(const QUuid &id, const CallSheetCrewDraft &crew,
                                                         bool callTimesFollowSchedule)
{
    RecipientParams params;
    params.id = id;
    params.onSet = crew.onSet;
    if (callTimesFollowSchedule)
        params.callTime = callSheetWireTime(crew.callTime);
    // When times follow the schedule the flag goes out true along with the draft's time. Otherwise
    // it goes out false and p_call_time is left out, so the two always agree.
    params.setCallTime = callTimesFollowSchedule;
    fillCallPlace(params, crew);
    // Every update writes the call place, so the draft must carry the place that should remain.
    // typedOverStored meets this by starting from the stored row.
    params.setCallLocation = true;
    // Phone and note are passed without the empty-text filter, so a cleared field is sent as an
    // empty string and not left out as in an add. A blank name or role label, by contrast, is left
    // out.
    params.phoneOverride = crew.phoneOverride;
    params.personalNote = crew.personalNote;
    params.roleLabel = callSheetNonEmptyText(crew.roleLabel);
    params.fullName = callSheetNonEmptyText(crew.fullName);
    return wire::encode(params);
}

QCoro::Task<void> PublishingService::addCallSheetRecipient(QUuid callSheetId, CallSheetCrewDraft crew,
                                                           bool callTimesFollowSchedule) const
{
    // Not a coroutine: the parameters are encoded during the call itself, and only the finished
    // JSON goes into the returned task.
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_add_call_sheet_recipient"),
                                     addRecipientParameters(callSheetId, crew, callTimesFollowSchedule));
}

QCoro::Task<void> PublishingService::updateCallSheetRecipient(QUuid id, CallSheetCrewDraft crew,
                                                              bool callTimesFollowSchedule) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_update_call_sheet_recipient"),
                                     updateRecipientParameters(id, crew, callTimesFollowSchedule));
}

QCoro::Task<void> PublishingService::removeCallSheetRecipient(QUuid id) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_remove_call_sheet_recipient"),
                                     {{QStringLiteral("p_id"), uuidText(id)}});
}

QCoro::Task<void> PublishingService::syncCallSheetTeam(QUuid callSheetId, QList<CallSheetTeamRow> team,
                                                       bool callTimesFollowSchedule) const
{
    // Without an opened team, the rows are synced exactly as given, with no merging against the
    // crew on the sheet.
    return syncCallSheetTeam(callSheetId, std::move(team), callTimesFollowSchedule, std::nullopt);
}

QCoro::Task<void> PublishingService::syncCallSheetTeam(QUuid callSheetId, QList<CallSheetTeamRow> team,
                                                       bool callTimesFollowSchedule,
                                                       std::optional<QList<CallSheetTeamRow>> openedTeam) const
{
    // The run gets a service object of its own, built on the same connection, so the lambda below
    // does not need to capture this.
    const PublishingService service(m_connection);
    const std::shared_ptr<SingleFlight<>> flight = teamSyncFlight(callSheetId);
    // Wait for a run of another caller to end (its outcome is its own), then run ours.
    while (flight->isRunning()) {
        try {
            QCoro::Task<void> earlier = flight->run(std::function<QCoro::Task<void>()>(noTeamSync));
            co_await std::move(earlier);
        } catch (...) {
        }
    }
    // Everything is captured by value, and syncTeamOnce takes its arguments by value too, so the
    // run does not depend on the caller's variables.
    std::function<QCoro::Task<void>()> once = [service, callSheetId, team, callTimesFollowSchedule, openedTeam] {
        return syncTeamOnce(service, callSheetId, team, callTimesFollowSchedule, openedTeam);
    };
    // Nothing is awaited between the last isRunning() test and this call. A suspension there would
    // let another caller start first, and this team would then not be the one written.
    QCoro::Task<void> ours = flight->run(std::move(once));
    co_await std::move(ours);
}

QCoro::Task<void> PublishingService::addCallSheetTeamBeside(QUuid callSheetId, QList<CallSheetTeamRow> team,
                                                            bool callTimesFollowSchedule) const
{
    const PublishingService service(m_connection);
    // Uses the same flight as syncCallSheetTeam, so the two kinds of sync never interleave on one
    // sheet.
    const std::shared_ptr<SingleFlight<>> flight = teamSyncFlight(callSheetId);
    while (flight->isRunning()) {
        try {
            QCoro::Task<void> earlier = flight->run(std::function<QCoro::Task<void>()>(noTeamSync));
            co_await std::move(earlier);
        } catch (...) {
        }
    }
    std::function<QCoro::Task<void>()> once = [service, callSheetId, team, callTimesFollowSchedule] {
        // No opened team is passed. Here the merge is made person by person against the stored
        // row, inside the sync.
        return syncTeamOnce(service, callSheetId, team, callTimesFollowSchedule, std::nullopt, TeamSync::beside);
    };
    QCoro::Task<void> ours = flight->run(std::move(once));
    co_await std::move(ours);
}

QCoro::Task<QList<CallSheetDietaryRecord>> PublishingService::listCallSheetDietary(QUuid callSheetId) const
{
    QCoro::Task<QJsonValue> call = procedure(m_connection->http, QStringLiteral("orvo_verify_list_call_sheet_dietary"),
                                             {{QStringLiteral("p_call_sheet_id"), uuidText(callSheetId)}});
    const auto callAnswer = co_await std::move(call);
    co_return decodeAll<CallSheetDietaryRecord>(callAnswer);
}

QCoro::Task<CallSheetDietaryRecord> PublishingService::readContactDietary(QUuid contactId) const
{
    QCoro::Task<QJsonValue> call = procedure(m_connection->http, QStringLiteral("orvo_verify_read_contact_dietary"),
                                             {{QStringLiteral("p_contact_id"), uuidText(contactId)}});
    const auto callAnswer = co_await std::move(call);
    const QList<CallSheetDietaryRecord> records = decodeAll<CallSheetDietaryRecord>(callAnswer);
    // Only the first record is used, and no record at all is an error, so a caller never mistakes
    // a failed read for a contact without dietary needs.
    if (records.isEmpty() || !records.first().isUsableContactRecord())
        throw CallSheetDietaryReadError();
    co_return records.first();
}

QCoro::Task<void> PublishingService::saveCallSheetDietary(QUuid recipientId, CallSheetTeamRow row) const
{
    // A row that yields no instruction ends here as a success without any call.
    std::optional<EditorialJSON::Object> instruction = dietarySaveInstruction(row);
    if (!instruction)
        co_return;
    // The instruction is built from the row alone, which does not know its recipient, so the id is
    // added before sending.
    instruction->insert(QStringLiteral("p_recipient_id"), EditorialJSON::string(lowerUuidText(recipientId)));
    const QString name = QStringLiteral("orvo_verify_save_call_sheet_dietary");
    const QJsonObject params = EditorialJSON::toJsonObject(*instruction);
    QCoro::Task<void> save = procedureIgnoringAnswer(m_connection->http, name, params);
    co_await std::move(save);
}

} // namespace orvo
