// The contact form's saves of a photo: a photo that failed is stored alone
// on the next press, a replace or removal reads the photo the contact holds
// now first, so a colleague's photo stored since is never overwritten.
#include "directory/contactform/ContactFormTestSupport.h"

#include "directory/DirectoryStateTypes.h"

namespace orvo::test {
namespace {

using Field = LegacyContactField;

class ContactFormPhotoSaveTest : public ContactFormTest
{
};

TEST_F(ContactFormPhotoSaveTest, FailedPhotoKeepsFormOpenAndRetriesThePhotoAlone)
{
    // With no mode given, form() opens a create: the contact does not exist until the first press
    // makes it.
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    // The file is named .jpeg, but the form settles on jpg as its extension, and the stored path
    // ends in that.
    model->pickPhotoFile(pictureFile("JPG", QStringLiteral("photo.jpeg")));
    EXPECT_EQ(model->avatarFileExtension(), QStringLiteral("jpg"));
    // Only a POST under the storage path fails, so the create call still goes through and the save
    // stops halfway. The fault is persistent, so it lasts until it is removed by the number kept
    // here.
    const quint64 fault = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object"), QStringLiteral("POST")),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 0);
    ASSERT_TRUE(model->photoError().has_value());
    EXPECT_TRUE(model->photoError()->startsWith(QStringLiteral("Contact saved. The photo could not be stored")));
    // The kept id is what marks the contact as made. With it the form offers a retry of the photo
    // in place of a second create, and both the typed text and the picked picture stay for that
    // retry.
    ASSERT_TRUE(model->partiallySavedContactId().has_value());
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ RETRY PHOTO ]"));
    EXPECT_EQ(model->text(Field::firstName), QStringLiteral("Ada"));
    EXPECT_TRUE(model->avatarData().has_value());

    standIn.removeFault(fault);
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    // Both counts cover the two presses together. The create ran in the first press only; the
    // photo-set ran in the second only, because the failed upload came before it and the path was
    // never written to the contact.
    EXPECT_EQ(callCount(LegacyContactsService::kCreateProcedure), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), 1);
}

// The preferences were saved with the contact; only the photo failed. The
// retry stores the photo alone: sending the preferences again would meet
// their own new version as a conflict that does not exist.
TEST_F(ContactFormPhotoSaveTest, RetryingThePhotoLeavesSavedPreferencesAlone)
{
    auto model = form();
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    model->setText(Field::firstName, QStringLiteral("Ada"));
    model->setText(Field::lastName, QStringLiteral("Lux"));
    // The preferences load on their own after the form opens, so the test waits for them before
    // changing one.
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->dietary()->setConfirmedNone(true);
    model->pickPhotoFile(pictureFile("JPG", QStringLiteral("photo.jpeg")));
    const quint64 fault = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object"), QStringLiteral("POST")),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model->saveButtonLabel(), QStringLiteral("[ RETRY PHOTO ]"));
    // The photo's failure does not hold back the preferences: they were already written during the
    // first press, which is why the retry has nothing of theirs left to send.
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


// An edit whose preferences failed after its photo was stored: the next
// press saves the preferences and leaves the photo as it is now (here a
// colleague's since), never storing the picked one over it again.
TEST_F(ContactFormPhotoSaveTest, APressAfterFailedPreferencesOfAnEditStoresThePhotoOnce)
{
    const LegacyContact contact = storedContact();
    auto model = form(LegacyContactFormMode::edit(contact));
    QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
    ASSERT_TRUE(dietaryReady(model->dietary()));
    model->pickPhotoFile(pictureFile());
    model->dietary()->setConfirmedNone(true);
    // Here the preferences fail and the storage works, the reverse of the test above, so the first
    // press leaves the photo stored and the preferences pending.
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedure(LegacyContactsService::kSaveDietaryProcedure)),
                                           localbackend::Fault::status(500).persistent());
    model->save();
    ASSERT_TRUE(settled(model));
    ASSERT_EQ(dismissed.count(), 0);
    ASSERT_EQ(model->dietarySaveError(), LegacyContactDietarySaveError::unavailable);
    EXPECT_FALSE(model->photoError().has_value());
    // The photo-set already ran in the failed press. This count has to stay at one through the
    // second press.
    ASSERT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), 1);

    // The "-b" keeps this path apart from the plain one made of the contact's id and an extension,
    // so the colleague's picture and the one stored by the first press are two objects.
    const QString theirs = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
        + QStringLiteral("/contacts/") + kFormContact.toString(QUuid::WithoutBraces) + QStringLiteral("-b.jpg");
    standIn.storage().putObject(photoBucket(), theirs, QByteArrayLiteral("\xFF\xD8\xFF their picture"), "image/jpeg");
    // The row is changed directly and not through the photo-set procedure, so the colleague's
    // change adds nothing to the call count checked below.
    directory->legacy.last().insert(QStringLiteral("avatar_url"), theirs);
    standIn.removeFault(fault);
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), 1) << "the photo is not stored again";
    EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("avatar_url")).toString(), theirs);
    // Two requests: the one that met the fault and the one that went through after it was removed.
    EXPECT_EQ(standIn.rpcRequests(procedure(LegacyContactsService::kSaveDietaryProcedure)).size(), 2);
}

TEST_F(ContactFormPhotoSaveTest, EditRemovesStoredPhotoUnlessANewOneWasPicked)
{
    const LegacyContact contact = storedContact(
        {{QStringLiteral("avatar_url"), QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
                                            + QStringLiteral("/contacts/") + kFormContact.toString(QUuid::WithoutBraces)
                                            + QStringLiteral(".png")}});
    // The picture has to be in storage as well as named in the row, since the form is expected to
    // show it before it is removed.
    standIn.storage().putObject(photoBucket(), *contact.avatarUrl, QByteArrayLiteral("\x89PNG\r\n\x1A\n"), "image/png");
    auto model = form(LegacyContactFormMode::edit(contact));
    // The stored photo reaches the form after it opens; removing it earlier would not test a photo
    // that was on show.
    ASSERT_TRUE(waitUntil([&] { return model->existingAvatarUrl().has_value(); }, kBackendFinishes));
    EXPECT_TRUE(model->showsPhoto());
    // Removing only marks the photo: the form stops showing it but still holds its URL, and the
    // backend is told when the form is saved.
    model->removePhoto();
    EXPECT_FALSE(model->showsPhoto());
    EXPECT_TRUE(model->existingAvatarUrl().has_value());
    model->save();
    ASSERT_TRUE(settled(model));
    // A photo-set that carries the contact's id and no path is the removal, so the test checks the
    // exact set of keys and not just a missing value.
    const QJsonObject cleared = standIn.callsOf(procedure(LegacyContactsService::kSetAvatarProcedure)).value(0);
    EXPECT_EQ(cleared.keys(), QStringList{QStringLiteral("p_contact_id")});
}

// An edit that changes only the photo writes the photo alone: an update
// of the contact's id with nothing in it would change nothing.
TEST_F(ContactFormPhotoSaveTest, AnEditOfThePhotoAloneSendsNoUpdate)
{
    // The returned contact is not needed here, only its row: each case below reads the contact
    // from the row again.
    storedContact();
    struct Case
    {
        const char *name;
        std::function<void(LegacyContactFormModel &)> edit;
        // How many update calls the save may add: zero when only the photo changed, one when a
        // text changed with it.
        qsizetype updates;
    };
    // The order matters, as the cases build on one row. The first stores a photo, the second
    // removes that same photo, and the third starts without one and adds a name. Together they
    // make one update and three photo-sets.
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
        // The contact is read afresh so that the form opens on what the case before it saved,
        // including its photo or the lack of one.
        const LegacyContact contact = LegacyContact::fromJson(JsonReader(*directory->legacyContact(uuidText(kFormContact))));
        auto model = form(LegacyContactFormMode::edit(contact));
        QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
        // The first and third cases open without a photo, and waiting for one there would run into
        // the time limit.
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
    // The name typed in the last case reached the row, so its one update carried the change.
    EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("first_name")).toString(),
              QStringLiteral("Beatrix"));
}

// A photo stored since the form opened (here a colleague's, at the very
// path a new picture of that type takes) is left as it was by a replace
// that is refused, and by one that cannot read the contact first.
TEST_F(ContactFormPhotoSaveTest, AReplaceThatFailsKeepsAPhotoStoredSinceTheFormOpened)
{
    // Taken before any photo exists, so every form below opens on a contact without one, whatever
    // the row holds later.
    const LegacyContact contact = storedContact();
    const QString theirs = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces)
        + QStringLiteral("/contacts/") + kFormContact.toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    const QByteArray theirBytes = QByteArrayLiteral("\xFF\xD8\xFF their picture");
    struct Case
    {
        const char *name;
        // Sets up the fault after the form is open and before the save, so that only the save
        // meets it.
        std::function<void(StandIn &)> fail;
    };
    // The save is stopped at two different steps: at the write that follows the reading of the
    // contact, and at that reading itself.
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
        // The second case's read fault is persistent and the first case's refusal must not leak
        // into it, so each case starts without faults.
        standIn.clearFaults();
        // The case before left the colleague's path in the row; it goes away so that the photo
        // again appears only after the form has opened.
        directory->legacy.last().remove(QStringLiteral("avatar_url"));
        auto model = form(LegacyContactFormMode::edit(contact));
        // The order is the point of the test: the form is open first, then the picture and the row
        // change behind it.
        standIn.storage().putObject(photoBucket(), theirs, theirBytes, "image/jpeg");
        directory->legacy.last().insert(QStringLiteral("avatar_url"), theirs);
        c.fail(standIn);

        // A .jpeg file gives the extension jpg, the same ending as the colleague's path, so a
        // careless upload would land on their object.
        model->pickPhotoFile(pictureFile("JPG", QStringLiteral("photo.jpeg")));
        model->save();
        ASSERT_TRUE(settled(model));
        EXPECT_TRUE(model->photoError().has_value());
        // The bytes and the row are checked separately: had the upload replaced the object at the
        // same path, the row would still look right.
        EXPECT_EQ(standIn.storage().objectData(photoBucket(), theirs), std::optional<QByteArray>(theirBytes));
        EXPECT_EQ(directory->legacyContact(uuidText(kFormContact))->value(QStringLiteral("avatar_url")).toString(), theirs);
    }
}

// The removal takes away the photo the operator saw go, read from the
// service as the save runs: a colleague's photo stored since the form opened
// stays (and shows in the form, for a removal made knowingly), a photo gone
// meanwhile needs nothing sent, and an unread contact sends nothing.
TEST_F(ContactFormPhotoSaveTest, ARemovalReadsThePhotoTheContactHoldsNow)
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
        // When set, the call that reads the contact fails, so the save cannot learn which photo is
        // held now.
        bool unread;
        // The path in the row once the save has ended; nullopt means that the column is gone.
        std::optional<QString> heldAfter;
        // Also decides the photo error: a form that closes has none, and one that stays open must
        // show one.
        bool closes;
        bool sends; // the removal's photo-set
    };
    // Only the first case sends a removal, as the held path equals the one the form opened with.
    // The second finds another path and stops with an error. The third finds none, which is
    // already the wanted result, so it closes without sending. The fourth cannot compare and
    // stops.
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
        // Earlier cases take away the column and perhaps the picture too, so the row and both
        // objects are put back before the next form opens.
        directory->legacy.last().insert(QStringLiteral("avatar_url"), ours);
        standIn.storage().putObject(photoBucket(), ours, ourBytes, "image/png");
        standIn.storage().putObject(photoBucket(), theirs, theirBytes, "image/jpeg");
        auto model = form(LegacyContactFormMode::edit(contact));
        QSignalSpy dismissed(model.get(), &LegacyContactFormModel::dismissRequested);
        // The form must have its opening photo before the row changes, or there would be no
        // earlier photo to compare with the one held now.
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
        // An absent column becomes nullopt and is not read as an empty text, so a column left
        // behind empty would not pass for a removal.
        EXPECT_EQ(held.contains(QStringLiteral("avatar_url")) ? std::optional<QString>(held.value(QStringLiteral("avatar_url")).toString())
                                                              : std::nullopt,
                  c.heldAfter);
        EXPECT_EQ(dismissed.count(), c.closes ? 1 : 0);
        EXPECT_EQ(model->photoError().has_value(), !c.closes);
        EXPECT_EQ(callCount(LegacyContactsService::kSetAvatarProcedure), photoSetsBefore + (c.sends ? 1 : 0));
        if (c.heldAfter)
            EXPECT_TRUE(standIn.storage().objectData(photoBucket(), *c.heldAfter).has_value()) << "its picture kept";
        // The colleague's object outlives all four cases, also those in which the row never names
        // it.
        EXPECT_EQ(standIn.storage().objectData(photoBucket(), theirs), std::optional<QByteArray>(theirBytes));
    }

    // The colleague's photo, shown by the form after its refusal, goes once
    // the operator removes it again.
    standIn.clearFaults();
    // The form opens on the first photo's path and the row moves to the colleague's straight
    // after, which brings about the refusal once more.
    auto model = form(LegacyContactFormMode::edit(contact));
    directory->legacy.last().insert(QStringLiteral("avatar_url"), theirs);
    model->removePhoto();
    model->save();
    ASSERT_TRUE(settled(model));
    ASSERT_TRUE(model->photoError().has_value());
    // The refusal takes back the removal mark. If it stayed, a second press would delete a photo
    // that the operator had not yet seen.
    EXPECT_FALSE(model->removeExistingAvatar());
    ASSERT_TRUE(waitUntil([&] { return model->showsPhoto(); }, kBackendFinishes)) << "their photo offered";
    // The same two calls as before now succeed, because the form's known photo is the one the
    // contact holds.
    model->removePhoto();
    model->save();
    ASSERT_TRUE(settled(model));
    EXPECT_FALSE(model->photoError().has_value());
    EXPECT_FALSE(directory->legacyContact(uuidText(kFormContact))->contains(QStringLiteral("avatar_url")));
    // A removal that goes through clears the column and also deletes the picture from storage.
    EXPECT_FALSE(standIn.storage().objectData(photoBucket(), theirs).has_value());
}

} // namespace
} // namespace orvo::test
