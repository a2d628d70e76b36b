#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo::localbackend {

class LocalBackend;
class RestService;

// The workspace's shared shoots as the stand-in keeps them.
//
// install() registers orvo_tovel_get_shoots (a Story's workspace: access,
// its shoots with their days, the history of those shoots, the Story team
// members a day may take, the workspace's other shoots it may link and the
// call sheets a day may follow), orvo_tovel_mutate_shoot,
// orvo_tovel_get_shoot_operation and the work calendar's
// orvo_tovel_list_calendar_shoot_days (the week's shoot days, or one, each
// with its day as "day_detail"), and makes the Story's shoots the ones the
// desk's Story answers carry and the story documents prepare from (the
// rest service's shoot home). A change is one operation under the caller's
// id: the same id with the same action and payload answers its first receipt;
// with another one it is refused (22023 "operation_id_reused"); the lookup
// answers whether an id was applied. Revisions are checked as sent: the shoot's, the
// day's, its roster's and the followed sheet's (PT409 "stale_revision"); a
// person already on the day, or a shoot already linked, is refused with
// 23505. Without the right, 42501. Rows are wire objects (snake_case keys,
// lower-case ids), kept across restarts.
class SharedShootsStandIn
{
public:
    explicit SharedShootsStandIn(QUuid tenant);

    static void install(LocalBackend &backend, const std::shared_ptr<SharedShootsStandIn> &shoots);

    const QUuid &tenant() const noexcept { return m_tenant; }
    static std::shared_ptr<SharedShootsStandIn> blankFor(const SharedShootsStandIn &home, const QUuid &workspace);
    // One shoot day as the work calendar lists it (title "shoot · day", the
    // scheduled day else the planned one, the zone, a designated sheet, the
    // whole day as "day_detail").
    static QJsonObject calendarRow(const QJsonObject &shoot, const QJsonObject &day);

    static constexpr char kKeptAreaName[] = "shoots";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // Every shoot of the workspace, its days inside.
    QList<QJsonObject> shoots;
    // The shoots linked to each Story (lower-case ids).
    QHash<QString, QStringList> links;
    // The history of every shoot, oldest first.
    QList<QJsonObject> history;
    // A Story's team members a day may take ({"id","role_key","identity"}).
    QHash<QString, QList<QJsonObject>> candidates;
    // The call sheets a day may follow ({"id","title","production_date",
    // "timezone","revision","status"}).
    QList<QJsonObject> sheets;
    bool canRead = true;
    bool canWrite = true;
    QString tenantName = QStringLiteral("Orvo Tovel");
    QString actorName = QStringLiteral("Dena Okoro");
    // What each applied operation answered and was asked, by lower-case id.
    QHash<QString, QJsonObject> results;
    QHash<QString, QJsonObject> asked;

    // Links a new shoot to the Story: the shoot as given, its days each with
    // their shoot's id; the shoot's state and next date follow its days.
    void addShoot(const QString &storyId, QJsonObject shoot);
    // A Story's call sheet saved for one of its days becomes that day's
    // sheet (RestService::setShootDesignation).
    void designateSheet(const QString &storyId, const QString &dayId, const QJsonObject &sheet);
    // A day that follows a call sheet: designated, the sheet's id (lower
    // case), its schedule and what the day shows of it.
    static void followSheet(QJsonObject &day, const QJsonObject &sheet);
    // The Story's shoots in link order.
    QJsonArray storyShoots(const QString &storyId) const;
    // A day of one of the Story's shoots, or none.
    std::optional<QJsonObject> storyDay(const QString &storyId, const QString &dayId) const;
    // How many times each operation id was applied (lower-case id); a
    // replayed answer is not an application.
    QHash<QString, int> applied;

    // A shoot as a new plan makes it (no owner, organised in house, nothing
    // noted or due, revision 1) with these days, for addShoot.
    static QJsonObject newShoot(const QString &title, const QJsonArray &days);
    // A day as a new plan makes it, with every member the wire carries.
    static QJsonObject newDay(const QString &shootId, const QString &label, const QJsonValue &plannedOn,
                              const QJsonValue &timezone, const QString &planState);
    // The shoot's state and next date from its days.
    static void settleShoot(QJsonObject &shoot);

private:
    QPointer<RestService> m_rest;
    QUuid m_tenant;
};

} // namespace orvo::localbackend
