// Every procedure the stand-in declares, called by the demo's second
// workspace's operator with the first workspace's records in every argument
// that names one: it answers as it answers for a record nobody holds (the
// same status and code; the same rows, ids aside), names none of the
// first's records but those it was given, nor the first's operator, and
// changes nothing of the first's. A signed-in caller of no workspace is
// refused every procedure of a workspace. (Tables: WorkspaceTableTest.cpp;
// buckets, functions and channels: WorkspaceWallsTest.cpp.)
#include "LocalBackendTestSupport.h"
#include "SecondWorkspace.h"

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/RestService.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace orvo::localbackend::test {
namespace {

// A record as an area or table of the stand-in keeps it: where, and its
// fields; `around` the fields of the records it is kept inside (the nearest
// first: a seat's element, then its layout); `workspace` the nearest
// workspace named on the way to it.
struct KeptRecord {
    QString area;
    QString list;
    QJsonObject fields;
    QJsonObject around;
    QString workspace;

    QJsonValue value(const QString &key) const { return fields.contains(key) ? fields.value(key) : around.value(key); }
};

bool looksLikeKey(const QString &key)
{
    static const QRegularExpression id(QStringLiteral("^(?:[0-9a-fA-F-]{36}|\\d+)$"));
    return id.match(key).hasMatch();
}

// Every object met in `value` (lists, chunks, buckets keyed by id, and the
// records inside records: a request's lines, a loan's manifests), each under
// the nearest name it is kept by.
void collectRecords(const QString &area, const QString &list, const QJsonValue &value, const QJsonObject &around,
                    const QString &workspace, QList<KeptRecord> &into)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectRecords(area, list, item, around, workspace, into);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    bool keyed = !object.isEmpty();
    for (auto it = object.begin(); it != object.end() && keyed; ++it)
        keyed = looksLikeKey(it.key());
    if (keyed) {
        for (const QJsonValue &item : object)
            collectRecords(area, list, item, around, workspace, into);
        return;
    }
    const QString own = object.value(QLatin1String("tenant_id")).toString();
    const QString at = own.isEmpty() ? workspace : own.toLower();
    into.append({area, list, object, around, at});
    QJsonObject inside = around;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray() && !it.value().isObject())
            inside.insert(it.key(), it.value());
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isArray() || it.value().isObject())
            collectRecords(area, it.key(), it.value(), inside, at, into);
    }
}

// The records of the first workspace: every area's (a second workspace's
// copy, kept under "<area>@<workspace>", and a record naming another
// workspace left out) and the rows of every table of the workspace.
QList<KeptRecord> firstWorkspacesRecordList(const RestService &rest)
{
    const QString first = demo::tenantId().toString(QUuid::WithoutBraces);
    QList<KeptRecord> all;
    const QJsonObject areas = rest.saveState().value(QStringLiteral("areas")).toObject();
    for (auto area = areas.begin(); area != areas.end(); ++area) {
        if (area.key().contains(QLatin1Char('@')) || !area.value().isObject())
            continue;
        const QJsonObject lists = area.value().toObject();
        for (auto list = lists.begin(); list != lists.end(); ++list)
            collectRecords(area.key(), list.key(), list.value(), QJsonObject(), QString(), all);
    }
    for (const QString &table : rest.tableNames()) {
        const QString column = rest.workspaceColumn(table).value_or(QString());
        for (const QJsonValue &row : rest.tableRows(table))
            all.append({QStringLiteral("table"), table, row.toObject(), QJsonObject(), row[column].toString().toLower()});
    }
    QList<KeptRecord> firsts;
    for (const KeptRecord &record : all) {
        if (record.workspace.isEmpty() || record.workspace == first)
            firsts.append(record);
    }
    return firsts;
}

// Where an argument's record is kept: the area, the list and the field of
// its id. `wrap` puts the id into an object under that name (an argument
// that names its record as {"contact_id": …}); `many` sends a list of one.
struct Source {
    const char *area;
    const char *list;
    const char *key;
    const char *wrap = nullptr;
    bool many = false;
};

// The first workspace itself, and its operators.
constexpr Source kWorkspace{"table", "orvo_tenants", "id"};
constexpr Source kOperator{"table", "orvo_tenant_team_members", "user_id"};

// Every argument of a procedure that names a record, and where the first
// workspace keeps one of its kind (several: the argument names several
// kinds, by procedure; each is called). A procedure's own entry
// ("<procedure>:<argument>") comes before the argument's.
const QHash<QString, QList<Source>> &recordArguments()
{
    static const QHash<QString, QList<Source>> arguments{
        {"p_event_id", {{"events", "events", "id"}}},
        {"p_trigger_id", {{"outcomes", "jobs", "trigger_id"}}},
        {"p_guest_id", {{"events", "guests", "out_id"}, {"events", "assignments", "guest_id"}}},
        {"p_legacy_guest_id", {{"events", "legacy_guests", "id"}}},
        {"p_companion_id", {{"events", "companions", "id"}}},
        {"p_legacy_companion_id", {{"events", "companions", "id"}}},
        {"p_share_id", {{"events", "shares", "id"}}},
        {"p_layout_id", {{"events", "layouts", "layout_id"}}},
        {"p_seat_id", {{"events", "seats", "id"}}},
        {"p_new_seat_id", {{"events", "seats", "id"}}},
        {"p_element_id", {{"events", "elements", "id"}}},
        {"p_member_id", {{"directory", "connections", "member_id"}}},
        {"p_member", {{"directory", "connections", "member_id"}}},
        {"p_member_ids", {{"directory", "connections", "member_id", nullptr, true}}},
        {"p_contact_id", {{"directory", "legacy", "id"}}},
        {"p_legacy_contact_id", {{"directory", "legacy", "id"}}},
        {"p_contact", {{"directory", "legacy", "id"}}},
        {"p_subject", {{"directory", "legacy", "id", "contact_id"}, {"directory", "connections", "member_id", "member_id"}}},
        {"p_person", {{"directory", "legacy", "id", "contact_id"}, {"directory", "connections", "member_id", "member_id"}}},
        {"p_group_id", {{"directory", "groups", "group_id"}}},
        {"p_group", {{"directory", "groups", "group_id"}}},
        {"p_invite_id", {{"directory", "invites", "invite_id"}, {"table", "orvo_tenant_team_invites", "id"}}},
        {"p_user_id", {kOperator}},
        {"p_expected_user_id", {kOperator}},
        {"p_actor", {kOperator}},
        {"p_tenant", {kWorkspace}},
        {"p_tenant_id", {kWorkspace}},
        {"p_device_id", {{"table", "orvo_varrow_devices", "device_id"}}},
        {"p_notification_id", {{"table", "orvo_tovel_operational_notifications", "notification_id"}}},
        {"p_thread_id", {{"communications", "threads", "id"}}},
        {"p_message_id", {{"communications", "messages", "id"}}},
        {"p_subject_id", {{"communications", "subjects", "subject_id"}}},
        {"p_call_sheet_id", {{"documents", "call_sheets", "id"}}},
        {"p_join_id", {{"documents", "recipients", "id"}}},
        {"p_recipient_id", {{"documents", "recipients", "id"}, {"documents", "letters", "recipient_id"}}},
        {"p_credential_id", {{"documents", "letters", "id"}}},
        {"p_story_id", {{"editorial-desk", "stories", "id"}}},
        {"p_origin", {{"editorial-desk", "stories", "id", "story_id"}}},
        {"p_issue_id", {{"editorial-desk", "issues", "id"}}},
        {"p_candidate_id", {{"editorial-desk", "candidates", "id"}}},
        {"p_record", {{"relationships", "opportunities", "id"}, {"shoots", "days", "id"}}},
        {"p_evidence_id", {{"outcomes", "evidence", "id"}}},
        {"p_job_id", {{"outcomes", "jobs", "id"}}},
        {"p_capture_job_id", {{"outcomes", "jobs", "id"}}},
        {"p_item_id", {{"outcomes", "review_items", "id"}}},
        {"p_brand", {{"samples", "brands", "id"}}},
        {"p_collection", {{"samples", "collections", "id"}}},
        {"p_piece", {{"samples", "pieces", "id"}}},
        {"p_unit", {{"samples", "units", "id"}}},
        {"p_units", {{"samples", "units", "id", nullptr, true}}},
        {"p_file", {{"samples", "files", "file_id"}}},
        {"p_request", {{"samples", "requests", "request_id"}}},
        {"p_item", {{"samples", "lines", "line_id"}}},
        {"p_line", {{"samples", "lines", "line_id"}}},
        {"p_loan", {{"samples", "loans", "loan_id"}}},
        {"p_manifest", {{"samples", "manifests", "manifest_id"}}},
        // A piece placed between two others of its collection.
        {"orvo_sample_move_piece:p_before", {{"samples", "pieces", "id"}}},
        {"orvo_sample_move_piece:p_after", {{"samples", "pieces", "id"}}},
        {"p_id",
         {{"directory", "legacy", "id"},
          {"documents", "recipients", "id"},
          {"relationships", "representatives", "id"},
          {"relationships", "associations", "id"},
          {"samples", "brands", "id"},
          {"samples", "collections", "id"},
          {"samples", "pieces", "id"},
          {"samples", "units", "id"}}},
    };
    return arguments;
}

// Arguments whose names read like a record's and are none: what the caller
// makes up, or where a list is read from.
const QHash<QString, const char *> &notRecordArguments()
{
    static const QHash<QString, const char *> arguments{
        {"p_operation_id", "the caller's own key for a write, made anew by each call"},
        {"p_op", "the caller's own key for a write, made anew by each call"},
        {"p_after_id", "where a page of the caller's own list begins"},
        {"p_after", "where a page of the caller's own list begins"},
        {"p_before", "where a page of the caller's own list ends"},
        {"p_email", "an address the caller typed"},
        {"p_reference", "a unit's own reference, a text"},
        {"p_slot", "which of the workspace's logos"},
        {"p_layout", "the caller's own Overview, whole"},
        {"p_location_place_id", "a place of the maps service, nobody's record"},
        {"p_call_location_place_id", "a place of the maps service, nobody's record"},
    };
    return arguments;
}

std::optional<QList<Source>> sourcesOf(const QString &procedure, const QString &argument)
{
    const QHash<QString, QList<Source>> &arguments = recordArguments();
    if (const auto own = arguments.find(procedure + QLatin1Char(':') + argument); own != arguments.end())
        return *own;
    if (const auto shared = arguments.find(argument); shared != arguments.end())
        return *shared;
    return std::nullopt;
}

// A plain argument's value: the procedure's own where only some values are
// taken (so a call reaches the record it names), the record's field of that
// name where it has one (a title, a status, a revision), else one of the
// argument's kind.
QJsonValue plainValue(const QString &procedure, const QString &argument, const QJsonObject &record)
{
    static const QHash<QString, QJsonValue> taken{
        {"orvo_tovel_list_calendar_items:p_source", "events"},
        {"orvo_tovel_list_calendar_lead_followups:p_source", "brand"},
        {"orvo_tovel_search_editorial_identities:p_source", "directory"},
        {"orvo_tovel_directory_page:p_scope", "groups"},
    };
    if (const auto own = taken.find(procedure + QLatin1Char(':') + argument); own != taken.end())
        return *own;
    static const QRegularExpression day(QStringLiteral("^p_(?:week|collect|return)$"));
    if (day.match(argument).hasMatch()) {
        const QDate today = QDate::currentDate();
        return today.addDays(1 - today.dayOfWeek()).toString(Qt::ISODate);
    }
    const QString field = argument.mid(2);
    if (record.contains(field) && !record.value(field).isObject())
        return record.value(field);
    static const QRegularExpression revision(QStringLiteral("^p_(?:expected|revision|\\w+_revision|\\w+_version)$"));
    static const QRegularExpression revisions(QStringLiteral("^p_\\w+_revisions$"));
    static const QRegularExpression moment(QStringLiteral("(?:_at|_date|_until|_deadline)$"));
    static const QRegularExpression flag(QStringLiteral(
        "^p_(?:is_|can_|show_|require_|include_|only_|collect|close_|enable|hide_|keep_|auto_|clear_|set_|all_|private|"
        "exposed|locked|archive|checked_in|on_set|enabled|lor_required|write_holding|\\w+_enabled$)"));
    static const QRegularExpression list(
        QStringLiteral("^p_(?:emails|contacts|rows|selections|modules|enabled_roles|locations|schedule|capture_keywords)$"));
    static const QRegularExpression object(
        QStringLiteral("^p_(?:payload|details|metadata|parameters|layout|position|dietary|request|manifest)$"));
    if (revision.match(argument).hasMatch())
        return record.value(QLatin1String("revision")).toInt(1);
    if (revisions.match(argument).hasMatch())
        return QJsonArray{record.value(QLatin1String("revision")).toInt(1)};
    if (argument == QLatin1String("p_limit"))
        return 50;
    if (argument == QLatin1String("p_offset") || argument == QLatin1String("p_slot_index"))
        return 0;
    if (moment.match(argument).hasMatch())
        return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    if (flag.match(argument).hasMatch())
        return true;
    if (list.match(argument).hasMatch())
        return QJsonArray();
    if (object.match(argument).hasMatch())
        return QJsonObject();
    return QStringLiteral("x");
}

// The answer with what differs between two calls taken out: ids, moments,
// tokens.
QString shapeOf(const QByteArray &body)
{
    static const QRegularExpression id(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    static const QRegularExpression moment(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[0-9:.]+(?:Z|[+-]\\d\\d:?\\d\\d)?"));
    static const QRegularExpression token(QStringLiteral("\\b[0-9a-f]{32}\\b"));
    QString text = QString::fromUtf8(body);
    text.replace(id, QStringLiteral("<id>"));
    text.replace(moment, QStringLiteral("<moment>"));
    text.replace(token, QStringLiteral("<token>"));
    return text;
}

// The same arguments with every id of the first workspace replaced by one
// nobody holds (the same one for the same id, all along: what a call leaves
// under one is found by a later call under it, as under the first's).
QJsonValue madeUp(const QJsonValue &value, const QSet<QString> &firsts, QHash<QString, QString> &replaced)
{
    if (value.isString()) {
        const QString text = value.toString().toLower();
        if (!firsts.contains(text))
            return value;
        QString &made = replaced[text];
        if (made.isEmpty())
            made = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return made;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(madeUp(item, firsts, replaced));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(it.key(), madeUp(it.value(), firsts, replaced));
        return out;
    }
    return value;
}

class ProcedureWallsTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        standIn->installDemo();
        rest = &standIn->rest();
        second = standIn->signedIn(QString::fromLatin1(demo::kSecondEmail)).accessToken;
        ASSERT_FALSE(standIn->signedIn().accessToken.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        records = firstWorkspacesRecordList(*rest);
        for (const KeptRecord &record : records)
            firstIds.unite(idsIn(QJsonDocument(record.fields).toJson(QJsonDocument::Compact)));
        firstIds.insert(demo::tenantId().toString(QUuid::WithoutBraces));
    }

    struct Answer {
        int status = 0;
        QString code;
        QByteArray body;
    };

    // A procedure called as `token`; an operation id is made anew.
    Answer procedure(const QString &name, const QString &token, QJsonObject params)
    {
        for (const char *key : {"p_operation_id", "p_op"}) {
            if (params.contains(QLatin1String(key)))
                params.insert(QLatin1String(key), QUuid::createUuid().toString(QUuid::WithoutBraces));
        }
        QNetworkRequest r = request(QStringLiteral("/rest/v1/rpc/") + name);
        r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const ClientReply reply = call("POST", r, QJsonDocument(params).toJson(QJsonDocument::Compact));
        return {reply.status, QJsonDocument::fromJson(reply.body).object().value(QLatin1String("code")).toString(),
                reply.body};
    }

    // The first record of the first workspace kept where `source` says,
    // with an id there.
    const KeptRecord *recordAt(const Source &source) const
    {
        for (const KeptRecord &record : records) {
            if (record.area == QLatin1String(source.area) && record.list == QLatin1String(source.list)
                && !record.value(QLatin1String(source.key)).toString().isEmpty())
                return &record;
        }
        return nullptr;
    }

    static QJsonValue idFor(const Source &source, const KeptRecord &record)
    {
        QJsonValue id = record.value(QLatin1String(source.key));
        if (source.wrap)
            id = QJsonObject{{QLatin1String(source.wrap), id}};
        if (source.many)
            id = QJsonArray{id};
        return id;
    }

    // The calls a procedure gets: one per kind of record each of its
    // record arguments names, the other record arguments from the same
    // record where it names theirs too (a guest's event), else from the
    // first of their kind.
    QList<QJsonObject> callsOf(const QString &name, const RestService::Parameters &declared)
    {
        QStringList recordArgs;
        QStringList plainArgs = declared.required;
        for (const QString &argument : declared.required + declared.optional) {
            if (sourcesOf(name, argument) && !recordArgs.contains(argument)) {
                recordArgs.append(argument);
                plainArgs.removeAll(argument);
            }
        }
        const auto fill = [&](const KeptRecord &home, const QString &driver, const Source &source) {
            QJsonObject params;
            for (const QString &argument : recordArgs) {
                if (argument == driver) {
                    params.insert(argument, idFor(source, home));
                    continue;
                }
                const QList<Source> others = *sourcesOf(name, argument);
                const QJsonValue own = home.value(argument.mid(2));
                if (own.isString() && !idsIn(own.toString().toUtf8()).isEmpty() && !others.first().wrap
                    && !others.first().many) {
                    params.insert(argument, own);
                } else if (const KeptRecord *other = recordAt(others.first())) {
                    params.insert(argument, idFor(others.first(), *other));
                } else if (declared.required.contains(argument)) {
                    params.insert(argument, QUuid::createUuid().toString(QUuid::WithoutBraces));
                }
            }
            QJsonObject fields = home.around;
            for (auto it = home.fields.begin(); it != home.fields.end(); ++it)
                fields.insert(it.key(), it.value());
            for (const QString &argument : plainArgs)
                params.insert(argument, plainValue(name, argument, fields));
            return params;
        };
        QList<QJsonObject> calls;
        if (recordArgs.isEmpty())
            calls.append(fill(KeptRecord(), QString(), Source{}));
        for (const QString &argument : recordArgs) {
            const QList<Source> sources = *sourcesOf(name, argument);
            for (const Source &source : sources) {
                const KeptRecord *home = recordAt(source);
                if (!home) {
                    ADD_FAILURE() << name.toStdString() << ": the first workspace keeps no record at " << source.area
                                  << "/" << source.list << "." << source.key << " for " << argument.toStdString();
                    continue;
                }
                const QJsonObject params = fill(*home, argument, source);
                if (!calls.contains(params))
                    calls.append(params);
            }
        }
        return calls;
    }

    RestService *rest = nullptr;
    QString second;
    QList<KeptRecord> records;
    QSet<QString> firstIds;
};

// An argument that reads like a record's id, or is named after a kind of
// record the first workspace keeps, names where that record is (or says
// why it is none): a procedure added later is called with the first
// workspace's records as every other is.
TEST_F(ProcedureWallsTest, EveryArgumentNamingARecordSaysWhereItsRecordIs)
{
    QSet<QString> lists;
    for (const KeptRecord &record : records)
        lists.insert(record.list);
    static const QRegularExpression idLike(QStringLiteral("_ids?$"));
    const QStringList procedures = rest->rpcNames();
    ASSERT_GT(procedures.size(), 100);
    for (const QString &name : procedures) {
        const std::optional<RestService::Parameters> declared = rest->rpcParameters(name);
        ASSERT_TRUE(declared) << name.toStdString() << " declares no arguments";
        for (const QString &argument : declared->required + declared->optional) {
            const QString stem = argument.mid(2);
            const bool named = idLike.match(argument).hasMatch() || lists.contains(stem + QLatin1Char('s'))
                || lists.contains(stem + QStringLiteral("es"));
            if (named && !sourcesOf(name, argument) && !notRecordArguments().contains(argument))
                ADD_FAILURE() << name.toStdString() << "(" << argument.toStdString()
                              << "): an argument naming a record, with no place its record is kept";
        }
    }
}

TEST_F(ProcedureWallsTest, EveryProcedureAnswersAnotherWorkspacesRecordAsNoRecord)
{
    const QString firstOperator = QString::fromLatin1(demo::kOperatorName);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString noMember = backend->jwt().sign({{"sub", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                  {"email", "someone@elsewhere.test"},
                                                  {"aud", "authenticated"},
                                                  {"role", "authenticated"},
                                                  {"iat", now},
                                                  {"exp", now + 3600}});
    // Asked before anyone belongs to a workspace: the sign-in check and the invitations.
    const QSet<QString> beforeMembership{"orvo_check_email_eligible_for_login", "orvo_claim_tenant_invite",
                                         "orvo_validate_team_invite", "orvo_claim_team_invite"};
    // Every id the second operator sent so far: a record they made under
    // one names it back.
    QSet<QString> given;
    QHash<QString, QString> replaced;
    for (const QString &name : rest->rpcNames()) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<RestService::Parameters> declared = rest->rpcParameters(name);
        ASSERT_TRUE(declared);
        const QJsonObject before = firstWorkspacesRecords(*rest);
        for (const QJsonObject &params : callsOf(name, *declared)) {
            const QByteArray sent = QJsonDocument(params).toJson(QJsonDocument::Compact);
            SCOPED_TRACE(sent.toStdString());
            given.unite(idsIn(sent));
            const QJsonObject nobodys = madeUp(params, firstIds, replaced).toObject();
            const Answer firsts = procedure(name, second, params);
            const Answer none = procedure(name, second, nobodys);
            for (const QString &id : idsIn(firsts.body))
                EXPECT_FALSE(firstIds.contains(id) && !given.contains(id)) << id.toStdString() << " in " << firsts.body.toStdString();
            EXPECT_FALSE(firsts.body.contains(firstOperator.toUtf8())) << firsts.body.toStdString();
            EXPECT_EQ(firsts.status, none.status) << firsts.body.toStdString() << "\n" << none.body.toStdString();
            EXPECT_EQ(firsts.code, none.code) << firsts.body.toStdString() << "\n" << none.body.toStdString();
            if (firsts.status == 200 && none.status == 200)
                EXPECT_EQ(shapeOf(firsts.body), shapeOf(none.body));
            if (!beforeMembership.contains(name)) {
                const Answer refused = procedure(name, noMember, params);
                EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
                EXPECT_EQ(refused.code, QStringLiteral("42501")) << refused.body.toStdString();
            }
        }
        const QJsonObject after = firstWorkspacesRecords(*rest);
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_TRUE(after.value(it.key()) == it.value()) << "the first workspace's " << it.key().toStdString() << " changed";
    }
}

} // namespace
} // namespace orvo::localbackend::test
