// Each record of the demo has one home: made through one area's procedure,
// it is what every other area's procedure that lists it reads.
#include "../LocalBackendTestSupport.h"

#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::localbackend::test {
namespace {

// Every test starts with the demo installed and a user signed in. The helpers go through HTTP to
// the procedures as that user, so what one area writes is read back through another area's own
// answer.
class RecordHomeTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first because standIn is used on the next line.
        LocalBackendTest::SetUp();
        standIn->installDemo();
        const AuthSession session = standIn->signedIn();
        token = session.accessToken;
        caller = session.user.id.toString(QUuid::WithoutBraces);
        // A fatal failure inside SetUp makes gtest skip the test body, so no test goes on to call
        // procedures with an empty bearer.
        ASSERT_FALSE(token.isEmpty());
    }

public:
    // Posts the parameters as JSON with the signed-in user's token. An answer that is neither
    // array nor object, such as an empty body, comes back as an empty object, so callers can chain
    // subscripts and get undefined values and empty strings. It is public because the makers in
    // the first test call it through a plain RecordHomeTest reference, which protected access
    // would refuse.
    QJsonValue rpc(const QString &procedure, const QJsonObject &params)
    {
        QNetworkRequest r = request(QStringLiteral("/rest/v1/rpc/") + procedure);
        r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const ClientReply reply = call("POST", r, QJsonDocument(params).toJson(QJsonDocument::Compact));
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. The
        // division lets the whole 2xx range through: 200 and 204 both give 2, while 404 gives 4.
        // The call still returns after a failure, with the error body parsed.
        EXPECT_EQ(reply.status / 100, 2) << procedure.toStdString() << ": " << reply.body.toStdString();
        const QJsonDocument answer = QJsonDocument::fromJson(reply.body);
        return answer.isArray() ? QJsonValue(answer.array()) : QJsonValue(answer.object());
    }

protected:
    // The groups orvo_console_list_groups answers, by name.
    QHash<QString, QString> listedGroups()
    {
        // Keyed by name, so two groups of one name would leave just the later one's id. The tests
        // give each group its own name.
        QHash<QString, QString> ids;
        for (const QJsonValue &group : rpc(QStringLiteral("orvo_console_list_groups"), {}).toArray())
            ids.insert(group[QStringLiteral("name")].toString(), group[QStringLiteral("group_id")].toString());
        return ids;
    }

    // The group names the Directory's page walk answers.
    QStringList walkedGroups()
    {
        // The walk needs a version before it can start: a first call with the checkpoint scope
        // supplies it, and the same value then goes with each page request.
        const qint64 version =
            rpc(QStringLiteral("orvo_tovel_directory_page"), {{"p_scope", "checkpoint"}})[QStringLiteral("version")].toInteger();
        QStringList names;
        QJsonObject params{{"p_scope", "groups"}, {"p_version", version}};
        // The bound of 100 pages ends the loop even if no page ever reports itself complete. The
        // names gathered so far are then returned.
        for (int pages = 0; pages < 100; ++pages) {
            const QJsonValue page = rpc(QStringLiteral("orvo_tovel_directory_page"), params);
            for (const QJsonValue &row : page[QStringLiteral("rows")].toArray())
                names.append(row[QStringLiteral("name")].toString());
            if (page[QStringLiteral("complete")].toBool())
                break;
            // Inserting under the same key replaces the previous cursor, so each request continues
            // from the page just read. The first request carries no p_after at all.
            params.insert(QStringLiteral("p_after"), page[QStringLiteral("next")]);
        }
        return names;
    }

    QString token;
    QString caller;
};

TEST_F(RecordHomeTest, AGroupMadeInOneAreaIsListedByEveryOther)
{
    // The id is read straight from the table behind the service, not through a procedure. Any
    // event will do, so the first one is taken.
    const QString eventId = standIn->rest().tableRows(QStringLiteral("orvo_events")).at(0)[QStringLiteral("id")].toString();
    ASSERT_FALSE(eventId.isEmpty());
    struct Maker {
        const char *area;
        QString group;
        // The fixture is passed in as an argument, so the makers need no captured this. The second
        // one copies eventId into itself.
        std::function<void(RecordHomeTest &, const QString &)> make;
    };
    const Maker makers[] = {
        {"the Directory", QStringLiteral("Made in the Directory"),
         [](RecordHomeTest &t, const QString &name) { t.rpc(QStringLiteral("orvo_console_create_group"), {{"p_name", name}}); }},
        {"an event's guest list", QStringLiteral("Made from an event"),
         [eventId](RecordHomeTest &t, const QString &name) {
             t.rpc(QStringLiteral("orvo_console_create_group_from_event"),
                   {{"p_event_id", eventId}, {"p_name", name}, {"p_include_status", "all"}});
         }},
    };
    // Each maker uses its own group name, so the second round can't pass on the group left by the
    // first.
    for (const Maker &maker : makers) {
        SCOPED_TRACE(maker.area);
        maker.make(*this, maker.group);
        const QHash<QString, QString> listed = listedGroups();
        // Fatal, because the id looked up under this name is sent to the events area below. On
        // failure the message shows the names that were listed.
        ASSERT_TRUE(listed.contains(maker.group)) << QStringList(listed.keys()).join(u',').toStdString();
        EXPECT_TRUE(walkedGroups().contains(maker.group));
        // The events area finds it to add to an event.
        const QJsonValue added = rpc(QStringLiteral("orvo_console_add_group_to_event"),
                                     {{"p_event_id", eventId}, {"p_group_id", listed.value(maker.group)}});
        EXPECT_TRUE(added.isArray() || added.isObject());
    }
    // A rename in the Directory is what the events area lists.
    rpc(QStringLiteral("orvo_console_update_group"),
        {{"p_group_id", listedGroups().value(QStringLiteral("Made from an event"))}, {"p_name", "Renamed"}});
    // Both checks are needed: the new name alone would also appear if the rename had added a
    // second group and kept the old one.
    EXPECT_TRUE(listedGroups().contains(QStringLiteral("Renamed")));
    EXPECT_FALSE(listedGroups().contains(QStringLiteral("Made from an event")));
}

TEST_F(RecordHomeTest, AStoryMadeOnTheDeskHasItsDocuments)
{
    const QJsonArray before = rpc(QStringLiteral("orvo_tovel_get_editorial_stories"), {})[QStringLiteral("stories")].toArray();
    ASSERT_FALSE(before.isEmpty());
    // The new story borrows the issue of an existing one, so that the issue label checked further
    // down has an issue to come from.
    const QString issueId = before.at(0)[QStringLiteral("issue_id")].toString();
    rpc(QStringLiteral("orvo_tovel_mutate_editorial"),
        {{"p_operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
         {"p_action", "story_create"},
         {"p_payload", QJsonObject{{"title", "Salt & Cedar Summer"}, {"owner_id", caller}, {"issue_id", issueId}}}});
    QString storyId;
    // The list is fetched again, and the story is found by its title instead of from the
    // mutation's answer. That shows the desk's own list holds it; before still has the list from
    // ahead of the creation.
    for (const QJsonValue &story : rpc(QStringLiteral("orvo_tovel_get_editorial_stories"), {})[QStringLiteral("stories")].toArray()) {
        if (story[QStringLiteral("title")].toString() == QLatin1String("Salt & Cedar Summer"))
            storyId = story[QStringLiteral("id")].toString();
    }
    ASSERT_FALSE(storyId.isEmpty());

    const QJsonValue context =
        rpc(QStringLiteral("orvo_tovel_prepare_story_documents"), {{"p_origin", QJsonObject{{"story_id", storyId}}}});
    EXPECT_EQ(context[QStringLiteral("title")].toString(), QStringLiteral("Salt & Cedar Summer"));
    EXPECT_FALSE(context[QStringLiteral("issue_label")].toString().isEmpty());
    EXPECT_EQ(context[QStringLiteral("documents")].toArray(), QJsonArray());
    // A seeded Story's title is the desk's too.
    for (const QJsonValue &story : before) {
        const QString id = story[QStringLiteral("id")].toString();
        // Built by hand instead of through rpc(), because this check wants exactly 200 and stops
        // at the first story that fails, where rpc() accepts any 2xx and carries on.
        QNetworkRequest r = request(QStringLiteral("/rest/v1/rpc/orvo_tovel_prepare_story_documents"));
        r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const ClientReply reply =
            call("POST", r, QJsonDocument(QJsonObject{{"p_origin", QJsonObject{{"story_id", id}}}}).toJson());
        SCOPED_TRACE(story[QStringLiteral("title")].toString().toStdString());
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        // Compared as JSON values without turning them into strings, so a missing title does not
        // pass as an empty one.
        EXPECT_EQ(QJsonDocument::fromJson(reply.body).object().value("title"), story[QStringLiteral("title")]);
    }
}

// The events area adds and marks the Directory's own members and legacy
// contacts: one made in the Directory is found for an event, and a mark made
// in either area is what the other reads.
TEST_F(RecordHomeTest, TheDirectorysPeopleAreTheOnesEventsAdd)
{
    const QString eventId = standIn->rest().tableRows(QStringLiteral("orvo_events")).at(0)[QStringLiteral("id")].toString();
    // The procedure answers a list of rows, and the new id is in the first row's out_id. With an
    // empty list the chain ends in an empty string, which the assertion below catches.
    const QString contactId =
        rpc(QStringLiteral("orvo_tovel_create_legacy_contact"),
            {{"p_first_name", "Ines"}, {"p_last_name", "Marlowe"}, {"p_is_vip", false}, {"p_primary_email", "ines@marlowe.test"}})
            .toArray()
            .at(0)[QStringLiteral("out_id")]
            .toString();
    ASSERT_FALSE(contactId.isEmpty());
    // Returns just the first hit for the event, or an empty object when there is none, so a failed
    // search shows up as an id mismatch in the caller.
    const auto foundForEvent = [&](const QString &kind, const QString &query) {
        const QJsonArray hits = rpc(QStringLiteral("orvo_tovel_search_event_contacts"),
                                    {{"p_event_id", eventId}, {"p_limit", 50}, {"p_offset", 0}, {"p_query", query}, {"p_kind", kind}})
                                    .toArray();
        return hits.isEmpty() ? QJsonObject() : hits.first().toObject();
    };
    EXPECT_EQ(foundForEvent(QStringLiteral("legacy"), QStringLiteral("Marlowe"))[QStringLiteral("contact_id")].toString(), contactId);
    EXPECT_EQ(rpc(QStringLiteral("orvo_tovel_add_legacy_guest"), {{"p_event_id", eventId}, {"p_legacy_contact_id", contactId}})
                  .toArray()
                  .size(),
              1);
    rpc(QStringLiteral("orvo_tovel_set_legacy_contact_vip"), {{"p_contact_id", contactId}, {"p_is_vip", true}});
    EXPECT_TRUE(rpc(QStringLiteral("orvo_tovel_get_legacy_contact"), {{"p_contact_id", contactId}})
                    .toArray()
                    .at(0)[QStringLiteral("is_vip")]
                    .toBool());

    // With a limit of one, this takes whichever member the Directory lists first. The loop below
    // asks the same way again, so it relies on that member staying first when its mark changes.
    const QJsonObject member = rpc(QStringLiteral("orvo_console_directory_list"), {{"p_limit", 1}}).toArray().at(0).toObject();
    const QString memberId = member[QStringLiteral("member_id")].toString();
    const QString name = member[QStringLiteral("display_name")].toString();
    ASSERT_FALSE(memberId.isEmpty());
    // Each round writes from both sides. First the Directory sets true and the event search must
    // read true, then the events area sets false and the Directory must list false. The second
    // round swaps the values, so each area is seen writing both.
    for (const bool vip : {true, false}) {
        SCOPED_TRACE(vip);
        rpc(QStringLiteral("orvo_console_upsert_member_meta"), {{"p_member_id", memberId}, {"p_is_vip", vip}});
        const QJsonObject found = foundForEvent(QStringLiteral("member"), name);
        EXPECT_EQ(found[QStringLiteral("member_id")].toString(), memberId);
        EXPECT_EQ(found[QStringLiteral("is_vip")].toBool(), vip);
        rpc(QStringLiteral("orvo_tovel_set_member_vip"), {{"p_member_id", memberId}, {"p_is_vip", !vip}});
        const QJsonObject listed = rpc(QStringLiteral("orvo_console_directory_list"), {{"p_limit", 1}}).toArray().at(0).toObject();
        EXPECT_EQ(listed[QStringLiteral("tenant_is_vip")].toBool(), !vip);
    }
}

} // namespace
} // namespace orvo::localbackend::test
