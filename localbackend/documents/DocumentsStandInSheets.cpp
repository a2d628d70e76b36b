// The call sheets of the documents stand-in: writes, recipients, the
// represented save and the dietary records.
#include "localbackend/documents/DocumentsStandIn.h"

#include "localbackend/documents/DocumentsStandInDetail.h"
#include "localbackend/functions/FunctionKit.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

using S = DocumentsStandIn;

// Each name is both a parameter and, without its first two characters, a column of the sheet. The
// create and update procedures take this list as their parameters and sheetsApplyFields walks it,
// so a name added here changes all three at once.
const QStringList kSheetWriteKeys{
    "p_production_title", "p_production_date", "p_timezone",      "p_unit_label",        "p_client_name",
    "p_general_call",     "p_estimated_wrap",  "p_location_name", "p_location_address",  "p_location_place_id",
    "p_location_lat",     "p_location_lng",    "p_location_notes", "p_locations",        "p_hospital_name",
    "p_hospital_address", "p_hospital_phone",  "p_weather_note",  "p_general_notes",     "p_enabled_roles",
    "p_schedule",         "p_contacts"};

// The place of one recipient, under the same naming rule as the sheet's write keys. The five are
// written together by sheetsApplyRecipientPlace, so a new name's coordinates are not left beside
// an old address.
const QStringList kRecipientPlaceKeys{"p_call_location_name", "p_call_location_address", "p_call_location_place_id",
                                      "p_call_location_lat", "p_call_location_lng"};

// Writes the sheet's columns from the write keys; answers whether its place or time changed.
bool sheetsApplyFields(QJsonObject &sheet, const QJsonObject &fields)
{
    // Stays false unless one of the four watched columns changes. Callers use the answer to decide
    // whether delivered copies are now out of date.
    bool placeOrTime = false;
    for (const QString &key : kSheetWriteKeys) {
        // Cuts the "p_" prefix: "p_general_call" is written to the column "general_call".
        const QString column = key.mid(2);
        // A field the input leaves out is written as null, so a write replaces the whole set of
        // columns. A caller that sends only some fields clears the others.
        const QJsonValue value = fields.value(key).isUndefined() ? QJsonValue(QJsonValue::Null) : fields.value(key);
        // Changes to other columns, such as the weather note or the schedule, do not put delivered
        // copies behind.
        const bool watched = column == QLatin1String("production_date") || column == QLatin1String("general_call")
            || column == QLatin1String("location_name") || column == QLatin1String("location_address");
        // Filling a watched column that was null is not a change, while clearing one that had a
        // value is. The test must come before the insert below, which overwrites the old value it
        // compares with.
        if (watched && sheet.value(column) != value && !sheet.value(column).isNull())
            placeOrTime = true;
        sheet.insert(column, value);
    }
    // Goes up on every write, even one that repeats the same values. A sheet without a revision
    // reads as 0 and so becomes 1.
    sheet.insert(QStringLiteral("revision"), sheet.value(QStringLiteral("revision")).toInteger() + 1);
    // This text is also the version a represented save is checked against, so each write here
    // makes inputs read before it out of date.
    sheet.insert(QStringLiteral("updated_at"), now());
    return placeOrTime;
}

// Recipients of the sheet that hold a delivered copy become behind.
qint64 sheetsMarkBehind(S &s, const QString &sheetId)
{
    // Counts the active recipients with a delivered copy, including those already behind from an
    // earlier change. The answer is therefore the number now behind through this sheet, not the
    // number newly marked.
    qint64 behind = 0;
    for (QJsonObject &recipient : s.recipients) {
        if (!sameId(rowText(recipient, "call_sheet_id"), sheetId) || rowText(recipient, "status") != "active")
            continue;
        // A recipient who never received the sheet has no old copy, so it is left unmarked and
        // uncounted.
        if (!recipient.value("delivered_at").isNull()) {
            recipient.insert("is_behind", true);
            ++behind;
        }
    }
    return behind;
}

// Works the three totals out again from the recipient rows, for every sheet, so no handler has to
// adjust a count by hand. With three active rows, two of them delivered and one of those behind,
// the sheet gets 3, 2 and 1. Removed rows count in none of them.
void sheetsCount(S &s)
{
    for (QJsonObject &sheet : s.callSheets) {
        qint64 active = 0;
        qint64 delivered = 0;
        qint64 behind = 0;
        for (const QJsonObject &recipient : s.recipients) {
            if (!sameId(rowText(recipient, "call_sheet_id"), rowText(sheet, "id")) || rowText(recipient, "status") != "active")
                continue;
            ++active;
            delivered += recipient.value("delivered_at").isNull() ? 0 : 1;
            behind += recipient.value("is_behind").toBool() ? 1 : 0;
        }
        sheet.insert("recipient_count", active);
        sheet.insert("delivered_count", delivered);
        sheet.insert("behind_count", behind);
    }
}

// The last step of a change to sheets or recipients. The counts come first because they are stored
// on the sheet rows, and publishing before them would show the old totals.
void sheetsPublish(S &s)
{
    sheetsCount(s);
    s.publish();
}

// A place key that is absent from the input becomes null instead of keeping its old value. Callers
// that want to keep the present place must not call this.
void sheetsApplyRecipientPlace(QJsonObject &recipient, const QJsonObject &params)
{
    for (const QString &key : kRecipientPlaceKeys)
        recipient.insert(key.mid(2), params.contains(key) ? params.value(key) : QJsonValue(QJsonValue::Null));
}

// Whether the sheet enables the role slot ("key" and "slot" of one of its enabled roles).
bool sheetsEnablesSlot(const QJsonObject &sheet, const QJsonValue &roleKey, const QJsonValue &slot)
{
    // A sheet whose enabled_roles is missing or not an array gives an empty list here, so no slot
    // is enabled and no recipient can be added to it.
    for (const QJsonValue &role : sheet.value("enabled_roles").toArray()) {
        const QJsonObject enabled = role.toObject();
        // The two defaults differ on purpose: a slot missing on both sides reads as -1 here and -2
        // there, which never match. With one shared default, two missing slots would count as the
        // same slot.
        if (enabled.value("key").toString() == roleKey.toString() && enabled.value("slot").toInteger(-1) == slot.toInteger(-2))
            return true;
    }
    return false;
}

// Answers nullopt when the row was added and the refusal otherwise. Every check stands before the
// append, so a refusal leaves the recipients as they were. Publishing is left to the caller,
// because a represented save adds several rows and publishes once.
std::optional<RpcResult> sheetsAddRecipient(S &s, const QString &sheetId, const QJsonObject &params)
{
    const QJsonObject *sheet = rowWithId(s.callSheets, sheetId);
    if (!sheet)
        return notFound(QStringLiteral("call sheet"));
    // A crew row fills one of the slots the sheet enables; two rows may share one.
    if (!sheetsEnablesSlot(*sheet, params.value("p_role_key"), params.value("p_slot_index")))
        return conflict(QStringLiteral("P0001"), QStringLiteral("role_slot_not_enabled"));
    // Trimmed once here, so the duplicate test and the stored row use the same address.
    const QString email = params.value("p_email").toString().trimmed();
    // An address may stand only once among the sheet's active rows. Rows without an address never
    // clash with each other, and a removed row no longer blocks its address from being added
    // again.
    for (const QJsonObject &recipient : s.recipients) {
        if (sameId(rowText(recipient, "call_sheet_id"), sheetId) && rowText(recipient, "status") == "active"
            && !email.isEmpty() && sameText(rowText(recipient, "email").trimmed(), email))
            return RpcResult::failure(RestFailure::withCode(QStringLiteral("23505"),
                                                            QStringLiteral("recipient_already_on_sheet")));
    }
    QJsonObject row = s.recipientRow({{"call_sheet_id", sheetId.toLower()},
                                      {"role_key", params.value("p_role_key")},
                                      {"slot_index", params.value("p_slot_index")},
                                      {"role_label", params.value("p_role_label")},
                                      {"department", params.value("p_custom_department")},
                                      {"on_set", params.value("p_on_set")},
                                      {"call_time", params.value("p_call_time")},
                                      {"phone_override", params.value("p_phone_override")},
                                      {"personal_note", params.value("p_personal_note")},
                                      {"full_name", params.value("p_full_name")},
                                      {"email", email.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(email)},
                                      {"contact_id", params.value("p_contact_id").toString().toLower()}});
    // The conversion to text above turns a null or missing contact into an empty string. It is put
    // back to null here, so that a row without a contact does not carry an empty id.
    if (params.value("p_contact_id").isNull() || params.value("p_contact_id").isUndefined())
        row.insert("contact_id", QJsonValue::Null);
    sheetsApplyRecipientPlace(row, params);
    s.recipients.append(row);
    return std::nullopt;
}

// Follows three rules at once: on_set, the phone and the note are taken from the input on each
// call, the call time and place only when their flag is set, and the label and name only when they
// are text.
void sheetsUpdateRecipient(QJsonObject &recipient, const QJsonObject &params)
{
    recipient.insert("on_set", params.value("p_on_set"));
    // The flag separates "leave it" from "clear it". With the flag set and no p_call_time the time
    // becomes null; with the flag unset the old time stays, even if p_call_time was sent.
    if (params.value("p_set_call_time").toBool())
        recipient.insert("call_time", params.contains("p_call_time") ? params.value("p_call_time") : QJsonValue::Null);
    if (params.value("p_set_call_location").toBool())
        sheetsApplyRecipientPlace(recipient, params);
    recipient.insert("phone_override", params.value("p_phone_override"));
    recipient.insert("personal_note", params.value("p_personal_note"));
    // A null or missing label or name keeps what the row has, so neither can be cleared by this
    // path.
    for (const char *key : {"role_label", "full_name"}) {
        const QJsonValue value = params.value(QStringLiteral("p_") + QLatin1String(key));
        if (value.isString())
            recipient.insert(QLatin1String(key), value);
    }
}

// Starts from a complete record that says nothing was provided and lays the saved one over it, so
// a reader finds the same keys for a recipient with or without a saved record.
QJsonObject sheetsDietaryRecord(const S &s, const QJsonObject &recipient)
{
    const QString id = rowText(recipient, "id");
    QJsonObject record{{"out_role_key", recipient.value("role_key")},
                       {"out_slot_index", recipient.value("slot_index")},
                       {"out_state", "not_provided"},
                       {"out_selections", QJsonArray()},
                       {"out_note", QJsonValue::Null},
                       {"out_contact_state", "unset"},
                       {"out_contact_selections", QJsonArray()},
                       {"out_recipient_id", id},
                       {"out_contact_id", recipient.value("contact_id")},
                       {"out_member_access", "omitted"},
                       {"out_member_selections", QJsonArray()},
                       {"out_source", "not_provided"}};
    // Saved records are keyed by the lower-case recipient id. A recipient without one gives an
    // empty object, the loop then does nothing and the defaults above remain.
    const QJsonObject saved = s.dietary.value(id.toLower());
    for (auto it = saved.begin(); it != saved.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// Tells whether two payloads are the same input. QJsonObject keeps its keys sorted, so the order
// in which a client wrote them does not alter the digest. A payload that is not an object is
// hashed as an empty one.
QByteArray sheetsDigest(const QJsonValue &payload)
{
    return QCryptographicHash::hash(QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact),
                                    QCryptographicHash::Sha256)
        .toHex();
}

// Applies one represented team entry to its slot of the sheet.
// A crew row's dietary record as a save's instruction writes it (p_mode,
// p_selections, p_note), by the recipient's id.
void sheetsSaveDietary(S &s, const QString &recipientId, const QJsonObject &instruction)
{
    // Only "none" and "clear" have a state of their own; any other mode, an empty one included, is
    // stored as "recorded".
    const QString mode = instruction.value("p_mode").toString();
    const QString state = mode == QLatin1String("none") ? QStringLiteral("none")
        : mode == QLatin1String("clear")                ? QStringLiteral("not_provided")
                                                        : QStringLiteral("recorded");
    // Replaces the recipient's whole saved record rather than merging into it, so keys from an
    // earlier record do not survive. Keys not written here fall back to the defaults in
    // sheetsDietaryRecord.
    s.dietary.insert(recipientId.toLower(), {{"out_state", state},
                                             {"out_selections", instruction.value("p_selections")},
                                             {"out_note", instruction.value("p_note")},
                                             {"out_source", "production"}});
}

// The active crew row of a sheet's slot ("key:slot").
QJsonObject *sheetsRowOfSlot(S &s, const QString &sheetId, const QString &slotKey)
{
    // Two rows may share a slot; the first in list order is the one answered. The pointer goes
    // into the recipients list itself, so it must not be used after a row is appended.
    for (QJsonObject &recipient : s.recipients) {
        if (!sameId(rowText(recipient, "call_sheet_id"), sheetId) || rowText(recipient, "status") != "active")
            continue;
        // Builds the same text as sheetsApplyTeamEntry, for example "camera:0" for role key
        // "camera" and slot 0. Both sides must keep one format, or rows would no longer be found
        // and the save would add them again.
        const QString key = rowText(recipient, "role_key") + u':' + QString::number(recipient.value("slot_index").toInteger());
        if (key == slotKey)
            return &recipient;
    }
    return nullptr;
}

// One represented team entry onto its slot: the row updated, or added, and
// the entry's dietary instruction written for it, as the save's one operation.
void sheetsApplyTeamEntry(S &s, const QString &sheetId, const QJsonObject &entry, QSet<QString> &kept)
{
    // The slot is read from "add" even when the row already exists and only "update" is applied,
    // so an entry needs its "add" part in both cases.
    const QJsonObject add = entry.value("add").toObject();
    const QString slotKey = add.value("p_role_key").toString() + u':' + QString::number(add.value("p_slot_index").toInteger());
    // Marks the slot as named by the input. Rows in slots that are not marked are taken off the
    // sheet once the whole team has been applied.
    kept.insert(slotKey);
    if (QJsonObject *recipient = sheetsRowOfSlot(s, sheetId, slotKey))
        sheetsUpdateRecipient(*recipient, entry.value("update").toObject());
    else
        sheetsAddRecipient(s, sheetId, add);
    // An entry without a dietary object leaves the recipient's saved record as it is; clearing it
    // takes an instruction with the mode "clear".
    const QJsonValue dietary = entry.value("dietary");
    if (!dietary.isObject())
        return;
    // The row is looked up again, because in the branch that adds there was no row before, and its
    // id is only known now. If the slot has no active row, nothing is written.
    if (const QJsonObject *recipient = sheetsRowOfSlot(s, sheetId, slotKey))
        sheetsSaveDietary(s, rowText(*recipient, "id"), dietary.toObject());
}

// What sheetsApplyRepresented did, as needed for the receipt. For a newly made sheet the id is the
// one it was given, and the other two fields keep their defaults of false and 0.
struct RepresentedApplied
{
    QString sheetId;
    bool placeTime = false;
    qint64 behind = 0;
};

// Writes a represented input onto the sheet of that id, made first when there
// is none (a new id when `sheetId` is empty), its team onto the sheet's slots.
RepresentedApplied sheetsApplyRepresented(S &s, const QString &sheetId, const QJsonObject &input)
{
    const QJsonObject fields = input.value("fields").toObject();
    RepresentedApplied applied{sheetId};
    // An id that matches no sheet goes to the other branch and makes a sheet under that id.
    // sheetsSaveRepresented refuses such an id beforehand, while holdStorySheet lets it through.
    if (QJsonObject *sheet = sheetId.isEmpty() ? nullptr : rowWithId(s.callSheets, sheetId)) {
        applied.placeTime = sheetsApplyFields(*sheet, fields);
        // Runs before the team is applied, so the count covers the rows that were active when the
        // save began, including any that this same save then removes.
        if (applied.placeTime)
            applied.behind = sheetsMarkBehind(s, sheetId);
    } else {
        QJsonObject made = s.sheetRow(sheetId.isEmpty() ? QJsonObject() : QJsonObject{{"id", sheetId.toLower()}});
        sheetsApplyFields(made, fields);
        // Read back from the made row, since with an empty sheetId the id first exists there. The
        // team below is attached through this id.
        applied.sheetId = rowText(made, "id");
        // New sheets go to the front of the list. Inserting can move the rows, so a pointer to a
        // sheet taken earlier must not be used after this.
        s.callSheets.prepend(made);
    }
    QSet<QString> kept;
    for (const QJsonValue &entry : input.value("team").toArray())
        sheetsApplyTeamEntry(s, applied.sheetId, entry.toObject(), kept);
    // The input's team is the full crew: an active row whose slot it did not name is marked
    // removed, not erased. With "camera:0" and "camera:1" named, a row in "sound:0" goes. An empty
    // team removes everyone, and two rows sharing a named slot both stay.
    for (QJsonObject &recipient : s.recipients) {
        const QString key = rowText(recipient, "role_key") + u':' + QString::number(recipient.value("slot_index").toInteger());
        if (sameId(rowText(recipient, "call_sheet_id"), applied.sheetId) && !kept.contains(key))
            recipient.insert("status", "removed");
    }
    return applied;
}

// Runs a save at most once per operation id. The look-up by operation comes before the version
// check for a reason: the first run changed updated_at, so a repeat of the same request would
// otherwise be refused as out of date instead of getting its receipt.
RpcResult sheetsSaveRepresented(S &s, const RpcCall &call)
{
    const QString operation = param(call, "p_operation_id").toLower();
    const QJsonValue payload = call.params.value("p_payload");
    const QByteArray digest = sheetsDigest(payload);
    if (s.representedSaves.contains(operation)) {
        const QJsonObject earlier = s.representedSaves.value(operation);
        // The call-sheet procedures' own codes: an operation that completed
        // with another input, a sheet saved since the version the input names.
        if (earlier.value("digest").toString().toLatin1() != digest)
            return conflict(QStringLiteral("PT409"), QStringLiteral("operation_changed"));
        // A repeat gets the stored receipt as it was, without another write, revision or publish.
        return RpcResult::value(earlier.value("receipt"));
    }
    const QJsonObject input = payload.toObject();
    QString sheetId = input.value("document_id").toString();
    // An empty document_id asks for a new sheet, which has no earlier version to compare.
    if (!sheetId.isEmpty()) {
        const QJsonObject *sheet = rowWithId(s.callSheets, sheetId);
        if (!sheet)
            return notFound(QStringLiteral("call sheet"));
        // Compared as plain text, so the client has to send back updated_at exactly as it read it;
        // the same moment written differently is refused.
        if (rowText(*sheet, "updated_at") != input.value("document_updated_at").toString())
            return conflict(QStringLiteral("PT409"), QStringLiteral("sheet_changed"));
    }
    const RepresentedApplied applied = sheetsApplyRepresented(s, sheetId, input);
    const QJsonObject receipt{{"document_id", applied.sheetId.toLower()},
                              {"place_time", applied.placeTime},
                              {"behind_count", applied.behind}};
    // Reached only by a save that was applied. A refused one is not remembered, so its operation
    // id can be used again with a corrected payload.
    s.representedSaves.insert(operation, {{"digest", QString::fromLatin1(digest)}, {"receipt", receipt}});
    sheetsPublish(s);
    return RpcResult::value(receipt);
}

// Who may not author call sheets changes none: 42501, as the hosted procedures refuse.
template <typename Handler>
auto authorOnly(Handler handler)
{
    // The handler is captured by value, so the wrapper can outlive the call that made it. The
    // right is read on each call rather than at installation, so a change of canAuthorSheets takes
    // effect with the next request.
    return [handler](S &s, const RpcCall &call) -> RpcResult {
        if (!s.canAuthorSheets)
            return refused(QStringLiteral("call sheets"));
        return handler(s, call);
    };
}

// The crew a send mails: the sheet's active rows the audience names.
bool sheetsAudienceHas(const QJsonObject &recipient, const QString &audience, const QString &department)
{
    // "department" takes the rows with exactly that department, and "affected" those without a
    // current copy, whether never delivered or behind. Any other audience, an empty one included,
    // means the whole active crew.
    if (audience == QLatin1String("department"))
        return rowText(recipient, "department") == department;
    if (audience == QLatin1String("affected"))
        return recipient.value("delivered_at").isNull() || recipient.value("is_behind").toBool();
    return true;
}

HttpResponse sheetSendAnswer(int status, const QJsonObject &body)
{
    return HttpResponse::json(status, body);
}

} // namespace

// The order of the checks is part of the behaviour: sign-in, right, required fields, a send under
// way, an earlier answer, then the sheet and its status. Only a request that passes them all
// reaches the recipients, and only that one is stored under its key.
void installCallSheetSendFunction(FunctionsService &functions, RestService *rest,
                                  const std::shared_ptr<DocumentsStandIn> &home)
{
    function_kit::setWorkspaceFunction(functions, rest, home, QStringLiteral("orvo-send-call-sheet"), [](
                                                                DocumentsStandIn *documents, const FunctionCall &call) {
        if (!call.claims)
            return sheetSendAnswer(401, {{"success", false}, {"code", "not_authenticated"}, {"error", "Sign in."}});
        if (!documents || !documents->canAuthorSheets)
            return sheetSendAnswer(403, {{"success", false}, {"code", "42501"}, {"error", "permission denied"}});
        const QJsonObject body = call.request.jsonBody().toObject();
        // Keys are looked up and stored with this prefix and in lower case: send_key "AB12"
        // becomes "sheet:ab12". An entry placed in sendsInProgress has to have the same form to be
        // found.
        const QString key = QStringLiteral("sheet:") + body.value("send_key").toString().toLower();
        const QString sheetId = body.value("call_sheet_id").toString();
        // Tests the field itself, because the prefixed key is never empty.
        if (body.value("send_key").toString().isEmpty() || sheetId.isEmpty())
            return sheetSendAnswer(400, {{"success", false}, {"code", "invalid_request"}, {"error", "invalid request"}});
        if (documents->sendsInProgress.contains(key))
            return sheetSendAnswer(409, {{"success", false}, {"code", "send_in_progress"}, {"error", "send_in_progress"}});
        // A key seen before answers what it did then: nobody is mailed twice.
        if (documents->acceptedSends.contains(key))
            return sheetSendAnswer(200, documents->acceptedSends.value(key));
        // Looked up only after the stored answers, so a repeated key still gets its first result
        // when the sheet has since gone or changed status.
        QJsonObject *sheet = rowWithId(documents->callSheets, sheetId);
        if (!sheet)
            return sheetSendAnswer(404, {{"success", false}, {"code", "call_sheet_not_found"}, {"error", "not found"}});
        // Only a draft is refused. A cancelled sheet passes, which lets the crew be told of the
        // cancellation.
        if (rowText(*sheet, "status") == QLatin1String("draft"))
            return sheetSendAnswer(409, {{"success", false}, {"code", "call_sheet_not_active"}, {"error", "not active"}});
        const QString audience = body.value("audience").toString();
        const QString department = body.value("department").toString();
        const bool cancelled = body.value("change_kind").toString() == QLatin1String("cancelled");
        const bool alsoEmail = body.value("also_email_holders").toBool();
        // The counts are of messages, not of people: a member who gets both a push and a mail adds
        // one to pushed and one to sent.
        qint64 sent = 0;
        qint64 pushed = 0;
        qint64 failed = 0;
        for (QJsonObject &recipient : documents->recipients) {
            if (!sameId(rowText(recipient, "call_sheet_id"), sheetId) || rowText(recipient, "status") != "active"
                || !sheetsAudienceHas(recipient, audience, department))
                continue;
            const bool member = !rowText(recipient, "member_id").isEmpty();
            const QString email = rowText(recipient, "email").trimmed();
            bool reached = false;
            if (member) {
                ++pushed;
                reached = true;
            }
            // Members are normally reached by push alone. A member with an address gives pushed 1
            // and sent 0, or sent 1 as well with also_email_holders or a cancellation. Someone who
            // is no member and has no address is skipped and does not count as failed.
            if ((!member || alsoEmail || cancelled) && !email.isEmpty()) {
                // An address at .invalid bounces, for the tests' failed count.
                if (email.endsWith(QLatin1String(".invalid"))) {
                    ++failed;
                } else {
                    ++sent;
                    reached = true;
                }
            }
            // Only a recipient that something reached gets a new delivery time. One whose sole
            // mail bounced keeps its old state, so a later send to "affected" picks it up again if
            // it was undelivered or behind. A member whose mail bounced was still reached by the
            // push.
            if (reached) {
                recipient.insert("delivered_at", now());
                recipient.insert("is_behind", false);
            }
        }
        sheetsPublish(*documents);
        const QJsonObject answer{{"success", true}, {"sent", sent}, {"pushed", pushed}, {"failed", failed}};
        // Stored even when some mails failed, so repeating the key gives the same counts and tries
        // nothing again. Another attempt needs a new send_key.
        documents->acceptedSends.insert(key, answer);
        return sheetSendAnswer(200, answer);
    });
}

// Puts a represented input straight onto the sheet, without an operation id, a version check or a
// receipt. Calling it twice writes twice, and the revision goes up each time.
RpcResult DocumentsStandIn::holdStorySheet(const QString &id, const QJsonObject &payload)
{
    if (!canAuthorSheets)
        return refused(QStringLiteral("call sheets"));
    sheetsApplyRepresented(*this, id, payload);
    sheetsPublish(*this);
    return RpcResult::nothing();
}

// The handlers that change sheets or recipients share one shape: find the row, refuse if it is
// missing, change it, then publish. Those for dietary records neither publish nor ask for the
// author's right.
void installDocumentSheets(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents)
{
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_create_call_sheet"), kSheetWriteKeys, {},
                    authorOnly([](S &s, const RpcCall &call) {
                        QJsonObject sheet = s.sheetRow({});
                        sheetsApplyFields(sheet, call.params);
                        s.callSheets.prepend(sheet);
                        sheetsPublish(s);
                        return one({{"out_call_sheet_id", rowText(sheet, "id")}});
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_update_call_sheet"),
                    QStringList{"p_call_sheet_id"} + kSheetWriteKeys, {},
                    authorOnly([](S &s, const RpcCall &call) {
                        QJsonObject *sheet = rowWithId(s.callSheets, param(call, "p_call_sheet_id"));
                        if (!sheet)
                            return notFound(QStringLiteral("call sheet"));
                        // The sheet is written first, since only the comparison with its old
                        // values tells whether delivered copies are behind. When no watched column
                        // changed the count is 0, even if some recipients were behind already.
                        const bool placeTime = sheetsApplyFields(*sheet, call.params);
                        const qint64 behind = placeTime ? sheetsMarkBehind(s, param(call, "p_call_sheet_id")) : 0;
                        sheetsPublish(s);
                        return one({{"out_place_time", placeTime}, {"out_behind_count", behind}});
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_activate_call_sheet"), {"p_call_sheet_id"}, {},
                    authorOnly([](S &s, const RpcCall &call) {
                        QJsonObject *sheet = rowWithId(s.callSheets, param(call, "p_call_sheet_id"));
                        if (!sheet)
                            return notFound(QStringLiteral("call sheet"));
                        // These four columns describe one state and are set together. The revision
                        // and updated_at stay as they are, so an input read before the activation
                        // still passes the version check of a represented save.
                        sheet->insert("status", "active");
                        sheet->insert("public_state", "active");
                        sheet->insert("send_block_reason", QJsonValue::Null);
                        sheet->insert("is_sendable", true);
                        sheetsPublish(s);
                        return RpcResult::nothing();
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_cancel_call_sheet"), {"p_call_sheet_id"},
                    {"p_reason"}, authorOnly([](S &s, const RpcCall &call) {
                        QJsonObject *sheet = rowWithId(s.callSheets, param(call, "p_call_sheet_id"));
                        if (!sheet)
                            return notFound(QStringLiteral("call sheet"));
                        // The recipients stay active, so a send after this still finds the crew
                        // that has to hear of the cancellation.
                        sheet->insert("status", "cancelled");
                        sheet->insert("public_state", "cancelled");
                        sheet->insert("cancelled_at", now());
                        // A missing reason is undefined, and inserting that into a QJsonObject
                        // would remove the key; it is turned into null so the column stays.
                        sheet->insert("cancelled_reason", call.params.value("p_reason").isString()
                                                              ? call.params.value("p_reason")
                                                              : QJsonValue(QJsonValue::Null));
                        sheetsPublish(s);
                        return RpcResult::nothing();
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_add_call_sheet_recipient"),
                    {"p_call_sheet_id", "p_role_key", "p_slot_index", "p_on_set", "p_keep_in_directory"},
                    QStringList{"p_contact_id", "p_full_name", "p_email", "p_role_label", "p_custom_department",
                                "p_call_time", "p_phone_override", "p_personal_note"}
                        + kRecipientPlaceKeys,
                    authorOnly([](S &s, const RpcCall &call) {
                        // A refusal returns before the publish, as no row was added and the counts
                        // are unchanged.
                        if (std::optional<RpcResult> refusal = sheetsAddRecipient(s, param(call, "p_call_sheet_id"), call.params))
                            return *refusal;
                        sheetsPublish(s);
                        return RpcResult::nothing();
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_update_call_sheet_recipient"),
                    {"p_id", "p_on_set", "p_set_call_time", "p_set_call_location", "p_phone_override",
                     "p_personal_note"},
                    QStringList{"p_call_time", "p_role_label", "p_full_name"} + kRecipientPlaceKeys,
                    authorOnly([](S &s, const RpcCall &call) {
                        QJsonObject *recipient = rowWithId(s.recipients, param(call, "p_id"));
                        // A removed recipient answers like an unknown one, so it cannot be edited
                        // back into use by its id.
                        if (!recipient || rowText(*recipient, "status") != "active")
                            return notFound(QStringLiteral("recipient"));
                        sheetsUpdateRecipient(*recipient, call.params);
                        sheetsPublish(s);
                        return RpcResult::nothing();
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_remove_call_sheet_recipient"), {"p_id"}, {},
                    authorOnly([](S &s, const RpcCall &call) {
                        QJsonObject *recipient = rowWithId(s.recipients, param(call, "p_id"));
                        if (!recipient)
                            return notFound(QStringLiteral("recipient"));
                        // The row stays in the list with a new status. It drops out of the counts,
                        // sends and dietary list, and removing it a second time succeeds as well.
                        recipient->insert("status", "removed");
                        sheetsPublish(s);
                        return RpcResult::nothing();
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_tovel_save_represented_call_sheet"),
                    {"p_operation_id", "p_payload"}, {}, authorOnly(sheetsSaveRepresented));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_tovel_activate_call_sheet_holding"), {"p_join_id"}, {},
                    authorOnly([](S &s, const RpcCall &call) {
                        QJsonObject *recipient = rowWithId(s.recipients, param(call, "p_join_id"));
                        // A member can take hold of the sheet only with an active row, a linked
                        // member and an active sheet, tested in that order. Unlike at the send, a
                        // cancelled sheet is refused here just as a draft is.
                        if (!recipient || rowText(*recipient, "status") != "active")
                            return conflict(QStringLiteral("P0001"), QStringLiteral("call_sheet_recipient_removed"));
                        if (rowText(*recipient, "member_id").isEmpty())
                            return conflict(QStringLiteral("P0001"), QStringLiteral("not_a_linked_member"));
                        const QJsonObject *sheet = rowWithId(s.callSheets, rowText(*recipient, "call_sheet_id"));
                        if (!sheet || rowText(*sheet, "status") != QLatin1String("active"))
                            return conflict(QStringLiteral("P0001"), QStringLiteral("call_sheet_not_active"));
                        // Holding the sheet counts as a delivery: the row gets a time and is no
                        // longer behind, so a send to "affected" leaves it out until the place or
                        // time changes again.
                        recipient->insert("delivered_at", now());
                        recipient->insert("is_behind", false);
                        recipient->insert("held_in_orvo_id", true);
                        sheetsPublish(s);
                        return RpcResult::nothing();
                    }));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_list_call_sheet_dietary"), {"p_call_sheet_id"}, {},
                    [](S &s, const RpcCall &call) {
                        // A sheet id that matches nothing gives an empty list rather than a
                        // failure. Each active recipient has a record, saved or made of defaults.
                        QList<QJsonObject> records;
                        for (const QJsonObject &recipient : s.recipients) {
                            if (sameId(rowText(recipient, "call_sheet_id"), param(call, "p_call_sheet_id"))
                                && rowText(recipient, "status") == "active")
                                records.append(sheetsDietaryRecord(s, recipient));
                        }
                        return rows(records);
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_read_contact_dietary"), {"p_contact_id"}, {},
                    [](S &s, const RpcCall &call) {
                        // The same scheme as for a recipient, with defaults first and the saved
                        // record over them, but keyed by the contact. A contact with nothing saved
                        // is answered with the defaults, not with a failure.
                        QJsonObject record{{"out_contact_state", "unset"},     {"out_contact_selections", QJsonArray()},
                                           {"out_member_access", "omitted"},  {"out_member_selections", QJsonArray()},
                                           {"out_source", "not_provided"},    {"out_contact_id", param(call, "p_contact_id").toLower()}};
                        const QJsonObject saved = s.contactDietary.value(param(call, "p_contact_id").toLower());
                        for (auto it = saved.begin(); it != saved.end(); ++it)
                            record.insert(it.key(), it.value());
                        return one(record);
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_save_call_sheet_dietary"),
                    {"p_recipient_id", "p_mode", "p_selections", "p_note", "p_contact_mode", "p_expected_contact_at"},
                    {}, [](S &s, const RpcCall &call) {
                        // Nothing is published after this, since the sheet's counts do not depend
                        // on dietary records; the next list call reads the new record.
                        sheetsSaveDietary(s, param(call, "p_recipient_id"), call.params);
                        return RpcResult::nothing();
                    });
}

} // namespace orvo::localbackend
