// The talent form's person, context and both Directory writes, against the
// relationship store over the stand-in.
#include "RelationshipStateFixture.h"

#include "editorial/EditorialFailure.h"
#include "platform/json/UuidText.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

// Kept in lower case because storedTalent and the payload checks compare it as text. The contact
// id below is in upper case on purpose, so the linking test can tell whether the text sent was
// lowered.
const QString kTalentFormRelationship = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000c1");
const QString kTalentFormContact = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000C2");

class TalentDirectoryFormTest : public RelationshipStateTest
{
protected:
    void SetUp() override
    {
        RelationshipStateTest::SetUp();
        // Appended last, which lets tests reach this row through data->relationships.last().
        // Revision 3 is the number a write from a freshly opened form must carry, and the two
        // spaces in the name show whether the form keeps the person's text as it was.
        data->relationships.append({{"id", kTalentFormRelationship}, {"kind", "talent"}, {"archived", false},
                                    {"classification", ""}, {"revision", 3},
                                    {"identity", QJsonObject{{"state", "available"}, {"kind", "manual"},
                                                             {"name", "Ann  Mary Lee"}, {"instagram", "annml"},
                                                             {"city", "Lisbon"}}}});
    }

    // Searches the workspace the store has read, so it may be called only after a successful load:
    // without one there is no data to dereference. An unknown id gives an empty relationship.
    TovelContinuingRelationship talent() const
    {
        for (const TovelContinuingRelationship &row : store->data()->relationships)
            if (row.id == QUuid(kTalentFormRelationship))
                return row;
        return {};
    }
    // Builds a form for the current talent and holds its identity at once, as for a form just
    // opened. The desk's right is fixed by canManage, and each close request adds one to closed.
    // The callback captures the fixture, so the form must not outlive the test.
    std::unique_ptr<TovelTalentDirectoryForm> form(bool canManage = false)
    {
        TalentDirectoryDesk desk;
        desk.canManage = [canManage] { return canManage; };
        auto made = std::make_unique<TovelTalentDirectoryForm>(*store, talent(), desk, [this] { ++closed; });
        made->holdIdentity();
        return made;
    }
    // What the operator would have typed. The last name has no leading space, unlike the one
    // prefill gives for this person, so a payload shows which of the two was sent.
    static LegacyCreateParams params()
    {
        LegacyCreateParams made;
        made.firstName = QStringLiteral("Ann");
        made.lastName = QStringLiteral("Mary Lee");
        return made;
    }
    // The thrown text, or none when the call returned.
    template <typename Run>
    std::optional<QString> failureOf(Run run)
    {
        // Only an EditorialFailure is turned into text. Any other exception leaves the helper and
        // fails the test, so a wrong kind of error cannot pass for a refusal.
        try {
            run();
        } catch (const EditorialFailure &failure) {
            return failure.message();
        }
        return std::nullopt;
    }
    QJsonObject storedTalent() const
    {
        for (const QJsonObject &row : data->relationships)
            if (row.value(QStringLiteral("id")).toString() == kTalentFormRelationship)
                return row;
        return {};
    }
    qsizetype writesSent() const
    {
        return standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size();
    }

    int closed = 0;
};

// Needs no store or fixture, since prefill is a static function of the person alone.
TEST(TalentDirectoryFormPrefill, SplitsTheNameOnceAndLeavesMissingFieldsEmpty)
{
    struct Case
    {
        const char *name;
        const char *first;
        const char *last;
    };
    // The split falls on the first space after the first word. "Ann  Mary Lee" gives "Ann" and "
    // Mary Lee", the second space staying with the last name; "  Ines Duarte" loses its leading
    // spaces and gives "Ines" and "Duarte". A name of spaces only has no word to split after and
    // stays whole as the first name.
    for (const Case &c : {Case{"Ann  Mary Lee", "Ann", " Mary Lee"}, Case{"Cleo", "Cleo", ""}, Case{"", "", ""},
                          Case{"   ", "   ", ""}, Case{"  Ines Duarte", "Ines", "Duarte"}}) {
        EditorialIdentity person;
        person.kind = QStringLiteral("manual");
        person.name = QString::fromUtf8(c.name);
        const QHash<QString, QString> prefill = TovelTalentDirectoryForm::prefill(person);
        EXPECT_EQ(prefill.value(QStringLiteral("firstName")), QString::fromUtf8(c.first)) << c.name;
        EXPECT_EQ(prefill.value(QStringLiteral("lastName")), QString::fromUtf8(c.last)) << c.name;
        // The two name fields plus the seven keys checked below. A key added to or dropped from
        // the prefill fails here.
        EXPECT_EQ(prefill.size(), 9);
        for (const char *key : {"instagramHandle", "email", "phone", "role", "city", "country", "talentType"}) {
            // Presence is checked apart from emptiness because QHash::value answers an empty
            // string for a missing key too, and the next line alone would pass.
            ASSERT_TRUE(prefill.contains(QLatin1String(key))) << key;
            EXPECT_TRUE(prefill.value(QLatin1String(key)).isEmpty()) << key;
        }
    }
}

TEST_F(TalentDirectoryFormTest, OnlyAManualPersonInALoadedWorkspaceIsOffered)
{
    // Put together by hand because talent() needs a loaded workspace, and the first expectation
    // must run before there is one.
    TovelContinuingRelationship relationship;
    relationship.id = QUuid(kTalentFormRelationship);
    EditorialIdentity contact;
    contact.kind = QStringLiteral("directory");
    contact.contactId = QUuid(kTalentFormContact);
    relationship.identity = contact;
    TovelTalentDirectoryForm notManual(*store, relationship, {}, {});
    notManual.holdIdentity();
    EXPECT_FALSE(notManual.available()) << "no workspace yet";

    ASSERT_TRUE(loaded());
    EXPECT_FALSE(notManual.available()) << "a Directory contact is not saved again";
    // A relationship with no identity at all is the third way to be unavailable, after no
    // workspace and a Directory contact.
    relationship.identity.reset();
    notManual.setRelationship(relationship);
    EXPECT_FALSE(notManual.available());

    // With the workspace loaded and a manual person, both conditions hold and the city from the
    // fixture reaches the adapter's prefill.
    const auto manual = form();
    EXPECT_TRUE(manual->available());
    EXPECT_EQ(manual->adapter({}).prefill.value(QStringLiteral("city")), QStringLiteral("Lisbon"));
}

TEST_F(TalentDirectoryFormTest, TheWorkspaceContextIsOwnerOnlyWhenTheDeskMayManage)
{
    ASSERT_TRUE(loaded());
    // The temporary form is gone after this statement; the context is a value of its own and can
    // still be examined.
    const std::optional<TenantContext> operatorContext = form(false)->workspaceContext();
    ASSERT_TRUE(operatorContext);
    EXPECT_EQ(operatorContext->operatorRole, QStringLiteral("operator"));
    EXPECT_EQ(operatorContext->tenantId, kStateTenant);
    EXPECT_EQ(operatorContext->tenantName, QString());
    EXPECT_EQ(operatorContext->operatorName, QStringLiteral("Demo Operator"));
    EXPECT_FALSE(operatorContext->isReadOnly);
    EXPECT_EQ(form(true)->workspaceContext()->operatorRole, QStringLiteral("owner"));

    // A desk left at its defaults has no canManage set by the test, and the role must then fall to
    // the lesser one, operator.
    TovelTalentDirectoryForm noDesk(*store, talent(), {}, {});
    EXPECT_EQ(noDesk.workspaceContext()->operatorRole, QStringLiteral("operator"));

    data->directoryCanWrite = false;
    ASSERT_TRUE(refresh());
    const auto readOnly = form();
    EXPECT_TRUE(readOnly->workspaceContext()->isReadOnly);
    EXPECT_FALSE(readOnly->adapter({}).canSave);
}

TEST_F(TalentDirectoryFormTest, SavingSendsTheOpenedRevisionAndAnswersTheNewContact)
{
    ASSERT_TRUE(loaded());
    const auto sheet = form();
    ASSERT_TRUE(sheet->adapter({}).canSave);
    const QUuid contact = await(sheet->saveInDirectory(params()), kBackendFinishes);
    EXPECT_FALSE(contact.isNull());

    // The last mutate call is the save just awaited.
    const QJsonObject sent = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_action")).toString(), QStringLiteral("talent_save_directory"));
    const QJsonObject payload = sent.value(QStringLiteral("p_payload")).toObject();
    // QJsonObject lists its keys in sorted order, so this compares the whole set and proves that
    // nothing besides these three is sent.
    EXPECT_EQ(payload.keys(), (QStringList{QStringLiteral("contact"), QStringLiteral("id"), QStringLiteral("revision")}));
    EXPECT_EQ(payload.value(QStringLiteral("id")).toString(), kTalentFormRelationship);
    EXPECT_EQ(payload.value(QStringLiteral("revision")).toInteger(), 3);
    // "Mary Lee" without a leading space comes from the params; the prefilled value would have
    // been " Mary Lee".
    EXPECT_EQ(payload.value(QStringLiteral("contact")).toObject().value(QStringLiteral("p_last_name")).toString(),
              QStringLiteral("Mary Lee"));
    EXPECT_EQ(storedTalent().value(QStringLiteral("identity")).toObject().value(QStringLiteral("contact_id")).toString(),
              lowerUuidText(contact));

    // The relationship is a Directory contact now; the open form keeps its person.
    sheet->setRelationship(talent());
    // The test never refreshes, so the store itself read the workspace again after the save.
    EXPECT_EQ(talent().identity->kind, QStringLiteral("directory"));
    EXPECT_TRUE(sheet->available());
    EXPECT_EQ(sheet->identityInUse()->name, QStringLiteral("Ann  Mary Lee"));
    // The held revision stays at the one the form was opened with, even though the form has just
    // been handed the newer relationship.
    EXPECT_EQ(sheet->revisionToSend(), 3);
}

TEST_F(TalentDirectoryFormTest, ASaveCommittedWithoutAContactIdIsSavedAndNeverSentAgain)
{
    data->talentReceiptWithoutContactId = true;
    ASSERT_TRUE(loaded());
    const auto sheet = form();
    const auto save = [&] { await(sheet->saveInDirectory(params()), kBackendFinishes); };
    // The form reports this through a thrown failure, yet its text says the talent was saved.
    EXPECT_EQ(failureOf(save), QString::fromUtf8(TovelTalentDirectoryForm::kSavedText));
    EXPECT_EQ(writesSent(), 1);
    EXPECT_FALSE(sheet->adapter({}).canSave);
    // The second press gets the same sentence from the form without another call, which the
    // unchanged count below confirms.
    EXPECT_EQ(failureOf(save), QString::fromUtf8(TovelTalentDirectoryForm::kSavedText));
    EXPECT_EQ(writesSent(), 1) << "a committed save is not resent";
    // One step up from the fixture's 3, so the save was applied, and applied once.
    EXPECT_EQ(storedTalent().value(QStringLiteral("revision")).toInteger(), 4);
}

TEST_F(TalentDirectoryFormTest, LinkingSendsTheChosenContactInLowerCase)
{
    ASSERT_TRUE(loaded());
    const auto sheet = form();
    EXPECT_FALSE(failureOf([&] { await(sheet->linkExisting(QUuid(kTalentFormContact)), kBackendFinishes); }));
    const QJsonObject sent = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_action")).toString(), QStringLiteral("talent_link_directory"));
    const QJsonObject payload = sent.value(QStringLiteral("p_payload")).toObject();
    // The id passes through a QUuid, which keeps no letter case, so the form has to produce the
    // lower-case text itself when it builds the payload.
    EXPECT_EQ(payload.value(QStringLiteral("contact_id")).toString(), kTalentFormContact.toLower());
    EXPECT_EQ(payload.value(QStringLiteral("revision")).toInteger(), 3);
    // Compared as QUuid values, where the case of the constant does not matter.
    EXPECT_EQ(store->lastReceipt()->contactId, QUuid(kTalentFormContact));
}

// Refusals keep the form open with the store's words, or the form's own
// when the store has none.
TEST_F(TalentDirectoryFormTest, RefusedWritesSayWhy)
{
    ASSERT_TRUE(loaded());
    const auto sheet = form();
    // The relationship moved on since the form opened: the backend says so.
    data->relationships.last().insert(QStringLiteral("revision"), 5);
    const std::optional<QString> stale = failureOf([&] { await(sheet->saveInDirectory(params()), kBackendFinishes); });
    ASSERT_TRUE(stale);
    // Here the store has words of its own, and the form passes them on unchanged.
    EXPECT_EQ(*stale, *store->notice());
    EXPECT_EQ(storedTalent().value(QStringLiteral("identity")).toObject().value(QStringLiteral("kind")).toString(),
              QStringLiteral("manual"));
    store->keepCurrent();

    // Without a workspace nothing is sent and the form's own words show.
    store->reset();
    const qsizetype before = writesSent();
    EXPECT_EQ(failureOf([&] { await(sheet->linkExisting(QUuid(kTalentFormContact)), kBackendFinishes); }),
              QString::fromUtf8(TovelTalentDirectoryForm::kLinkFailedText));
    EXPECT_EQ(writesSent(), before);
    // Neither refusal may close the form, or the operator's input would go with it.
    EXPECT_EQ(closed, 0);
}

TEST_F(TalentDirectoryFormTest, AnUnclearSaveClosesTheFormOnceTheStoreConfirmsIt)
{
    ASSERT_TRUE(loaded());
    const auto sheet = form();
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    EXPECT_TRUE(failureOf([&] { await(sheet->saveInDirectory(params()), kBackendFinishes); }));
    EXPECT_TRUE(sheet->recovering());
    EXPECT_TRUE(sheet->adapter({}).hasPending);
    // Called too early on purpose: while the outcome is unknown, finishing must leave the form
    // open and recovering.
    sheet->finishRecovery();
    EXPECT_EQ(closed, 0) << "nothing confirmed yet";

    // The check asks for the outcome of the operation already sent and finds it completed. Only
    // then may finishRecovery close the form, once, and the final count of one write shows that
    // the check resent nothing.
    await(store->checkOutcome(), kBackendFinishes);
    ASSERT_EQ(store->completedAction(), QStringLiteral("talent_save_directory"));
    sheet->finishRecovery();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(sheet->recovering());
    EXPECT_EQ(writesSent(), 1);
}

// The stand-in refuses either write without both rights, and a talent who
// is in the Directory already.
TEST_F(TalentDirectoryFormTest, TheStandInRefusesWithoutTheRightsOrTwice)
{
    struct Case
    {
        const char *name;
        bool directoryRight;
        bool editorialRight;
        const char *kind;
        const char *code;
    };
    // In PostgreSQL's codes, 42501 is a missing privilege and 23505 a duplicate. Either missing
    // right alone is enough for a refusal, and an existing Directory contact is refused even with
    // both.
    for (const Case &c : {Case{"no directory right", false, true, "manual", "42501"},
                          Case{"no editorial right", true, false, "manual", "42501"},
                          Case{"already in the Directory", true, true, "directory", "23505"}}) {
        // Each case runs once as a save and once as a link, six rounds in all.
        for (const bool linking : {false, true}) {
            // A refused right loses the store its workspace: each case starts afresh.
            InMemoryKeychainStore caseKeychain;
            store = std::make_unique<TovelRelationshipState>(client, caseKeychain);
            // Both rights are given back before the read, because the round before may have taken
            // one away and the store would then not offer the write.
            data->directoryCanWrite = true;
            data->editorialCanWrite = true;
            QJsonObject identity = data->relationships.last().value(QStringLiteral("identity")).toObject();
            identity.insert(QStringLiteral("kind"), QString::fromLatin1(c.kind));
            data->relationships.last().insert(QStringLiteral("identity"), identity);
            ASSERT_TRUE(loaded()) << c.name;
            // The rights change after the read: the store still offers the write.
            data->directoryCanWrite = c.directoryRight;
            data->editorialCanWrite = c.editorialRight;
            EditorialJSON::Object payload{{QStringLiteral("id"), EditorialJSON::string(kTalentFormRelationship)},
                                          {QStringLiteral("revision"), EditorialJSON::number(3)}};
            if (linking)
                payload.insert(QStringLiteral("contact_id"), EditorialJSON::string(kTalentFormContact.toLower()));
            else
                payload.insert(QStringLiteral("contact"),
                               EditorialJSON::fromJsonValue(QJsonObject{{"p_first_name", "Ann"}, {"p_last_name", "Lee"}}));
            EXPECT_FALSE(perform(linking ? "talent_link_directory" : "talent_save_directory", payload)) << c.name;
            ASSERT_TRUE(store->writeSlot().outcome()) << c.name;
            EXPECT_EQ(store->writeSlot().outcome()->code(), QString::fromLatin1(c.code)) << c.name << linking;
            // No refused write moves the revision, which is also why every round can send 3.
            EXPECT_EQ(storedTalent().value(QStringLiteral("revision")).toInteger(), 3) << c.name;
            // Destroys the store itself, not just its state, before the round's keychain goes out
            // of scope beneath it.
            store.reset();
        }
    }
}

} // namespace
} // namespace orvo::test
