// The shoots walk's colleague: another operator's changes of the Story's
// shoots, straight into the stand-in or inside the operator's requests
// (declared in ShootWalkStore.h).
#include "ShootWalkStore.h"

namespace orvo::test::shoot_walk {

std::vector<WalkAction> ShootWalkStore::colleagueActions()
{
    return {{QStringLiteral("edit-shoot"),
             [this](WalkRandom &r) -> QCoro::Task<void> {
                 static const QStringList columns{QStringLiteral("note"), QStringLiteral("expected_material")};
                 const QString column = columns.at(r.below(columns.size()));
                 const QString value = QStringLiteral("Colleague ") + walk_values::name(r);
                 QJsonObject *shoot = m_t.storedShoot();
                 shoot->insert(column, value);
                 shoot->insert("revision", shoot->value("revision").toInteger() + 1);
                 for (Colleague &earlier : m_colleague) {
                     if (earlier.column == column)
                         earlier.superseded = true;
                 }
                 m_colleague.push_back({step(), column, value});
                 co_return;
             },
             {}},
            // The shoot's first day held, or planned again, on the Story's other screen.
            {QStringLiteral("complete-day"), [this](WalkRandom &) { return colleagueDay(QStringLiteral("completed")); }, {}},
            {QStringLiteral("reopen-day"), [this](WalkRandom &) { return colleagueDay(QStringLiteral("planned")); }, {}},
            // Inside a new shoot's lost answer: a shoot of the colleague's on
            // the Story with every field the create sends.
            {QStringLiteral("create-equal"), [this](WalkRandom &) { return colleagueCreatesEqual(); }, {}, false,
             WalkColleagueRole::makesEqual, QStringLiteral("new-shoot"), QStringLiteral("mutate")},
            // Inside it too, once made: the operator's new shoot taken off the Story.
            {QStringLiteral("unlink-made"), [this](WalkRandom &) { return colleagueUnlinksMade(); }, {}, false,
             WalkColleagueRole::deletes, QStringLiteral("new-shoot"), QStringLiteral("mutate")},
            // Inside a lost edit: the colleague's own change of the shoot made
            // through the service, its operation beside the one the check asks for.
            {QStringLiteral("operation-beside"), [this](WalkRandom &r) { return colleagueOperation(r); }, {}, false,
             WalkColleagueRole::changesChecked, QStringLiteral("edit-shoot"), QStringLiteral("mutate")}};
}

// The create's own payload, as the operator's request carried it.
static std::optional<QJsonObject> sentCreate(const localbackend::HttpRequest *inside)
{
    if (!inside || inside->path != kMutate)
        return std::nullopt;
    const QJsonObject sent = inside->jsonBody().toObject();
    if (sent.value("p_action").toString() != QLatin1String("create"))
        return std::nullopt;
    return sent.value("p_payload").toObject();
}

QCoro::Task<void> ShootWalkStore::colleagueCreatesEqual()
{
    const std::optional<QJsonObject> payload = sentCreate(insideOf());
    if (!payload)
        co_return;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject day = localbackend::SharedShootsStandIn::newDay(id, QString(), payload->value("planned_on"),
                                                                payload->value("timezone"),
                                                                payload->value("plan_state").toString());
    QJsonObject shoot = localbackend::SharedShootsStandIn::newShoot(payload->value("title").toString(), QJsonArray{day});
    shoot.insert("id", id);
    for (const char *key : {"owner_id", "organiser", "note", "expected_material", "delivery_on"}) {
        if (payload->contains(QLatin1String(key)))
            shoot.insert(QLatin1String(key), payload->value(QLatin1String(key)));
    }
    // The colleague's, never one the operator made.
    m_knownShoots.insert(id);
    m_colleagueShoots.insert(id);
    m_t.data->addShoot(lowerUuidText(kShootsStory), shoot);
}

QCoro::Task<void> ShootWalkStore::colleagueUnlinksMade()
{
    if (!sentCreate(insideOf()))
        co_return;
    QStringList &linked = m_t.data->links[lowerUuidText(kShootsStory)];
    for (const QJsonObject &row : m_t.data->shoots) {
        const QString id = row.value("id").toString().toLower();
        if (!m_knownShoots.contains(id) && linked.contains(id)) {
            linked.removeAll(id);
            m_unlinkedShoots.insert(id);
        }
    }
    co_return;
}

QCoro::Task<void> ShootWalkStore::colleagueOperation(WalkRandom &r)
{
    QJsonObject *shoot = m_t.storedShoot();
    const QString value = QStringLiteral("Colleague ") + walk_values::name(r);
    const QString column = QStringLiteral("expected_material");
    shoot->insert(column, value);
    shoot->insert("revision", shoot->value("revision").toInteger() + 1);
    for (Colleague &earlier : m_colleague) {
        if (earlier.column == column)
            earlier.superseded = true;
    }
    m_colleague.push_back({step(), column, value});
    // Recorded as the service records any change: its receipt under its own
    // operation id, and the shoot's history naming the colleague.
    const QString operation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString story = lowerUuidText(kShootsStory);
    const QJsonObject payload{{"shoot_id", lowerUuidText(kShootsShoot)}, {column, value}};
    m_t.data->results.insert(operation, QJsonObject{{"operation_id", operation},
                                                    {"entity_id", lowerUuidText(kShootsShoot)},
                                                    {"revision", shoot->value("revision")},
                                                    {"story_id", story}});
    m_t.data->asked.insert(operation, QJsonObject{{"action", "edit"}, {"payload", payload}, {"story_id", story}});
    qint64 next = 1;
    for (const QJsonObject &event : m_t.data->history)
        next = std::max(next, event.value("id").toInteger() + 1);
    m_t.data->history.append({{"id", next},
                              {"shoot_id", lowerUuidText(kShootsShoot)},
                              {"day_id", QJsonValue()},
                              {"action", "edit"},
                              {"actor_name", QString::fromLatin1(kColleagueName)},
                              {"recorded_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                              {"detail", QJsonObject{{"change", payload}}}});
    co_return;
}

QCoro::Task<void> ShootWalkStore::colleagueDay(QString state)
{
    QJsonObject *shoot = m_t.storedShoot();
    QJsonArray days = shoot->value("days").toArray();
    if (days.isEmpty())
        co_return;
    QJsonObject day = days.first().toObject();
    if (day.value("state").toString() == state)
        co_return;
    day.insert("state", state);
    day.insert("revision", day.value("revision").toInteger() + 1);
    days.replace(0, day);
    shoot->insert("days", days);
    co_return;
}

} // namespace orvo::test::shoot_walk
