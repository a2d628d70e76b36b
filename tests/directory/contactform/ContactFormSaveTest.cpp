#include "directory/contactform/ContactFormTestSupport.h"

#include "directory/DirectoryState.h"

namespace orvo::test {
namespace {

using Field = LegacyContactField;

class ContactFormSaveTest : public ContactFormTest
{
};

TEST_F(ContactFormSaveTest, CreateWritesContactThenPhotoThenDietary)
{
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    QSignalSpy created(model.get(), &LegacyContactFormModel::contactCreated);
    model->setText(Field::firstName, QStringLiteral("  Ada\t"));
    model->setText(Field::lastName, QStringLiteral("Lux "));
    model->setText(Field::primaryEmail, QStringLiteral("   "));
    model->setText(Field::notes, QStringLiteral("Met in Milan\n"));
    model->setText(Field::instagramHandle, QStringLiteral("not a handle!"));
    EXPECT_FALSE(model->canPressSave()); // the Instagram text stops it
    model->setText(Field::instagramHandle, QStringLiteral("https://www.instagram.com/ada.lux/"));
    model->pickPhotoFile(pictureFile());
    ASSERT_FALSE(model->photoError().has_value());
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->dietary()->setOption(QStringLiteral("vegan"), true);
    model->dietary()->setNote(QStringLiteral("  Peanuts\n"));
    ASSERT_TRUE(model->canPressSave());
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ CREATE CONTACT ]"));

    model->save();
    EXPECT_FALSE(model->saveButtonLabel().has_value());
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    ASSERT_EQ(created.count(), 1);

    const QJsonObject sent = standIn.callsOf(procedure(LegacyContactsService::kCreateProcedure)).value(0);
    EXPECT_EQ(sent.value(QStringLiteral("p_first_name")).toString(), QStringLiteral("Ada"));
    EXPECT_EQ(sent.value(QStringLiteral("p_last_name")).toString(), QStringLiteral("Lux"));
    EXPECT_FALSE(sent.contains(QStringLiteral("p_primary_email")));
    EXPECT_EQ(sent.value(QStringLiteral("p_notes")).toString(), QStringLiteral("Met in Milan\n"));
    EXPECT_EQ(sent.value(QStringLiteral("p_instagram_handle")).toString(), QStringLiteral("ada.lux"));
    EXPECT_EQ(sent.value(QStringLiteral("p_source")).toString(), QStringLiteral("manual"));

    const QUuid id = created.first().first().value<QUuid>();
    const QString path = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
        + QStringLiteral("/contacts/") + id.toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    EXPECT_TRUE(standIn.storage().objectData(photoBucket(), path).has_value());
    const QList<localbackend::HttpRequest> uploads = standIn.requestsUnder(QStringLiteral("/storage/v1/object/") + photoBucket());
    ASSERT_FALSE(uploads.isEmpty());
    EXPECT_EQ(uploads.first().header("content-type"), QByteArray("image/png"));

    const QJsonObject dietary = standIn.callsOf(procedure(LegacyContactsService::kSaveDietaryProcedure)).value(0);
    EXPECT_EQ(dietary.value(QStringLiteral("p_contact_id")).toString(), uuidText(id));
    EXPECT_EQ(dietary.value(QStringLiteral("p_mode")).toString(), QStringLiteral("record"));
    EXPECT_EQ(dietary.value(QStringLiteral("p_note")).toString(), QStringLiteral("Peanuts"));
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
        std::optional<QString> reason;
    } creates[] = {
        {"Sol\u00E8ne", "", std::nullopt},
        {"", "Vidal", std::nullopt},
        {" \t", "  ", QStringLiteral("Enter a first or a last name.")},
        {"Sol\u00E8ne", " Vidal ", std::nullopt},
    };
    for (const auto &c : creates) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.last);
        auto model = form();
        model->setText(Field::firstName, QString::fromUtf8(c.first));
        model->setText(Field::lastName, QString::fromUtf8(c.last));
        EXPECT_EQ(model->missingNameReason(), c.reason);
        EXPECT_EQ(model->canPressSave(), !c.reason);
        model->save();
        EXPECT_EQ(model->saving(), !c.reason) << "a refused form sends nothing";
        if (model->saving())
            ASSERT_TRUE(settled(model));
    }
    EXPECT_EQ(standIn.callsOf(procedure(LegacyContactsService::kCreateProcedure)).size(), 3);

    // A contact stored without a last name stays editable; clearing its first name too is refused.
    auto edit = form(LegacyContactFormMode::edit(storedContact({{"last_name", ""}})));
    EXPECT_FALSE(edit->missingNameReason());
    EXPECT_TRUE(edit->canPressSave());
    edit->setText(Field::firstName, QString());
    EXPECT_EQ(edit->missingNameReason(), QStringLiteral("Enter a first or a last name."));
    EXPECT_FALSE(edit->canPressSave());
    auto whole = form(LegacyContactFormMode::edit(storedContact()));
    whole->setText(Field::lastName, QStringLiteral(" "));
    EXPECT_FALSE(whole->missingNameReason());
}

TEST_F(ContactFormSaveTest, CreatedContactIsShownInTheDirectory)
{
    DirectoryState store(*http);
    store.setSubarea(DirectorySubarea::groups);
    store.setConnectionsSearch(QStringLiteral("someone else"));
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
    ASSERT_TRUE(store.selection().has_value());
    EXPECT_EQ(store.selection()->kind, DirectorySelection::Kind::legacyContact);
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
        standIn.clearFaults();
        c.arrange(standIn);
        auto model = form();
        QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
        model->setText(Field::firstName, QStringLiteral("Ada"));
        model->setText(Field::lastName, QStringLiteral("Lux"));
        model->setText(Field::primaryEmail, c.email);
        const QStringList typed = model->fieldSnapshot();
        model->save();
        ASSERT_TRUE(settled(model));
        ASSERT_TRUE(model->saveError().has_value());
        EXPECT_TRUE(model->saveError()->startsWith(c.expected)) << model->saveError()->toStdString();
        EXPECT_EQ(model->fieldSnapshot(), typed);
        EXPECT_EQ(dismissed.count(), 0);
        EXPECT_FALSE(model->partiallySavedContactId().has_value());
    }
    EXPECT_TRUE(std::none_of(directory->legacy.begin(), directory->legacy.end(), [](const QJsonObject &row) {
        return row.value(QStringLiteral("primary_email")).toString() == kMemberEmail;
    }));
}

TEST_F(ContactFormSaveTest, FailedPhotoKeepsFormOpenAndRetriesThePhotoAlone)
{
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    model->pickPhotoFile(pictureFile("JPG", QStringLiteral("photo.jpeg")));
    EXPECT_EQ(model->avatarFileExtension(), QStringLiteral("jpg"));
    const quint64 fault = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object"), QStringLiteral("POST")),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 0);
    ASSERT_TRUE(model->photoError().has_value());
    EXPECT_TRUE(model->photoError()->startsWith(QStringLiteral("Contact saved. The photo could not be stored")));
    ASSERT_TRUE(model->partiallySavedContactId().has_value());
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ RETRY PHOTO ]"));
    EXPECT_EQ(model->text(Field::firstName), QStringLiteral("Ada"));
    EXPECT_TRUE(model->avatarData().has_value());

    standIn.removeFault(fault);
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), 1);
}

// The preferences were saved with the contact; only the photo failed. The
// retry stores the photo alone: sending the preferences again would meet
// their own new version as a conflict that does not exist.
TEST_F(ContactFormSaveTest, RetryingThePhotoLeavesSavedPreferencesAlone)
{
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->dietary()->setConfirmedNone(true);
    model->pickPhotoFile(pictureFile("JPG", QStringLiteral("photo.jpeg")));
    const quint64 fault = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object"), QStringLiteral("POST")),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ RETRY PHOTO ]"));
    EXPECT_EQ(standIn.rpcRequests(procedure(LegacyContactsService::kSaveDietaryProcedure)).size(), 1);

    standIn.removeFault(fault);
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model->dietarySaveError(), std::nullopt);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(standIn.rpcRequests(procedure(LegacyContactsService::kSaveDietaryProcedure)).size(), 1) << "saved once";
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), 1);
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
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1) << "made once, never sent again";
}

TEST_F(ContactFormSaveTest, FailedDietaryAfterCreateRetriesOnlyThePreferences)
{
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    model->setText(Field::firstName, QStringLiteral("Bea"));
    model->setText(Field::lastName, QStringLiteral("Lund"));
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->dietary()->setConfirmedNone(true);
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kSaveDietaryProcedure)),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(model->dietarySaveError(), LegacyContactDietarySaveError::unavailable);
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ SAVE PREFERENCES ]"));
    EXPECT_EQ(model->dietary()->saveErrorText(),
              QStringLiteral("Contact saved. Dietary preferences could not be saved. Try again."));
    EXPECT_TRUE(model->canPressSave());
    EXPECT_TRUE(model->dietary()->confirmedNone());

    standIn.removeFault(fault);
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1);
    const QList<localbackend::HttpRequest> writes = standIn.rpcRequests(procedure(LegacyContactsService::kSaveDietaryProcedure));
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[0].jsonBody(), writes[1].jsonBody());
    EXPECT_EQ(writes[1].jsonBody().toObject().value(QStringLiteral("p_mode")).toString(), QStringLiteral("none"));
}

// An edit whose preferences failed after its photo was stored: the next
// press saves the preferences and leaves the photo as it is now (here a
// colleague's since), never storing the picked one over it again.
TEST_F(ContactFormSaveTest, APressAfterFailedPreferencesOfAnEditStoresThePhotoOnce)
{
    const LegacyContact contact = storedContact();
    auto model = form(LegacyContactFormMode::edit(contact));
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->pickPhotoFile(pictureFile());
    model->dietary()->setConfirmedNone(true);
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kSaveDietaryProcedure)),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    ASSERT_EQ(dismissed.count(), 0);
    ASSERT_EQ(model->dietarySaveError(), LegacyContactDietarySaveError::unavailable);
    EXPECT_FALSE(model->photoError().has_value());
    ASSERT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), 1);

    const QString theirs = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
        + QStringLiteral("/contacts/") + kFormContact.toString(QUuid::WithoutBraces) + QStringLiteral("-b.jpg");
    standIn.storage().putObject(photoBucket(), theirs, QByteArrayLiteral("\xFF\xD8\xFF their picture"), "image/jpeg");
    directory->legacy.last().insert(QStringLiteral("avatar_url"), theirs);
    standIn.removeFault(fault);
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), 1) << "the photo is not stored again";
    EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("avatar_url")).toString(), theirs);
    EXPECT_EQ(standIn.rpcRequests(procedure(LegacyContactsService::kSaveDietaryProcedure)).size(), 2);
}

TEST_F(ContactFormSaveTest, UpdateSendsTextAsTypedAndStopsOnADietaryConflict)
{
    setDietary(recordedDietary({QStringLiteral("vegan"), QStringLiteral("halal")}, QStringLiteral("2026-03-01T10:00:00.000Z")));
    auto model = form(LegacyContactFormMode::edit(storedContact({{QStringLiteral("phone"), QStringLiteral("+1 555")},
                                                                 {QStringLiteral("instagram_handle"), QStringLiteral("Bad Handle")}})));
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    ASSERT_TRUE(dietaryReady(model->dietary()));
    EXPECT_EQ(model->dietary()->selections(), (QStringList{QStringLiteral("vegan"), QStringLiteral("halal")}));
    EXPECT_TRUE(model->instagramInputAcceptable()); // unchanged stored text is accepted
    model->setText(Field::phone, QString());
    model->setText(Field::primaryEmail, QStringLiteral("  bea@people.test "));
    model->dietary()->setOption(QStringLiteral("kosher"), true);
    // Someone else saves the contact's preferences meanwhile.
    setDietary(recordedDietary({QStringLiteral("vegetarian")}, QStringLiteral("2026-03-02T10:00:00.000Z")));

    model->save();
    ASSERT_TRUE(settled(model));
    const QJsonObject update = standIn.callsOf(procedure(LegacyContactsService::kUpdateProcedure)).value(0);
    EXPECT_EQ(update.value(QStringLiteral("p_contact_id")).toString(), uuidText(kFormContact));
    EXPECT_EQ(update.value(QStringLiteral("p_phone")).toString(), QString());
    EXPECT_TRUE(update.contains(QStringLiteral("p_phone")));
    EXPECT_EQ(update.value(QStringLiteral("p_primary_email")).toString(), QStringLiteral("  bea@people.test "));
    // What was not touched is not sent: the backend keeps it as it is.
    EXPECT_FALSE(update.contains(QStringLiteral("p_instagram_handle")));
    EXPECT_FALSE(update.contains(QStringLiteral("p_first_name")));
    EXPECT_FALSE(update.contains(QStringLiteral("p_is_vip")));
    EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("instagram_handle")).toString(),
              QStringLiteral("Bad Handle"));

    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(model->dietarySaveError(), LegacyContactDietarySaveError::conflict);
    EXPECT_TRUE(model->dietary()->conflict());
    EXPECT_FALSE(model->canPressSave());
    EXPECT_EQ(model->dietary()->saveErrorText(),
              QStringLiteral("Contact saved. Saved preferences changed. Reload before replacing them."));
    EXPECT_TRUE(model->dietary()->selections().contains(QStringLiteral("kosher")));
    EXPECT_EQ(model->text(Field::primaryEmail), QStringLiteral("  bea@people.test "));

    // While the conflict stands, edits do not change the commit the form holds.
    const auto heldBefore = model->dietaryCommit().has_value();
    model->dietary()->setOption(QStringLiteral("vegan"), false);
    EXPECT_EQ(model->dietaryCommit().has_value(), heldBefore);

    model->dietary()->reload();
    ASSERT_TRUE(waitUntil([&] { return !model->dietary()->conflict(); }, kBackendFinishes));
    EXPECT_EQ(model->dietary()->selections(), QStringList{QStringLiteral("vegetarian")});
    EXPECT_FALSE(model->dietarySaveError().has_value());
    EXPECT_FALSE(model->dietaryCommit().has_value());
    EXPECT_TRUE(model->canPressSave());
}

TEST_F(ContactFormSaveTest, EditRemovesStoredPhotoUnlessANewOneWasPicked)
{
    const LegacyContact contact = storedContact(
        {{QStringLiteral("avatar_url"), QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
                                            + QStringLiteral("/contacts/") + kFormContact.toString(QUuid::WithoutBraces)
                                            + QStringLiteral(".png")}});
    standIn.storage().putObject(photoBucket(), *contact.avatarUrl, QByteArrayLiteral("\x89PNG\r\n\x1A\n"), "image/png");
    auto model = form(LegacyContactFormMode::edit(contact));
    ASSERT_TRUE(waitUntil([&] { return model->existingAvatarUrl().has_value(); }, kBackendFinishes));
    EXPECT_TRUE(model->showsPhoto());
    model->removePhoto();
    EXPECT_FALSE(model->showsPhoto());
    EXPECT_TRUE(model->existingAvatarUrl().has_value());
    model->save();
    ASSERT_TRUE(settled(model));
    const QJsonObject cleared = standIn.callsOf(procedure(LegacyContactsService::kSetAvatarProcedure)).value(0);
    EXPECT_EQ(cleared.keys(), QStringList{QStringLiteral("p_contact_id")});
}

// An edit that changes only the photo writes the photo alone: an update
// of the contact's id with nothing in it would change nothing.
TEST_F(ContactFormSaveTest, AnEditOfThePhotoAloneSendsNoUpdate)
{
    storedContact();
    struct Case
    {
        const char *name;
        std::function<void(LegacyContactFormModel &)> edit;
        qsizetype updates;
    };
    const Case cases[] = {
        {"a new photo picked", [&](LegacyContactFormModel &m) { m.pickPhotoFile(pictureFile()); }, 0},
        {"the stored photo removed", [](LegacyContactFormModel &m) { m.removePhoto(); }, 0},
        {"a name typed with a new photo",
         [&](LegacyContactFormModel &m) {
             m.setText(Field::firstName, QStringLiteral("Beatrix"));
             m.pickPhotoFile(pictureFile());
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LegacyContact contact = LegacyContact::fromJson(JsonReader(*directory->legacyContact(uuidText(kFormContact))));
        auto model = form(LegacyContactFormMode::edit(contact));
        QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
        if (contact.avatarUrl)
            ASSERT_TRUE(waitUntil([&] { return model->existingAvatarUrl().has_value(); }, kBackendFinishes));
        const qsizetype updatesBefore = callCount(LegacyContactsService::kUpdateProcedure);
        const qsizetype photosBefore = callCount(LegacyContactsService::kSetAvatarProcedure);
        c.edit(*model);
        model->save();
        ASSERT_TRUE(settled(model));
        EXPECT_EQ(dismissed.count(), 1) << "saved";
        EXPECT_EQ(callCount(LegacyContactsService::kUpdateProcedure), updatesBefore + c.updates);
        EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), photosBefore + 1) << "the photo's own write";
    }
    EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("first_name")).toString(),
              QStringLiteral("Beatrix"));
}

// A photo stored since the form opened (here a colleague's, at the very
// path a new picture of that type takes) is left as it was by a replace
// that is refused, and by one that cannot read the contact first.
TEST_F(ContactFormSaveTest, AReplaceThatFailsKeepsAPhotoStoredSinceTheFormOpened)
{
    const LegacyContact contact = storedContact();
    const QString theirs = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
        + QStringLiteral("/contacts/") + kFormContact.toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    const QByteArray theirBytes = QByteArrayLiteral("\xFF\xD8\xFF their picture");
    struct Case
    {
        const char *name;
        std::function<void(StandIn &)> fail;
    };
    const Case cases[] = {
        {"the photo-set refused", [](StandIn &stand) {
             stand.fail(procedure(LegacyContactsService::kSetAvatarProcedure), QStringLiteral("22023"), QStringLiteral("refused"));
         }},
        {"the contact unread", [](StandIn &stand) {
             stand.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kGetProcedure)),
                            localbackend::Fault::status(500).persistent());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearFaults();
        directory->legacy.last().remove(QStringLiteral("avatar_url"));
        auto model = form(LegacyContactFormMode::edit(contact));
        standIn.storage().putObject(photoBucket(), theirs, theirBytes, "image/jpeg");
        directory->legacy.last().insert(QStringLiteral("avatar_url"), theirs);
        c.fail(standIn);

        model->pickPhotoFile(pictureFile("JPG", QStringLiteral("photo.jpeg")));
        model->save();
        ASSERT_TRUE(settled(model));
        EXPECT_TRUE(model->photoError().has_value());
        EXPECT_EQ(standIn.storage().objectData(photoBucket(), theirs), std::optional<QByteArray>(theirBytes));
        EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("avatar_url")).toString(), theirs);
    }
}

// The removal takes away the photo the operator saw go, read from the
// service as the save runs: a colleague's photo stored since the form opened
// stays (and shows in the form, for a removal made knowingly), a photo gone
// meanwhile needs nothing sent, and an unread contact sends nothing.
TEST_F(ContactFormSaveTest, ARemovalReadsThePhotoTheContactHoldsNow)
{
    const QString tenantContacts = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
        + QStringLiteral("/contacts/") + kFormContact.toString(QUuid::WithoutBraces);
    const QString ours = tenantContacts + QStringLiteral(".png");
    const QString theirs = tenantContacts + QStringLiteral("-b.jpg");
    const QByteArray ourBytes = QByteArrayLiteral("\x89PNG\r\n\x1A\n our picture");
    const QByteArray theirBytes = QByteArrayLiteral("\xFF\xD8\xFF their picture");
    struct Case
    {
        const char *name;
        std::optional<QString> heldNow; // the contact's photo once the form is open
        bool unread;
        std::optional<QString> heldAfter;
        bool closes;
        bool sends; // the removal's photo-set
    };
    const Case cases[] = {
        {"the photo the form opened with", ours, false, std::nullopt, true, true},
        {"a colleague's photo since", theirs, false, theirs, false, false},
        {"no photo any more", std::nullopt, false, std::nullopt, true, false},
        {"the contact unread", ours, true, ours, false, false},
    };
    const LegacyContact contact = storedContact({{QStringLiteral("avatar_url"), ours}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearFaults();
        directory->legacy.last().insert(QStringLiteral("avatar_url"), ours);
        standIn.storage().putObject(photoBucket(), ours, ourBytes, "image/png");
        standIn.storage().putObject(photoBucket(), theirs, theirBytes, "image/jpeg");
        auto model = form(LegacyContactFormMode::edit(contact));
        QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
        ASSERT_TRUE(waitUntil([&] { return model->existingAvatarUrl().has_value(); }, kBackendFinishes));
        if (c.heldNow)
            directory->legacy.last().insert(QStringLiteral("avatar_url"), *c.heldNow);
        else
            directory->legacy.last().remove(QStringLiteral("avatar_url"));
        if (c.unread)
            standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kGetProcedure)),
                             localbackend::Fault::status(500).persistent());
        const qsizetype photoSetsBefore = callCount(LegacyContactsService::kSetAvatarProcedure);

        model->removePhoto();
        model->save();
        ASSERT_TRUE(settled(model));
        const QJsonObject held = *directory->legacyContact(uuidText(kFormContact));
        EXPECT_EQ(held.contains(QStringLiteral("avatar_url")) ? std::optional<QString>(held.value(QStringLiteral("avatar_url")).toString())
                                                              : std::nullopt,
                  c.heldAfter);
        EXPECT_EQ(dismissed.count(), c.closes ? 1 : 0);
        EXPECT_EQ(model->photoError().has_value(), !c.closes);
        EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), photoSetsBefore + (c.sends ? 1 : 0));
        if (c.heldAfter)
            EXPECT_TRUE(standIn.storage().objectData(photoBucket(), *c.heldAfter).has_value()) << "its picture kept";
        EXPECT_EQ(standIn.storage().objectData(photoBucket(), theirs), std::optional<QByteArray>(theirBytes));
    }

    // The colleague's photo, shown by the form after its refusal, goes once
    // the operator removes it again.
    standIn.clearFaults();
    auto model = form(LegacyContactFormMode::edit(contact));
    directory->legacy.last().insert(QStringLiteral("avatar_url"), theirs);
    model->removePhoto();
    model->save();
    ASSERT_TRUE(settled(model));
    ASSERT_TRUE(model->photoError().has_value());
    EXPECT_FALSE(model->removeExistingAvatar());
    ASSERT_TRUE(waitUntil([&] { return model->showsPhoto(); }, kBackendFinishes)) << "their photo offered";
    model->removePhoto();
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_FALSE(model->photoError().has_value());
    EXPECT_FALSE(directory->legacyContact(uuidText(kFormContact))->contains(QStringLiteral("avatar_url")));
    EXPECT_FALSE(standIn.storage().objectData(photoBucket(), theirs).has_value());
}

TEST_F(ContactFormSaveTest, AdapterRoadCreatesThroughTheOpenerOnly)
{
    QStringList calls;
    std::optional<LegacyCreateParams> received;
    bool failCreate = true;
    DirectoryCreationAdapter adapter;
    adapter.heading = QStringLiteral("CREATE CONTACT");
    adapter.saveLabel = QStringLiteral("[ CREATE & LINK ]");
    adapter.prefill = {{QStringLiteral("firstName"), QStringLiteral("Noor")},
                       {QStringLiteral("lastName"), QStringLiteral("Khan")},
                       {QStringLiteral("primaryEmail"), QStringLiteral("ignored@people.test")},
                       {QStringLiteral("instagramHandle"), QStringLiteral("instagram.com/noor.k")}};
    adapter.duplicates = [&calls](QString name, QString, QString instagram) -> QCoro::Task<QList<LegacyContactDuplicate>> {
        calls.append(QStringLiteral("duplicates:") + name + u'|' + instagram);
        co_return QList<LegacyContactDuplicate>();
    };
    adapter.create = [&](LegacyCreateParams params) -> QCoro::Task<QUuid> {
        calls.append(QStringLiteral("create"));
        received = params;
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
    EXPECT_EQ(model->dietary(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }, kBackendFinishes)); // the opening duplicate check
    EXPECT_EQ(calls.takeFirst(), QStringLiteral("duplicates:Noor Khan|@noor.k"));

    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model->adapterError(), QStringLiteral("The link could not be made."));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("duplicates:Noor Khan|@noor.k"), QStringLiteral("create")}));
    calls.clear();
    failCreate = false;
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(calls.last(), QStringLiteral("complete"));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->fields.instagramHandle, QStringLiteral("noor.k"));
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 0);
}

TEST_F(ContactFormSaveTest, ReadOnlyWorkspaceDisablesSaveAndSaysWhy)
{
    LegacyContactFormSetup setup;
    setup.context = context(true);
    setup.client = *http;
    auto model = LegacyContactFormModel::make(setup);
    model->prepareFields();
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    EXPECT_FALSE(model->canPressSave());
    EXPECT_EQ(model->saveDisabledReason(), QString::fromUtf8(LegacyContactFormModel::kReadOnlyText));
    model->save();
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 0);
}

TEST_F(ContactFormSaveTest, CloseAsksBeforeDroppingInputAndNeverDuringASave)
{
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    QSignalSpy asked(model.get(), &LegacyContactFormModel::discardRequested);
    model->setVip(true);
    model->setVip(false);
    model->requestClose(); // nothing typed: closes
    EXPECT_EQ(dismissed.count(), 1);
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    model->requestClose();
    EXPECT_EQ(asked.count(), 1);
    model->keepEditing();
    EXPECT_EQ(model->text(Field::firstName), QStringLiteral("Ada"));

    standIn.suspendNext(procedure(LegacyContactsService::kCreateProcedure));
    model->save();
    ASSERT_TRUE(standIn.waitForSuspended());
    model->requestClose();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
    // The view goes away meanwhile: the save still ends.
    std::weak_ptr<LegacyContactFormModel> weak = model;
    model.reset();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return weak.expired(); }, kBackendFinishes));
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1);
}

} // namespace
} // namespace orvo::test
