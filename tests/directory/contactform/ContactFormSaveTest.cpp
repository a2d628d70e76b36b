#include "directory/contactform/ContactFormTestSupport.h"

#include "directory/DirectoryState.h"

namespace orvo::test {
namespace {

using Field = LegacyContactField;

// Only names the suite; its state and helpers come from the base fixture.
class ContactFormSaveTest : public ContactFormTest
{
};

TEST_F(ContactFormSaveTest, CreateWritesContactThenPhotoThenDietary)
{
    auto model = form();
    // The spies are attached before save() so that no signal of the run is missed.
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    QSignalSpy created(model.get(), &LegacyContactFormModel::contactCreated);
    // The texts are chosen to show the create's trimming: names lose the spaces and tabs around
    // them, an e-mail of blanks alone is left out altogether, and notes keep even their closing
    // line break.
    model->setText(Field::firstName, QStringLiteral("  Ada\t"));
    model->setText(Field::lastName, QStringLiteral("Lux "));
    model->setText(Field::primaryEmail, QStringLiteral("   "));
    model->setText(Field::notes, QStringLiteral("Met in Milan\n"));
    model->setText(Field::instagramHandle, QStringLiteral("not a handle!"));
    EXPECT_FALSE(model->canPressSave()); // the Instagram text stops it
    // A profile link is accepted as input and cut down to its handle: what is sent below is
    // "ada.lux".
    model->setText(Field::instagramHandle, QStringLiteral("https://www.instagram.com/ada.lux/"));
    model->pickPhotoFile(pictureFile());
    ASSERT_FALSE(model->photoError().has_value());
    // The preferences have to be loaded before an option or a note can be set on them.
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->dietary()->setOption(QStringLiteral("vegan"), true);
    model->dietary()->setNote(QStringLiteral("  Peanuts\n"));
    ASSERT_TRUE(model->canPressSave());
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ CREATE CONTACT ]"));

    model->save();
    // save() marks the form as saving before it returns, so the label is gone at once, without any
    // waiting.
    EXPECT_FALSE(model->saveButtonLabel().has_value());
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    ASSERT_EQ(created.count(), 1);

    const QJsonObject sent = standIn.callsOf(procedure(LegacyContactsService::kCreateProcedure)).value(0);
    EXPECT_EQ(sent.value(QStringLiteral("p_first_name")).toString(), QStringLiteral("Ada"));
    EXPECT_EQ(sent.value(QStringLiteral("p_last_name")).toString(), QStringLiteral("Lux"));
    // The key itself must be missing: reading an absent key as text would give an empty string and
    // hide an empty e-mail that was sent.
    EXPECT_FALSE(sent.contains(QStringLiteral("p_primary_email")));
    EXPECT_EQ(sent.value(QStringLiteral("p_notes")).toString(), QStringLiteral("Met in Milan\n"));
    EXPECT_EQ(sent.value(QStringLiteral("p_instagram_handle")).toString(), QStringLiteral("ada.lux"));
    EXPECT_EQ(sent.value(QStringLiteral("p_source")).toString(), QStringLiteral("manual"));

    // The new id is known only from the signal's argument, and the photo's path and the
    // preferences call are both checked against it.
    const QUuid id = created.first().first().value<QUuid>();
    // The photo's path is made of the tenant, the contact's id and the picture's extension, so it
    // cannot be formed until the create has answered.
    const QString path = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
        + QStringLiteral("/contacts/") + id.toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    EXPECT_TRUE(standIn.storage().objectData(photoBucket(), path).has_value());
    const QList<localbackend::HttpRequest> uploads = standIn.requestsUnder(QStringLiteral("/storage/v1/object/") + photoBucket());
    ASSERT_FALSE(uploads.isEmpty());
    // The upload names the picture's own type, in step with the .png ending of its path.
    EXPECT_EQ(uploads.first().header("content-type"), QByteArray("image/png"));

    const QJsonObject dietary = standIn.callsOf(procedure(LegacyContactsService::kSaveDietaryProcedure)).value(0);
    EXPECT_EQ(dietary.value(QStringLiteral("p_contact_id")).toString(), uuidText(id));
    // Chosen options are sent in the mode "record"; confirming that there are none is sent as
    // "none", as a later test shows.
    EXPECT_EQ(dietary.value(QStringLiteral("p_mode")).toString(), QStringLiteral("record"));
    EXPECT_EQ(dietary.value(QStringLiteral("p_note")).toString(), QStringLiteral("Peanuts"));
    // A contact just made has no earlier preferences to compare with, so no expected version goes
    // along.
    EXPECT_FALSE(dietary.contains(QStringLiteral("p_expected_updated_at")));
}

// The first or the last name is needed: a create with neither is refused
// with what it lacks and sends nothing; an edit may not clear both.
TEST_F(ContactFormSaveTest, AFirstOrALastNameIsNeededAndTheFormSaysSo)
{
    const struct
    {
        const char *first;
        const char *last;
        // What the form says is missing, or nullopt when it may be saved.
        std::optional<QString> reason;
    } creates[] = {
        {"Sol\u00E8ne", "", std::nullopt},
        {"", "Vidal", std::nullopt},
        {" \t", "  ", QStringLiteral("Enter a first or a last name.")},
        {"Sol\u00E8ne", " Vidal ", std::nullopt},
    };
    // A name counts only if something other than blanks is in it: " \t" with "  " is refused,
    // while " Vidal " passes.
    for (const auto &c : creates) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.last);
        auto model = form();
        model->setText(Field::firstName, QString::fromUtf8(c.first));
        model->setText(Field::lastName, QString::fromUtf8(c.last));
        EXPECT_EQ(model->missingNameReason(), c.reason);
        EXPECT_EQ(model->canPressSave(), !c.reason);
        model->save();
        // An accepted save is under way as soon as save() returns, so this tells a refused press
        // from one that has merely not finished.
        EXPECT_EQ(model->saving(), !c.reason) << "a refused form sends nothing";
        if (model->saving())
            ASSERT_TRUE(settled(model));
    }
    // Three of the four forms were allowed to save; the blank one reached the backend with
    // nothing.
    EXPECT_EQ(standIn.callsOf(procedure(LegacyContactsService::kCreateProcedure)).size(), 3);

    // A contact stored without a last name stays editable; clearing its first name too is refused.
    auto edit = form(LegacyContactFormMode::edit(storedContact({{"last_name", ""}})));
    // The rule asks for either name, so the stored first name is enough on its own.
    EXPECT_FALSE(edit->missingNameReason());
    EXPECT_TRUE(edit->canPressSave());
    edit->setText(Field::firstName, QString());
    EXPECT_EQ(edit->missingNameReason(), QStringLiteral("Enter a first or a last name."));
    EXPECT_FALSE(edit->canPressSave());
    // The other way round: blanking the last name is allowed while the first name still stands.
    auto whole = form(LegacyContactFormMode::edit(storedContact()));
    whole->setText(Field::lastName, QStringLiteral(" "));
    EXPECT_FALSE(whole->missingNameReason());
}

TEST_F(ContactFormSaveTest, CreatedContactIsShownInTheDirectory)
{
    // The directory starts in another subarea and with a search that does not match the new
    // contact, so showing the contact means changing both.
    DirectoryState store(*http);
    store.setSubarea(DirectorySubarea::groups);
    store.setConnectionsSearch(QStringLiteral("someone else"));
    // The setup is filled in by hand because this form needs the store, which it moves to the new
    // contact after the save.
    LegacyContactFormSetup setup;
    setup.context = context();
    setup.client = *http;
    setup.store = &store;
    auto model = LegacyContactFormModel::make(setup);
    model->prepareFields();
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    QSignalSpy created(model.get(), &LegacyContactFormModel::contactCreated);
    model->save();
    ASSERT_TRUE(settled(model));
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(store.subarea(), DirectorySubarea::contacts);
    EXPECT_TRUE(store.connectionsSearch().isEmpty());
    // The selection is checked to exist before it is read, as reading an empty optional would be
    // undefined.
    ASSERT_TRUE(store.selection().has_value());
    EXPECT_EQ(store.selection()->kind, DirectorySelection::Kind::legacyContact);
    // The store keeps the selected contact's id as text, so the signal's id is turned into the
    // same form for comparison.
    EXPECT_EQ(store.selection()->legacyContactId, uuidText(created.first().first().value<QUuid>()));
}

TEST_F(ContactFormSaveTest, FailedCreateKeepsInputAndShowsWhy)
{
    struct Case
    {
        const char *name;
        std::function<void(StandIn &)> arrange;
        QString email;
        QString expected; // the start of the form's error text
    };
    // Three kinds of failure with three different texts: an address that belongs to a member, a
    // definite refusal by code, and a 503, after which the form cannot know whether the contact
    // was made.
    const QList<Case> cases{
        {"member address", [](StandIn &) {}, kMemberEmail,
         QString::fromUtf8(LegacyContactFormModel::kMemberEmailText)},
        {"refused", [](StandIn &stand) {
             stand.fail(procedure(LegacyContactsService::kCreateProcedure), QStringLiteral("22023"),
                            QStringLiteral("first name too long"));
         }, QStringLiteral("ada@people.test"),
         // The console's sentence for the code, never the server's text.
         QStringLiteral("The contact could not be created. Check the required fields and choices, then save again.")},
        {"lost answer", [](StandIn &stand) {
             stand.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kCreateProcedure)),
                                localbackend::Fault::status(503));
         }, QStringLiteral("ada@people.test"), QStringLiteral("The answer was lost")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault of one case must not decide the outcome of the next.
        standIn.clearFaults();
        c.arrange(standIn);
        auto model = form();
        QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
        model->setText(Field::firstName, QStringLiteral("Ada"));
        model->setText(Field::lastName, QStringLiteral("Lux"));
        model->setText(Field::primaryEmail, c.email);
        // Taken just before the save, so that the comparison afterwards covers the form's texts as
        // a whole and not only the three typed here.
        const QStringList typed = model->fieldSnapshot();
        model->save();
        ASSERT_TRUE(settled(model));
        ASSERT_TRUE(model->saveError().has_value());
        EXPECT_TRUE(model->saveError()->startsWith(c.expected)) << model->saveError()->toStdString();
        EXPECT_EQ(model->fieldSnapshot(), typed);
        EXPECT_EQ(dismissed.count(), 0);
        // No contact is known to exist, so the form must not switch to retrying only the photo or
        // the preferences.
        EXPECT_FALSE(model->partiallySavedContactId().has_value());
    }
    // An error text alone would not show that nothing was written, so the rows are searched for
    // the member's address as well.
    EXPECT_TRUE(std::none_of(directory->legacy.begin(), directory->legacy.end(), [](const QJsonObject &row) {
        return row.value(QStringLiteral("primary_email")).toString() == kMemberEmail;
    }));
}

// A create whose answer was lost may have made the contact: a second press
// would make another. The form keeps what was typed and saves no more.
TEST_F(ContactFormSaveTest, ALostCreateAnswerStopsFurtherSaves)
{
    auto model = form();
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kCreateProcedure)), localbackend::Fault::applyThenDrop());
    model->save();
    ASSERT_TRUE(settled(model));
    ASSERT_TRUE(model->saveError().has_value());
    EXPECT_TRUE(model->saveError()->startsWith(QStringLiteral("The answer was lost")));
    EXPECT_FALSE(model->canPressSave());
    EXPECT_EQ(model->text(Field::firstName), QStringLiteral("Ada"));
    // The button is already off, so this calls save() directly: the model itself has to refuse,
    // and not only the view.
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1) << "made once, never sent again";
}

TEST_F(ContactFormSaveTest, FailedDietaryAfterCreateRetriesOnlyThePreferences)
{
    // The form starts as a create, so its first press makes the contact and the second must not.
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    model->setText(Field::firstName, QStringLiteral("Bea"));
    model->setText(Field::lastName, QStringLiteral("Lund"));
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->dietary()->setConfirmedNone(true);
    // The fault meets the preferences call alone; the contact is made before it, which is what
    // turns the next press into a smaller save.
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kSaveDietaryProcedure)),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(model->dietarySaveError(), LegacyContactDietarySaveError::unavailable);
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ SAVE PREFERENCES ]"));
    EXPECT_EQ(model->dietary()->saveErrorText(),
              QStringLiteral("Contact saved. Dietary preferences could not be saved. Try again."));
    // A failure of the service can simply be tried again, so the button stays on. A conflict,
    // tested below, switches it off until the preferences are reloaded.
    EXPECT_TRUE(model->canPressSave());
    EXPECT_TRUE(model->dietary()->confirmedNone());

    standIn.removeFault(fault);
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1);
    const QList<localbackend::HttpRequest> writes = standIn.rpcRequests(procedure(LegacyContactsService::kSaveDietaryProcedure));
    ASSERT_EQ(writes.size(), 2);
    // The retry sends the same body as the failed press: the choice is kept as it was and not
    // worked out anew from a changed state.
    EXPECT_EQ(writes[0].jsonBody(), writes[1].jsonBody());
    EXPECT_EQ(writes[1].jsonBody().toObject().value(QStringLiteral("p_mode")).toString(), QStringLiteral("none"));
}

TEST_F(ContactFormSaveTest, UpdateSendsTextAsTypedAndStopsOnADietaryConflict)
{
    // Stored before the form opens, so these are the preferences, and the version, that the form's
    // own changes start from.
    setDietary(recordedDietary({QStringLiteral("vegan"), QStringLiteral("halal")}, QStringLiteral("2026-03-01T10:00:00.000Z")));
    // The stored handle would not pass as new input. It is there to show that an old value does
    // not block the save while nobody touches it.
    auto model = form(LegacyContactFormMode::edit(storedContact({{QStringLiteral("phone"), QStringLiteral("+1 555")},
                                                                 {QStringLiteral("instagram_handle"), QStringLiteral("Bad Handle")}})));
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    ASSERT_TRUE(dietaryReady(model->dietary()));
    EXPECT_EQ(model->dietary()->selections(), (QStringList{QStringLiteral("vegan"), QStringLiteral("halal")}));
    EXPECT_TRUE(model->instagramInputAcceptable()); // unchanged stored text is accepted
    // Clearing a field is a change and must reach the backend, unlike a field that was left alone.
    model->setText(Field::phone, QString());
    // An edit sends the e-mail with its blanks as typed, while a create trims its texts such as
    // the names.
    model->setText(Field::primaryEmail, QStringLiteral("  bea@people.test "));
    model->dietary()->setOption(QStringLiteral("kosher"), true);
    // Someone else saves the contact's preferences meanwhile.
    setDietary(recordedDietary({QStringLiteral("vegetarian")}, QStringLiteral("2026-03-02T10:00:00.000Z")));

    model->save();
    ASSERT_TRUE(settled(model));
    const QJsonObject update = standIn.callsOf(procedure(LegacyContactsService::kUpdateProcedure)).value(0);
    EXPECT_EQ(update.value(QStringLiteral("p_contact_id")).toString(), uuidText(kFormContact));
    EXPECT_EQ(update.value(QStringLiteral("p_phone")).toString(), QString());
    // Reading a missing key also gives an empty string, so the line above would pass without the
    // phone being sent; only this check tells cleared from untouched.
    EXPECT_TRUE(update.contains(QStringLiteral("p_phone")));
    EXPECT_EQ(update.value(QStringLiteral("p_primary_email")).toString(), QStringLiteral("  bea@people.test "));
    // What was not touched is not sent: the backend keeps it as it is.
    EXPECT_FALSE(update.contains(QStringLiteral("p_instagram_handle")));
    EXPECT_FALSE(update.contains(QStringLiteral("p_first_name")));
    EXPECT_FALSE(update.contains(QStringLiteral("p_is_vip")));
    EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("instagram_handle")).toString(),
              QStringLiteral("Bad Handle"));

    // The contact's own update went through, yet the form stays open because the preferences did
    // not.
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(model->dietarySaveError(), LegacyContactDietarySaveError::conflict);
    EXPECT_TRUE(model->dietary()->conflict());
    // Another press would send the same outdated version, so saving is off until the reload.
    EXPECT_FALSE(model->canPressSave());
    EXPECT_EQ(model->dietary()->saveErrorText(),
              QStringLiteral("Contact saved. Saved preferences changed. Reload before replacing them."));
    // The conflict drops neither the operator's choice nor the typed text, so both can still be
    // read before reloading.
    EXPECT_TRUE(model->dietary()->selections().contains(QStringLiteral("kosher")));
    EXPECT_EQ(model->text(Field::primaryEmail), QStringLiteral("  bea@people.test "));

    // While the conflict stands, edits do not change the commit the form holds.
    const auto heldBefore = model->dietaryCommit().has_value();
    // Changes an option while the form still holds the refused version.
    model->dietary()->setOption(QStringLiteral("vegan"), false);
    EXPECT_EQ(model->dietaryCommit().has_value(), heldBefore);

    // Reloading replaces the operator's choices with the stored ones: the added kosher is gone and
    // only vegetarian is left.
    model->dietary()->reload();
    ASSERT_TRUE(waitUntil([&] { return !model->dietary()->conflict(); }, kBackendFinishes));
    EXPECT_EQ(model->dietary()->selections(), QStringList{QStringLiteral("vegetarian")});
    EXPECT_FALSE(model->dietarySaveError().has_value());
    // After the reload the choices equal what is stored, so there is nothing to send and saving is
    // possible again.
    EXPECT_FALSE(model->dietaryCommit().has_value());
    EXPECT_TRUE(model->canPressSave());
}

TEST_F(ContactFormSaveTest, AdapterRoadCreatesThroughTheOpenerOnly)
{
    // Every callback adds its name here, so the list shows both which ones ran and in what order.
    QStringList calls;
    std::optional<LegacyCreateParams> received;
    // Makes the first create fail; it is switched off later so that the same form can be saved
    // again.
    bool failCreate = true;
    DirectoryCreationAdapter adapter;
    adapter.heading = QStringLiteral("CREATE CONTACT");
    adapter.saveLabel = QStringLiteral("[ CREATE & LINK ]");
    // The e-mail is given only to show that the form does not take it over. The handle arrives as
    // a link without a scheme and is shown as "@noor.k".
    adapter.prefill = {{QStringLiteral("firstName"), QStringLiteral("Noor")},
                       {QStringLiteral("lastName"), QStringLiteral("Khan")},
                       {QStringLiteral("primaryEmail"), QStringLiteral("ignored@people.test")},
                       {QStringLiteral("instagramHandle"), QStringLiteral("instagram.com/noor.k")}};
    // The callbacks refer to the locals above, which therefore have to be declared before the
    // model. A coroutine lambda's captures stay in the lambda object, so that object must outlive
    // its tasks; the parameters are taken by value and live in the coroutine itself.
    adapter.duplicates = [&calls](QString name, QString, QString instagram) -> QCoro::Task<QList<LegacyContactDuplicate>> {
        calls.append(QStringLiteral("duplicates:") + name + u'|' + instagram);
        co_return QList<LegacyContactDuplicate>();
    };
    adapter.create = [&](LegacyCreateParams params) -> QCoro::Task<QUuid> {
        calls.append(QStringLiteral("create"));
        received = params;
        // The thrown text is the one the form shows as the adapter's error.
        if (failCreate)
            throw BackendError(QStringLiteral("The link could not be made."));
        co_return QUuid::createUuid();
    };
    adapter.complete = [&calls] { calls.append(QStringLiteral("complete")); };
    adapter.cancel = [&calls] { calls.append(QStringLiteral("cancel")); };
    auto model = form(LegacyContactFormMode::create(), adapter);
    EXPECT_EQ(model->title(), QStringLiteral("CREATE CONTACT"));
    EXPECT_EQ(model->text(Field::primaryEmail), QString());
    EXPECT_EQ(model->text(Field::instagramHandle), QStringLiteral("@noor.k"));
    // A form that creates through an adapter has no preferences part, so code working on such a
    // model has to expect a null here.
    EXPECT_EQ(model->dietary(), nullptr);
    // The duplicate check starts by itself when the form opens with names filled in. It has to be
    // over before the save, or its entry would mix with those compared below.
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }, kBackendFinishes)); // the opening duplicate check
    EXPECT_EQ(calls.takeFirst(), QStringLiteral("duplicates:Noor Khan|@noor.k"));

    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model->adapterError(), QStringLiteral("The link could not be made."));
    // The opening check was taken off the list, so this entry is a second one: the save looks for
    // duplicates again before it creates. After the failure neither complete nor cancel has run.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("duplicates:Noor Khan|@noor.k"), QStringLiteral("create")}));
    calls.clear();
    failCreate = false;
    model->save();
    ASSERT_TRUE(settled(model));
    // Completion comes after the create has succeeded, as the last step.
    EXPECT_EQ(calls.last(), QStringLiteral("complete"));
    ASSERT_TRUE(received.has_value());
    // The "@" belongs to the input's display only; the handle is handed over without it.
    EXPECT_EQ(received->fields.instagramHandle, QStringLiteral("noor.k"));
    // The adapter's create takes the place of the form's own, so the usual procedure is not called
    // even once.
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 0);
}

TEST_F(ContactFormSaveTest, ReadOnlyWorkspaceDisablesSaveAndSaysWhy)
{
    LegacyContactFormSetup setup;
    // The argument makes the workspace read-only.
    setup.context = context(true);
    setup.client = *http;
    auto model = LegacyContactFormModel::make(setup);
    model->prepareFields();
    // Both names are filled in, so a missing name cannot be what keeps the save off.
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    EXPECT_FALSE(model->canPressSave());
    EXPECT_EQ(model->saveDisabledReason(), QString::fromUtf8(LegacyContactFormModel::kReadOnlyText));
    // Called past the disabled button: the model must refuse by itself and send nothing.
    model->save();
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 0);
}

TEST_F(ContactFormSaveTest, CloseAsksBeforeDroppingInputAndNeverDuringASave)
{
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    QSignalSpy asked(model.get(), &LegacyContactFormModel::discardRequested);
    // Switched on and back off, the form equals its opening state. What counts is the difference
    // from that state and not that something was touched.
    model->setVip(true);
    model->setVip(false);
    model->requestClose(); // nothing typed: closes
    EXPECT_EQ(dismissed.count(), 1);
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    // With names typed, the form asks through discardRequested and does not dismiss itself.
    model->requestClose();
    EXPECT_EQ(asked.count(), 1);
    model->keepEditing();
    EXPECT_EQ(model->text(Field::firstName), QStringLiteral("Ada"));

    // Holds the create back, so that the test can act while the save is surely still running.
    standIn.suspendNext(procedure(LegacyContactsService::kCreateProcedure));
    model->save();
    ASSERT_TRUE(standIn.waitForSuspended());
    model->requestClose();
    // Both counts stand as they were before the save: closing during it neither asks nor
    // dismisses.
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
    // The view goes away meanwhile: the save still ends.
    std::weak_ptr<LegacyContactFormModel> weak = model;
    // The test gives up its own reference while the create is held. The weak pointer keeps nothing
    // alive, so its expiry below shows that the save ended and left no owner of the model behind.
    model.reset();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return weak.expired(); }, kBackendFinishes));
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1);
}

} // namespace
} // namespace orvo::test
