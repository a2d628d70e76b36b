// The contributor contact details' work against the stand-in: saving a
// person typed by hand in the Directory, finding and adopting an existing
// contact, carrying to another Issue, editing, and what the desk allows.
#include "publishing/contacts/ContactDetailsFixture.h"

#include "editorial/EditorialFailure.h"
#include "localbackend/demo/DemoAreas.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

// Leading blanks are skipped, then the name is cut at the next blank, and only that one blank is
// dropped. "  Ann Lee" gives "Ann" and "Lee", while "Ann  Mary Lee" is cut after "Ann" and leaves
// " Mary Lee" with its blank. A name of blanks alone has nothing to skip to and comes back whole
// as the first part.
TEST(EditorialContactNames, SplitsAtTheFirstBlankOnly)
{
    const struct
    {
        const char *name;
        const char *first;
        const char *rest;
    } cases[] = {
        {"Ann  Mary Lee", "Ann", " Mary Lee"}, // the second blank stays with the rest
        {"Ann Mary Lee", "Ann", "Mary Lee"},
        {"  Ann Lee", "Ann", "Lee"},
        {"Ann ", "Ann", ""},
        {"Ann", "Ann", ""},
        {"   ", "   ", ""}, // only blanks: kept as typed
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const EditorialNameSplit split = editorialSplitName(QString::fromUtf8(c.name));
        // Streaming the name tells which row failed, as the loop runs them all in one test.
        EXPECT_EQ(split.first, QString::fromUtf8(c.first)) << c.name;
        EXPECT_EQ(split.rest, QString::fromUtf8(c.rest)) << c.name;
    }
}

// The state must be "available" in every case. A directory identity then needs its contact id, and
// a member needs both a member id and a Directory flag that is set to true; an unset flag counts
// as no. The last row has a contact id and the flag, so its state alone is what refuses it.
TEST(EditorialContactNames, OpensTheDirectoryOnlyForAvailableDirectoryPeople)
{
    const QUuid contact("7d000000-0000-4000-8000-0000000000d1");
    const QUuid member("7b000000-0000-4000-8000-0000000000d2");
    // Empty braces in the rows below become unset optionals, which is how a row says that an id or
    // the flag is absent.
    const auto person = [](const char *state, std::optional<QString> kind, std::optional<QUuid> contactId,
                           std::optional<QUuid> memberId, std::optional<bool> inDirectory) {
        EditorialIdentity identity;
        identity.state = QString::fromLatin1(state);
        identity.kind = std::move(kind);
        identity.contactId = contactId;
        identity.memberId = memberId;
        identity.inDirectory = inDirectory;
        identity.name = QStringLiteral("Ann");
        return identity;
    };
    const struct
    {
        EditorialIdentity identity;
        bool opens;
    } cases[] = {
        {person("available", QStringLiteral("directory"), contact, {}, {}), true},
        {person("available", QStringLiteral("directory"), {}, {}, {}), false},
        {person("available", QStringLiteral("member"), {}, member, true), true},
        {person("available", QStringLiteral("member"), {}, member, {}), false},
        {person("available", QStringLiteral("member"), {}, {}, true), false},
        {person("unavailable", QStringLiteral("directory"), contact, {}, true), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(editorialOpensDirectoryContact(c.identity), c.opens) << c.identity.kind.value_or(QString()).toStdString();
}

// The country follows the catalogue only when the slug is found there: "porto" turns a typed Spain
// into PT. No slug and no city name clears the country. A city name without a slug, or a slug the
// catalogue lacks, leaves the country as it was.
TEST(EditorialContactNames, AChosenCitySetsTheCountry)
{
    const QList<EditorialCity> cities{{QStringLiteral("porto"), QStringLiteral("Porto"), QStringLiteral("PT")}};
    EXPECT_EQ(editorialCountryForCity(cities, QStringLiteral("porto"), QStringLiteral("Porto"), QStringLiteral("Spain")),
              QStringLiteral("PT"));
    EXPECT_EQ(editorialCountryForCity(cities, std::nullopt, QString(), QStringLiteral("PT")), QString());
    EXPECT_EQ(editorialCountryForCity(cities, std::nullopt, QStringLiteral("Porto"), QStringLiteral("PT")),
              QStringLiteral("PT"));
    EXPECT_EQ(editorialCountryForCity(cities, QStringLiteral("nowhere"), QStringLiteral("X"), QStringLiteral("PT")),
              QStringLiteral("PT"));
}

TEST_F(ContactDetailsTest, SavesAHandTypedPersonInTheDirectory)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("directory"));
    ASSERT_TRUE(flow);
    bool closed = false;
    std::optional<DirectoryCreationAdapter> adapter = flow->directoryAdapter([&] { closed = true; });
    ASSERT_TRUE(adapter);
    EXPECT_TRUE(adapter->canSave);
    EXPECT_FALSE(adapter->hasPending);
    EXPECT_EQ(adapter->saveLabel, QStringLiteral("[ SAVE IN DIRECTORY ]"));
    EXPECT_EQ(adapter->prefill.value(QStringLiteral("firstName")), QStringLiteral("Ann"));
    EXPECT_EQ(adapter->prefill.value(QStringLiteral("lastName")), QStringLiteral(" Mary Lee"));
    EXPECT_EQ(adapter->prefill.value(QStringLiteral("city")), QStringLiteral("Lyon"));
    EXPECT_EQ(adapter->prefill.value(QStringLiteral("instagramHandle")), QStringLiteral("ann.lee"));
    EXPECT_FALSE(adapter->prefill.value(QStringLiteral("talentType")).isEmpty());

    // The catalogue has to be loaded before the country is looked up. With an empty list the slug
    // would not be found and the country would stay FR, so the check for PT further down would
    // fail.
    await(desk().loadCities(), kStandInFinishes);
    LegacyCreateParams params;
    params.firstName = adapter->prefill.value(QStringLiteral("firstName"));
    params.lastName = adapter->prefill.value(QStringLiteral("lastName"));
    params.fields.city = QStringLiteral("Porto");
    params.fields.country =
        editorialCountryForCity(desk().cities(), QStringLiteral("porto"), QStringLiteral("Porto"), QStringLiteral("FR"));
    // The id that create returns is compared with the contact id stored on the entry, which ties
    // the result handed to the form to the record actually linked.
    const QUuid saved = await(adapter->create(params), kStandInFinishes);

    const QJsonObject identity = identityOf(kContactEntryAnn);
    EXPECT_EQ(identity.value("kind").toString(), QStringLiteral("directory"));
    EXPECT_EQ(QUuid(identity.value("contact_id").toString()), saved);
    EXPECT_FALSE(saved.isNull());
    const QJsonObject sent = lastOperation();
    EXPECT_EQ(sent.value("p_action").toString(), QStringLiteral("save_in_directory"));
    const QJsonObject payload = sent.value("p_payload").toObject();
    EXPECT_EQ(payload.value("id").toString(), kContactEntryAnn);
    // Both revisions travel with the save: 2 is the entry's own, 3 belongs to the person it refers
    // to.
    EXPECT_EQ(payload.value("revision").toInteger(-1), 2);
    EXPECT_EQ(payload.value("reference_revision").toInteger(-1), 3);
    const QJsonObject contact = payload.value("contact").toObject();
    EXPECT_EQ(contact.value("p_first_name").toString(), QStringLiteral("Ann"));
    EXPECT_EQ(contact.value("p_last_name").toString(), QStringLiteral(" Mary Lee"));
    // The entry itself says FR, so PT here shows that the country came from the form's parameters
    // and not from the stored person.
    EXPECT_EQ(contact.value("p_country").toString(), QStringLiteral("PT"));
    // The Directory page completes through the form; the hook itself never closes.
    EXPECT_FALSE(closed);
}

TEST_F(ContactDetailsTest, DirectorySaveRefusedWithoutRightsOrReference)
{
    // Set before open, so that the desk already reads the missing right in its first load. Editing
    // a person typed by hand does not depend on that right, so canEditManual stays true; the
    // adapter is still given, but with canSave off.
    data->directoryCanWrite = false;
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("directory"));
    ASSERT_TRUE(flow);
    EXPECT_TRUE(flow->canEditManual());
    EXPECT_FALSE(flow->directoryAdapter({})->canSave);

    // A person whose reference revision the desk lost: told, and nothing sent.
    EditorialEntry unreferenced = flow->entry();
    unreferenced.identity.referenceRevision.reset();
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    try {
        await(EditorialContactDetailsFlow::saveInDirectory(&desk(), unreferenced, LegacyCreateParams{}), kStandInFinishes);
        ADD_FAILURE() << "saved without a reference revision";
    } catch (const EditorialFailure &failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("unavailable"));
        EXPECT_EQ(failure.message(),
                  QStringLiteral("This person's details are unavailable. Refresh Contributors before saving them."));
    }
    // The two texts differ in their last words: the exception says "before saving them" for the
    // form, while the desk's notice says "before changing them". A change to one wording must not
    // be copied blindly to the other.
    EXPECT_EQ(desk().notice(),
              QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them."));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before);
}

// The form learns of a failed save only through the exception, so its message has to equal the
// notice the desk set for the same refusal. The code is "save" here, as against "unavailable" when
// the save stops before anything is sent.
TEST_F(ContactDetailsTest, RefusedSaveThrowsTheDesksText)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("directory"));
    ASSERT_TRUE(flow);
    refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("42501"), QStringLiteral("permission denied"));
    LegacyCreateParams params;
    params.firstName = QStringLiteral("Ann");
    try {
        await(flow->directoryAdapter({})->create(params), kStandInFinishes);
        ADD_FAILURE() << "a refused save completed";
    } catch (const EditorialFailure &failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("save"));
        ASSERT_TRUE(desk().notice());
        EXPECT_EQ(failure.message(), *desk().notice());
    }
    // The entry is still typed by hand, so a refused save leaves no half-made link behind.
    EXPECT_EQ(identityOf(kContactEntryAnn).value("kind").toString(), QStringLiteral("manual"));
}

// The Directory right taken away after the page opened: the service itself
// refuses as the Directory does (42501), nothing is made, and the change ends
// with the desk's reason for it.
TEST_F(ContactDetailsTest, AServiceRefusalOfTheDirectoryRightEndsTheSave)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("directory"));
    ASSERT_TRUE(flow);
    std::optional<DirectoryCreationAdapter> adapter = flow->directoryAdapter({});
    // The right is still there at this point and is withdrawn only after the adapter was made.
    // That order lets the save get as far as the service; withdrawn earlier, the right would be
    // missing from the first load and canSave would be false from the start.
    ASSERT_TRUE(adapter && adapter->canSave);
    const qsizetype peopleBefore = data->directoryPeople.size();
    data->directoryCanWrite = false;
    LegacyCreateParams params;
    params.firstName = QStringLiteral("Ann");
    params.lastName = QStringLiteral("Lee");
    try {
        await(adapter->create(params), kStandInFinishes);
        ADD_FAILURE() << "the service saved a contact without the Directory right";
    } catch (const EditorialFailure &failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("save"));
        EXPECT_EQ(failure.message(),
                  QStringLiteral("Your current access does not permit saving. Check the change before repeating it."));
    }
    // Counting the people as well as checking the entry covers both halves of the save: no contact
    // was added and no link was made.
    EXPECT_EQ(data->directoryPeople.size(), peopleBefore);
    EXPECT_EQ(identityOf(kContactEntryAnn).value("kind").toString(), QStringLiteral("manual"));
    EXPECT_FALSE(desk().pending()) << "a definite refusal leaves nothing to check";
    ASSERT_TRUE(desk().access());
    EXPECT_FALSE(desk().access()->directoryCanWrite.value_or(false)) << "the desk read its rights again";
    // A newly requested adapter reflects the rights the desk has just read, so the page can switch
    // its save off without being opened again.
    EXPECT_FALSE(flow->directoryAdapter({})->canSave);
}

TEST_F(ContactDetailsTest, FindsExistingContactsOnlyWithContactIds)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("directory"));
    ASSERT_TRUE(flow);
    // The arguments are name, email and Instagram handle. The trailing blank in "Ann Lee " does
    // not prevent the match with the stored "Ann Lee", although the text is sent with it.
    const QList<LegacyContactDuplicate> found =
        await(flow->directoryAdapter({})->duplicates(QStringLiteral("Ann Lee "), QString(), QStringLiteral("@x")),
              kStandInFinishes);
    // The member matches the name too, but has no contact to adopt.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).id, QUuid(kContactListed));
    EXPECT_EQ(found.at(0).displayName, QStringLiteral("Ann Lee"));
    EXPECT_EQ(found.at(0).primaryEmail, QStringLiteral("ann@studio.example"));
    // The fixture's contact has no status text of its own, only in_directory set to true.
    EXPECT_EQ(found.at(0).directoryStatus, QStringLiteral("listed"));
    const QJsonObject asked = lastCall(EditorialContactDetailsFlow::kCandidatesProcedure);
    EXPECT_EQ(asked.value("p_name").toString(), QStringLiteral("Ann Lee ")); // sent as typed
    EXPECT_EQ(asked.value("p_instagram").toString(), QStringLiteral("@x"));
    // A search leaves the contact id out altogether. Its presence is what marks the other use of
    // the same procedure, confirming one known contact.
    EXPECT_FALSE(asked.contains("p_contact_id"));

    // No match is an ordinary answer: an empty list, not an exception.
    EXPECT_TRUE(await(flow->directoryAdapter({})->duplicates(QStringLiteral("Nobody"), QString(), QString()),
                      kStandInFinishes)
                    .isEmpty());
}

// Adopting takes two calls in a fixed order. The contact is first confirmed through the candidates
// procedure, and only then is the entry relinked to it with a single write.
TEST_F(ContactDetailsTest, AdoptsAConfirmedContactThenRelinks)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("directory"));
    ASSERT_TRUE(flow);
    const qsizetype writes = calls(EditorialDeskState::kMutateProcedure);
    await(flow->directoryAdapter({})->useExisting(QUuid(kContactListed)), kStandInFinishes);

    const QJsonObject asked = lastCall(EditorialContactDetailsFlow::kCandidatesProcedure);
    // The whole object is compared, so the empty texts are part of the expected request:
    // confirming by id still sends the three search fields, just with nothing in them.
    EXPECT_EQ(asked, (QJsonObject{{"p_name", ""}, {"p_email", ""}, {"p_instagram", ""}, {"p_contact_id", kContactListed}}));
    ASSERT_EQ(calls(EditorialDeskState::kMutateProcedure), writes + 1);
    const QJsonObject sent = lastOperation();
    EXPECT_EQ(sent.value("p_action").toString(), QStringLiteral("relink_entry"));
    const QJsonObject payload = sent.value("p_payload").toObject();
    EXPECT_EQ(payload.value("id").toString(), kContactEntryAnn);
    EXPECT_EQ(payload.value("revision").toInteger(-1), 2);
    // The new identity holds the kind and the contact id only. None of the name or city typed by
    // hand is sent along, and an extra key would fail this comparison.
    EXPECT_EQ(payload.value("identity").toObject(),
              (QJsonObject{{"kind", "directory"}, {"contact_id", kContactListed}}));
    EXPECT_EQ(identityOf(kContactEntryAnn).value("contact_id").toString(), kContactListed);
    EXPECT_EQ(desk().selectedEntryRecord()->identity.contactId, QUuid(kContactListed));
}

TEST_F(ContactDetailsTest, AnUnconfirmedContactSendsNoRelink)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("directory"));
    ASSERT_TRUE(flow);
    const qsizetype writes = calls(EditorialDeskState::kMutateProcedure);
    try {
        // No row in the fixture has this id, so the confirmation finds nobody and the flow throws
        // before the relink. The equal number of writes below proves that it stopped there.
        await(flow->directoryAdapter({})->useExisting(QUuid("7d000000-0000-4000-8000-0000000000ff")), kStandInFinishes);
        ADD_FAILURE() << "adopted a contact the server did not confirm";
    } catch (const EditorialFailure &failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("unavailable"));
        EXPECT_EQ(failure.message(), QStringLiteral("This contact could not be confirmed. Search again."));
    }
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), writes);
    EXPECT_EQ(identityOf(kContactEntryAnn).value("kind").toString(), QStringLiteral("manual"));
}

// An Issue has to be chosen before anything can be carried. Of the Issues in the desk, only Issue
// B remains as a destination for a person on Issue A.
TEST_F(ContactDetailsTest, CarriesToAnotherOpenIssue)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kDeskEntryBo, QStringLiteral("carry"));
    ASSERT_TRUE(flow);
    // Neither the person's own Issue nor the archived one is offered.
    const QList<EditorialIssue> destinations = flow->destinationIssues();
    ASSERT_EQ(destinations.size(), 1);
    EXPECT_EQ(destinations.at(0).id, QUuid(kDeskIssueB));
    EXPECT_EQ(flow->destinationLabel(), QStringLiteral("Choose Issue"));
    EXPECT_FALSE(flow->canCarry());
    // Without a target the carry answers false and does not throw, so a caller must look at the
    // result to know whether anything happened.
    EXPECT_FALSE(await(flow->carryToIssue(), kStandInFinishes));

    flow->target = QUuid(kDeskIssueB);
    EXPECT_EQ(flow->destinationLabel(), QStringLiteral("Issue B"));
    ASSERT_TRUE(flow->canCarry());
    EXPECT_TRUE(await(flow->carryToIssue(), kStandInFinishes));
    const QJsonObject payload = lastOperation().value("p_payload").toObject();
    // The carry sends the entry's id and revision and the Issue to go to. The exact comparison
    // also shows that no identity is sent.
    EXPECT_EQ(payload, (QJsonObject{{"id", kDeskEntryBo}, {"revision", 1}, {"issue_id", kDeskIssueB}}));
    // Each match adds one to the count. A total of 1 rules out both a carry that stored nothing
    // and one that stored the person twice.
    int onB = 0;
    for (const QJsonObject &entry : data->entries)
        onB += entry.value("issue_id").toString() == kDeskIssueB
               && entry.value("identity").toObject().value("name").toString() == QStringLiteral("Bo Lind");
    EXPECT_EQ(onB, 1);
}

TEST_F(ContactDetailsTest, EditsAHandTypedPersonOnly)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("edit"));
    ASSERT_TRUE(flow);
    // A draft equal to the original has nothing to save, and for the same reason the sheet may
    // close without asking.
    EXPECT_FALSE(flow->canSaveChanges()); // nothing changed yet
    EXPECT_EQ(flow->requestClose(), EditorialContactDetailsFlow::CloseAnswer::close);

    // Each of these keeps the save off.
    const std::function<void(EditorialManualDraft &)> invalid[] = {
        [](EditorialManualDraft &d) { d.name = QStringLiteral("  "); },
        [](EditorialManualDraft &d) { d.city = QStringLiteral("Typed Town"); },
        [](EditorialManualDraft &d) { d.instagram = QStringLiteral("not a handle"); },
        [](EditorialManualDraft &d) {
            d.disciplines = {QStringLiteral("photographer"), QStringLiteral("stylist"), QStringLiteral("writer"),
                             QStringLiteral("illustrator")};
        },
    };
    for (const auto &change : invalid) {
        // Starting from the original each time means that one change alone is at work; otherwise
        // an earlier invalid field would keep the save off and hide a later rule that had stopped
        // working.
        flow->draft = flow->original;
        change(flow->draft);
        EXPECT_FALSE(flow->canSaveChanges());
        // Closing asks whether the draft differs, not whether it is valid, so a change that cannot
        // be saved still needs confirming before it is lost.
        EXPECT_EQ(flow->requestClose(), EditorialContactDetailsFlow::CloseAnswer::confirm);
    }
    flow->draft = flow->original;
    EXPECT_EQ(flow->requestClose(), EditorialContactDetailsFlow::CloseAnswer::close);

    flow->draft.name = QStringLiteral("Ann Lee");
    ASSERT_TRUE(flow->canSaveChanges());
    EXPECT_TRUE(await(flow->saveChanges(), kStandInFinishes));
    const QJsonObject sent = lastOperation();
    EXPECT_EQ(sent.value("p_action").toString(), QStringLiteral("edit_manual"));
    // An edit carries the reference revision of the person, 3 in the fixture, just as the
    // Directory save does.
    EXPECT_EQ(sent.value("p_payload").toObject().value("reference_revision").toInteger(-1), 3);
    EXPECT_EQ(identityOf(kContactEntryAnn).value("name").toString(), QStringLiteral("Ann Lee"));

    // A Directory person is never edited here.
    std::unique_ptr<EditorialContactDetailsFlow> directoryPerson = open(kDeskEntryAda, QStringLiteral("edit"));
    ASSERT_TRUE(directoryPerson);
    directoryPerson->draft.name = QStringLiteral("Ada M.");
    // The desk allows changes to this entry, so the refusal on the next line comes from the kind
    // of person and not from missing rights or an archived Issue.
    EXPECT_TRUE(directoryPerson->canChange());
    EXPECT_FALSE(directoryPerson->canSaveChanges());
}

TEST_F(ContactDetailsTest, EditWithoutReferenceRevisionSendsNothing)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("edit"));
    ASSERT_TRUE(flow);
    // saveChanges takes the reference from the flow's editingEntry, so clearing it there is
    // enough; the desk's own record still has one.
    flow->editingEntry->identity.referenceRevision.reset();
    flow->draft.name = QStringLiteral("Ann Lee");
    const qsizetype writes = calls(EditorialDeskState::kMutateProcedure);
    // Unlike the Directory save, which throws, this path answers false and leaves the reason in
    // the desk's notice.
    EXPECT_FALSE(await(flow->saveChanges(), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), writes);
    EXPECT_EQ(desk().notice(),
              QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them."));
}

TEST_F(ContactDetailsTest, NoChangeOnceTheSelectionOrIssueMoved)
{
    std::unique_ptr<EditorialContactDetailsFlow> flow = open(kContactEntryAnn, QStringLiteral("carry"));
    ASSERT_TRUE(flow);
    flow->target = QUuid(kDeskIssueB);
    // The carry is possible to begin with, so the refusals that follow are due to the changed
    // selection alone.
    ASSERT_TRUE(flow->canCarry());

    // Another contributor selected: no live entry, nothing sent, no adapter.
    desk().selectEntry(QUuid(kDeskEntryBo));
    EXPECT_FALSE(flow->liveEntry());
    EXPECT_FALSE(flow->canCarry());
    // The adapter is optional for this case: it is empty once the flow's entry is no longer the
    // selected one. The other tests may dereference it directly because open has just selected
    // their entry.
    EXPECT_FALSE(flow->directoryAdapter({}));
    const qsizetype writes = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_FALSE(await(flow->carryToIssue(), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), writes);

    // The person no longer available after a read.
    desk().selectEntry(QUuid(kContactEntryAnn));
    // Selecting the person again is enough to make the same flow usable. It looks at the desk's
    // present selection whenever it is asked and does not remember having been refused.
    EXPECT_TRUE(flow->canChange());
    for (QJsonObject &row : data->entries) {
        if (row.value("id").toString() == kContactEntryAnn) {
            // value returns a copy of the nested object, so the changed identity has to be
            // inserted back into the row. The desk notices nothing until the load below reads the
            // rows again.
            QJsonObject identity = row.value("identity").toObject();
            identity.insert(QStringLiteral("state"), QStringLiteral("unavailable"));
            row.insert(QStringLiteral("identity"), identity);
        }
    }
    load(true);
    // The entry is still there and still selected after the read. What stops the change is its
    // state, a separate condition from having a live entry.
    ASSERT_TRUE(flow->liveEntry());
    EXPECT_FALSE(flow->canChange());
    EXPECT_FALSE(flow->canCarry());
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The demo workspace's own desk: a person typed by hand on the first Issue
// whom the candidate check finds in the Directory.
using DemoContactDetailsTest = DemoWorkspaceTest;

// Runs the same flow against the demo workspace's data, with none of the rows from
// ContactDetailsTest. The desk must be given its tenant and loaded before an entry can be
// selected.
TEST_F(DemoContactDetailsTest, DemoAnswersTheDirectoryCandidates)
{
    EditorialDeskState &desk = session->publishingState().editorialDesk();
    desk.adoptTenant(localbackend::demo::tenantId());
    ASSERT_NO_THROW(await(desk.load(false, false, false), kStandInFinishes));
    ASSERT_EQ(desk.phase(), EditorialLoad::loaded);
    // The id is worked out from the same kind of text key as the contact id checked below, so the
    // test depends on those keys staying as the demo data uses them.
    const QUuid typed = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/entry/lena-typed"));
    desk.selectEntry(typed);
    ASSERT_TRUE(desk.selectedEntryRecord());
    EditorialContactDetailsFlow flow(desk, *desk.selectedEntryRecord(), QStringLiteral("directory"));
    // The search is static and works from the desk and the three texts alone; the flow above is
    // needed only for the prefill check at the end.
    const QList<LegacyContactDuplicate> found = await(
        EditorialContactDetailsFlow::findDirectoryCandidates(&desk, QStringLiteral("Lena Brandt"), QString(), QString()),
        kStandInFinishes);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).id, localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/contact/lena")));
    EXPECT_EQ(flow.directoryAdapter({})->prefill.value(QStringLiteral("firstName")), QStringLiteral("Lena"));
}

} // namespace
} // namespace orvo::test
