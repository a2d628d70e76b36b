#pragma once

// The relationship page's model over the stand-in: the store's fixture (a
// brand "Maison Verrier" with its relationship and the lead "Cover"), a desk
// of Stories as the page reads it, and a page with its actions recorded.
#include "../RelationshipStateFixture.h"

#include "platform/json/UuidText.h"
#include "relationships/page/RelationshipPageDesk.h"
#include "relationships/page/RelationshipPageState.h"

#include <QJsonArray>

#include <memory>

namespace orvo::test {

// Kept as lower-case text because the same constants go into JSON rows as strings and into model
// calls through QUuid.
inline const QString kPageIssueSpring = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000006a1");
inline const QString kPageIssueAutumn = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000006a2");
inline const QString kPageStoryCoast = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000006b1");
inline const QString kPageStoryNight = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000006b2");
inline const QString kPageTalent = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000006c1");
inline const QString kPageTalentLead = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000006c2");
inline const QString kPageCleoContact = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000006c3");

// The desk's Stories and owners, and the Story reads the page asked for.
class RelationshipPageTestDesk final : public RelationshipPageDesk
{
public:
    EditorialLoad phase = EditorialLoad::loaded;
    // Coast comes before Night and only Coast has an Issue; tests rely on both. An empty optional
    // means the desk holds no list at all, which differs from an empty list.
    std::optional<QList<RelationshipPageStory>> list = QList<RelationshipPageStory>{
        {QUuid(kPageStoryCoast), QStringLiteral("Coast Portraits"), QUuid(kPageIssueSpring), QStringLiteral("Draft")},
        {QUuid(kPageStoryNight), QStringLiteral("Night Markets"), std::nullopt, QStringLiteral("Idea")}};
    QList<LeadOwnerChoice> ownerList;
    int reads = 0;

    EditorialLoad storyPhase() const override { return phase; }
    std::optional<QList<RelationshipPageStory>> stories() const override { return list; }
    QList<LeadOwnerChoice> owners() const override { return ownerList; }
    // A QCoro task starts running when it is called, so the count rises before the caller gets the
    // task back, even if nobody awaits it.
    QCoro::Task<void> readStories() override
    {
        ++reads;
        co_return;
    }
};

class RelationshipPageTest : public RelationshipStateTest
{
public:
    void SetUp() override
    {
        // The base goes first because the lines below build on its rows: `issues` is replaced
        // whole, while the other two lists are appended to, so the base's lead stays `first()`.
        RelationshipStateTest::SetUp();
        data->issues = {{{"id", kPageIssueSpring}, {"name", "Spring"}, {"revision", 1}, {"archived", false}},
                        {{"id", kPageIssueAutumn}, {"name", "Autumn"}, {"revision", 1}, {"archived", false}}};
        data->relationships.append({{"id", kPageTalent}, {"kind", "talent"}, {"archived", false}, {"classification", ""},
                                    {"revision", 1},
                                    {"identity", QJsonObject{{"state", "available"}, {"kind", "directory"},
                                                             {"contact_id", kPageCleoContact}, {"name", "Cleo"},
                                                             {"in_directory", true}}}});
        // A lead under another relationship gives the filters a row they have to leave out.
        data->opportunities.append(pageLead(kPageTalentLead, kPageTalent, "Portrait series"));
    }

    static QJsonObject pageLead(const QString &id, const QString &relationship, const char *title,
                                const char *stage = "idea", bool archived = false)
    {
        return {{"id", id},           {"relationship_id", relationship}, {"title", title},
                {"summary", ""},      {"stage", stage},                  {"next_action", ""},
                {"revision", 1},      {"archived", archived},            {"issue_ids", QJsonArray()},
                {"story_ids", QJsonArray()}};
    }

    // A history entry as the backend answers it; the operator's own unless `actor` says otherwise.
    QJsonObject pageEvent(const QString &id, const char *type, QJsonObject ids, std::optional<QString> actor = {},
                          std::optional<int> noteRevision = 1) const
    {
        // Title and detail hold the same text on purpose: the save test treats such an entry as
        // having a derived title, and overrides both fields to get one with its own.
        QJsonObject event{{"id", id},
                          {"event_type", type},
                          {"title", "Note"},
                          {"detail", "Note"},
                          {"actor_name", "Demo Operator"},
                          {"statement_source", ""},
                          {"context_issues", QJsonArray()},
                          {"context_stories", QJsonArray()},
                          {"changes", QJsonObject()},
                          {"created_at", "2026-06-05T23:30:00+02:00"},
                          {"actor_id", actor.value_or(QString::fromLatin1(StandIn::kUserId).toLower())}};
        // With nullopt the key is absent from the row, not present as null.
        if (noteRevision)
            event.insert(QStringLiteral("note_revision"), *noteRevision);
        // Merged last, so a key in `ids` would replace a default of the same name.
        for (auto it = ids.begin(); it != ids.end(); ++it)
            event.insert(it.key(), it.value());
        return event;
    }

    std::unique_ptr<RelationshipPageState> page(RelationshipPageEntry entry, bool ownDirectory = true,
                                                QSize viewport = QSize(1200, 800))
    {
        RelationshipPageState::Actions actions;
        actions.close = [this] { ++closed; };
        actions.openStory = [this](const QUuid &id) { openedStories.append(id); };
        // With `ownDirectory` true the action keeps its default and `openedPeople` stays empty.
        if (!ownDirectory)
            actions.openDirectory = [this](const EditorialIdentity &person) { openedPeople.append(person.name); };
        // The page gets the store by reference, the desk by address and callbacks that capture the
        // fixture, so it must not outlive the test body.
        return std::make_unique<RelationshipPageState>(*store, &desk, entry, std::move(actions), viewport);
    }
    std::unique_ptr<RelationshipPageState> leadPage(bool ownDirectory = true)
    {
        return page(RelationshipPageEntry::opportunity(QUuid(kStateLead)), ownDirectory);
    }

    // Hands back a copy, so an entry taken before a refresh can still be used after it.
    // Dereference the result only for an id the store holds.
    std::optional<TovelRelationshipEvent> shownEvent(const QString &id) const
    {
        for (const TovelRelationshipEvent &event : store->data()->events)
            if (event.id == QUuid(id))
                return event;
        return std::nullopt;
    }
    const QJsonObject *standInEvent(const QString &id) const
    {
        // Compares exact text, unlike the QUuid comparison above, and points into `data->events`,
        // so the pointer is good only until that list changes.
        for (const QJsonObject &row : data->events)
            if (row.value(QStringLiteral("id")).toString() == id)
                return &row;
        return nullptr;
    }
    bool idle()
    {
        // Both conditions must hold in the same check: a finished write whose receipt is still
        // being read does not count as idle.
        return waitUntil([&] { return !store->writing() && !store->hasReceiptRead(); }, kBackendFinishes);
    }

    static EditorialIdentity pagePerson(const char *name, const QString &contact)
    {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = QUuid(contact);
        person.name = QString::fromUtf8(name);
        return person;
    }

    RelationshipPageTestDesk desk;
    int closed = 0;
    QList<QUuid> openedStories;
    QStringList openedPeople;
};

} // namespace orvo::test
