#pragma once

#include "localbackend/Service.h"
#include "localbackend/rest/ColumnType.h"
#include "localbackend/rest/RestFailure.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace orvo::localbackend {

namespace table_query {
struct TableRead;
struct Columns;
} // namespace table_query

// One call of a procedure as the service received it.
struct RpcCall {
    QString name;
    QJsonObject params;
    // The verified claims of the caller's user token; unset for the anonymous
    // key, no token or a token that does not verify.
    std::optional<QJsonObject> claims;
    HttpRequest request;
    // In the call log only: the arguments were left out (params empty), as
    // the body passed the log's prefix or was never read.
    bool paramsCut = false;
};

// What a procedure answers: a JSON value of any of the result shapes (a bare
// scalar or null, one object or null, an array of scalars or of objects),
// nothing at all (a void function: 204 without a body), or an error.
// The most rows one answer of a set-returning procedure carries, as the
// hosted service caps every answer (its max-rows): longer sets are paged or
// asked for in parts by the caller.
inline constexpr qsizetype kRpcAnswerRowCap = 1000;

class RpcResult
{
public:
    static RpcResult value(QJsonValue value);
    static RpcResult nothing();
    static RpcResult failure(RestFailure failure);

    bool isVoid() const { return std::holds_alternative<std::monostate>(m_result); }
    const QJsonValue *json() const { return std::get_if<QJsonValue>(&m_result); }
    const RestFailure *error() const { return std::get_if<RestFailure>(&m_result); }

private:
    std::variant<QJsonValue, std::monostate, RestFailure> m_result;
};

// The stand-in's /rest/v1: procedures registered by tests and the demo
// workspace (POST, or GET with the arguments in the query), and read-only
// tables of JSON rows with the hosted service's query grammar, ranges,
// counts and single-object answers. An expired bearer JWT is refused with
// 401 PGRST303 as the hosted service does.
//
// A table set with a TableSpec has typed columns (uuid columns compare as
// uuids and read in lower case) and may have the workspace tables' row-level
// security: it answers only a signed-in caller, with only the rows of the
// caller's workspace (workspaceResolver); anyone else reads an empty list.
// Such a table has no write policy: an insert is refused with 42501 (401
// anonymous, 403 signed in) and an update or delete changes nothing, as the
// hosted service answers. Other tables refuse every write with PGRST117.
class RestService : public Service
{
    Q_OBJECT

public:
    using RpcHandler = std::function<RpcResult(const RpcCall &call)>;
    // Answers later; runs on the event loop like any coroutine. The handler
    // (and what it captured) stays alive until its task has finished.
    using AsyncRpcHandler = std::function<QCoro::Task<RpcResult>(RpcCall call)>;

    // The argument names a procedure declares. When given, a call must pass
    // every required name and no name outside required + optional, or it is
    // answered 404 PGRST202 like a missing function.
    struct Parameters {
        QStringList required;
        QStringList optional;
        // Refuses a caller without a verified token (42501) before its
        // arguments are read, so an anonymous body costs nothing to refuse.
        bool signedInOnly = false;
    };

    explicit RestService(QObject *parent = nullptr);

    void setRpc(const QString &name, RpcHandler handler, std::optional<Parameters> parameters = std::nullopt);
    void setRpcAsync(const QString &name, AsyncRpcHandler handler,
                     std::optional<Parameters> parameters = std::nullopt);
    void removeRpc(const QString &name);
    // Every procedure, sorted, and the arguments one declares (none: it
    // declares none, or there is no such procedure).
    QStringList rpcNames() const;
    std::optional<Parameters> rpcParameters(const QString &name) const;
    // Calls received (known procedures only), oldest first; all when name is
    // empty. Bounded as the request log is: a call whose body passed its
    // prefix is kept without its arguments (paramsCut).
    QList<RpcCall> rpcCalls(const QString &name = {}) const;

    struct Column {
        QString name;
        ColumnType type = ColumnType::Json;
    };
    struct TableSpec {
        QList<Column> columns;
        // Set: the column naming each row's workspace, and the table has
        // row-level security (see above).
        std::optional<QString> workspaceColumn;
    };
    // The workspace a verified, signed-in caller belongs to; unset: none.
    using WorkspaceResolver = std::function<std::optional<QUuid>(const QJsonObject &claims)>;

    // Replaces the table. Its columns are `columns` plus every key of its
    // rows (typed Json); a row without a column reads as null there.
    void setTable(const QString &name, const QJsonArray &rows, const QStringList &columns = {});
    // The same with typed columns and, when a workspace column is named,
    // row-level security. Uuid cells are kept in their canonical lower-case form.
    void setTable(const QString &name, const QJsonArray &rows, const TableSpec &spec);
    void setWorkspaceResolver(WorkspaceResolver resolver) { m_workspaceOf = std::move(resolver); }
    bool hasWorkspaceResolver() const { return bool(m_workspaceOf); }
    // The workspace of a signed-in caller as the resolver names it.
    std::optional<QString> workspaceFor(const std::optional<QJsonObject> &claims) const { return workspaceOf(claims); }
    void removeTable(const QString &name);
    QJsonArray tableRows(const QString &name) const;
    // Every table, sorted, and whether one has the workspace policy.
    QStringList tableNames() const;
    bool hasRowSecurity(const QString &name) const;
    // The column naming a row's workspace (row-level security), if any.
    std::optional<QString> workspaceColumn(const QString &name) const;

    // For change payloads of the table (public schema): the row with its
    // cells typed as the table's columns are, the uuid columns, and whether
    // row-level security lets a caller with these verified claims see the
    // row (always for a table without it). A table this service does not
    // hold has the workspace policy on "tenant_id" once a resolver names
    // workspaces, for a row that has the column.
    QJsonObject typedRow(const QString &table, const QJsonObject &row) const;
    QSet<QString> uuidColumns(const QString &table) const;
    bool rowVisibleTo(const QString &table, const QJsonObject &row, const std::optional<QJsonObject> &claims) const;

    // The most rows one answer carries (the hosted default is 1000).
    void setMaxRows(qint64 maxRows) { m_maxRows = maxRows; }

    void handle(const HttpRequest &request, Responder responder) override;
    // Tables survive a restart with their rows, column types and row-level
    // security (RestState.cpp); procedures, the workspace resolver and the
    // call log are installed again by whoever installed them.
    QJsonObject saveState() const override;
    void restoreState(const QJsonObject &state, const QString &folder) override;
    // The tables as kept, and every area given back its kept records.
    void rollBack(const QJsonObject &kept, const QString &folder) override;

    // The records an area stand-in keeps behind its procedures (the
    // Directory, the events) survive a restart with the tables: keptArea()
    // answers what the last run kept under the name (empty when nothing),
    // and keepArea() names what to keep from now on, and how the area takes
    // back what it kept when a change could not be kept. A kept area no
    // stand-in claims in this run is kept as it was.
    using AreaKeeper = std::function<QJsonObject()>;
    using AreaRestorer = std::function<void(const QJsonObject &kept)>;
    QJsonObject keptArea(const QString &name) const { return m_keptAreas.value(name).toObject(); }
    void keepArea(const QString &name, AreaKeeper keeper, AreaRestorer restorer = {})
    {
        m_areaKeepers.insert(name, std::move(keeper));
        if (restorer)
            m_areaRestorers.insert(name, std::move(restorer));
    }
    // Forgets what the last run kept of the areas, once their installers
    // took it back: an area installed later starts from its own records, as
    // on a stand-in that kept nothing.
    void forgetKeptAreas() { m_keptAreas = QJsonObject(); }

    // A record more than one area reads has one home: the area that keeps it
    // says here how to read and add it, and the others go through that, for
    // the workspace they answer. The workspace's contact groups live in the
    // Directory; each is {"group_id","tenant_id","name","description",
    // "members":[{"member_id"}|{"legacy_contact_id"}, with "display_name"
    // when known]}.
    struct GroupHome
    {
        std::function<QList<QJsonObject>(const QUuid &workspace)> groups;
        std::function<void(const QUuid &workspace, const QJsonObject &group)> add;
    };
    void setGroupHome(GroupHome home) { m_groupHome = std::move(home); }
    const std::optional<GroupHome> &groupHome() const { return m_groupHome; }
    // The workspace's members and legacy contacts live in the Directory. A
    // member is read as {"member_id","display_name","email","avatar_url",
    // "tenant_is_vip"} and marked through markMemberVip; the legacy contacts
    // are the Directory's own rows (each with "tenant_id"), changed in place
    // and then told with `changed`; addMember and addContact add one.
    struct PeopleHome
    {
        std::function<QList<QJsonObject>(const QUuid &workspace)> members;
        std::function<bool(const QUuid &workspace, const QString &memberId, bool vip)> markMemberVip;
        std::function<QList<QJsonObject> *(const QUuid &workspace)> contacts;
        std::function<void(const QUuid &workspace)> changed;
        std::function<void(const QUuid &workspace, const QJsonObject &member)> addMember;
        std::function<void(const QUuid &workspace, const QJsonObject &contact)> addContact;
    };
    void setPeopleHome(PeopleHome home) { m_peopleHome = std::move(home); }
    const std::optional<PeopleHome> &peopleHome() const { return m_peopleHome; }
    // The Stories live on the editorial desk: a Story of the workspace by id
    // as {"title","issue_label"}, none when the desk has no such Story.
    using StoryHome = std::function<std::optional<QJsonObject>(const QUuid &workspace, const QString &storyId)>;
    void setStoryHome(StoryHome home) { m_storyHome = std::move(home); }
    const StoryHome &storyHome() const { return m_storyHome; }
    // A Story's shared shoots live with the shoots: the Story's shoots (wire
    // objects with their days), none when no shoots area is installed.
    using ShootHome = std::function<std::optional<QJsonArray>(const QUuid &workspace, const QString &storyId)>;
    void setShootHome(ShootHome home) { m_shootHome = std::move(home); }
    const ShootHome &shootHome() const { return m_shootHome; }
    // A Story's call sheet saved for one of its shoot days is that day's
    // sheet: the shoots area designates it ({"id","revision","title",
    // "status","production_date","timezone"}); unset without a shoots area.
    using ShootDesignation = std::function<void(const QUuid &workspace, const QString &storyId, const QString &dayId,
                                                const QJsonObject &sheet)>;
    void setShootDesignation(ShootDesignation designate) { m_shootDesignation = std::move(designate); }
    const ShootDesignation &shootDesignation() const { return m_shootDesignation; }

    // An area stand-in keeps the records of one workspace; a caller of
    // another workspace is answered from that workspace's own copy of the
    // area, kept here by the area it copies (procedure_kit::areaOfWorkspace).
    std::shared_ptr<void> &workspaceArea(const void *home, const QUuid &workspace)
    {
        return m_workspaceAreas[qMakePair(quintptr(home), workspace)];
    }

private:
    struct Procedure {
        std::variant<RpcHandler, std::shared_ptr<const AsyncRpcHandler>> handler;
        std::optional<Parameters> parameters;
    };
    struct Table {
        QStringList columns;
        QHash<QString, ColumnType> types; // non-Json columns only
        std::optional<QString> workspaceColumn;
        QJsonArray rows;
        quint64 generation = 0; // new with every setTable
    };
    // A table's rows a read matched, in the read's order.
    struct OrderedRead {
        quint64 generation = 0;
        QList<QPair<QString, QString>> shape; // the read's parameters but the page and select list
        std::optional<QString> workspace;
        QList<QJsonObject> rows;
        mutable QList<QByteArray> encoded; // a row's compact text once answered whole
    };

    void handleRpc(const QString &name, const HttpRequest &request, const Responder &responder,
                   std::optional<QJsonObject> claims);
    void logCall(RpcCall call);
    HttpResponse readTable(const QString &name, const HttpRequest &request,
                           const std::optional<QJsonObject> &claims) const;
    HttpResponse writeTable(const QString &name, const HttpRequest &request) const;
    // The caller's workspace, when signed in and a member of one.
    std::optional<QString> workspaceOf(const std::optional<QJsonObject> &claims) const;
    static bool inWorkspace(const Table &table, const QJsonObject &row, const std::optional<QString> &workspace);
    // The rows row-level security lets the caller see.
    QJsonArray visibleRows(const Table &table, const std::optional<QJsonObject> &claims) const;
    const OrderedRead &matchingRows(const QString &name, const Table &table, const table_query::TableRead &read,
                                    const table_query::Columns &columns,
                                    const QList<QPair<QString, QString>> &params,
                                    const std::optional<QJsonObject> &claims) const;

    QHash<QString, Procedure> m_procedures;
    QHash<QString, Table> m_tables;
    quint64 m_tableGeneration = 0;
    // Paging through a long list asks the same read once a page: each
    // table's last ordered read is kept for the next page.
    mutable QHash<QString, OrderedRead> m_orderedReads;
    std::deque<RpcCall> m_calls; // bounded as the request log is
    WorkspaceResolver m_workspaceOf;
    qint64 m_maxRows = 1000;
    QJsonObject m_keptAreas;
    std::optional<GroupHome> m_groupHome;
    std::optional<PeopleHome> m_peopleHome;
    StoryHome m_storyHome;
    ShootHome m_shootHome;
    ShootDesignation m_shootDesignation;
    QHash<QString, AreaKeeper> m_areaKeepers;
    QHash<QString, AreaRestorer> m_areaRestorers;
    QHash<QPair<quintptr, QUuid>, std::shared_ptr<void>> m_workspaceAreas;
    // What the last saveState() built from (shared copies) and built.
    mutable QHash<QString, Table> m_savedTables;
    mutable QJsonObject m_savedTablesForm;
    mutable QHash<QString, QJsonObject> m_savedAreaForms;
    mutable std::optional<QJsonObject> m_savedState;
};

} // namespace orvo::localbackend
