#pragma once

#include "localbackend/rest/KeptListCache.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/rest/RowIndex.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// What the area stand-ins' procedures share: answers in the shapes the hosted
// functions give, argument readers, row helpers and the registration that
// refuses anonymous callers. Ids are compared in either letter case and made
// in lower case, as the hosted database prints uuids.
namespace orvo::localbackend::procedure_kit {

// 42501 "permission denied for <what>".
RpcResult refused(const QString &what);
// PT404 "<what> not found".
RpcResult notFound(const QString &what);
// 22023 with the message.
RpcResult invalid(const QString &message);
// Any other code with its message.
RpcResult conflict(const QString &code, const QString &message);
// PT409 "stale_revision": the record is no longer as the caller read it.
RpcResult staleRevision();

// Whether rows answer their "tenant_id" (most procedures leave it out).
enum class TenantColumn { Keep, Drop };
RpcResult rows(const QList<QJsonObject> &objects, TenantColumn tenant = TenantColumn::Keep);
// One row, as a set-returning function answers it.
RpcResult one(const QJsonObject &object);
// The most rows one answer of a list carries, as on the hosted service.
inline constexpr qsizetype kAnswerRowCap = kRpcAnswerRowCap;
// The rows of a list the call asks for with its "limit" and "offset" query
// items, at most kAnswerRowCap of them: callers page through longer lists.
QList<QJsonObject> answerPage(const RpcCall &call, const QList<QJsonObject> &all);
QJsonArray answerPage(const RpcCall &call, const QJsonArray &all);

// The current time as the database prints it.
QString now();
// A fresh id.
QString newId();
// The lower-case text of a uuid.
QString lowerUuid(const QUuid &id);

QString param(const RpcCall &call, const char *key);
bool boolParam(const RpcCall &call, const char *key);
QString rowText(const QJsonObject &row, const char *key);
// Two ids are the same record: equal in either letter case, never empty.
bool sameId(const QString &a, const QString &b);
// Equal in either letter case (e-mail addresses, cities, ids that may be empty).
bool sameText(const QString &a, const QString &b);
// The row of `rows` whose "id" is `id` (sameId), or none.
QJsonObject *rowWithId(QList<QJsonObject> &rows, const QString &id);
// Sets the fields of a record that lives long and changes often: the
// record is built again whole with them. A text set in place
// (QJsonObject::insert) leaves the text it replaced in the object's storage
// for good, so a record edited thousands of times grows with each edit and
// every copy of it (each write detaches it from its kept form) costs that much.
void setFields(QJsonObject &row, const QJsonObject &fields);

// The records of an area stand-in as its kept state holds them (JSON
// arrays and objects keyed as the records are), and back; a value of another
// shape reads as empty.
QJsonArray kept(const QList<QJsonObject> &records);
QJsonObject kept(const QHash<QString, QList<QJsonObject>> &records);
QJsonObject kept(const QHash<QString, QJsonObject> &records);
QJsonObject kept(const RecordsByKey &records);
QJsonObject kept(const QHash<QString, QJsonArray> &records);
QJsonObject kept(const QHash<QString, QString> &records);
QJsonObject kept(const QHash<QString, bool> &records);
void takeBack(const QJsonValue &kept, QList<QJsonObject> &records);
void takeBack(const QJsonValue &kept, QHash<QString, QList<QJsonObject>> &records);
void takeBack(const QJsonValue &kept, QHash<QString, QJsonObject> &records);
void takeBack(const QJsonValue &kept, RecordsByKey &records);
void takeBack(const QJsonValue &kept, QHash<QString, QJsonArray> &records);
void takeBack(const QJsonValue &kept, QHash<QString, QString> &records);
void takeBack(const QJsonValue &kept, QHash<QString, bool> &records);

// The kept state of the record lists `lists` names, and taking it back:
// lists(visit) calls visit(name, records) for each list.
template <typename Lists>
QJsonObject keptLists(Lists &&lists, KeptListCache &cache)
{
    QJsonObject state;
    lists([&](const char *name, const auto &records) {
        state.insert(QLatin1String(name), cache.kept(name, records, [](const auto &list) { return kept(list); }));
    });
    return state;
}
template <typename Lists>
void takeBackLists(const QJsonObject &state, Lists &&lists)
{
    lists([&state](const char *name, auto &records) { takeBack(state.value(QLatin1String(name)), records); });
}

// Keeps an area's records across restarts of a stand-in with a state
// folder: what the last run kept under `name` replaces the area's records
// (`restore`), and from now on `save` gives what to keep. Answers whether
// there was anything kept (an installer that seeds demo data seeds only
// when there was not).
bool hasKeptArea(RestService &rest, const QString &name);
template <typename Area>
bool keepArea(RestService &rest, const std::shared_ptr<Area> &area, const QString &name)
{
    const QJsonObject state = rest.keptArea(name);
    if (!state.isEmpty())
        area->restoreState(state);
    rest.keepArea(
        name,
        [weak = std::weak_ptr<Area>(area)] {
            const std::shared_ptr<Area> alive = weak.lock();
            return alive ? alive->saveState() : QJsonObject();
        },
        [weak = std::weak_ptr<Area>(area)](const QJsonObject &kept) {
            if (const std::shared_ptr<Area> alive = weak.lock())
                alive->restoreState(kept);
        });
    return !state.isEmpty();
}

// An area that keeps the records of one workspace (tenant()) and can make a
// blank copy of itself for another one (blankFor()), so that every workspace
// reads and writes only its own records, as the hosted functions find the
// caller's workspace from the caller's token.
template <typename Area>
concept WorkspaceArea = requires(const Area &area, const QUuid &workspace) {
    { area.tenant() } -> std::convertible_to<QUuid>;
    { Area::blankFor(area, workspace) } -> std::same_as<std::shared_ptr<Area>>;
};

// The area holding `workspace`'s records: `home` for its own workspace, else
// that workspace's copy, made blank at its first use and kept across
// restarts beside the home's records.
template <WorkspaceArea Area>
Area &areaOfWorkspace(RestService &rest, const std::shared_ptr<Area> &home, const QUuid &workspace)
{
    if (workspace == home->tenant())
        return *home;
    std::shared_ptr<void> &slot = rest.workspaceArea(home.get(), workspace);
    if (!slot) {
        std::shared_ptr<Area> blank = Area::blankFor(*home, workspace);
        if constexpr (requires { Area::kKeptAreaName; })
            keepArea(rest, blank, QString::fromLatin1(Area::kKeptAreaName) + QLatin1Char('@') + lowerUuid(workspace));
        slot = blank;
    }
    return *static_cast<Area *>(slot.get());
}

// The area holding the caller's workspace's records; none for a caller who
// is a member of no workspace. Without a resolver every signed-in caller is
// taken as a member of the home's workspace.
template <WorkspaceArea Area>
Area *areaOfCaller(RestService &rest, const std::shared_ptr<Area> &home, const std::optional<QJsonObject> &claims)
{
    if (!rest.hasWorkspaceResolver())
        return home.get();
    const std::optional<QString> workspace = rest.workspaceFor(claims);
    if (!workspace)
        return nullptr;
    return &areaOfWorkspace(rest, home, QUuid::fromString(*workspace));
}

// Registers a procedure that refuses anonymous callers (42501) and declares
// its arguments, so a missing or unknown one is answered 404 PGRST202. The
// handler keeps `area` alive. A workspace area answers from the caller's
// workspace's records and refuses a caller of none (42501).
template <typename Area>
void setProcedure(RestService &rest, const std::shared_ptr<Area> &area, const QString &name, QStringList required,
                  QStringList optional,
                  std::type_identity_t<std::function<RpcResult(Area &, const RpcCall &)>> handler)
{
    rest.setRpc(
        name,
        [&rest, area, name, handler = std::move(handler)](const RpcCall &call) {
            if (!call.claims)
                return refused(QStringLiteral("function ") + name);
            if constexpr (WorkspaceArea<Area>) {
                Area *own = areaOfCaller(rest, area, call.claims);
                if (!own)
                    return refused(QStringLiteral("function ") + name);
                return handler(*own, call);
            } else {
                static_cast<void>(rest); // only a workspace area asks whose caller it is
                return handler(*area, call);
            }
        },
        RestService::Parameters{std::move(required), std::move(optional), true});
}

} // namespace orvo::localbackend::procedure_kit
