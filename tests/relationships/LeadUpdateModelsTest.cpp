// The update form, developing a Story from a lead and the lead's Story links,
// against the stand-in's relationship workspace.
#include "LeadUpdateFixture.h"

#include "relationships/leads/LeadWrites.h"
#include "relationships/leads/StoryLinkPickerRules.h"
#include "relationships/leads/TovelLeadStoryForm.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/leads/TovelOpportunityLinks.h"

namespace orvo::test {
namespace {

class LeadUpdateModels : public LeadUpdateTest
{
protected:
    // Both callbacks capture the fixture, so a form must not outlive it; the tests keep forms in
    // locals or temporaries. The opportunity and relationship are parameters so that a test can
    // pass a talent lead, or a relationship it has altered.
    std::unique_ptr<TovelOperationalEventEditor> editor(const TovelOpportunity &opportunity,
                                                        const TovelContinuingRelationship &relationship)
    {
        auto made = std::make_unique<TovelOperationalEventEditor>(
            *store, opportunity, relationship, [this](bool value) { dirty.append(value); }, [this] { ++closed; });
        made->prepare();
        return made;
    }
    // The lead and relationship are looked up in the store at the moment of the call and
    // dereferenced without a check, so the store must be loaded first. A form made after a reload
    // therefore opens at the newer revision.
    std::unique_ptr<TovelOperationalEventEditor> editor() { return editor(stateLead(), stateRelationship()); }
    std::unique_ptr<TovelLeadStoryForm> develop(const TovelOpportunity &opportunity,
                                                const TovelContinuingRelationship &relationship)
    {
        auto made = std::make_unique<TovelLeadStoryForm>(&desk, *store, opportunity, relationship, [this] { ++closed; });
        made->prepare();
        return made;
    }
    // This builder makes no follow-up call on the sheet. A test that wants the Stories asked for
    // calls `loadStories()` itself, which keeps `desk.reads` at zero for the others.
    std::unique_ptr<TovelOpportunityLinks> links(const TovelOpportunity &opportunity)
    {
        return std::make_unique<TovelOpportunityLinks>(&desk, *store, opportunity, [this] { ++closed; });
    }
    const QJsonObject &latestEvent() const { return data->events.first(); }

    // Holds the values the editor's edit callback was given, in call order, so a test can check
    // the sequence and not just the last state.
    QList<bool> dirty;
};

// The kind follows from the contact: `leadUpdatePerson("Cara")` is a "manual" person with no
// contact id, while passing `kLeadCara` as well makes a "directory" person who carries that id.
// The state is "available" unless a test says otherwise.
EditorialIdentity leadUpdatePerson(const char *name, const QString &contact = {}, const char *state = "available")
{
    EditorialIdentity person;
    person.state = QString::fromLatin1(state);
    person.name = QString::fromUtf8(name);
    person.kind = contact.isEmpty() ? QStringLiteral("manual") : QStringLiteral("directory");
    if (!contact.isEmpty())
        person.contactId = QUuid(contact);
    return person;
}

// Title and detail must each hold more than white space, whatever the type. On top of that a
// correction needs a chosen original, and an external reply needs either a typed source that isn't
// blank or a known contact. A proposal needs neither, so "Rates" and "Sent" are enough for it.
TEST_F(LeadUpdateModels, WhenAnUpdateMayBeRecorded)
{
    ASSERT_TRUE(loaded());
    // A fresh id that belongs to no loaded event. The correction row still expects true, so
    // `canRecord()` asks only whether an original was chosen and does not look it up.
    const QUuid earlier = QUuid::createUuid();
    struct Case
    {
        const char *name;
        const char *type;
        const char *title;
        const char *detail;
        const char *source;
        bool contact;
        bool supersedes;
        bool can;
    };
    const std::vector<Case> cases{
        {"fresh", "proposal", "", "", "", false, false, false},
        {"title of spaces", "proposal", "   ", "Rates", "", false, false, false},
        {"detail of newlines", "proposal", "Rates", "\n \n", "", false, false, false},
        {"proposal without a source", "proposal", "Rates", "Sent", "", false, false, true},
        {"correction without its original", "correction", "Rates", "Sent", "", false, false, false},
        {"correction with its original", "correction", "Rates", "Sent", "", false, true, true},
        {"reply without a source", "external_reply", "Rates", "Sent", "", false, false, false},
        {"reply with a source of spaces", "external_reply", "Rates", "Sent", "  ", false, false, false},
        {"reply with a typed source", "external_reply", "Rates", "Sent", "Inès", false, false, true},
        {"reply with a known contact", "external_reply", "Rates", "Sent", "", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own form, because a statement or original chosen in one row would
        // otherwise carry over and make a later row pass.
        auto form = editor();
        form->setType(QString::fromLatin1(c.type));
        form->setTitle(QString::fromUtf8(c.title));
        form->setDetail(QString::fromUtf8(c.detail));
        form->setSource(QString::fromUtf8(c.source));
        if (c.contact)
            form->setStatement(leadUpdatePerson("Cara"));
        if (c.supersedes)
            form->setSupersedes(earlier);
        EXPECT_EQ(form->canRecord(), c.can);
        // Nothing is being written here, so the button has only the input rule to follow and must
        // agree with `canRecord()` in every row.
        EXPECT_EQ(form->recordEnabled(), c.can);
    }
}

TEST_F(LeadUpdateModels, ThePayloadCarriesTheInputAsTyped)
{
    ASSERT_TRUE(loaded());
    // Given in upper case on purpose: `QUuid` keeps the value and not the spelling, and the
    // payload is expected to carry the id in lower case without braces.
    const QUuid earlier(QStringLiteral("0A1B2C3D-0000-4000-8000-0000000009E1"));
    auto form = editor();
    EXPECT_EQ(form->statementValue(), QStringLiteral("Choose a known contact"));
    EXPECT_FALSE(form->showsSupersedesMenu());
    // The spaces around the title matter. White space is ignored when deciding whether an update
    // may be recorded, but the payload must send the text exactly as typed, leading and trailing
    // spaces included.
    form->setTitle(QStringLiteral("  Rates agreed "));
    form->setDetail(QStringLiteral("Sent"));
    EditorialJSON::Object payload = form->payload();
    EXPECT_EQ(payload.value(QStringLiteral("id")).toString(), kStateLead);
    EXPECT_EQ(payload.value(QStringLiteral("revision")).toNumber(), 4);
    EXPECT_EQ(payload.value(QStringLiteral("event_type")).toString(), QStringLiteral("proposal"));
    EXPECT_EQ(payload.value(QStringLiteral("title")).toString(), QStringLiteral("  Rates agreed "));
    // No source typed: an empty source, never left out.
    ASSERT_TRUE(payload.contains(QStringLiteral("statement_source")));
    EXPECT_EQ(payload.value(QStringLiteral("statement_source")).toString(), QString());

    // A known contact replaces the typed name; dropping it brings the name back.
    form->setSource(QStringLiteral("Inès"));
    form->setStatement(leadUpdatePerson("Cara", kLeadCara));
    payload = form->payload();
    // Only one of the two statement keys is sent once a contact is chosen. The typed "Inès" stays
    // in the form all the same, which is how it can reappear when the contact is dropped.
    EXPECT_FALSE(payload.contains(QStringLiteral("statement_source")));
    EXPECT_EQ(payload.value(QStringLiteral("statement_identity")).toObject().value(QStringLiteral("contact_id")).toString(),
              kLeadCara);
    form->setStatement(std::nullopt);
    payload = form->payload();
    EXPECT_FALSE(payload.contains(QStringLiteral("statement_identity")));
    EXPECT_EQ(payload.value(QStringLiteral("statement_source")).toString(), QStringLiteral("Inès"));

    // "This supersedes an earlier update" makes a correction; a chosen
    // original stays with the update whatever its type becomes.
    form->setType(QStringLiteral("correction"));
    EXPECT_TRUE(form->showsSupersedesMenu());
    EXPECT_EQ(form->supersedesValue(), QStringLiteral("Choose original update"));
    form->setSupersedes(earlier);
    form->setType(QStringLiteral("proposal"));
    EXPECT_TRUE(form->showsSupersedesMenu());
    EXPECT_EQ(form->payload().value(QStringLiteral("supersedes")).toString(), earlier.toString(QUuid::WithoutBraces).toLower());
    // `call_pitch` is the type that `lead_writes::logUpdate` records, as the recording test below
    // shows. It shares its label with "proposal", so two different stored types read the same to
    // the user.
    EXPECT_EQ(TovelOperationalEventEditor::typeLabel(QStringLiteral("call_pitch")), QStringLiteral("Proposal"));
}

TEST_F(LeadUpdateModels, KnownContactsAreTheLinkedAvailablePeopleOnce)
{
    // The brand's links: Cara, Cara again under another link, and one unavailable.
    QJsonObject again = leadFormLink(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005d1"), kStateBrand, "Cara K.", 2);
    QJsonObject cara = leadFormLink(kLeadCara, kStateBrand, "Cara", 7);
    // Both of the brand's links now point at one contact although their own ids differ. People are
    // matched by the contact in their identity, not by link id, and the first in the list wins:
    // "Cara" stays and "Cara K." is dropped.
    cara.insert(QStringLiteral("identity"), leadFormPerson("Cara", kLeadCleoContact));
    again.insert(QStringLiteral("identity"), leadFormPerson("Cara K.", kLeadCleoContact));
    QJsonObject gone = leadFormLink(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005d2"), kStateBrand, "Dov", 1);
    QJsonObject dov = leadFormPerson("Dov");
    dov.insert(QStringLiteral("state"), QStringLiteral("unavailable"));
    gone.insert(QStringLiteral("identity"), dov);
    // Ana's link belongs to a different brand, so her absence from the result shows that the links
    // are filtered by the relationship's brand.
    data->associations = {cara, again, gone, leadFormLink(kLeadAna, kLeadNouveau, "Ana", 3)};
    // The talent's representatives: an ended one counts, another talent's does not.
    QJsonObject ended = data->representatives.first();
    ended.insert(QStringLiteral("id"), QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005d3"));
    ended.insert(QStringLiteral("ended"), true);
    ended.insert(QStringLiteral("identity"), leadFormPerson("Maud"));
    QJsonObject other = data->representatives.first();
    other.insert(QStringLiteral("id"), QStringLiteral("0a1b2c3d-0000-4000-8000-0000000005d4"));
    // Moving this copy to the brand's relationship is what makes it foreign to the talent lead.
    // Without the filter the talent's list would have a third name after "Rui" and "Maud".
    other.insert(QStringLiteral("relationship_id"), kStateRelationship);
    other.insert(QStringLiteral("identity"), leadFormPerson("Not Cleo's"));
    data->representatives.append(ended);
    data->representatives.append(other);
    ASSERT_TRUE(loaded());

    const auto names = [](const QList<EditorialIdentity> &people) {
        QStringList list;
        for (const EditorialIdentity &person : people)
            list.append(person.name);
        return list;
    };
    EXPECT_EQ(names(editor()->knownContacts()), QStringList{QStringLiteral("Cara")});
    EXPECT_EQ(names(editor(*lead(kUpdateTalentLead), *relationship(kLeadTalent))->knownContacts()),
              (QStringList{QStringLiteral("Rui"), QStringLiteral("Maud")}));
    TovelContinuingRelationship noBrand = stateRelationship();
    // A relationship with no brand, on a lead that isn't a talent's, has nobody to offer. The list
    // must come back empty rather than with the links of every brand.
    noBrand.brandId.reset();
    EXPECT_TRUE(editor(stateLead(), noBrand)->knownContacts().isEmpty());
}

TEST_F(LeadUpdateModels, TheUnfinishedEditFlagFollowsTheInput)
{
    ASSERT_TRUE(loaded());
    auto form = editor();
    EXPECT_TRUE(dirty.isEmpty()) << "showing the form sets nothing";
    form->setTitle(QStringLiteral("R"));
    form->setTitle(QString());
    form->setStatement(leadUpdatePerson("Cara"));
    form->setStatement(std::nullopt);
    // Each of the four setter calls turns the form from empty to filled or back: "R" gives true,
    // clearing it gives false, and the statement does the same. If clearing did not report false,
    // the form would still count as unfinished with nothing in it.
    EXPECT_EQ(dirty, (QList<bool>{true, false, true, false}));
}

// A form must close on the receipt of its own write and not on any write with the same action key.
// The test sends a log update and the form's correction under "event_add", lets the first succeed
// and the second be refused, then resends the preserved correction and expects exactly one close.
TEST_F(LeadUpdateModels, RecordingFinishesOnItsOwnOperation)
{
    const QUuid earlier(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000201"));
    data->events = {{{"id", earlier.toString(QUuid::WithoutBraces)}, {"opportunity_id", kStateLead},
                     {"relationship_id", kStateRelationship}, {"event_type", "proposal"}, {"title", "First rates"},
                     {"detail", "Sent"}, {"actor_name", "Demo"}, {"statement_source", ""},
                     {"context_issues", QJsonArray()}, {"context_stories", QJsonArray()}, {"changes", QJsonObject()},
                     {"created_at", "2026-03-01T10:00:00Z"}}};
    // The backend keeps a contact's statement with the contact's name.
    data->completeIdentity = [](QJsonObject identity) {
        if (identity.value(QStringLiteral("contact_id")).toString() == kLeadCara)
            identity.insert(QStringLiteral("name"), QStringLiteral("Cara"));
        return identity;
    };
    ASSERT_TRUE(loaded());
    auto form = editor();
    EXPECT_EQ(form->recordedBy(), QStringLiteral("Recorded by Demo Operator"));
    ASSERT_EQ(form->supersedableEvents().size(), 1);
    form->setType(QStringLiteral("correction"));
    form->setSupersedes(earlier);
    EXPECT_EQ(form->supersedesValue(), QStringLiteral("First rates"));
    form->setTitle(QStringLiteral("Rates corrected"));
    form->setDetail(QStringLiteral("The rate was per day"));
    form->setStatement(leadUpdatePerson("Cara", kLeadCara));

    // The inspector's queued log update commits first: same action key, not
    // this form's. It moves the lead on, so the form's own write is stale.
    ASSERT_TRUE(store->submit(QStringLiteral("event_add"),
                              *lead_writes::logUpdate(stateLead(), 4, QStringLiteral("Called Cara"))));
    await(form->record(), kBackendFinishes);
    // The wait is for the store to be idle with a notice, not for `closed`, because a refused
    // write leaves that count at 0 and a wait on it would only run out.
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && store->notice(); }, kBackendFinishes));
    EXPECT_EQ(closed, 0) << "another write's receipt closed the form";
    EXPECT_EQ(form->title(), QStringLiteral("Rates corrected"));
    EXPECT_TRUE(form->attempted());
    // The newest row is still the log update, which proves that the correction was refused and not
    // stored behind the open form.
    EXPECT_EQ(data->events.first().value(QStringLiteral("event_type")).toString(), QStringLiteral("call_pitch"));

    // "[ APPLY MY INPUT ]" sends the preserved update again under a new id:
    // still this form's write, so its receipt closes the form.
    dirty.clear();
    await(store->checkOutcome(), kBackendFinishes);
    // The order counts: `checkOutcome()` has the store look at what became of the refused write,
    // and only once the store reports it as reviewed is the preserved input applied again.
    ASSERT_TRUE(store->reviewed());
    await(store->applyPreservedInput(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kBackendFinishes));
    // The list was cleared before the resend, so this single false comes from the form finishing.
    // It releases the unfinished-edit flag that typing had set.
    EXPECT_EQ(dirty, QList<bool>{false});
    const QJsonObject &event = latestEvent();
    EXPECT_EQ(event.value(QStringLiteral("event_type")).toString(), QStringLiteral("correction"));
    EXPECT_EQ(event.value(QStringLiteral("supersedes")).toString(), earlier.toString(QUuid::WithoutBraces));
    EXPECT_EQ(event.value(QStringLiteral("statement_identity")).toObject().value(QStringLiteral("contact_id")).toString(),
              kLeadCara);
    // The payload leaves the typed source out when a contact is chosen, and the stored event then
    // has an empty source beside the identity.
    EXPECT_EQ(event.value(QStringLiteral("statement_source")).toString(), QString());
    // The store reads the update back with its person.
    ASSERT_TRUE(store->data()->events.first().statementIdentity);
    EXPECT_EQ(store->data()->events.first().statementIdentity->name, QStringLiteral("Cara"));
    // The update is the lead's history, not its title.
    EXPECT_EQ(standInLead(kStateLead)->value(QStringLiteral("title")).toString(), QStringLiteral("Cover"));
}

TEST_F(LeadUpdateModels, TheRevisionIsTheOneTheFormOpenedAt)
{
    // A start at 7 keeps the expected value apart from the fixture's usual 4, so a payload that
    // took its revision from elsewhere would show.
    data->opportunities.first().insert(QStringLiteral("revision"), 7);
    ASSERT_TRUE(loaded());
    auto form = editor();
    auto developing = develop(stateLead(), stateRelationship());
    // The store publishes revision 8 meanwhile.
    ASSERT_TRUE(perform("opportunity_edit", leadEdit(7, true)));
    ASSERT_EQ(stateLead().revision, 8);
    // Preparing again, as when a form is shown a second time, must not pick up revision 8. If it
    // did, input written over revision 7 would pass as made over 8, and the service could no
    // longer tell that the lead had changed in between.
    form->prepare();
    developing->prepare();
    EXPECT_EQ(form->payload().value(QStringLiteral("revision")).toNumber(), 7);
    EXPECT_EQ(developing->developPayload({}).value(QStringLiteral("revision")).toNumber(), 7);
}

TEST_F(LeadUpdateModels, DevelopingFollowsTheServiceAndTheLead)
{
    struct Case
    {
        const char *name;
        std::optional<int> version;
        bool available;
    };
    for (const Case &c : std::vector<Case>{{"no version", std::nullopt, false}, {"version 1", 1, false}, {"version 2", 2, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loadedAt(c.version));
        // A service that reports no version counts as too old, the same as version 1. Developing
        // starts at version 2.
        EXPECT_EQ(develop(stateLead(), stateRelationship())->developAvailable(), c.available);
    }
    EXPECT_EQ(TovelLeadStoryForm::updateServiceText(),
              QStringLiteral("Update the relationship service to create a Story from this opportunity."));

    // The starting Issue: only when exactly one open Issue is linked.
    const QString summer = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f9");
    data->issues.append({{"id", summer}, {"name", "Summer"}, {"revision", 1}, {"archived", true}});
    struct IssueCase
    {
        const char *name;
        QJsonArray linked;
        std::optional<QUuid> initial;
    };
    // Archived Issues are left out before counting. With Spring open and Summer archived, two are
    // linked but one counts, so Spring is still the starting Issue; with only Summer linked there
    // is none.
    const std::vector<IssueCase> issueCases{{"one open", {kLeadIssue}, QUuid(kLeadIssue)},
                                            {"one open and one archived", {kLeadIssue, summer}, QUuid(kLeadIssue)},
                                            {"only archived", {summer}, std::nullopt},
                                            {"none", {}, std::nullopt}};
    for (const IssueCase &c : issueCases) {
        SCOPED_TRACE(c.name);
        data->opportunities.first().insert(QStringLiteral("issue_ids"), c.linked);
        // The changed links reach the form through the store, so each row loads again before
        // making its form.
        ASSERT_TRUE(loadedAt(3));
        EXPECT_EQ(develop(stateLead(), stateRelationship())->initialIssue(), c.initial);
    }

    // The talent goes with a talent lead; a brand lead has none.
    EXPECT_FALSE(develop(stateLead(), stateRelationship())->leadTalent());
    auto talent = develop(*lead(kUpdateTalentLead), *relationship(kLeadTalent));
    ASSERT_TRUE(talent->leadTalent());
    EXPECT_EQ(talent->leadTalent()->name, QStringLiteral("Cleo"));

    // A lead archived meanwhile cannot be developed.
    auto form = develop(stateLead(), stateRelationship());
    EXPECT_TRUE(form->canSaveLead());
    data->opportunities.first().insert(QStringLiteral("archived"), true);
    ASSERT_TRUE(refresh());
    // The form holds the copy it opened with, in which the lead is not archived. The answer turns
    // false because it is checked against the store's lead as it is now.
    EXPECT_FALSE(form->canSaveLead());
    EXPECT_FALSE(form->request().canSaveLead());
}

TEST_F(LeadUpdateModels, DevelopingSendsTheStoryWithTheLeadAndReadsStoriesAgain)
{
    ASSERT_TRUE(loaded());
    auto form = develop(stateLead(), stateRelationship());
    LeadNewStoryRequest request = form->request();
    EXPECT_EQ(request.initialIssue, QUuid(kLeadIssue));
    const EditorialJSON::Object fields{{QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Cover story"))},
                                       {QStringLiteral("id"), EditorialJSON::string(QStringLiteral("not the lead"))},
                                       {QStringLiteral("revision"), EditorialJSON::number(99)}};
    // The Story's fields come from another form and may use the same keys as the lead. The lead's
    // own `id` and `revision` must win, so "not the lead" and 99 are replaced while the title
    // passes through.
    const EditorialJSON::Object sent = form->developPayload(fields);
    EXPECT_EQ(sent.value(QStringLiteral("id")).toString(), kStateLead);
    EXPECT_EQ(sent.value(QStringLiteral("revision")).toNumber(), 4);
    EXPECT_EQ(sent.value(QStringLiteral("title")).toString(), QStringLiteral("Cover story"));

    // Another view's "develop_story" commits first: the form stays open.
    ASSERT_TRUE(perform("develop_story", form->developPayload(fields)));
    EXPECT_EQ(closed, 0);
    // Stories are read again only after this form's own write, so the other view's commit leaves
    // the count at 0.
    EXPECT_EQ(desk.reads, 0);
    const int before = standInStories(kStateLead).size();
    ASSERT_TRUE(loaded());
    // The first form is still tied to revision 4, which the other write has used up, so a new one
    // is needed after the reload. `before` was also counted after that write, so the later `before
    // + 1` is the second Story alone.
    auto fresh = develop(stateLead(), stateRelationship());
    await(fresh->request().saveLead(fields), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kBackendFinishes));
    EXPECT_EQ(desk.reads, 1);
    EXPECT_EQ(standInStories(kStateLead).size(), before + 1);
    // The Story's title travels under the same key as the lead's own. The lead must still be
    // called "Cover" after "Cover story" was sent.
    EXPECT_EQ(standInLead(kStateLead)->value(QStringLiteral("title")).toString(), QStringLiteral("Cover"));
}

TEST_F(LeadUpdateModels, DevelopingKeepsTheFormWhileTheStoreWrites)
{
    ASSERT_TRUE(loaded());
    data->editorialCanWrite = false;
    auto form = develop(stateLead(), stateRelationship());
    LeadNewStoryRequest request = form->request();
    // The task is kept instead of awaited. A `QCoro::Task` runs at once up to its first
    // suspension, so the store is already writing on the next line and the cancel below falls in
    // the middle of the write.
    QCoro::Task<void> sending = request.saveLead({{QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Cover story"))}});
    ASSERT_TRUE(store->writing());
    request.close();
    EXPECT_EQ(closed, 0) << "cancel closed the sheet while the store writes";
    EXPECT_TRUE(form->refusesDismissal());
    await(std::move(sending), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return !store->writing(); }, kBackendFinishes));
    // Refused (42501): the sheet stays with the store's notice, and nothing was made.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(store->notice());
    // The one Story left is the coast Story the fixture links in `SetUp()`.
    EXPECT_EQ(standInStories(kStateLead).size(), 1);
    // The same request can close the sheet now that the write has ended, so the earlier cancel was
    // ignored for the moment and not for good.
    request.close();
    EXPECT_EQ(closed, 1);
}

// "Develop" pressed while a quiet edit of the lead is still sending waits for
// it and then sends the Story over the lead as that edit left it; a quiet edit
// that ends refused leaves the Story unsent with the store's reason.
TEST_F(LeadUpdateModels, DevelopingWaitsForAQuietEdit)
{
    ASSERT_TRUE(loaded());
    const int before = standInStories(kStateLead).size();
    auto form = develop(stateLead(), stateRelationship());
    LeadNewStoryRequest request = form->request();
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), lead_writes::stage(stateLead(), QStringLiteral("pitch"))));
    // Guards the test itself: if the edit had already finished, the save below would have nothing
    // to wait for and would prove nothing.
    ASSERT_TRUE(store->quiet() && store->pending());
    EXPECT_TRUE(request.canSaveLead());
    await(request.saveLead({{QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Cover story"))}}),
          kBackendFinishes);
    // The form opened at revision 4 and the stage edit moved the lead on, so sending the opened
    // revision would have been refused as stale. Closing here shows that the Story went out over
    // the revision the quiet edit produced.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kBackendFinishes));
    EXPECT_EQ(standInStories(kStateLead).size(), before + 1);
    EXPECT_EQ(standInLead(kStateLead)->value(QStringLiteral("stage")).toString(), QStringLiteral("pitch"));

    ASSERT_TRUE(loaded());
    auto refused = develop(stateLead(), stateRelationship());
    request = refused->request();
    const int made = standInStories(kStateLead).size();
    data->editorialCanWrite = false;
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), lead_writes::stage(stateLead(), QStringLiteral("idea"))));
    await(request.saveLead({{QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Second"))}}),
          kBackendFinishes);
    // Still 1 from the first half of the test. The second form stays open because the edit it
    // waited for was refused.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(store->notice());
    EXPECT_EQ(standInStories(kStateLead).size(), made);
}

TEST_F(LeadUpdateModels, LinkingChoosesAgainstTheStoresCurrentLead)
{
    ASSERT_TRUE(loaded());
    TovelOpportunity opened = stateLead();
    opened.storyIds.clear();
    opened.revision = 1; // an older copy than the store's
    auto sheet = links(opened);
    EXPECT_EQ(sheet->caption(), QStringLiteral("[ LINK ]"));
    EXPECT_FALSE(sheet->canSubmit());
    const QList<LeadLinkStory> stories = *desk.list;
    // The opened copy has no Stories at all, yet the coast Story counts as linked. Links are read
    // from the store's lead, so an outdated copy cannot offer to link a Story twice.
    EXPECT_TRUE(sheet->isLinked(stories.at(0).id));

    sheet->choose(stories.at(0));
    EXPECT_EQ(sheet->caption(), QStringLiteral("[ UNLINK ]"));
    // The revision is the store's current 4 and not the opened copy's 1. It is taken when the
    // Story is chosen.
    EXPECT_EQ(sheet->selection()->revision, 4);
    EXPECT_TRUE(sheet->canSubmit());
    const EditorialJSON::Object payload = sheet->payload(*sheet->selection());
    // These three keys are all that is sent. Nothing in the payload tells linking from unlinking,
    // so that difference has to be carried by the action key.
    EXPECT_EQ(payload.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("revision"), QStringLiteral("story_id")}));
    EXPECT_EQ(payload.value(QStringLiteral("id")).toString(), kStateLead);
    EXPECT_EQ(payload.value(QStringLiteral("story_id")).toString(), kUpdateStoryCoast);

    // Another search drops the choice.
    sheet->setQuery(QStringLiteral("night"));
    EXPECT_FALSE(sheet->selection());
    EXPECT_EQ(sheet->caption(), QStringLiteral("[ LINK ]"));

    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    const std::vector<Case> refused{
        {"archived Story", [&] { sheet->choose(stories.at(2)); }},
        {"Stories not loaded", [&] { desk.phase = EditorialLoad::loading; }},
        {"Story no longer on the desk", [&] { desk.list = QList<LeadLinkStory>{stories.at(1)}; }},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // Every row starts from a choice that could be submitted, so the refusal is due to the one
        // thing the row changes.
        sheet->choose(stories.at(0));
        c.arrange();
        // The desk changes without `publish()`, so no signal tells the sheet. `canSubmit()` has to
        // look at the desk's phase and list each time it is called.
        EXPECT_FALSE(sheet->canSubmit());
        desk.phase = EditorialLoad::loaded;
        desk.list = stories;
    }
}

TEST_F(LeadUpdateModels, LinkAndUnlinkFinishOnTheirOwnOperation)
{
    ASSERT_TRUE(loaded());
    const QList<LeadLinkStory> stories = *desk.list;
    auto sheet = links(stateLead());
    // Another view's link commits: this sheet stays.
    ASSERT_TRUE(perform("story_link", {{QStringLiteral("id"), EditorialJSON::string(kStateLead)},
                                       {QStringLiteral("revision"), EditorialJSON::number(4)},
                                       {QStringLiteral("story_id"), EditorialJSON::string(kUpdateStoryOld)}}));
    EXPECT_EQ(closed, 0);
    sheet->choose(stories.at(1));
    // The sheet opened at revision 4 and the other view's link made it 5. Choosing after that
    // takes the new revision, which lets this link through without reopening the sheet.
    EXPECT_EQ(sheet->selection()->revision, 5);
    await(sheet->submit(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kBackendFinishes));
    EXPECT_EQ(sheet->submittedAction(), QStringLiteral("story_link"));
    EXPECT_TRUE(standInStories(kStateLead).contains(kUpdateStoryNight));

    auto unlinking = links(stateLead());
    // The coast Story is already linked, so the same `choose()` and `submit()` calls now take it
    // away instead of adding it.
    unlinking->choose(stories.at(0));
    await(unlinking->submit(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return closed == 2; }, kBackendFinishes));
    EXPECT_FALSE(standInStories(kStateLead).contains(kUpdateStoryCoast));
}

TEST_F(LeadUpdateModels, ARefusedLinkKeepsTheSheetAndItsChoice)
{
    ASSERT_TRUE(loaded());
    data->editorialCanWrite = false; // the stand-in refuses without the right (42501)
    auto sheet = links(stateLead());
    sheet->choose(desk.list->at(1));
    await(sheet->submit(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && store->notice(); }, kBackendFinishes));
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(sheet->selection());
    // The choice outlives the refusal, so the user doesn't have to search for the Story again.
    EXPECT_EQ(sheet->selection()->storyID, QUuid(kUpdateStoryNight));
    EXPECT_FALSE(standInStories(kStateLead).contains(kUpdateStoryNight));
}

TEST_F(LeadUpdateModels, TheCurrentLeadIsTheFirstWithItsId)
{
    QJsonObject copy = data->opportunities.first();
    // The copy shares the lead's id and differs only in its revision, 9 against 4, which shows
    // which of the two rows was found.
    copy.insert(QStringLiteral("revision"), 9);
    data->opportunities.append(copy);
    ASSERT_TRUE(loaded());
    auto sheet = links(stateLead());
    ASSERT_TRUE(sheet->currentOpportunity());
    EXPECT_EQ(sheet->currentOpportunity()->revision, 4);
    TovelOpportunity gone = stateLead();
    gone.id = QUuid::createUuid();
    auto orphan = links(gone);
    EXPECT_FALSE(orphan->currentOpportunity());
    orphan->choose(desk.list->at(1));
    // With no current lead there is no revision to send, so choosing a Story leaves the selection
    // empty.
    EXPECT_FALSE(orphan->selection());
}

TEST_F(LeadUpdateModels, StoriesAreAskedForOnlyWhileNeverRequested)
{
    ASSERT_TRUE(loaded());
    // A failed read is in the list on purpose: opening a sheet does not try again by itself. Only
    // the idle phase leads to a read.
    for (const EditorialLoad phase : {EditorialLoad::loading, EditorialLoad::loaded, EditorialLoad::failed}) {
        desk.phase = phase;
        links(stateLead())->loadStories();
    }
    EXPECT_EQ(desk.reads, 0);
    desk.phase = EditorialLoad::idle;
    links(stateLead())->loadStories();
    EXPECT_EQ(desk.reads, 1);
}

TEST(StoryLinkPickerRules, ListsSearchesAndStates)
{
    namespace slp = story_link_picker;
    const QList<LeadLinkStory> stories{{QUuid(kUpdateStoryCoast), QStringLiteral("Coast PORTRAITS"), false, QStringLiteral("Spring")},
                                       {QUuid(kUpdateStoryNight), QStringLiteral("Night Markets"), false, QString()},
                                       {QUuid(kUpdateStoryOld), QStringLiteral("Old portraits"), true, QString()}};
    const auto titles = [&](const QString &query, bool ready = true) {
        QStringList list;
        for (const LeadLinkStory &story : slp::visibleStories(EditorialLoad::loaded, stories, ready, query))
            list.append(story.title);
        return list;
    };
    EXPECT_EQ(titles(QStringLiteral("  \n")), (QStringList{QStringLiteral("Coast PORTRAITS"), QStringLiteral("Night Markets")}));
    // The query is trimmed and case is ignored, so " portraits " finds "Coast PORTRAITS". "Old
    // portraits" matches too but is archived, and archived Stories are not listed.
    EXPECT_EQ(titles(QStringLiteral(" portraits ")), QStringList{QStringLiteral("Coast PORTRAITS")});
    EXPECT_TRUE(titles(QStringLiteral("Spring")).isEmpty()) << "only the title is searched";
    EXPECT_TRUE(titles(QString(), false).isEmpty());
    EXPECT_TRUE(slp::visibleStories(EditorialLoad::loading, stories, true, {}).isEmpty());

    // The Issue name and "Linked" are joined by a middle dot only when both are there, so a Story
    // without an Issue shows no stray separator.
    EXPECT_EQ(slp::suggestionDetail(stories.at(0), true), QStringLiteral("Spring \u00B7 Linked"));
    EXPECT_EQ(slp::suggestionDetail(stories.at(1), true), QStringLiteral("Linked"));
    EXPECT_EQ(slp::suggestionDetail(stories.at(1), false), QString());

    using Kind = slp::Status::Kind;
    struct Case
    {
        const char *name;
        EditorialLoad phase;
        std::optional<QList<LeadLinkStory>> list;
        bool ready;
        QString query;
        std::optional<QUuid> selected;
        Kind kind;
        QString text;
    };
    const QList<LeadLinkStory> archivedOnly{stories.at(2)};
    // The rows also fix which state wins. A caller that isn't ready shows the failure even over
    // loaded Stories. A query of spaces counts as no query, so an archived-only list says there
    // are no Stories rather than no match. A chosen Story's title beats "no match", even when that
    // Story is archived and so never listed.
    const std::vector<Case> cases{
        {"never read", EditorialLoad::idle, std::nullopt, true, {}, {}, Kind::loading, slp::loadingText()},
        {"failed", EditorialLoad::failed, std::nullopt, true, {}, {}, Kind::failed, slp::failedText()},
        {"denied", EditorialLoad::denied, std::nullopt, true, {}, {}, Kind::failed, slp::failedText()},
        {"loaded, caller not ready", EditorialLoad::loaded, stories, false, {}, {}, Kind::failed, slp::failedText()},
        {"nothing to list", EditorialLoad::loaded, archivedOnly, true, QStringLiteral("  "), {}, Kind::empty, slp::noStoriesText()},
        {"no match", EditorialLoad::loaded, stories, true, QStringLiteral("zebra"), {}, Kind::empty, slp::noMatchText()},
        {"archived choice", EditorialLoad::loaded, stories, true, QStringLiteral("zebra"), QUuid(kUpdateStoryOld),
         Kind::selectedTitle, QStringLiteral("Old portraits")},
        {"listed", EditorialLoad::loaded, stories, true, {}, {}, Kind::nothing, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const slp::Status status = slp::status(c.phase, c.list, c.ready, c.query, c.selected);
        EXPECT_EQ(status.kind, c.kind);
        EXPECT_EQ(status.text, c.text);
    }
    // A pick names a listed Story by its upper-case id; one that left the list does nothing.
    EXPECT_EQ(slp::pick(stories, uuidText(QUuid(kUpdateStoryNight)))->title, QStringLiteral("Night Markets"));
    // The picked id is valid but the list now holds only the coast Story, as when the desk changes
    // while the suggestions are open. The result is empty, so callers must check it before use.
    EXPECT_FALSE(slp::pick({stories.at(0)}, uuidText(QUuid(kUpdateStoryNight))));
}

TEST(LeadStoryActionKeys, OnlyTheExactKeys)
{
    EXPECT_EQ(leadStoryActionFromKey(QStringLiteral("link")), LeadStoryAction::link);
    EXPECT_EQ(leadStoryActionFromKey(QStringLiteral("develop")), LeadStoryAction::develop);
    // Keys are matched whole and with their case: "Link" and "links" are both refused, and an
    // empty key gives no action rather than a default one.
    for (const char *other : {"Link", "DEVELOP", "", "links"})
        EXPECT_FALSE(leadStoryActionFromKey(QString::fromLatin1(other))) << other;
}

} // namespace
} // namespace orvo::test
