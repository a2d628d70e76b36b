// Call-sheet create, update, activate and cancel, and the represented save.
#include "publishing/services/PublishingService.h"

#include "editorial/EditorialFailure.h"
#include "platform/json/DayDate.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetDietary.h"
#include "publishing/services/CallSheetWriteParams.h"
#include "publishing/records/WireText.h"
#include "publishing/services/PublishingCalls.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WriteOutcome.h"

#include <QCryptographicHash>

#include <algorithm>

namespace orvo {

namespace {

using namespace publishing_calls;

// The create procedure's answer row. The id is not optional, because the crew step that follows
// needs a sheet to write to.
struct CreateSheetRow
{
    QUuid callSheetId;

    template <typename R = CreateSheetRow>
    static auto wireFields()
    {
        return std::tuple{wire::field(u"out_call_sheet_id", &R::callSheetId)};
    }
};

// The update procedure's answer row. Both values may be missing: an absent count becomes 0 in the
// result, while an absent place time stays empty.
struct UpdateSheetRow
{
    std::optional<bool> placeTime;
    std::optional<qint64> behindCount;

    template <typename R = UpdateSheetRow>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"out_place_time", &R::placeTime), field(u"out_behind_count", &R::behindCount)};
    }
};

// Empty text stays an empty string. Where null is wanted instead, the caller has to choose it, as
// the "add" form does for the role label.
EditorialJSON sheetText(const QString &text)
{
    return EditorialJSON::string(text);
}

EditorialJSON sheetDecimalOrNull(const std::optional<double> &value)
{
    return value ? EditorialJSON::decimal(*value) : EditorialJSON::null();
}

EditorialJSON sheetUuidOrNull(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

// A draft whose stored lists did not all read would write them back empty.
void refuseUnreadLists(const CallSheetDraft &draft)
{
    if (!draft.canEdit())
        throw PublishingError(QStringLiteral("The call sheet was not saved: part of it could not be read."));
}

// Works on its own copy, so the caller's draft keeps its call times. Parameters and crew rows must
// both come from the adopted copy, or the two could carry different times.
CallSheetDraft adopted(CallSheetDraft draft)
{
    draft.adoptScheduleCallTimesIfNeeded();
    return draft;
}

// The represented save's payload under its operation id, document keys included.
QCoro::Task<RepresentationSheetReceipt> saveRepresented(PublishingService service, CallSheetDraft draft,
                                                        std::optional<QUuid> documentId)
{
    // The service is a parameter by value, so it lives in this coroutine's frame until the save
    // has finished.
    QCoro::Task<RepresentationSheetReceipt> save = service.saveRepresentedCallSheet(std::move(draft), documentId);
    auto awaited = co_await std::move(save);
    co_return awaited;
}

// Adds the document keys to the sheet input only when an existing document is saved; a new sheet
// has neither key. An id without the base timestamp throws before any request is sent, so an
// existing document is not saved without naming the version the draft started from.
EditorialJSON::Object representedPayload(const CallSheetDraft &draft, const std::optional<QUuid> &documentId)
{
    EditorialJSON::Object payload = PublishingService::representedSheetInput(draft);
    if (documentId) {
        if (!draft.representationBaseUpdatedAt)
            throw EditorialFailure(QStringLiteral("revision"), QStringLiteral("Reopen the sheet to load its current version."));
        payload.insert(QStringLiteral("document_id"), EditorialJSON::string(lowerUuidText(*documentId)));
        payload.insert(QStringLiteral("document_updated_at"), EditorialJSON::string(*draft.representationBaseUpdatedAt));
    }
    return payload;
}

} // namespace

// Optional texts pass through callSheetNonEmptyText, and a missing date becomes an empty string.
// "Europe/Milan" is not a name in the IANA time zone database, so it goes out as "Europe/Rome";
// any other zone passes unchanged. The lists are filled in the body because they need filtering.
CallSheetWriteParams::CallSheetWriteParams(const CallSheetDraft &draft, const std::optional<QUuid> &id)
    : callSheetId(id)
    , productionTitle(draft.productionTitle.trimmed())
    , productionDate(draft.productionDate ? formatDayDate(*draft.productionDate) : QString())
    , timezone(draft.timezone == QLatin1String("Europe/Milan") ? QStringLiteral("Europe/Rome") : draft.timezone)
    , unitLabel(callSheetNonEmptyText(draft.unitLabel))
    , clientName(callSheetNonEmptyText(draft.clientName))
    , generalCall(callSheetWireTime(draft.generalCall))
    , estimatedWrap(callSheetWireTime(draft.estimatedWrap))
    , locationName(callSheetNonEmptyText(draft.locationName))
    , locationAddress(callSheetNonEmptyText(draft.locationAddress))
    , locationPlaceId(callSheetNonEmptyText(draft.locationPlaceId))
    , locationLat(draft.locationLat)
    , locationLng(draft.locationLng)
    , locationNotes(callSheetNonEmptyText(draft.locationNotes))
    , hospitalName(callSheetNonEmptyText(draft.hospitalName))
    , hospitalAddress(callSheetNonEmptyText(draft.hospitalAddress))
    , hospitalPhone(callSheetNonEmptyText(draft.hospitalPhone))
    , weatherNote(callSheetNonEmptyText(draft.weatherNote))
    , generalNotes(callSheetNonEmptyText(draft.generalNotes))
{
    for (const CallSheetNamedLocation &location : draft.locations) {
        // A location needs both a label and an address; with only one of them it is left out
        // without an error. Trimming serves this test alone: the two texts are passed on as typed.
        if (location.label.trimmed().isEmpty() || location.address.trimmed().isEmpty())
            continue;
        locations.append(CallSheetNamedLocationWrite{location.label, location.address,
                                                     callSheetNonEmptyText(location.placeId.value_or(QString())),
                                                     location.lat, location.lng});
    }
    // Beats without a label or a time are dropped before the sort, so it has no blank times to
    // place. Of three beats, one with a label but a blank time, two are sorted and sent.
    QList<CallSheetScheduleBeat> kept;
    for (const CallSheetScheduleBeat &beat : draft.schedule) {
        if (!beat.label.trimmed().isEmpty() && !beat.time.trimmed().isEmpty())
            kept.append(beat);
    }
    callSheetSortScheduleByTime(kept);
    for (const CallSheetScheduleBeat &beat : kept)
        schedule.append(CallSheetScheduleWrite(beat));
    for (const CallSheetContact &contact : draft.composedContacts()) {
        // The name decides: a contact with a phone or email but a blank name is not sent.
        if (contact.name.trimmed().isEmpty())
            continue;
        contacts.append(CallSheetContactWrite{contact.name.trimmed(), callSheetNonEmptyText(contact.role.value_or(QString())),
                                              callSheetNonEmptyText(contact.phone.value_or(QString())),
                                              callSheetNonEmptyText(contact.email.value_or(QString()))});
    }
    // Unfilled rows count here too, unlike in the represented team list, which skips them.
    for (const CallSheetTeamRow &row : draft.team)
        enabledRoles.append(CallSheetEnabledRole::fromTeamRow(row));
}

// Encodes the members, then goes through the field table and inserts null for each key the
// encoding left out. A draft without a client name therefore still sends "p_client_name", with
// null as its value.
QJsonObject CallSheetWriteParams::toJson() const
{
    QJsonObject object = wire::encode(*this);
    std::apply(
        [&object](const auto &...f) {
            ((object.contains(QString::fromUtf16(f.key)) ? void()
                                                         : void(object.insert(QString::fromUtf16(f.key),
                                                                              QJsonValue(QJsonValue::Null)))),
             ...);
        },
        wireFields());
    // Has to come after the null pass, which would otherwise put the key back as null.
    if (!callSheetId)
        object.remove(QStringLiteral("p_call_sheet_id"));
    return object;
}

// Creates the sheet first and writes its crew in a second step, unless the team is represented:
// then sheet and team go in one save. A throw means that no new sheet was confirmed; a crew
// failure after the create is returned in the result instead.
QCoro::Task<CallSheetCreated> PublishingService::createCallSheet(CallSheetDraft draft) const
{
    refuseUnreadLists(draft);
    // A local copy sharing the connection, so that nothing after a co_await reaches through
    // `this`.
    const PublishingService service(m_connection);
    if (draft.hasRepresentedTeam()) {
        QCoro::Task<RepresentationSheetReceipt> save = saveRepresented(service, std::move(draft), std::nullopt);
        const auto saveAnswer = co_await std::move(save);
        // The team went in the same save, so there is no separate crew failure to report.
        co_return CallSheetCreated{saveAnswer.documentId, {}};
    }
    const CallSheetDraft copy = adopted(std::move(draft));
    QCoro::Task<QJsonValue> call = procedure(service.connection().http, QStringLiteral("orvo_verify_create_call_sheet"),
                                             CallSheetWriteParams(copy, std::nullopt).toJson());
    const auto callAnswer = co_await std::move(call);
    // Its own "no" (false, success false, an error) is a refusal: nothing to
    // look for, as there would be after a lost answer.
    if (const std::optional<WriteOutcome> refused = refusalInAnswer(callAnswer))
        throw PublishingChangeRefusedError(refused->code().value_or(QString()));
    // Without a row there is no id to return or to write crew to, so an empty answer is an error
    // here; the update accepts one.
    const QList<CreateSheetRow> rows = decodeAll<CreateSheetRow>(callAnswer);
    if (rows.isEmpty())
        throw PublishingError(QStringLiteral("The call sheet was not saved."));
    CallSheetCreated created{rows.first().callSheetId, {}};
    // A new sheet has no crew yet: with nobody in the team there is nothing to write.
    if (std::none_of(copy.team.cbegin(), copy.team.cend(), [](const CallSheetTeamRow &row) { return row.isFilled(); }))
        co_return created;
    // The sheet already exists at this point. Letting the exception out would lose its id, and a
    // caller trying again would create a second sheet, so the failure travels beside the id.
    try {
        QCoro::Task<void> step = service.syncCallSheetTeam(created.id, copy.team, copy.callTimesFollowSchedule);
        co_await std::move(step);
    } catch (...) {
        created.teamFailure = std::current_exception();
    }
    co_return created;
}

// Without the team as it was opened; the crew sync then receives an empty optional in its place.
QCoro::Task<CallSheetUpdateResult> PublishingService::updateCallSheet(QUuid id, CallSheetDraft draft) const
{
    return updateCallSheet(id, std::move(draft), std::nullopt);
}

QCoro::Task<CallSheetUpdateResult> PublishingService::updateCallSheet(QUuid id, CallSheetDraft draft,
                                                                      std::optional<QList<CallSheetTeamRow>> openedTeam) const
{
    return updateSheetThenTeam(id, std::move(draft), std::move(openedTeam), false);
}

// Takes the path that adds the team beside the crew already on the sheet instead of syncing it. No
// opened team is passed, as that path does not use one.
QCoro::Task<CallSheetUpdateResult> PublishingService::updateKeptCallSheet(QUuid id, CallSheetDraft draft) const
{
    return updateSheetThenTeam(id, std::move(draft), std::nullopt, true);
}

// Shared by all the update calls. The sheet's fields are written first and the crew second, so a
// refusal of the first step leaves the crew untouched. `besideCrew` picks the crew step, and
// `openedTeam` matters only to the sync.
QCoro::Task<CallSheetUpdateResult> PublishingService::updateSheetThenTeam(QUuid id, CallSheetDraft draft,
                                                                          std::optional<QList<CallSheetTeamRow>> openedTeam,
                                                                          bool besideCrew) const
{
    refuseUnreadLists(draft);
    const PublishingService service(m_connection);
    // On this path `openedTeam` and `besideCrew` have no effect: the whole team travels in the
    // payload, and the sheet's id serves as the document id.
    if (draft.hasRepresentedTeam()) {
        QCoro::Task<RepresentationSheetReceipt> save = saveRepresented(service, std::move(draft), id);
        const RepresentationSheetReceipt receipt = co_await std::move(save);
        co_return CallSheetUpdateResult{receipt.placeTime, receipt.behindCount, {}};
    }
    const CallSheetDraft copy = adopted(std::move(draft));
    const QJsonObject params = CallSheetWriteParams(copy, id).toJson();
    QCoro::Task<QJsonValue> call = procedure(service.connection().http, QStringLiteral("orvo_verify_update_call_sheet"), params);
    const auto callAnswer = co_await std::move(call);
    if (const std::optional<WriteOutcome> refused = refusalInAnswer(callAnswer))
        throw PublishingChangeRefusedError(refused->code().value_or(QString()));
    const QList<UpdateSheetRow> rows = decodeAll<UpdateSheetRow>(callAnswer);
    // An answer without rows still counts as a success, with place time false and nobody behind.
    CallSheetUpdateResult result{false, 0, {}};
    if (!rows.isEmpty())
        result = CallSheetUpdateResult{rows.first().placeTime, rows.first().behindCount.value_or(0), {}};
    // The fields are saved by now, so a crew failure is handed back with the result and the caller
    // can tell a half-done update from a refused one.
    try {
        QCoro::Task<void> step = besideCrew
                                     ? service.addCallSheetTeamBeside(id, copy.team, copy.callTimesFollowSchedule)
                                     : service.syncCallSheetTeam(id, copy.team, copy.callTimesFollowSchedule, openedTeam);
        co_await std::move(step);
    } catch (...) {
        result.teamFailure = std::current_exception();
    }
    co_return result;
}

QCoro::Task<void> PublishingService::activateCallSheet(QUuid id) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_activate_call_sheet"),
                                     {{QStringLiteral("p_call_sheet_id"), uuidText(id)}});
}

QCoro::Task<void> PublishingService::cancelCallSheet(QUuid id, std::optional<QString> reason) const
{
    QJsonObject params{{QStringLiteral("p_call_sheet_id"), uuidText(id)}};
    // A missing or blank reason leaves the key out altogether, where the create and update
    // parameters would send null.
    if (const std::optional<QString> cleaned = callSheetNonEmptyText(reason.value_or(QString())))
        params.insert(QStringLiteral("p_reason"), *cleaned);
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_cancel_call_sheet"), params);
}

EditorialJSON PublishingService::editorialJSON(const QJsonObject &encoded)
{
    return EditorialJSON::fromJsonValue(encoded);
}

// Describes one team row in both forms, "add" and "update", whichever applies: the choice is not
// made here. `draft` supplies only the flag that says whether call times follow the schedule.
EditorialJSON PublishingService::representedTeamEntry(const CallSheetTeamRow &row, const CallSheetDraft &draft)
{
    const CallSheetCrewDraft crew(row);
    // A time is sent only when the flag is on and the row has one. Flag off gives a null time with
    // "p_set_call_time" false; flag on with no time gives null with true, so the two cases stay
    // distinct on the wire.
    const EditorialJSON callTime = draft.callTimesFollowSchedule && crew.callTime
        ? EditorialJSON::string(*callSheetWireTime(crew.callTime))
        : EditorialJSON::null();
    EditorialJSON::Object shared{
        {QStringLiteral("p_full_name"), sheetText(crew.fullName)},
        {QStringLiteral("p_on_set"), EditorialJSON::boolean(crew.onSet)},
        {QStringLiteral("p_call_time"), callTime},
        {QStringLiteral("p_call_location_name"), sheetText(crew.callLocationName)},
        {QStringLiteral("p_call_location_address"), sheetText(crew.callLocationAddress)},
        {QStringLiteral("p_call_location_place_id"), sheetText(crew.callLocationPlaceId)},
        {QStringLiteral("p_call_location_lat"), sheetDecimalOrNull(crew.callLocationLat)},
        {QStringLiteral("p_call_location_lng"), sheetDecimalOrNull(crew.callLocationLng)},
        {QStringLiteral("p_phone_override"), sheetText(crew.phoneOverride)},
        {QStringLiteral("p_personal_note"), sheetText(crew.personalNote)},
    };
    // A copy, so the keys added for an update do not leak into the "add" form, which is copied
    // from the same base below.
    EditorialJSON::Object update = shared;
    update.insert(QStringLiteral("p_role_label"), sheetText(crew.roleLabel));
    update.insert(QStringLiteral("p_set_call_time"), EditorialJSON::boolean(draft.callTimesFollowSchedule));
    // True for every row, even when the location texts are empty.
    update.insert(QStringLiteral("p_set_call_location"), EditorialJSON::boolean(true));
    EditorialJSON::Object add = shared;
    add.insert(QStringLiteral("p_role_key"), sheetText(crew.roleKey));
    add.insert(QStringLiteral("p_slot_index"), EditorialJSON::number(crew.slotIndex));
    add.insert(QStringLiteral("p_contact_id"), sheetUuidOrNull(crew.contactId));
    add.insert(QStringLiteral("p_email"), sheetText(crew.email));
    // An empty role label is null in this form but an empty string in the update form.
    add.insert(QStringLiteral("p_role_label"),
               crew.roleLabel.isEmpty() ? EditorialJSON::null() : sheetText(crew.roleLabel));
    add.insert(QStringLiteral("p_custom_department"), sheetText(crew.customDepartment));
    add.insert(QStringLiteral("p_keep_in_directory"), EditorialJSON::boolean(crew.keepInDirectory));

    const std::optional<EditorialJSON::Object> dietary = dietarySaveInstruction(row);
    // These four keys are present for every row, with null for a missing candidate or dietary
    // instruction. The agent keys below are left out when there is nothing to say.
    EditorialJSON::Object entry{
        {QStringLiteral("candidate_id"), sheetUuidOrNull(row.documentCandidateId)},
        {QStringLiteral("add"), EditorialJSON::object(add)},
        {QStringLiteral("update"), EditorialJSON::object(update)},
        {QStringLiteral("dietary"), dietary ? EditorialJSON::object(*dietary) : EditorialJSON::null()},
    };
    if (row.sharedAgent) {
        entry.insert(QStringLiteral("shared_agent"),
                     EditorialJSON::object({{QStringLiteral("contact_id"),
                                             EditorialJSON::string(lowerUuidText(row.sharedAgent->subjectId))},
                                            {QStringLiteral("fact"), row.sharedAgent->fact.payload()}}));
    }
    if (row.agentMemberId)
        entry.insert(QStringLiteral("agent_member_id"), EditorialJSON::string(lowerUuidText(*row.agentMemberId)));
    if (row.rememberAgents && !row.rememberAgents->isEmpty()) {
        QList<std::pair<QString, QString>> pairs;
        for (auto it = row.rememberAgents->begin(); it != row.rememberAgents->end(); ++it)
            pairs.append({lowerUuidText(it.key()), lowerUuidText(it.value())});
        // Sorted by contact, then operation, so the order does not depend on how the container
        // iterates. The payload is hashed to recognise an unchanged save, and a shifting order
        // would make equal content look changed.
        std::sort(pairs.begin(), pairs.end());
        EditorialJSON::Array agents;
        for (const auto &[contact, operation] : pairs)
            agents.append(EditorialJSON::object({{QStringLiteral("contact_id"), EditorialJSON::string(contact)},
                                                 {QStringLiteral("operation_id"), EditorialJSON::string(operation)}}));
        entry.insert(QStringLiteral("remember_agents"), EditorialJSON::array(agents));
    }
    return EditorialJSON::object(entry);
}

// Builds the part of the payload that both the save and the digest use, so the digest follows what
// is sent. It must give the same result for the same draft.
EditorialJSON::Object PublishingService::representedSheetInput(const CallSheetDraft &draft)
{
    const CallSheetDraft copy = adopted(draft);
    // Built without an id: for an existing sheet the identity goes in the payload's "document_id"
    // instead.
    const EditorialJSON fields = editorialJSON(CallSheetWriteParams(copy, std::nullopt).toJson());
    if (fields.kind() != EditorialJSON::Kind::Object)
        throw EditorialFailure(QStringLiteral("document"), QStringLiteral("The document input could not be protected."));
    EditorialJSON::Array team;
    for (const CallSheetTeamRow &row : copy.team) {
        // Empty slots are not sent as members, though the role list inside the fields still has an
        // entry for them.
        if (row.isFilled())
            team.append(representedTeamEntry(row, copy));
    }
    return {{QStringLiteral("fields"), fields}, {QStringLiteral("team"), EditorialJSON::array(team)}};
}

// Expects prepareRepresentationOperation to have run on the draft already. The checks for unread
// lists, base timestamp and operation id all come before the request, so a draft failing one of
// them sends nothing.
QCoro::Task<RepresentationSheetReceipt> PublishingService::saveRepresentedCallSheet(CallSheetDraft draft,
                                                                                    std::optional<QUuid> documentId) const
{
    refuseUnreadLists(draft);
    // Holds the connection for the whole coroutine, even if the service object goes away while the
    // call is pending.
    const std::shared_ptr<const Connection> c = m_connection;
    const EditorialJSON::Object payload = representedPayload(draft, documentId);
    // No id is made up here: a fresh one for each attempt would make a repeated save look like a
    // new operation.
    if (!draft.representationOperation)
        throw EditorialFailure(QStringLiteral("operation"), QStringLiteral("Reopen the sheet to recover the save."));
    const EditorialJSON::Object params{
        {QStringLiteral("p_operation_id"), EditorialJSON::string(lowerUuidText(*draft.representationOperation))},
        {QStringLiteral("p_payload"), EditorialJSON::object(payload)}};
    QCoro::Task<QJsonValue> call =
        procedure(c->http, QStringLiteral("orvo_tovel_save_represented_call_sheet"), EditorialJSON::toJsonObject(params));
    const auto callAnswer = co_await std::move(call);
    if (const std::optional<WriteOutcome> refused = refusalInAnswer(callAnswer))
        throw PublishingChangeRefusedError(refused->code().value_or(QString()));
    co_return wire::decodeObject<RepresentationSheetReceipt>(callAnswer);
}

// Gives the draft an operation id that stays the same as long as its content does. It changes the
// draft in place, so it has to run before the draft is copied into a save.
void prepareRepresentationOperation(CallSheetDraft &draft, const std::optional<QUuid> &documentId)
{
    EditorialJSON::Object payload = PublishingService::representedSheetInput(draft);
    // With the timestamp in the digest, the same content on a newer base version counts as a new
    // operation. A missing timestamp is passed over here; the save itself is what throws.
    if (documentId && draft.representationBaseUpdatedAt)
        payload.insert(QStringLiteral("document_updated_at"), EditorialJSON::string(*draft.representationBaseUpdatedAt));
    const QByteArray digest =
        QCryptographicHash::hash(EditorialJSON::toJson(payload), QCryptographicHash::Sha256).toHex();
    // Saving again after a lost answer keeps the id, while editing one note changes the digest and
    // leads to a new id below.
    if (draft.representationOperation && draft.representationPayloadDigest == digest)
        return;
    // Id and digest are replaced together, as the comparison above relies on the digest belonging
    // to the current id.
    draft.representationOperation = QUuid::createUuid();
    draft.representationPayloadDigest = digest;
}

} // namespace orvo
