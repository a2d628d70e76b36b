// The lead writes against the stand-in: a new opportunity committed and
// handed back by id, the editor's save, and the quiet writes of a lead's own
// controls (next step done and undone, a rewritten step, stage, tier, owner);
// a refused write keeps what was typed.
#include "LeadFormFixture.h"

#include "relationships/leads/LeadWrites.h"

namespace orvo::test {
namespace {

class LeadStandInTest : public LeadFormTest
{
protected:
    bool settled()
    {
        return waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes);
    }
    // A refused write stays preserved for the operator's decision.
    bool refused()
    {
        return waitUntil([&] { return !store->writing() && store->notice(); }, kBackendFinishes);
    }
    QJsonObject storedLead(const QString &id) const
    {
        for (const QJsonObject &row : data->opportunities)
            if (sameText(row.value(QStringLiteral("id")).toString(), id))
                return row;
        return {};
    }
    static bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
};

TEST_F(LeadStandInTest, CreateCommitsOnceAndHandsBackTheNewLead)
{
    ASSERT_TRUE(loadedAt(3));
    auto f = form();
    f->title = QStringLiteral("Launch dinner");
    f->setName(QStringLiteral("Fresh Co"));
    f->tier = QStringLiteral("T3");
    ASSERT_TRUE(f->createEnabled());
    await(f->create(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return !completed.isEmpty(); }, kBackendFinishes));
    ASSERT_EQ(completed.size(), 1);
    // The new brand came with the create, with its relationship at the tier.
    const std::optional<TovelOpportunity> made = lead(uuidText(completed.first()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->stage, QStringLiteral("idea"));
    const std::optional<TovelContinuingRelationship> rel = relationship(uuidText(made->relationshipId));
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->tier(), QStringLiteral("T3"));
    EXPECT_EQ(brandsNamed(QStringLiteral("Fresh Co")), 1);
    // Never offered again.
    EXPECT_FALSE(f->createEnabled());

    // A talent lead for a relationship, its representative sent with the revision seen.
    auto t = form("talent");
    t->title = QStringLiteral("Cover");
    t->chooseSuggestion(kLeadTalent.toUpper());
    await(t->create(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return completed.size() == 2; }, kBackendFinishes));
    EXPECT_EQ(lead(uuidText(completed.last()))->representativeId, QUuid(kLeadRui));
    EXPECT_EQ(lead(uuidText(completed.last()))->targetSlot, QStringLiteral("Cover Target"));
}

TEST_F(LeadStandInTest, ReceiptWithoutTheNewIdIsSavedAndNotOfferedAgain)
{
    data->createReceiptWithoutOpportunityId = true;
    ASSERT_TRUE(loadedAt(3));
    auto f = form();
    f->title = QStringLiteral("Launch dinner");
    f->setName(QStringLiteral("Fresh Co"));
    ASSERT_TRUE(f->createEnabled());
    await(f->create(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return f->note().has_value(); }, kBackendFinishes));
    // Committed: said so, nothing handed back, and create stays off.
    EXPECT_EQ(f->note(), TovelNewOpportunity::receiptWithoutIdText());
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_FALSE(f->createEnabled());
    EXPECT_EQ(brandsNamed(QStringLiteral("Fresh Co")), 1);
    // Closing after it asks nothing: there is nothing left to lose.
    f->requestCancel();
    EXPECT_FALSE(f->discardAsked());
    EXPECT_EQ(cancelled, 1);
}

TEST_F(LeadStandInTest, RefusedCreateKeepsTheInput)
{
    ASSERT_TRUE(loadedAt(3));
    auto f = form();
    f->title = QStringLiteral("Spread");
    f->chooseSuggestion(kLeadNouveau.toUpper());
    f->chooseContact(f->contactCandidates().at(0));
    // The contact moved on since it was read: the backend refuses.
    data->associations[0].insert(QStringLiteral("revision"), 4);
    await(f->create(), kBackendFinishes);
    ASSERT_TRUE(refused());
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_TRUE(f->attempted());
    EXPECT_EQ(f->title, QStringLiteral("Spread"));
    EXPECT_EQ(f->brand, QUuid(kLeadNouveau));
    EXPECT_EQ(f->association, QUuid(kLeadAna));
    EXPECT_EQ(data->opportunities.size(), 1);
}

TEST_F(LeadStandInTest, EditorSavesOnlyTheChangesAndCloses)
{
    ASSERT_TRUE(loadedAt(3));
    int closed = 0;
    TovelOpportunityEditor editor(*store, *lead(kStateLead), *relationship(kStateRelationship), [&] { ++closed; });
    editor.prepare();
    TovelOpportunityDraft draft = editor.draft();
    draft.summary = QStringLiteral("Gatefold & insert");
    draft.slot = QStringLiteral("Back cover");
    draft.association = QUuid(kLeadCara);
    editor.setDraft(draft);
    ASSERT_TRUE(editor.canSave());
    await(editor.save(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kBackendFinishes));
    const QJsonObject row = storedLead(kStateLead);
    EXPECT_EQ(row.value(QStringLiteral("summary")).toString(), QStringLiteral("Gatefold & insert"));
    EXPECT_EQ(row.value(QStringLiteral("target_slot")).toString(), QStringLiteral("Back cover"));
    EXPECT_TRUE(sameText(row.value(QStringLiteral("contact_association_id")).toString(), kLeadCara));
    EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QStringLiteral("Cover"));
    EXPECT_EQ(row.value(QStringLiteral("revision")).toInteger(), 5);
}

TEST_F(LeadStandInTest, StaleEditKeepsTheDraft)
{
    ASSERT_TRUE(loadedAt(3));
    int closed = 0;
    TovelOpportunityEditor editor(*store, *lead(kStateLead), *relationship(kStateRelationship), [&] { ++closed; });
    editor.prepare();
    // Someone else saved the lead meanwhile.
    data->opportunities[0].insert(QStringLiteral("revision"), 9);
    TovelOpportunityDraft draft = editor.draft();
    draft.title = QStringLiteral("Cover story");
    editor.setDraft(draft);
    await(editor.save(), kBackendFinishes);
    ASSERT_TRUE(refused());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(editor.dirty());
    EXPECT_EQ(editor.draft().title, QStringLiteral("Cover story"));
    EXPECT_EQ(editor.editPayload().value(QStringLiteral("revision")).toNumber(), 4);
}

TEST_F(LeadStandInTest, QuietLeadWrites)
{
    ASSERT_TRUE(loadedAt(3));
    const auto submitted = [&](const char *action, EditorialJSON::Object payload) {
        const bool accepted = store->submit(QString::fromLatin1(action), std::move(payload));
        return accepted && settled();
    };
    // Done, then undone: the stand-in and the shown lead agree.
    ASSERT_TRUE(submitted("opportunity_edit", lead_writes::stepCompleted(*lead(kStateLead), true)));
    EXPECT_TRUE(storedLead(kStateLead).value(QStringLiteral("next_step_completed")).toBool());
    EXPECT_FALSE(store->steps().value(QUuid(kStateLead)).listText);
    ASSERT_TRUE(submitted("opportunity_edit", lead_writes::stepCompleted(*lead(kStateLead), false)));
    EXPECT_EQ(store->steps().value(QUuid(kStateLead)).listText, QStringLiteral("Call"));

    // A rewritten step under the revision editing began with.
    const TovelOpportunity before = *lead(kStateLead);
    ASSERT_TRUE(submitted("opportunity_edit", lead_writes::nextStep(before, before.revision, QStringLiteral("Send dates"))));
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Send dates"));

    ASSERT_TRUE(submitted("opportunity_edit", lead_writes::stage(*lead(kStateLead), QStringLiteral("proposal"))));
    EXPECT_EQ(storedLead(kStateLead).value(QStringLiteral("stage")).toString(), QStringLiteral("proposal"));

    const QUuid owner(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a9"));
    ASSERT_TRUE(submitted("opportunity_edit", lead_writes::owner(*lead(kStateLead), owner)));
    EXPECT_EQ(lead(kStateLead)->ownerId, owner);

    ASSERT_TRUE(submitted("relationship_edit", lead_writes::tier(*relationship(kStateRelationship), QStringLiteral("T1"))));
    EXPECT_EQ(relationship(kStateRelationship)->tier(), QStringLiteral("T1"));
    EXPECT_FALSE(store->notice());

    // An archived lead's controls do not write.
    TovelOpportunity archived = *lead(kStateLead);
    archived.archived = true;
    EXPECT_FALSE(lead_writes::allowed(*store, QStringLiteral("opportunity_edit"), archived.archived));
    EXPECT_TRUE(lead_writes::allowed(*store, QStringLiteral("opportunity_edit"), false));
}

} // namespace
} // namespace orvo::test
