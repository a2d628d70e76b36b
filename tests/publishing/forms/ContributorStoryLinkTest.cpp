// Adding a shortlisted person to a Story as a candidate, against the
// stand-in's desk: the starting role, when linking is allowed, the seven keys
// it sends, and what stops it.
#include "ContributorStoryLinkFixture.h"

#include "publishing/forms/ContributorStoryLink.h"

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

const QString kLinkHarbour = QStringLiteral("75000000-0000-4000-8000-0000000000a2");

class ContributorStoryLinkTest : public ContributorStoryLinkDeskTest
{
protected:
    void SetUp() override
    {
        ContributorStoryLinkDeskTest::SetUp();
        QJsonObject harbour = data->stories.first();
        harbour.insert(QStringLiteral("id"), kLinkHarbour);
        harbour.insert(QStringLiteral("title"), QStringLiteral("Harbour"));
        data->stories.append(harbour);
    }

    EditorialStory story(const QString &id)
    {
        for (const EditorialStory &listed : desk().storyData()->stories)
            if (listed.id == QUuid(id))
                return listed;
        return {};
    }
    std::unique_ptr<ContributorStoryLink> sheet(const EditorialEntry &person)
    {
        auto made = std::make_unique<ContributorStoryLink>(desk(), person, [this] { ++closed; });
        made->chooseInitialRole();
        return made;
    }
    int candidatesOf(const QString &reference, const char *role) const
    {
        int count = 0;
        for (const QJsonObject &row : data->candidates)
            count += row.value(QStringLiteral("reference_id")).toString() == reference
                     && row.value(QStringLiteral("role_key")).toString() == QLatin1String(role);
        return count;
    }
    QJsonObject &storedRow(QList<QJsonObject> &rows, const QString &id)
    {
        for (QJsonObject &row : rows)
            if (row.value(QStringLiteral("id")).toString() == id)
                return row;
        return rows.first();
    }

    int closed = 0;
};

TEST_F(ContributorStoryLinkTest, TheStartingRoleComesFromTheDisciplineThenThePerson)
{
    struct Case
    {
        const char *discipline;
        std::optional<QStringList> disciplines;
        const char *role;
    };
    for (const Case &c : {Case{"PHOTOGRAPHER", std::nullopt, "photographer"},
                          Case{"Stylist assistant", std::nullopt, "stylist_assistant"},
                          Case{"Muse", QStringList{QStringLiteral("stylist")}, "stylist"},
                          Case{"Muse", QStringList{QStringLiteral("photographer"), QStringLiteral("stylist")}, ""}}) {
        EditorialEntry person;
        person.discipline = QString::fromUtf8(c.discipline);
        person.identity.disciplines = c.disciplines;
        ContributorStoryLink link(desk(), person, {});
        link.setRole(QStringLiteral("custom"));
        link.chooseInitialRole();
        EXPECT_EQ(link.role(), QString::fromUtf8(c.role)) << c.discipline;
    }
}

TEST_F(ContributorStoryLinkTest, AHeldRoleIsOffAndAnotherRoleLinksWithSevenKeys)
{
    storiesLoaded();
    const auto bo = sheet(entry(kDeskEntryBo));
    EXPECT_EQ(bo->role(), QStringLiteral("stylist"));
    bo->choose(story(kDeskStory));
    EXPECT_TRUE(bo->holdsPerson(QUuid(kDeskStory)));
    EXPECT_FALSE(bo->canLink());
    bo->setRole(QStringLiteral("stylist_assistant"));
    EXPECT_FALSE(bo->holdsPerson(QUuid(kDeskStory)));
    ASSERT_TRUE(bo->canLink());

    EXPECT_TRUE(await(bo->link(), kStandInFinishes));
    EXPECT_EQ(closed, 1);
    const QJsonObject payload = lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_payload")).toObject();
    EXPECT_EQ(payload,
              (QJsonObject{{"story_id", kDeskStory}, {"story_revision", 4}, {"entry_id", kDeskEntryBo}, {"entry_revision", 1},
                           {"reference_id", kContributorLinkBoReference}, {"reference_revision", 3}, {"role_key", "stylist_assistant"}}));
    EXPECT_EQ(candidatesOf(kContributorLinkBoReference, "stylist_assistant"), 1);
    // Read again, the person holds the Story under that role now.
    EXPECT_TRUE(bo->holdsPerson(QUuid(kDeskStory)));
    EXPECT_FALSE(bo->canLink());
}

TEST_F(ContributorStoryLinkTest, ARemovedCandidacyDoesNotCount)
{
    data->candidates.last().insert(QStringLiteral("removed"), true);
    storiesLoaded();
    const auto bo = sheet(entry(kDeskEntryBo));
    bo->choose(story(kDeskStory));
    EXPECT_FALSE(bo->holdsPerson(QUuid(kDeskStory)));
    EXPECT_TRUE(bo->canLink());
}

// Each change on the desk after the sheet opened turns the link off.
TEST_F(ContributorStoryLinkTest, ADeskThatMovedOnTurnsTheLinkOff)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"the entry archived", [this] { data->entries[1].insert(QStringLiteral("archived"), true); }},
        {"the entry at a new revision", [this] { data->entries[1].insert(QStringLiteral("revision"), 2); }},
        {"its Issue archived", [this] { data->issues[0].insert(QStringLiteral("archived"), true); }},
        {"the Story archived", [this] { storedRow(data->stories, kLinkHarbour).insert(QStringLiteral("archived"), true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storiesLoaded();
        const auto bo = sheet(entry(kDeskEntryBo));
        bo->choose(story(kLinkHarbour));
        ASSERT_TRUE(bo->canLink());
        const QList<QJsonObject> entries = data->entries;
        const QList<QJsonObject> issues = data->issues;
        const QList<QJsonObject> stories = data->stories;
        c.change();
        loaded();
        EXPECT_FALSE(bo->canLink());
        const qsizetype sent = calls(EditorialDeskState::kMutateProcedure);
        EXPECT_FALSE(await(bo->link(), kStandInFinishes));
        EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), sent);
        data->entries = entries;
        data->issues = issues;
        data->stories = stories;
    }

    // A new search drops the Story chosen; no role, no link.
    loaded();
    const auto bo = sheet(entry(kDeskEntryBo));
    bo->choose(story(kLinkHarbour));
    ASSERT_TRUE(bo->canLink());
    bo->setQuery(QStringLiteral("Ha"));
    EXPECT_FALSE(bo->selection());
    EXPECT_FALSE(bo->canLink());
    bo->choose(story(kLinkHarbour));
    bo->setRole(QString());
    EXPECT_FALSE(bo->canLink());
}

TEST_F(ContributorStoryLinkTest, WithoutThePersonsReferenceNothingIsSent)
{
    storiesLoaded();
    for (const bool noRevision : {false, true}) {
        EditorialEntry person = entry(kDeskEntryBo);
        if (noRevision)
            person.identity.referenceRevision.reset();
        else
            person.referenceId.reset();
        const auto link = sheet(person);
        link->choose(story(kLinkHarbour));
        EXPECT_FALSE(link->detailsAvailable());
        EXPECT_FALSE(link->canLink());
        EXPECT_FALSE(link->payload());
        const qsizetype sent = calls(EditorialDeskState::kMutateProcedure);
        EXPECT_FALSE(await(link->link(), kStandInFinishes));
        EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), sent);
    }
}

// The payload carries the Story as it was chosen; the backend finds it
// stale, the desk says so and the sheet stays open with its choices.
TEST_F(ContributorStoryLinkTest, ARefusedLinkKeepsTheSheetOpen)
{
    storiesLoaded();
    const auto bo = sheet(entry(kDeskEntryBo));
    bo->choose(story(kLinkHarbour));
    storedRow(data->stories, kLinkHarbour).insert(QStringLiteral("revision"), 5);
    loaded();
    ASSERT_TRUE(bo->canLink());
    EXPECT_FALSE(await(bo->link(), kStandInFinishes));
    EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure)
                  .value(QStringLiteral("p_payload")).toObject().value(QStringLiteral("story_revision")).toInteger(),
              4);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(desk().notice().has_value());
    EXPECT_EQ(bo->selection()->id, QUuid(kLinkHarbour));
    EXPECT_EQ(bo->role(), QStringLiteral("stylist"));
    EXPECT_EQ(candidatesOf(kContributorLinkBoReference, "stylist"), 1);
}

TEST_F(ContributorStoryLinkTest, StoriesAreAskedForUnlessTheDeskHoldsThem)
{
    ASSERT_EQ(desk().storyPhase(), EditorialLoad::idle);
    EditorialEntry bo;
    bo.id = QUuid(kDeskEntryBo);
    const auto link = sheet(bo);
    await(link->requestStories(), kStandInFinishes);
    EXPECT_TRUE(desk().storyReadsRequested);
    EXPECT_EQ(desk().storyPhase(), EditorialLoad::loaded);
    const qsizetype reads = standIn.requests().size();
    await(link->requestStories(), kStandInFinishes);
    EXPECT_EQ(standIn.requests().size(), reads) << "the desk holds its Stories";
}

// The stand-in checks what the sheet checked, in case the desk moved on
// meanwhile: the right to write, the person's revisions and a candidacy held.
TEST_F(ContributorStoryLinkTest, TheStandInRefusesWhatTheSheetWouldNotSend)
{
    struct Case
    {
        const char *name;
        const char *role;
        qint64 entryRevision;
        bool right;
        const char *code;
    };
    for (const Case &c : {Case{"held already", "stylist", 1, true, "23505"}, Case{"entry moved on", "stylist_assistant", 2, true, "PT409"},
                          Case{"no right", "stylist_assistant", 1, false, "42501"}}) {
        SCOPED_TRACE(c.name);
        data->canWrite = true;
        storiesLoaded();
        data->canWrite = c.right;
        const qsizetype sent = calls(EditorialDeskState::kMutateProcedure);
        EXPECT_FALSE(mutate("candidate_add", {{QStringLiteral("story_id"), id(kDeskStory)},
                                              {QStringLiteral("story_revision"), EditorialJSON::number(4)},
                                              {QStringLiteral("entry_id"), id(kDeskEntryBo)},
                                              {QStringLiteral("entry_revision"), EditorialJSON::number(c.entryRevision)},
                                              {QStringLiteral("reference_id"), id(kContributorLinkBoReference)},
                                              {QStringLiteral("reference_revision"), EditorialJSON::number(3)},
                                              {QStringLiteral("role_key"), EditorialJSON::string(QString::fromLatin1(c.role))}}));
        ASSERT_EQ(calls(EditorialDeskState::kMutateProcedure), sent + 1);
        EXPECT_TRUE(desk().notice().has_value());
        EXPECT_EQ(candidatesOf(kContributorLinkBoReference, "stylist"), 1);
        EXPECT_EQ(candidatesOf(kContributorLinkBoReference, "stylist_assistant"), 0);
        if (desk().pending()) {
            ASSERT_NO_THROW(await(desk().keepCurrentVersion(), kStandInFinishes));
        }
        recoverIfNeeded();
    }
}

} // namespace
} // namespace orvo::test
