// The brand library's models against the stand-in: the organisation form's
// payloads, gates and completion, refusals shown with the input kept, the
// association payloads, the people rows as one table, the library's list and
// confirmations, and the person association sheet's resend of a preserved link.
#include "RelationshipStateFixture.h"
#include "RelationshipTestSupport.h"

#include "platform/json/UuidText.h"
#include "relationships/brands/TovelAssociationEditor.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include <QApplication>
#include "design/controls/DeskButtonChrome.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoConfirmationCard.h"

#include <QJsonArray>
#include <QLabel>

#include <algorithm>

namespace orvo::test {
namespace {

const QString kModelAgency = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a1");
const QString kModelPersonContact = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000c1");

// As a QJsonObject a payload is compared whole, so a field too many fails a test just as a missing
// one does.
QJsonObject modelJson(const EditorialJSON::Object &payload)
{
    return EditorialJSON::toJsonObject(payload);
}

// The id is kStateBrand whatever the name, also when a test uses the result as an agency. Only the
// kind passed beside it tells the two apart.
TovelBrand modelBrand(const QString &name, qint64 revision = 3)
{
    TovelBrand brand;
    brand.id = QUuid(kStateBrand);
    brand.name = name;
    brand.revision = revision;
    return brand;
}

// A person picked from the directory, known by the contact id. Tests that care only for the link
// pass an empty name.
EditorialIdentity modelContact(const QString &contact, const QString &name)
{
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = QStringLiteral("directory");
    person.contactId = QUuid(contact);
    person.name = name;
    return person;
}

// Adds to the relationship fixture a hook that names people, a maker of organisation forms, and a
// record of how those forms ended: finished ids in completed, closings in cancelled.
class BrandLibraryModelTest : public RelationshipStateTest
{
protected:
    void SetUp() override
    {
        RelationshipStateTest::SetUp();
        // Gives a name to an identity that arrives without one, so a link made from a bare contact
        // id comes back readable. The test is for the key itself: a name that is present but empty
        // is left alone.
        data->completeIdentity = [](QJsonObject identity) {
            if (!identity.contains(QStringLiteral("name")))
                identity.insert(QStringLiteral("name"), QStringLiteral("Ada Voss"));
            return identity;
        };
    }
    // Without a brand the form creates an organisation, with one it edits it. The form is
    // initialised here, before any setter, and it works on the fixture's store, so it has to be
    // gone before a test replaces that store.
    std::unique_ptr<TovelBrandEditor> editor(std::optional<TovelBrand> brand = std::nullopt,
                                             TovelOrganisationKind kind = TovelOrganisationKind::brand())
    {
        auto made = std::make_unique<TovelBrandEditor>(
            *store, std::move(brand), kind, false, [this](QUuid id) { completed.append(id); }, [this] { ++cancelled; });
        made->initialise();
        return made;
    }
    // Tells whether the store came to rest, not whether the write was accepted: a refused save can
    // return true as well. Callers look at completed or at the store's notice for the result.
    bool saved(TovelBrandEditor &form)
    {
        await(form.save(), kBackendFinishes);
        return !store->isBusy();
    }

    QList<QUuid> completed;
    int cancelled = 0;
};

TEST_F(BrandLibraryModelTest, OrganisationPayloads)
{
    struct Case
    {
        const char *name;
        std::optional<TovelBrand> brand;
        TovelOrganisationKind kind;
        QString typedName, website, instagram;
        QJsonObject expected;
    };
    // Payloads write ids in lower case, whatever the case of the constant.
    const QString id = kStateBrand.toLower();
    // name, website and instagram are sent even when blank. id and revision come only with a
    // stored organisation, and organisation_kind only with an agency. The name goes out untouched,
    // spaces included, while the handle is reduced: "@Foo.Bar" becomes "foo.bar", the profile link
    // ends as "studio_x", and three spaces become an empty text.
    const std::vector<Case> cases{
        {"name only", std::nullopt, TovelOrganisationKind::brand(), QStringLiteral("Nova"), {}, {},
         {{"name", "Nova"}, {"website", ""}, {"instagram", ""}}},
        {"handle lower-cased without @, name as typed", std::nullopt, TovelOrganisationKind::brand(),
         QStringLiteral(" Nova "), QStringLiteral("nova.example"), QStringLiteral("@Foo.Bar"),
         {{"name", " Nova "}, {"website", "nova.example"}, {"instagram", "foo.bar"}}},
        {"profile link and blanks", std::nullopt, TovelOrganisationKind::brand(), QStringLiteral("Nova"), {},
         QStringLiteral("https://www.instagram.com/Studio_X/"), {{"name", "Nova"}, {"website", ""}, {"instagram", "studio_x"}}},
        {"an agency", std::nullopt, TovelOrganisationKind::agency(), QStringLiteral("Kiln"), {}, QStringLiteral("   "),
         {{"name", "Kiln"}, {"website", ""}, {"instagram", ""}, {"organisation_kind", "creative_agency"}}},
        {"an agency edited", modelBrand(QStringLiteral("Kiln"), 7), TovelOrganisationKind::agency(), QStringLiteral("Kiln Artists"),
         {}, {},
         {{"name", "Kiln Artists"}, {"website", ""}, {"instagram", ""}, {"id", id}, {"revision", 7},
          {"organisation_kind", "creative_agency"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = editor(c.brand, c.kind);
        // The setters run on an initialised form, so what is typed replaces the stored value: the
        // edited agency starts as "Kiln" and sends "Kiln Artists" with the stored revision 7.
        form->setName(c.typedName);
        form->setWebsite(c.website);
        form->setInstagram(c.instagram);
        EXPECT_EQ(modelJson(form->payload()), c.expected);
        // Agencies use the same two actions as brands; the payload's organisation_kind is what
        // separates them.
        EXPECT_EQ(form->action(), c.brand ? QStringLiteral("brand_edit") : QStringLiteral("brand_create"));
    }
}

TEST_F(BrandLibraryModelTest, TheFormGatesSavingAndClosing)
{
    ASSERT_TRUE(loaded());
    TovelBrand stored = modelBrand(QStringLiteral("Maison Verrier"), 1);
    stored.instagram = QStringLiteral("not a handle!");
    auto form = editor(stored);
    EXPECT_EQ(form->instagram(), QStringLiteral("not a handle!")) << "a stored value that does not read is shown as it is";
    // A handle that does not read blocks saving even though nobody typed it in this form. Emptying
    // the field lifts the block, since a handle is not required.
    EXPECT_FALSE(form->instagramAcceptable());
    EXPECT_FALSE(form->canSave());
    form->setInstagram(QString());
    EXPECT_TRUE(form->canSave());
    form->setName(QStringLiteral("   "));
    EXPECT_FALSE(form->canSave()) << "a blank name blocks without a message";

    // Closing: at once without changes, after a question with them.
    form->setName(QStringLiteral("Maison Verrier"));
    form->setInstagram(QStringLiteral("not a handle!"));
    // Changes are judged by comparing the fields with what the form started from, not by whether a
    // setter was called. Name and handle were both altered above and put back.
    EXPECT_FALSE(form->hasChanges()) << "typing the first text again is no change";
    // Closing only calls the form's callback. The object lives on, so the same form serves the
    // second half, and cancelled runs from 1 to 1 after Keep editing and to 2 after the discard.
    form->requestClose();
    EXPECT_EQ(cancelled, 1);
    form->setWebsite(QStringLiteral("https://verrier.example"));
    form->requestClose();
    EXPECT_TRUE(form->discarding());
    form->answerDiscard(false);
    EXPECT_EQ(form->website(), QStringLiteral("https://verrier.example")) << "Keep editing keeps the input";
    EXPECT_EQ(cancelled, 1);
    form->answerDiscard(true);
    EXPECT_EQ(cancelled, 2);
}

TEST_F(BrandLibraryModelTest, SavingCompletesWithTheOrganisationOfItsOwnWrite)
{
    ASSERT_TRUE(loaded());
    auto form = editor();
    form->setName(QStringLiteral("Atelier Nova"));
    // Another view's write of the same action does not finish this form.
    ASSERT_TRUE(perform("brand_create", brandPayload("Elsewhere")));
    EXPECT_TRUE(completed.isEmpty());

    // This is the form's own write, made after another one with the same action went through. A
    // form that listened only for "brand_create" would have finished too early, with the id of
    // "Elsewhere".
    ASSERT_TRUE(saved(*form));
    ASSERT_EQ(completed.size(), 1);
    QString made;
    for (const QJsonObject &row : data->brands)
        if (row.value(QStringLiteral("name")).toString() == QLatin1String("Atelier Nova"))
            made = row.value(QStringLiteral("id")).toString();
    EXPECT_EQ(uuidText(completed.first()).toLower(), made);

    // An edit finishes with the edited organisation.
    auto edit = editor(store->data()->brands.first());
    edit->setWebsite(QStringLiteral("https://verrier.example"));
    ASSERT_TRUE(saved(*edit));
    // Both forms report into the same list: the new organisation's id comes first, the edited
    // one's second.
    ASSERT_EQ(completed.size(), 2);
    EXPECT_EQ(completed.last(), QUuid(kStateBrand));
}

TEST_F(BrandLibraryModelTest, RefusalsShowInTheFeedbackWithTheInputKept)
{
    // An empty notice means the wording isn't fixed by this test; such a case only has to show
    // something other than the saving text.
    struct Case
    {
        const char *name;
        bool edit;
        std::function<void()> arrange;
        QString notice = {};
    };
    // Appends the clashing row in lower case while the form types "Taken Name", so the refusal
    // also covers names that differ only in case.
    const auto takeName = [this] {
        data->brands.append({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                             {"name", "taken name"}, {"revision", 1}, {"archived", false}});
    };
    const QString taken = QStringLiteral("An organisation with this name already exists. Choose another name.");
    // The cases are named after the codes they bring about. For PT409 the stored revision moves to
    // 2 while the form still holds 1, so its edit rests on an outdated copy.
    const std::vector<Case> cases{
        {"42501", true, [this] { data->directoryCanWrite = false; }},
        {"23505 on a new organisation", false, takeName, taken},
        {"23505 on renaming to another organisation's name", true, takeName, taken},
        {"PT409", true, [this] { data->brands[0].insert(QStringLiteral("revision"), 2); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        data->directoryCanWrite = true;
        data->brands = {{{"id", kStateBrand}, {"name", "Maison Verrier"}, {"revision", 1}, {"archived", false}}};
        // A store and journal of its own per case: each refusal leaves its edit behind differently.
        InMemoryKeychainStore caseKeychain;
        store = std::make_unique<TovelRelationshipState>(client, caseKeychain);
        ASSERT_TRUE(loaded());
        auto form = c.edit ? editor(store->data()->brands.first()) : editor();
        TovelRelationshipFeedback feedback(*store);
        form->setName(QStringLiteral("Taken Name"));
        // Arranged only after the store has loaded and the form is filled in. Done earlier, the
        // store would read the new state and the form would no longer be working from an older
        // one.
        c.arrange();
        EXPECT_FALSE(saved(*form) && !store->notice()) << "the refusal is told";
        // The write can still be under way with the saving text as its notice, so both conditions
        // are needed before the wording is compared.
        ASSERT_TRUE(waitUntil([&] { return store->notice().has_value() && !store->writing(); }, kBackendFinishes));
        EXPECT_TRUE(completed.isEmpty()) << "a refusal never finishes the form";
        EXPECT_EQ(form->name(), QStringLiteral("Taken Name"));
        // The feedback is made before the save and is not told of the refusal by the test; it has
        // to follow the store by itself.
        EXPECT_EQ(feedback.message()->text(), *store->notice());
        EXPECT_FALSE(feedback.message()->isHidden());
        EXPECT_NE(*store->notice(), TovelRelationshipState::savingText());
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(*store->notice(), c.notice);
        }
        form.reset();
        // The store belongs to the fixture but works on this pass's keychain, which ends with the
        // loop body. It has to be released here, before that keychain goes.
        store.reset();
    }
}

// A journal the keychain did not give is no unreadable copy: nothing is
// offered for discarding nor written over it, no change starts, and
// [ TRY AGAIN ] reads it, bringing its kept change back to be checked.
TEST_F(BrandLibraryModelTest, AJournalTheKeychainDidNotGiveHoldsChangesUntilReadAgain)
{
    // Built from the tenant and the signed-in user, this is the key under which the store looks
    // for its journal. An item under another key would not be found.
    const QString key = EditorialJournal::relationshipsKey(kStateTenant, QUuid(QString::fromLatin1(StandIn::kUserId)));
    const EditorialMutation kept = EditorialMutation::create(
        kStateTenant, QUuid(QString::fromLatin1(StandIn::kUserId)), QStringLiteral("brand_create"),
        {{QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Maison Kept"))}});
    const QByteArray item = EditorialMutation::encodeList({kept});
    keychain.setItem(EditorialJournal::service(), key, item);
    // Exactly one read fails. The refresh uses it up, so the later click on the button reads the
    // very same item with success.
    keychain.failNextReads(1);
    ASSERT_TRUE(refresh());
    // The journal may be read after the refresh has answered, so its state is waited for and not
    // checked at once.
    ASSERT_TRUE(waitUntil([&] { return store->journalUnopened(); }, kBackendFinishes));
    EXPECT_FALSE(store->recoveryBlocked()) << "not offered for discarding";
    EXPECT_FALSE(store->canPerform(QStringLiteral("brand_create")));
    EXPECT_EQ(store->notice(), TovelRelationshipState::savedInputUnopenedText());
    EXPECT_FALSE(await(store->perform(QStringLiteral("brand_create"),
                                      {{QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Atelier New"))}}),
                       kBackendFinishes));
    // Compared byte for byte with what was put in: the refused change above must not have replaced
    // or extended the list.
    EXPECT_EQ(keychain.item(EditorialJournal::service(), key), item) << "nothing written over it";

    QWidget window;
    window.resize(640, 400);
    auto *feedback = new TovelRelationshipFeedback(*store, &window);
    window.show();
    EXPECT_TRUE(feedback->discardButton()->isHidden());
    ASSERT_FALSE(feedback->readAgainButton()->isHidden());
    feedback->readAgainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return store->pending().has_value(); }, kBackendFinishes));
    // The same id shows that the kept change itself came back, not a new one with the same
    // content.
    EXPECT_EQ(store->pending()->id, kept.id);
    EXPECT_FALSE(store->journalUnopened());
    EXPECT_TRUE(feedback->readAgainButton()->isHidden());
}

TEST_F(BrandLibraryModelTest, AnUnreadableSavedCopyIsDiscardedOnlyAfterItsConfirmation)
{
    const QString key = EditorialJournal::relationshipsKey(kStateTenant, QUuid(QString::fromLatin1(StandIn::kUserId)));
    // This item can be fetched but not decoded, which leads to recoveryBlocked. In the test above
    // the fetch itself failed, which leads to journalUnopened and no offer to discard.
    keychain.setItem(EditorialJournal::service(), key, QByteArray("not json"));
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(waitUntil([&] { return store->recoveryBlocked(); }, kBackendFinishes));
    QWidget window;
    window.resize(640, 400);
    auto *feedback = new TovelRelationshipFeedback(*store, &window);
    window.show();
    EXPECT_EQ(feedback->message()->text(), TovelRelationshipState::savedInputUnreadableText());
    ASSERT_FALSE(feedback->discardButton()->isHidden());

    // Cancelled: the copy stays.
    feedback->discardButton()->click();
    ASSERT_TRUE(waitUntil([&] { return feedback->discardConfirmation()->sheet() != nullptr; }));
    // The click on discard only opens the sheet. The keychain is left alone until the sheet is
    // answered, and cancelling counts as an answer that changes nothing.
    feedback->discardConfirmation()->sheet()->card()->cancelButton()->click();
    // Lets events that the click has queued run first, so that a removal set off by them would
    // show in the next check.
    QApplication::processEvents();
    EXPECT_TRUE(keychain.item(EditorialJournal::service(), key).has_value());

    // Confirmed: it goes, and so do the notice and the button.
    feedback->discardButton()->click();
    ASSERT_TRUE(waitUntil([&] { return feedback->discardConfirmation()->sheet() != nullptr; }));
    // The same button opened a second sheet after the first was cancelled, so a cancelled discard
    // can be taken up again.
    feedback->discardConfirmation()->sheet()->card()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !keychain.item(EditorialJournal::service(), key).has_value(); }, kBackendFinishes));
    EXPECT_FALSE(store->recoveryBlocked());
    EXPECT_TRUE(feedback->isHidden());
}

TEST_F(BrandLibraryModelTest, AssociationPayloads)
{
    const EditorialJSON person = relObject({{"kind", relText("directory")}, {"contact_id", relText("c1")}});
    // One set of values holds the fields of both kinds of target, so each case also shows what is
    // left out. An organisation takes association and role_title and drops capacity and agency_id;
    // a talent does the reverse. provenance is sent for neither.
    const EditorialJSON::Object values{{QStringLiteral("scope"), relText("Europe")},
                                       {QStringLiteral("person"), person},
                                       {QStringLiteral("association"), relText("works_for")},
                                       {QStringLiteral("role_title"), relText("Booker")},
                                       {QStringLiteral("capacity"), relText("agent")},
                                       {QStringLiteral("agency_id"), relText("a1")},
                                       {QStringLiteral("provenance"), relText("operator")}};
    TovelContinuingRelationship talent;
    talent.id = QUuid(kStateRelationship);
    // Wrapped under a key and taken out again, because the conversion works on whole objects and
    // not on a single value.
    const QJsonObject personJson = EditorialJSON::toJsonObject({{QStringLiteral("p"), person}}).value("p").toObject();
    const QString brandId = kStateBrand.toLower();
    struct Case
    {
        const char *name;
        TovelAssociationEditor::Target target;
        EditorialJSON::Object values;
        QJsonObject expected;
    };
    // The form's names differ from those sent: person becomes identity, and create becomes
    // create_contact. A missing scope is still sent as an empty text, while a missing capacity or
    // agency_id is left out altogether, as the last case shows.
    const std::vector<Case> cases{
        {"brand", TovelAssociationEditor::Organisation{modelBrand(QStringLiteral("Verrier")), TovelOrganisationKind::brand()},
         values,
         {{"scope", "Europe"}, {"identity", personJson}, {"brand_id", brandId}, {"association", "works_for"},
          {"role_title", "Booker"}}},
        {"agency", TovelAssociationEditor::Organisation{modelBrand(QStringLiteral("Kiln")), TovelOrganisationKind::agency()},
         values,
         {{"scope", "Europe"}, {"identity", personJson}, {"brand_id", brandId}, {"association", "works_for"},
          {"role_title", "Booker"}, {"organisation_kind", "creative_agency"}}},
        {"talent", talent, values,
         {{"scope", "Europe"}, {"identity", personJson}, {"relationship_id", kStateRelationship.toLower()},
          {"capacity", "agent"}, {"agency_id", "a1"}}},
        {"talent, a contact created, no scope", talent,
         {{QStringLiteral("create"), relObject({{"name", relText("Mo Reid")}})}},
         {{"scope", ""}, {"create_contact", QJsonObject{{"name", "Mo Reid"}}}, {"relationship_id", kStateRelationship.toLower()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modelJson(TovelAssociationEditor::payload(c.target, c.values)), c.expected);
    }

    // Before the workspace is read a talent is "Talent", and nothing may be linked.
    TovelAssociationEditor early(*store, talent, std::nullopt, [] {});
    // loaded() is deliberately absent in this test: the editor has only the relationship's id and
    // no workspace to look a name up in.
    const AssociationLinkFormInputs inputs = early.formInputs();
    EXPECT_EQ(inputs.subjectName, QStringLiteral("Talent"));
    EXPECT_FALSE(inputs.canLink);
    EXPECT_FALSE(inputs.canCreate);
}

TEST_F(BrandLibraryModelTest, TheAssociationEditorClosesOnItsOwnReceiptAndThrowsTheNotice)
{
    ASSERT_TRUE(loaded());
    int closed = 0;
    TovelAssociationEditor form(*store, TovelAssociationEditor::Organisation{store->data()->brands.first(), TovelOrganisationKind::brand()},
                                std::nullopt, [&closed] { ++closed; });
    AssociationLinkFormInputs inputs = form.formInputs();
    ASSERT_TRUE(inputs.canLink);
    const EditorialJSON::Object values{{QStringLiteral("person"), modelContact(kModelPersonContact, QString()).payload()},
                                       {QStringLiteral("association"), relText("works_for")}};
    // persist is what the link form calls to save. The editor turns the values into a write
    // through the store and answers with the outcome that the form shows.
    WriteOutcome outcome = await(inputs.persist(QUuid::createUuid(), values), kBackendFinishes);
    EXPECT_TRUE(outcome.isApplied());
    // Closing follows from the write's receipt, and it happens once.
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(data->associations.size(), 1);
    EXPECT_EQ(data->associations.first().value(QStringLiteral("contact_id")).toString(), kModelPersonContact.toLower());

    // The same person again is refused (23505): the notice is the error, nothing closes.
    outcome = await(form.formInputs().persist(QUuid::createUuid(), values), kBackendFinishes);
    EXPECT_FALSE(outcome.isApplied());
    EXPECT_EQ(outcome.code(), QStringLiteral("link"));
    // The store's notice is passed on as the form's error. The editor's own unconfirmed text
    // serves only when the store has no notice.
    EXPECT_EQ(outcome.message(), store->notice().value_or(TovelAssociationEditor::unconfirmedText()));
    EXPECT_EQ(closed, 1);
}

TEST_F(BrandLibraryModelTest, AnAssociationTheServerCommittedIsNeverShownAsRefused)
{
    const EditorialJSON::Object values{{QStringLiteral("person"), modelContact(kModelPersonContact, QString()).payload()},
                                       {QStringLiteral("association"), relText("works_for")}};
    // applied is what the editor may claim, not what the server did: in both cases the link stands
    // on the server, but only in the first did its receipt arrive.
    struct Case
    {
        const char *name;
        std::function<void()> fault;
        bool applied;
    };
    const Case cases[] = {
        // The receipt came; only the read after it failed.
        {"read after the receipt fails", [&] { standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)), Fault::status(503)); }, true},
        // The answer was lost: it may be on the server, so it is not refused.
        {"answer lost", [&] { standIn.addFault(mutateMatch(), Fault::applyThenDrop()); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kept input and rows from the case before are removed, so the single association counted
        // below can only come from this case's write.
        store->discardProtectedInput();
        data->associations.clear();
        ASSERT_TRUE(loaded());
        TovelAssociationEditor form(*store, TovelAssociationEditor::Organisation{store->data()->brands.first(), TovelOrganisationKind::brand()},
                                    std::nullopt, [] {});
        // Set after loaded(), whose own read would otherwise meet the fault meant for the read
        // that follows the receipt.
        c.fault();
        const WriteOutcome outcome = await(form.formInputs().persist(QUuid::createUuid(), values), kBackendFinishes);
        EXPECT_EQ(data->associations.size(), 1);
        EXPECT_EQ(outcome.isApplied(), c.applied);
        // A refusal would be neither applied nor unsettled. The message is printed to show what
        // the editor took the answer for.
        EXPECT_TRUE(outcome.isApplied() || outcome.isUnsettled()) << outcome.message().toStdString();
        // What the form would show beside the store's own notice.
        if (!outcome.isApplied()) {
            // That sentence asks for another try, which would be wrong for a link that may already
            // stand.
            EXPECT_NE(RepresentationLinkEditorModel::failureText(outcome, false),
                      QStringLiteral("The link could not be confirmed. Check your selections and try again."));
        }
        standIn.clearFaults();
    }
}

// The same editor saved again with other input while its first link's
// answer is lost: the store holds that link until it is checked, so nothing
// else goes out, the editor is not told it linked, and one association stands.
TEST_F(BrandLibraryModelTest, AChangedLinkWhileTheFirstIsUnclearSendsNothing)
{
    ASSERT_TRUE(loaded());
    data->associations.clear();
    TovelAssociationEditor form(*store, TovelAssociationEditor::Organisation{store->data()->brands.first(), TovelOrganisationKind::brand()},
                                std::nullopt, [] {});
    EditorialJSON::Object values{{QStringLiteral("person"), modelContact(kModelPersonContact, QString()).payload()},
                                 {QStringLiteral("association"), relText("works_for")},
                                 {QStringLiteral("role_title"), relText("Stylist")}};
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    const WriteOutcome lost = await(form.formInputs().persist(QUuid::createUuid(), values), kBackendFinishes);
    ASSERT_TRUE(lost.isUnsettled()) << lost.message().toStdString();
    // With the fault gone a second request would get through. That nothing is sent below is
    // therefore the store's doing, not the fault's.
    standIn.clearFaults();
    ASSERT_TRUE(store->pending());
    const QUuid first = store->pending()->id;
    // Counts only the requests that write, so reads made in between do not disturb the comparison
    // before and after.
    const auto sends = [&] {
        const QList<localbackend::HttpRequest> seen = standIn.requests();
        return std::count_if(seen.cbegin(), seen.cend(), [&](const auto &r) { return mutateMatch().matches(r); });
    };
    const auto sent = sends();

    values.insert(QStringLiteral("role_title"), relText("Lead stylist"));
    // Both the operation id and the role are new, so this is a different link to the same person
    // and not a repeat of the first.
    const WriteOutcome again = await(form.formInputs().persist(QUuid::createUuid(), values), kBackendFinishes);
    EXPECT_FALSE(again.isApplied());
    EXPECT_FALSE(again.message().isEmpty()) << "the editor says why";
    EXPECT_EQ(sends(), sent) << "nothing sent";
    ASSERT_TRUE(store->pending());
    EXPECT_EQ(store->pending()->id, first) << "the first link is still the one to check";
    ASSERT_EQ(data->associations.size(), 1);
    // The stored role is still the first one: "Lead stylist" was neither sent nor merged into the
    // waiting link.
    EXPECT_EQ(data->associations.first().value(QStringLiteral("role_title")).toString(), QStringLiteral("Stylist"));
}

TEST_F(BrandLibraryModelTest, TheListFiltersByArchiveAndNameAndSortsNumerically)
{
    // Given out of order and in mixed case, with one archived row, so that sorting and filtering
    // both have something to do.
    data->brands = {
        {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", "Atelier 10"}, {"revision", 1}, {"archived", false}},
        {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", "atelier 2"}, {"revision", 1}, {"archived", false}},
        {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", "Atelier Old"}, {"revision", 1}, {"archived", true}},
        {{"id", kStateBrand}, {"name", "Maison Verrier"}, {"revision", 1}, {"archived", false}},
    };
    TovelBrandLibrary library(*store, {});
    EXPECT_TRUE(library.visibleOrganisations().isEmpty()) << "nothing before the first read";
    ASSERT_TRUE(loaded());
    // Asks the library anew at each call, so the same line serves after every change of query or
    // archive setting.
    const auto names = [&library] {
        QStringList out;
        for (const TovelBrand &brand : library.visibleOrganisations())
            out.append(brand.name);
        return out;
    };
    // The numbers are compared as numbers, 2 before 10; character by character "10" would come
    // first. Case does not count either, or the lower-case "atelier 2" would fall behind "Maison
    // Verrier".
    EXPECT_EQ(names(), (QStringList{QStringLiteral("atelier 2"), QStringLiteral("Atelier 10"), QStringLiteral("Maison Verrier")}));
    library.setQuery(QStringLiteral("ATEL"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("atelier 2"), QStringLiteral("Atelier 10")}));
    // The archive setting swaps the list and does not widen it: the two current ateliers disappear
    // although "ATEL" still matches them.
    library.setArchived(true);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Atelier Old")}) << "archived ones only, still filtered";
    library.setQuery(QStringLiteral(" 2"));
    library.setArchived(false);
    EXPECT_EQ(names(), QStringList{QStringLiteral("atelier 2")}) << "the query is used as typed";
    EXPECT_EQ(library.title(), QStringLiteral("BRANDS & ORGANISATIONS"));
}

TEST_F(BrandLibraryModelTest, ConfirmationsSendOnlyForTheSelectedOrganisation)
{
    const QString link = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000b1");
    const QString talent = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000b2");
    data->agencies = {{{"id", kModelAgency}, {"name", "Kiln Artists"}, {"revision", 1}, {"archived", false}}};
    data->agencyAssociations = {{{"id", link}, {"brand_id", kModelAgency}, {"kind", "contact"},
                                 {"association", "represented_by"}, {"role_title", ""}, {"scope", ""},
                                 {"provenance", "operator"}, {"revision", 2}, {"ended", false},
                                 {"identity", relIdentityJson(QStringLiteral("Ada Voss"))}}};
    // The roster entry points to the association through association_id and has a revision of its
    // own, 4 against the association's 2. Ending the representation has to take account of both.
    data->agencyTalent = {{{"id", talent}, {"agency_id", kModelAgency}, {"reference_id", kModelPersonContact},
                           {"capacity", "agent"}, {"identity", relIdentityJson(QStringLiteral("Ada Voss"))},
                           {"agent", relIdentityJson(QStringLiteral("Mara Lind"))}, {"association_id", link},
                           {"revision", 4}}};
    ASSERT_TRUE(loaded());
    int closed = 0;
    // The opener names the agency to start with, but nothing is selected until selectStartingBrand
    // is called. The checks before that call depend on it.
    TovelBrandLibrary library(*store, {TovelOrganisationKind::agency(), QUuid(kModelAgency), {}, {}, [&closed] { ++closed; }});
    // A copy, so it still describes revision 2 after the store has read the workspace again.
    const TovelBrandAssociation representation = store->data()->agencyAssociations.first();

    // Nothing selected: the proposal stays and nothing is sent.
    library.prepareUnlink(representation);
    EXPECT_EQ(library.unlinkTitle(), QStringLiteral("End representation?"));
    EXPECT_TRUE(library.unlinkMessage().startsWith(QStringLiteral("End representation of Ada Voss by this agency?")));
    // Returns whether something was sent. Here nothing is, and the proposal stays open.
    EXPECT_FALSE(library.confirmUnlink());
    EXPECT_TRUE(library.pendingUnlink().has_value());

    library.selectStartingBrand();
    EXPECT_EQ(library.title(), QStringLiteral("Kiln Artists"));
    library.prepareUnlink(representation);
    // The payload names the association with its revision 2 and also each roster entry that ends
    // with it, as id to revision: here the one talent at 4.
    EXPECT_EQ(modelJson(library.unlinkPayload(representation)),
              (QJsonObject{{"id", link}, {"revision", 2}, {"confirmed_representatives", QJsonObject{{talent, 4}}},
                           {"organisation_kind", "creative_agency"}}));
    // Escape closes the confirmation first, then the library.
    EXPECT_EQ(library.handleExitCommand(), TovelBrandLibrary::Escape::closedUnlink);
    EXPECT_FALSE(library.pendingUnlink().has_value());
    // While an editor is open the library leaves the exit command alone and does not close. Only
    // once the editor is cleared does the next one reach it.
    library.setEditor(QStringLiteral("brand"));
    EXPECT_EQ(library.handleExitCommand(), TovelBrandLibrary::Escape::ignored);
    library.setEditor(QString());
    EXPECT_EQ(library.handleExitCommand(), TovelBrandLibrary::Escape::closedLibrary);
    EXPECT_EQ(closed, 1);

    // Proposed again because the exit command above dropped the proposal. The selection made
    // earlier still holds, so this time it can be sent.
    library.prepareUnlink(representation);
    ASSERT_TRUE(library.confirmUnlink());
    EXPECT_FALSE(library.confirmUnlink()) << "a second confirm finds nothing to send";
    // Being idle is not enough, as the store is idle before a write too. The completed action
    // shows that it was this one that ended.
    ASSERT_TRUE(waitUntil([&] { return !store->isBusy() && store->completedAction() == QStringLiteral("association_end"); },
                          kBackendFinishes));
    EXPECT_TRUE(data->agencyTalent.isEmpty()) << "the confirmed roster entry ended with the representation";
    EXPECT_TRUE(library.contactRows(QUuid(kModelAgency), BrandPeopleGroup::represented).isEmpty());
}

TEST_F(BrandLibraryModelTest, ChoosingWorksAtMovesALooseLinkToTheStaff)
{
    const QString link = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000b3");
    data->agencies = {{{"id", kModelAgency}, {"name", "Kiln Artists"}, {"revision", 1}, {"archived", false}}};
    data->agencyAssociations = {{{"id", link}, {"brand_id", kModelAgency}, {"kind", "contact"},
                                 {"association", "associated_with"}, {"role_title", ""}, {"scope", ""},
                                 {"provenance", "operator"}, {"revision", 1}, {"ended", false},
                                 {"identity", relIdentityJson(QStringLiteral("Kit Oyelaran"))}}};
    ASSERT_TRUE(loaded());
    TovelBrandLibrary library(*store, {TovelOrganisationKind::agency(), QUuid(kModelAgency), {}, {}, {}});
    library.selectStartingBrand();
    // Counted afresh at every call, so the wait below can poll it until the store's new state
    // reaches the rows.
    const auto rows = [&](BrandPeopleGroup group) { return library.contactRows(QUuid(kModelAgency), group).size(); };
    ASSERT_EQ(rows(BrandPeopleGroup::otherLinked), 1);
    library.proposeClassification(store->data()->agencyAssociations.first(), QStringLiteral("works_for"));
    EXPECT_EQ(library.classificationMessage(), QStringLiteral("Confirm that Kit Oyelaran works at Kiln Artists?"));
    // The link is changed, not replaced by a second one: the person leaves one group as she
    // appears in the other, which the two counts at the end check.
    ASSERT_TRUE(library.confirmClassification());
    ASSERT_TRUE(waitUntil([&] { return rows(BrandPeopleGroup::contacts) == 1; }, kBackendFinishes));
    EXPECT_EQ(rows(BrandPeopleGroup::otherLinked), 0);
}

TEST_F(BrandLibraryModelTest, APreservedLinkIsSentAgainOnlyForTheSamePerson)
{
    ASSERT_TRUE(loaded());
    // Two people with different contact ids and the same brand below, so only the person can tell
    // their links apart.
    const EditorialIdentity ada = modelContact(kModelPersonContact, QStringLiteral("Ada Voss"));
    const EditorialIdentity bo = modelContact(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000c2"), QStringLiteral("Bo Tran"));
    int closedAda = 0;
    TovelAssociationDraft draft{QString(), QUuid(kStateBrand)};
    TovelPersonAssociation adaSheet(*store, ada, TovelOrganisationKind::brand(), draft, {}, [&closedAda] { ++closedAda; });
    ASSERT_TRUE(adaSheet.canConfirm());

    // Ada's link is sent, applied, and its answer lost: it stays preserved.
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    // The result is not looked at here. What matters is what the store keeps: a pending change,
    // whose id is noted for the end.
    await(adaSheet.confirm(), kBackendFinishes);
    ASSERT_TRUE(store->pending().has_value());
    const QUuid preserved = store->pending()->id;
    EXPECT_EQ(closedAda, 0);

    // Bo's sheet for the same brand does not send Ada's link as if it were his.
    int closedBo = 0;
    TovelAssociationDraft boDraft{QString(), QUuid(kStateBrand)};
    TovelPersonAssociation boSheet(*store, bo, TovelOrganisationKind::brand(), boDraft, {}, [&closedBo] { ++closedBo; });
    await(boSheet.confirm(), kBackendFinishes);
    // The store still holds the first link. Had his sheet taken it over or replaced it, the id
    // would differ or the sheet would have closed.
    EXPECT_EQ(store->pending()->id, preserved);
    EXPECT_EQ(closedBo, 0);

    // Ada's sheet sends her preserved link again under its own id: applied once, closed.
    await(adaSheet.confirm(), kBackendFinishes);
    // Only now does her sheet close, although the link had stood on the server since the first
    // attempt.
    ASSERT_TRUE(waitUntil([&] { return closedAda == 1; }, kBackendFinishes));
    EXPECT_EQ(closedBo, 0);
    // Two sends under one id leave one row. Under a new id the repeat would have been a second
    // link to the same person.
    EXPECT_EQ(data->associations.size(), 1);
    EXPECT_EQ(store->completedOperation(), preserved);
}

TEST_F(BrandLibraryModelTest, ATalentGetsARepresentativeThroughTheEditor)
{
    // Makes the fixture's relationship a talent: the brand is taken out and an identity put in,
    // which is where the editor finds the name it shows.
    data->relationships[0].insert(QStringLiteral("kind"), QStringLiteral("talent"));
    data->relationships[0].remove(QStringLiteral("brand_id"));
    data->relationships[0].insert(QStringLiteral("identity"), relIdentityJson(QStringLiteral("Ada Voss")));
    ASSERT_TRUE(loaded());
    int closed = 0;
    TovelAssociationEditor form(*store, store->data()->relationships.first(), std::nullopt, [&closed] { ++closed; });
    const AssociationLinkFormInputs inputs = form.formInputs();
    EXPECT_EQ(inputs.subjectName, QStringLiteral("Ada Voss"));
    // A talent has no organisation, so the form gets none; it links a representative with a
    // capacity, not a colleague with an association.
    EXPECT_FALSE(inputs.organisation.has_value());
    const EditorialJSON::Object values{{QStringLiteral("person"), modelContact(kModelPersonContact, QString()).payload()},
                                       {QStringLiteral("capacity"), relText("manager")},
                                       {QStringLiteral("scope"), relText("Europe")}};
    EXPECT_TRUE(await(inputs.persist(QUuid::createUuid(), values), kBackendFinishes).isApplied());
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(store->data()->representatives.size(), 1);
    EXPECT_EQ(store->data()->representatives.first().capacity, QStringLiteral("manager"));
    // No name was given with the contact. It is the fixture's hook that completes such an identity
    // to this one.
    EXPECT_EQ(store->data()->representatives.first().identity.name, QStringLiteral("Ada Voss"));
}

} // namespace
} // namespace orvo::test
