/*
 * Keeps one workspace's letters, call sheets, recipients and stationery in memory and serves them
 * as REST tables, procedures and a send function. install binds the services, sets up the buckets
 * and registers the procedures, whose handlers share the state through one shared pointer. A
 * handler changes the records and then calls publish, which rebuilds the read tables from them; a
 * change that is not published stays invisible to readers. The sending domain is the exception to
 * that one-way flow, as other procedures write it on the workspace's row too, so it is read back
 * from there and overwritten only when this copy changed. saveState and restoreState carry the
 * records over a restart.
 */
#include "localbackend/documents/DocumentsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/documents/DocumentsPrint.h"
#include "localbackend/documents/DocumentsStandInDetail.h"
#include "localbackend/functions/FunctionKit.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storage/StorageService.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

#include <functional>
#include <mutex>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

// The shape of a letter row: documentsFullRow drops any fact not named here, and publish builds
// the table's spec from the same list. A new column has to be added here before it can reach a
// reader.
const QStringList kLetterColumns{
    "id", "tenant_id", "credential_type", "token", "status", "recipient_id", "addressee_mode", "project_title",
    "issue_label", "season_label", "expected_release", "page_extent", "photographer_name", "talent_name",
    "shoot_date", "shoot_location", "issued_place", "issued_on", "valid_from", "valid_until", "body_text",
    "signatory_name", "signatory_title", "pdf_path", "delivered_at", "delivered_to", "delivered_from", "revoked_at",
    "archived_at", "created_at", "updated_at", "bearer_name", "bearer_email", "bearer_role", "bearer_contact_id",
    "bearer_member_id", "held_in_orvo_id", "public_state", "send_block_reason", "is_sendable", "document_is_stale"};

const QStringList kSheetColumns{
    "id", "tenant_id", "status", "revision", "production_title", "unit_label", "client_name", "production_date",
    "timezone", "general_call", "estimated_wrap", "location_name", "location_address", "location_place_id",
    "location_lat", "location_lng", "location_notes", "locations", "hospital_name", "hospital_address",
    "hospital_phone", "weather_note", "general_notes", "enabled_roles", "schedule", "contacts", "pdf_path",
    "pdf_generated_at", "cancelled_at", "cancelled_reason", "created_at", "updated_at", "public_state",
    "recipient_count", "delivered_count", "behind_count", "send_block_reason", "is_sendable"};

const QStringList kRecipientColumns{
    "id", "call_sheet_id", "tenant_id", "recipient_id", "token", "role_key", "slot_index", "role_label",
    "department", "on_set", "call_time", "call_location_name", "call_location_address", "call_location_place_id",
    "call_location_lat", "call_location_lng", "phone_override", "personal_note", "status", "delivered_at",
    "delivered_to", "delivered_from", "is_behind", "full_name", "email", "phone", "member_id", "contact_id",
    "effective_call_time", "effective_call_location", "public_state"};

// The two domain columns are listed here as well, but publish writes them under a different rule
// from the other five, so a column moved between the lists changes how it is overwritten.
const QStringList kStationeryColumns{"verify_signature_path", "verify_letterhead_footer", "verify_signatory_name",
                                     "verify_signatory_title", "verify_lor_sender_email", "sender_domain",
                                     "domain_status"};

const QString kDocumentsBucket = QStringLiteral("orvo-verify-documents");
// The stationery columns the workspace's sending-domain procedures write too.
const QStringList kDomainColumns{"sender_domain", "domain_status"};

// The domain columns as the stand-in's copy names them (null where it names none).
QJsonObject stationeryDomain(const QJsonObject &stationery)
{
    QJsonObject domain;
    // Both columns are present in the result even when the stationery names neither, so publish
    // can compare two such objects column by column without telling absent from null.
    for (const QString &column : kDomainColumns)
        domain.insert(column, stationery.contains(column) ? stationery.value(column) : QJsonValue(QJsonValue::Null));
    return domain;
}
const QString kStationeryBucket = QStringLiteral("orvo-verify-stationery");

// Gives each row exactly the listed columns: one without a fact becomes null, and a fact outside
// the list is dropped. With columns id and token, the facts {id: 1, extra: 2} give {id: 1, token:
// null}.
QJsonObject documentsFullRow(const QStringList &columns, const QJsonObject &facts)
{
    QJsonObject row;
    for (const QString &column : columns)
        row.insert(column, facts.contains(column) ? facts.value(column) : QJsonValue(QJsonValue::Null));
    return row;
}

QJsonArray documentsArray(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return array;
}

// Columns named in uuidColumns are typed as Uuid and the rest as Json. Rows are tied to their
// workspace by tenant_id, so a table given this spec needs that column.
RestService::TableSpec documentsSpec(const QStringList &columns, const QStringList &uuidColumns)
{
    RestService::TableSpec spec;
    for (const QString &column : columns)
        spec.columns.append({column, uuidColumns.contains(column) ? ColumnType::Uuid : ColumnType::Json});
    spec.workspaceColumn = QStringLiteral("tenant_id");
    return spec;
}

// Only a JSON string passes through; an absent parameter, a number or a boolean becomes null.
QJsonValue documentsTextOrNull(const RpcCall &call, const char *key)
{
    const QJsonValue value = call.params.value(QLatin1String(key));
    return value.isString() ? value : QJsonValue(QJsonValue::Null);
}

// The ISO form, such as 2031-03-09, has a fixed width, which is what lets publish compare days as
// plain text.
QString documentsToday()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Parameters a caller may leave out. Leaving one out is not the same as keeping the old value:
// documentsApplyLetterFields then writes null to its column.
const QStringList kLetterOptional{"p_signatory_title",   "p_issue_label",  "p_season_label",   "p_expected_release",
                                  "p_page_extent",       "p_photographer_name", "p_talent_name", "p_shoot_date",
                                  "p_shoot_location",    "p_issued_place", "p_valid_until"};

HttpResponse documentsSendAnswer(int status, const QJsonObject &body)
{
    return HttpResponse::json(status, body);
}

} // namespace

DocumentsStandIn::DocumentsStandIn(QUuid tenant)
    : m_tenant(std::move(tenant))
{
}

// Only the workspace id is used; nothing is copied from the state passed first, so the new
// workspace begins without its letters or stationery.
std::shared_ptr<DocumentsStandIn> DocumentsStandIn::blankFor(const DocumentsStandIn &, const QUuid &workspace)
{
    return std::make_shared<DocumentsStandIn>(workspace);
}

// The id in lower case. Storage paths are built from it and the signature path is compared with it
// letter by letter, so both sides must use this one spelling.
QString DocumentsStandIn::tenantText() const
{
    return lowerUuid(m_tenant);
}

// Builds a row in three steps: defaults, then the caller's facts over them, then the cut to
// kLetterColumns. The defaults describe a letter that is issued but has no PDF yet, hence
// "no_document" and not sendable until storeRenderedLetter settles both.
QJsonObject DocumentsStandIn::letterRow(const QJsonObject &facts) const
{
    QJsonObject base{{"id", newId()},
                     {"tenant_id", tenantText()},
                     {"credential_type", "lor"},
                     {"token", newId().remove(u'-')},
                     {"status", "issued"},
                     {"recipient_id", newId()},
                     {"addressee_mode", "named"},
                     {"project_title", "Untitled production"},
                     {"body_text", ""},
                     {"signatory_name", ""},
                     {"issued_on", documentsToday()},
                     {"valid_from", documentsToday()},
                     {"created_at", now()},
                     {"updated_at", now()},
                     {"held_in_orvo_id", false},
                     {"public_state", "active"},
                     {"send_block_reason", "no_document"},
                     {"is_sendable", false},
                     {"document_is_stale", false}};
    for (auto it = facts.begin(); it != facts.end(); ++it)
        base.insert(it.key(), it.value());
    // A letter is valid from the day it was issued unless told otherwise: one
    // issued months ago is not valid only from today.
    if (!facts.contains(QStringLiteral("valid_from")))
        base.insert(QStringLiteral("valid_from"), base.value(QStringLiteral("issued_on")));
    return documentsFullRow(kLetterColumns, base);
}

// Works as letterRow does. A sheet begins as a draft at revision 1, and its block reason and
// is_sendable agree with that; facts that change the status have to bring matching values for
// those two, as nothing here derives them.
QJsonObject DocumentsStandIn::sheetRow(const QJsonObject &facts) const
{
    QJsonObject base{{"id", newId()},           {"tenant_id", tenantText()}, {"status", "draft"},
                     {"revision", 1},           {"timezone", "Europe/Paris"}, {"locations", QJsonArray()},
                     {"enabled_roles", QJsonArray()}, {"schedule", QJsonArray()}, {"contacts", QJsonArray()},
                     {"created_at", now()},     {"updated_at", now()},       {"public_state", "current"},
                     {"recipient_count", 0},    {"delivered_count", 0},      {"behind_count", 0},
                     {"send_block_reason", "draft"}, {"is_sendable", false}};
    for (auto it = facts.begin(); it != facts.end(); ++it)
        base.insert(it.key(), it.value());
    return documentsFullRow(kSheetColumns, base);
}

// call_sheet_id has no default, so a row built without that fact holds null there and belongs to
// no sheet.
QJsonObject DocumentsStandIn::recipientRow(const QJsonObject &facts) const
{
    QJsonObject base{{"id", newId()},         {"tenant_id", tenantText()}, {"recipient_id", newId()},
                     {"token", newId().remove(u'-')}, {"on_set", true},   {"status", "active"},
                     {"is_behind", false},    {"public_state", "current"}};
    for (auto it = facts.begin(); it != facts.end(); ++it)
        base.insert(it.key(), it.value());
    return documentsFullRow(kRecipientColumns, base);
}

// Rewrites four tables whole from the records in memory. It does nothing while no RestService is
// bound, so records can be filled in before install, which publishes them at its end.
void DocumentsStandIn::publish() const
{
    if (!m_rest)
        return;
    // The view's public state, as the server's computes it: a letter past its
    // last valid day reads as expired.
    QList<QJsonObject> readLetters = letters;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (QJsonObject &letter : readLetters) {
        // The first ten characters drop any time of day, and the length test leaves out letters
        // with no last day. The comparison is strict: a letter valid until 2031-03-09 still reads
        // active on that day and expired on the 10th. Only the copy changes, and a state other
        // than active, such as revoked, is kept.
        const QString lastDay = rowText(letter, "valid_until").left(10);
        if (rowText(letter, "public_state") == QLatin1String("active") && lastDay.size() == 10 && lastDay < today)
            letter.insert(QStringLiteral("public_state"), QStringLiteral("expired"));
    }
    m_rest->setTable(QStringLiteral("orvo_verify_credential_read"), documentsArray(readLetters),
                     documentsSpec(kLetterColumns, {"id", "tenant_id", "recipient_id", "bearer_contact_id",
                                                    "bearer_member_id"}));
    m_rest->setTable(QStringLiteral("orvo_verify_call_sheet_read"), documentsArray(callSheets),
                     documentsSpec(kSheetColumns, {"id", "tenant_id"}));
    m_rest->setTable(QStringLiteral("orvo_verify_call_sheet_recipient_read"), documentsArray(recipients),
                     documentsSpec(kRecipientColumns, {"id", "call_sheet_id", "tenant_id", "recipient_id",
                                                       "member_id", "contact_id"}));
    // The stationery lives on the workspace's row beside what others keep there.
    QJsonObject tenantRow;
    // The row is read back first so that columns written by others survive. Where the table has no
    // row for this workspace, a new one starts from the id alone.
    for (const QJsonValue &row : m_rest->tableRows(QStringLiteral("orvo_tenants"))) {
        if (sameId(rowText(row.toObject(), "id"), tenantText()))
            tenantRow = row.toObject();
    }
    tenantRow.insert(QStringLiteral("id"), tenantText());
    const auto held = [this](const QString &column) {
        return stationery.contains(column) ? stationery.value(column) : QJsonValue(QJsonValue::Null);
    };
    for (const QString &column : kStationeryColumns) {
        if (!kDomainColumns.contains(column))
            tenantRow.insert(column, held(column));
    }
    // A letterhead change restates nothing of the domain: a domain saved in
    // Settings since this copy last changed stays.
    const QJsonObject domain = stationeryDomain(stationery);
    // A domain column is written on the first publish, when this copy's value differs from the one
    // last written, or when the row lacks it. Say null was last written, then Settings put
    // studio.test on the row: this copy still says null, so nothing has changed here and
    // studio.test stays.
    for (const QString &column : kDomainColumns) {
        if (!m_domainWritten || m_domainWritten->value(column) != domain.value(column) || !tenantRow.contains(column))
            tenantRow.insert(column, domain.value(column));
    }
    // Remembered only after the comparison above; set earlier, it would match the current value
    // and hide the change.
    m_domainWritten = domain;
    // setTable replaces the whole table, so the rows of the other workspaces are carried over and
    // this workspace's own row goes in once, at the end.
    QJsonArray others;
    for (const QJsonValue &row : m_rest->tableRows(QStringLiteral("orvo_tenants"))) {
        if (!sameId(rowText(row.toObject(), "id"), tenantText()))
            others.append(row);
    }
    others.append(tenantRow);
    // Each row here is a workspace, so the id column itself serves as the workspace column.
    m_rest->setTable(QStringLiteral("orvo_tenants"), others,
                     RestService::TableSpec{{{QStringLiteral("id"), ColumnType::Uuid}}, QStringLiteral("id")});
}

// Reads the domain from the workspace's row, not from the stationery, because that row also holds
// what the domain procedures saved. The result is an empty object when no RestService is bound or
// the row does not exist, which callers see as no verified domain.
QJsonObject DocumentsStandIn::sendingDomain() const
{
    QJsonObject domain;
    if (!m_rest)
        return domain;
    for (const QJsonValue &row : m_rest->tableRows(QStringLiteral("orvo_tenants"))) {
        if (!sameId(rowText(row.toObject(), "id"), tenantText()))
            continue;
        for (const QString &column : kDomainColumns)
            domain.insert(column, row.toObject().value(column));
    }
    return domain;
}

// Puts the PDF under a path made from the workspace and letter ids, then works out whether the
// letter can be sent. The path is the same for each rendering of a letter, so pdf_path stays valid
// when it is rendered again. The row is changed in place, and the caller has to publish.
void DocumentsStandIn::storeRenderedLetter(QJsonObject &letter)
{
    const QString path = QStringLiteral("tenants/") + tenantText() + QStringLiteral("/letters/")
        + rowText(letter, "id") + QStringLiteral(".pdf");
    if (m_storage)
        m_storage->putObject(kDocumentsBucket, path, letterPdf(letter), "application/pdf");
    letter.insert(QStringLiteral("pdf_path"), path);
    letter.insert(QStringLiteral("document_is_stale"), false);
    // Withdrawal comes before the address: a revoked letter without an email reads "withdrawn", an
    // active one without an email "no_bearer_email", and an active one with an email gets null.
    // is_sendable follows from that null, so the two columns cannot disagree here.
    const bool revoked = rowText(letter, "public_state") == QLatin1String("revoked");
    const bool hasEmail = !rowText(letter, "bearer_email").isEmpty();
    const QJsonValue block = revoked ? QJsonValue(QStringLiteral("withdrawn"))
        : hasEmail                   ? QJsonValue(QJsonValue::Null)
                                     : QJsonValue(QStringLiteral("no_bearer_email"));
    letter.insert(QStringLiteral("send_block_reason"), block);
    letter.insert(QStringLiteral("is_sendable"), block.isNull());
}

namespace {

// The one list of what outlives a restart, used for saving with a const state and for restoring
// with a mutable one, which is why Self is a template parameter. The names are the keys of the
// saved state, so renaming one cuts off what was saved under the old name.
template <typename Self, typename Visit>
void documentsKeptRecords(Self &self, Visit &&visit)
{
    visit("letters", self.letters);
    visit("call_sheets", self.callSheets);
    visit("recipients", self.recipients);
    visit("dietary", self.dietary);
    visit("contact_dietary", self.contactDietary);
    visit("bearers", self.bearers);
    visit("accepted_sends", self.acceptedSends);
    visit("represented_saves", self.representedSaves);
}

} // namespace

QJsonObject DocumentsStandIn::saveState() const
{
    QJsonObject state = keptLists([this](auto &&visit) { documentsKeptRecords(*this, visit); }, m_keptLists);
    // The stationery is a single object and not a list of records, so it is kept beside the lists
    // and restoreState has to take it back separately.
    state.insert(QStringLiteral("stationery"), stationery);
    return m_keptLists.settled(std::move(state));
}

// Replaces the lists and the stationery but publishes nothing. Taking the restored domain as
// already written keeps the next publish from treating it as new and overwriting a domain that
// Settings saved on the row.
void DocumentsStandIn::restoreState(const QJsonObject &state)
{
    takeBackLists(state, [this](auto &&visit) { documentsKeptRecords(*this, visit); });
    stationery = state.value(QStringLiteral("stationery")).toObject();
    // The kept row holds what was written before the restart.
    m_domainWritten = stationeryDomain(stationery);
}

// The columns a letter procedure writes from its parameters.
void documentsApplyLetterFields(QJsonObject &row, const RpcCall &call)
{
    // Each column takes the parameter of the same name with p_ in front, so page_extent comes from
    // p_page_extent. All fifteen are written on each call: an update that leaves out p_page_extent
    // clears the column.
    for (const char *key : {"project_title", "body_text", "signatory_name", "signatory_title", "addressee_mode",
                            "issue_label", "season_label", "expected_release", "page_extent", "photographer_name",
                            "talent_name", "shoot_date", "shoot_location", "issued_place", "valid_until"}) {
        const QString param = QStringLiteral("p_") + QLatin1String(key);
        // The pointer from constData belongs to a temporary that lasts until the end of this
        // statement, long enough for the call but not to be kept.
        row.insert(QLatin1String(key), documentsTextOrNull(call, param.toLatin1().constData()));
    }
}

// Looks the bearer up by the id exactly as passed; the caller lowers its case first. An unknown
// recipient gives no name, email or member id, and letterRow then fills those columns with null
// instead of refusing the letter.
QJsonObject documentsBearerColumns(const DocumentsStandIn &documents, const QString &recipientId)
{
    const QJsonObject bearer = documents.bearers.value(recipientId);
    return {{"recipient_id", recipientId},
            {"bearer_name", bearer.value("name")},
            {"bearer_email", bearer.value("email")},
            {"bearer_role", "stylist"},
            {"bearer_contact_id", bearer.value("contact_id")},
            {"bearer_member_id", bearer.value("member_id")}};
}

// Hands the state the two services it publishes and stores through. install does this before
// anything else that needs them, since publish returns early without the first and
// storeRenderedLetter skips the file without the second.
struct DocumentsStandInInstall
{
    static void bind(DocumentsStandIn &documents, RestService *rest, StorageService *storage)
    {
        documents.m_rest = rest;
        documents.m_storage = storage;
    }
};

namespace {

// Registers issuing, updating, archiving, deleting and holding of letters. The handlers share one
// pattern: find the row, refuse before touching it, change it, then publish.
void installLetterProcedures(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents)
{
    using S = DocumentsStandIn;
    QStringList issueRequired{"p_recipient_id", "p_project_title", "p_body_text", "p_signatory_name",
                              "p_addressee_mode", "p_write_holding"};
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_issue_credential"), issueRequired, kLetterOptional,
                    [](S &s, const RpcCall &call) {
                        // The row is built first for its id, token and defaults, and the
                        // parameters are laid over it afterwards. In the other order the defaults
                        // for title, body and signatory would replace what the caller typed.
                        QJsonObject row =
                            s.letterRow(documentsBearerColumns(s, param(call, "p_recipient_id").toLower()));
                        documentsApplyLetterFields(row, call);
                        // New letters go to the front, so the list and the published table run
                        // from the latest issued to the earliest.
                        s.letters.prepend(row);
                        s.publish();
                        return one({{"out_credential_id", rowText(row, "id")}, {"out_token", rowText(row, "token")}});
                    });
    // An update takes what issuing takes, except that it names the letter and has no say over the
    // holding. Deriving the list keeps the two in step when a required field is added.
    QStringList updateRequired = issueRequired;
    updateRequired.removeAll(QStringLiteral("p_write_holding"));
    updateRequired.prepend(QStringLiteral("p_credential_id"));
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_update_credential"), updateRequired, kLetterOptional,
                    [](S &s, const RpcCall &call) {
                        // The pointer leads into the letters list and holds only while no row is
                        // added or removed; publish works on a copy and leaves the list alone.
                        QJsonObject *row = rowWithId(s.letters, param(call, "p_credential_id"));
                        if (!row)
                            return notFound(QStringLiteral("letter"));
                        documentsApplyLetterFields(*row, call);
                        row->insert("recipient_id", param(call, "p_recipient_id").toLower());
                        row->insert("updated_at", now());
                        // Only a letter that already has a PDF can be out of date. One never
                        // rendered keeps false, and its lack of a document is told by
                        // send_block_reason.
                        if (!rowText(*row, "pdf_path").isEmpty())
                            row->insert("document_is_stale", true);
                        s.publish();
                        return RpcResult::nothing();
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_archive_credential"),
                    {"p_credential_id", "p_archive"}, {}, [](S &s, const RpcCall &call) {
                        QJsonObject *row = rowWithId(s.letters, param(call, "p_credential_id"));
                        if (!row)
                            return notFound(QStringLiteral("letter"));
                        // The check covers both directions, so a live letter is refused whether
                        // p_archive is true or false.
                        if (documentsLetterIsLive(*row))
                            return conflict(QStringLiteral("P0001"), QStringLiteral("letter_is_live"));
                        row->insert("archived_at", boolParam(call, "p_archive") ? QJsonValue(now())
                                                                                 : QJsonValue(QJsonValue::Null));
                        s.publish();
                        return RpcResult::nothing();
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_delete_credential"), {"p_credential_id"}, {},
                    [](S &s, const RpcCall &call) {
                        const QJsonObject *target = rowWithId(s.letters, param(call, "p_credential_id"));
                        // Refused before the removal, so a live letter stays in the list. An
                        // unknown id passes this test and is caught by the size comparison below.
                        if (target && documentsLetterIsLive(*target))
                            return conflict(QStringLiteral("P0001"), QStringLiteral("letter_is_live"));
                        const qsizetype before = s.letters.size();
                        s.letters.removeIf([&call](const QJsonObject &row) {
                            return sameId(rowText(row, "id"), param(call, "p_credential_id"));
                        });
                        // An unchanged size means no row had that id, which is answered as not
                        // found and leaves the tables unpublished.
                        if (before == s.letters.size())
                            return notFound(QStringLiteral("letter"));
                        s.publish();
                        return RpcResult::nothing();
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_tovel_activate_lor_holding"), {"p_credential_id"}, {},
                    [](S &s, const RpcCall &call) {
                        QJsonObject *row = rowWithId(s.letters, param(call, "p_credential_id"));
                        if (!row)
                            return notFound(QStringLiteral("letter"));
                        // Holding needs a member to hold the letter, so a bearer known only as a
                        // contact is refused and the flag stays as it was.
                        if (rowText(*row, "bearer_member_id").isEmpty())
                            return invalid(QStringLiteral("bearer_not_member"));
                        row->insert("held_in_orvo_id", true);
                        s.publish();
                        return RpcResult::nothing();
                    });
}

void installChecksAndStationery(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents)
{
    using S = DocumentsStandIn;
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_can_issue"), {"p_tenant_id"}, {},
                    [](S &s, const RpcCall &call) {
                        // A question about another workspace is answered false and not with an
                        // error, even when canIssue is on.
                        return RpcResult::value(s.canIssue && sameId(param(call, "p_tenant_id"), s.tenantText()));
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_can_author_sheet"), {"p_tenant_id"}, {},
                    [](S &s, const RpcCall &call) {
                        return RpcResult::value(s.canAuthorSheets && sameId(param(call, "p_tenant_id"), s.tenantText()));
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_document_service_enabled"), {"p_tenant", "p_service"}, {},
                    [](S &s, const RpcCall &call) {
                        const QString service = param(call, "p_service");
                        // A service name other than the two known ones counts as switched off.
                        const bool on = service == QLatin1String("verify") ? s.verifyEnabled
                            : service == QLatin1String("sheets")           ? s.sheetsEnabled
                                                                           : false;
                        return RpcResult::value(on && sameId(param(call, "p_tenant"), s.tenantText()));
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_current_document_services"), {}, {},
                    [](S &s, const RpcCall &) {
                        return one({{"verify_enabled", s.verifyEnabled},
                                    {"sheets_enabled", s.sheetsEnabled},
                                    {"explicit", s.servicesExplicit}});
                    });
    // Every letterhead change leaves the stored letters built with the earlier one.
    const auto letterheadChanged = [](S &s) {
        for (QJsonObject &letter : s.letters) {
            if (!rowText(letter, "pdf_path").isEmpty())
                letter.insert("document_is_stale", true);
        }
        s.publish();
    };
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_set_letterhead_footer"), {"p_footer"}, {},
                    [letterheadChanged](S &s, const RpcCall &call) {
                        // Only the footer changes here; the signatory's name and title keep their
                        // values, unlike in the procedure below, which writes all three.
                        s.stationery.insert("verify_letterhead_footer", param(call, "p_footer"));
                        letterheadChanged(s);
                        return RpcResult::nothing();
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_set_letterhead"),
                    {"p_footer", "p_signatory_name", "p_signatory_title"}, {},
                    [letterheadChanged](S &s, const RpcCall &call) {
                        s.stationery.insert("verify_letterhead_footer", param(call, "p_footer"));
                        s.stationery.insert("verify_signatory_name", param(call, "p_signatory_name"));
                        s.stationery.insert("verify_signatory_title", param(call, "p_signatory_title"));
                        letterheadChanged(s);
                        return RpcResult::nothing();
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_set_signature"), {"p_path"}, {},
                    [letterheadChanged](S &s, const RpcCall &call) {
                        // The raw value is read so that null can be told from text: null clears
                        // the signature, while text has to name a file in this workspace's own
                        // folder. The closing slash in the prefix matters, as without it a folder
                        // whose name merely begins with this id would pass.
                        const QJsonValue path = call.params.value(QStringLiteral("p_path"));
                        if (path.isString() && !path.toString().startsWith(QStringLiteral("tenants/") + s.tenantText() + u'/'))
                            return refused(QStringLiteral("signature path"));
                        s.stationery.insert("verify_signature_path", path.isString() ? path : QJsonValue(QJsonValue::Null));
                        letterheadChanged(s);
                        return RpcResult::nothing();
                    });
    setProcedure<S>(rest, documents, QStringLiteral("orvo_verify_set_lor_sender"), {"p_sender_email"}, {},
                    [](S &s, const RpcCall &call) {
                        const QString address = param(call, "p_sender_email").trimmed();
                        // Taken from the workspace's row, so a domain verified in Settings counts
                        // at once, even if this copy's stationery has never seen it.
                        const QJsonObject sending = s.sendingDomain();
                        const QString domain = sending.value("sender_domain").toString();
                        const bool verified = sending.value("domain_status").toString().toLower() == "verified";
                        if (!verified || domain.isEmpty())
                            return one({{"success", false}, {"message", "Verify a sending domain first."}});
                        if (!address.toLower().endsWith(u'@' + domain.toLower()))
                            return one({{"success", false}, {"message", "Use an address at " + domain + "."}});
                        s.stationery.insert("verify_lor_sender_email", address);
                        // Published directly and not through letterheadChanged: the sender's
                        // address is stored without marking any rendered letter stale.
                        s.publish();
                        return one({{"success", true}, {"message", "Letters will be sent from " + address + "."}});
                    });
}

// Answers a request to send a letter by marking the letter as delivered; no mail leaves from here.
// The checks run from the caller to the request, the send key and last the letter, so the first
// that fails decides the code the console sees.
void installSendFunction(FunctionsService &functions, RestService *rest, const std::shared_ptr<DocumentsStandIn> &home)
{
    function_kit::setWorkspaceFunction(functions, rest, home, QStringLiteral("orvo-send-lor"), [](DocumentsStandIn *documents,
                                                                                                  const FunctionCall &call) {
        if (!call.claims)
            return documentsSendAnswer(401, {{"success", false}, {"error", "Sign in to send letters."}});
        if (!documents)
            return documentsSendAnswer(403, {{"success", false}, {"code", "42501"}, {"error", "permission denied"}});
        const QJsonObject body = call.request.jsonBody().toObject();
        // Lowered so that the same key written in another case still counts as the same send.
        const QString key = body.value("send_key").toString().toLower();
        if (key.isEmpty() || body.value("credential_id").toString().isEmpty())
            return documentsSendAnswer(400, {{"success", false}, {"code", "invalid_request"},
                                             {"error", "The request is missing a letter or send key."}});
        if (documents->sendsInProgress.contains(key))
            return documentsSendAnswer(409, {{"success", false}, {"code", "send_in_progress"},
                                             {"error", "This letter is already being sent."}});
        // The key guards against repeats: a second request with an accepted key gets 409 and
        // leaves the delivery columns alone. Sending the same letter again on purpose takes a new
        // key.
        if (documents->acceptedSends.contains(key))
            return documentsSendAnswer(409, {{"success", false}, {"code", "send_already_accepted"},
                                             {"error", "This letter was already sent."}});
        QJsonObject *letter = rowWithId(documents->letters, body.value("credential_id").toString());
        if (!letter)
            return documentsSendAnswer(404, {{"success", false}, {"code", "not_found"}, {"error", "Letter not found."}});
        // The letter's own block reason becomes the code, so a letter not yet rendered answers
        // "no_document" and a revoked one "withdrawn" after its rendering.
        if (!letter->value("is_sendable").toBool())
            return documentsSendAnswer(409, {{"success", false},
                                             {"code", letter->value("send_block_reason").toString()},
                                             {"error", "This letter cannot be sent now."}});
        const QString to = rowText(*letter, "bearer_email");
        const QString from = documents->stationery.value("verify_lor_sender_email").toString();
        const QString sender = from.isEmpty() ? QStringLiteral("letters@orvo-tovel.test") : from;
        letter->insert("delivered_at", now());
        letter->insert("delivered_to", to);
        letter->insert("delivered_from", sender);
        documents->publish();
        const QJsonObject answer{{"success", true}, {"email", to}, {"from", sender}};
        // Only a successful send is remembered, so a request refused above can be repeated with
        // the same key once its cause is gone. acceptedSends is among the kept lists, so the guard
        // also holds after a restart.
        documents->acceptedSends.insert(key, answer);
        return documentsSendAnswer(200, answer);
    });
}

} // namespace

// Connects the state to a backend. It needs the REST, storage and functions services to be
// registered already; if one of them is absent it returns before changing anything.
void DocumentsStandIn::install(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents)
{
    auto *rest = backend.service<RestService>();
    auto *storage = backend.service<StorageService>();
    auto *functions = backend.service<FunctionsService>();
    if (!rest || !storage || !functions)
        return;
    DocumentsStandInInstall::bind(*documents, rest, storage);
    keepArea(*rest, documents, QString::fromLatin1(kKeptAreaName));
    // A resolver set earlier is left in place. Otherwise each caller, whatever the claims say, is
    // taken to belong to this one workspace. The id is captured by value, so the resolver does not
    // depend on the state object.
    if (!rest->hasWorkspaceResolver()) {
        const QUuid tenant = documents->tenant();
        rest->setWorkspaceResolver([tenant](const QJsonObject &) { return std::optional<QUuid>(tenant); });
    }
    storage->createBucket(kDocumentsBucket);
    storage->createBucket(kStationeryBucket);
    // Signatures lie in a workspace's folder; the storage keeps each workspace to its own.
    storage->setWritePolicy(kStationeryBucket, [](const std::optional<QJsonObject> &claims, const QString &path) {
        return claims && path.startsWith(QStringLiteral("tenants/"));
    });
    storage->setWritePolicy(kDocumentsBucket, [](const std::optional<QJsonObject> &, const QString &) { return false; });
    // Letters rendered before the buckets existed (the demo's) get their files now.
    for (const QJsonObject &letter : documents->letters) {
        const QString path = rowText(letter, "pdf_path");
        // A file already in the bucket is left as it is, so only letters that name a path without
        // a file behind it are printed here. The path comes from the row, so the file lands where
        // the row says it is.
        if (!path.isEmpty() && !storage->objectData(kDocumentsBucket, path))
            storage->putObject(kDocumentsBucket, path, documents->letterPdf(letter), "application/pdf");
    }
    installLetterProcedures(*rest, documents);
    installChecksAndStationery(*rest, documents);
    installSendFunction(*functions, rest, documents);
    installCallSheetSendFunction(*functions, rest, documents);
    installDocumentSheets(*rest, documents);
    installDocumentRenderer(backend, documents);
    installDocumentLetterExtras(*rest, documents);
    // Comes last, with the services bound and the procedures registered, so that records held
    // since before install show in the tables without waiting for a first change.
    documents->publish();
}

} // namespace orvo::localbackend
