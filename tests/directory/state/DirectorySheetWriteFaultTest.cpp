// The writes the Directory's sheets start in the fault matrix (see
// support/WriteFaultMatrix.h): the batch of invites, the group picker's add,
// the import's photos, and the contact form's create, update, photo and
// dietary preferences.
#include "directory/state/DirectorySheetWriteFaultFixture.h"

namespace orvo::test {

using SheetT = DirectorySheetWriteFaultTest;
using SheetRow = WriteFaultRowEntry<SheetT>;

// Builds the table of writes, one entry for each request that a fault is put on. The suite is
// instantiated below during static initialisation, when no fixture exists, so the table is a
// function-local static, made on first use, and each entry holds a lambda that makes its row later
// from the running test's fixture. A row names the request, how to prepare and start it, how often
// it took effect (`applied`) and what the operator is shown.
const std::vector<SheetRow> &DirectorySheetWriteFaultTest::rows()
{
    static const std::vector<SheetRow> rows = {
        {"BatchInvite",
         [](SheetT &t) {
             // The row's functions run after this lambda has returned, so what they share lives
             // behind shared_ptrs they copy: prepare fills in the contact, start and retry write
             // the result, shown reads it. Captured by reference, these locals would dangle; `t`
             // may be, as the fixture outlives the run.
             auto result = std::make_shared<std::optional<BatchInviteResult>>();
             auto contact = std::make_shared<LegacyContact>();
             WriteFaultRow row;
             row.request = SheetT::rpc(DirectoryService::kIssueInviteProcedure);
             row.saysNoBody = QByteArray("[]");
             row.prepare = [&t, contact] {
                 const QJsonObject kept = t.addLegacy(QStringLiteral("Lia"), QStringLiteral("lia@x.test"));
                 contact->id = SheetT::idOf(kept);
                 contact->firstName = QStringLiteral("Lia");
                 contact->displayName = QStringLiteral("Lia");
                 contact->primaryEmail = QStringLiteral("lia@x.test");
                 await(t.store->loadInvites(), kStandInFinishes);
             };
             row.start = [&t, contact, result] { return t.batchInvited(*contact, result); };
             // Runs the batch with its usual choice first and repeats it with keepFound only if
             // that run reports an invite it cannot tell is its own.
             row.retry = [&t, contact, result] { return t.batchInvitedKeepingFound(*contact, result); };
             row.applied = [&t] { return t.invitesTo(QStringLiteral("lia@x.test")); };
             row.shown = [result] { return SheetT::batchShown(*result); };
             // A new invite has no earlier state that a colleague could have changed. Such rows
             // give this text where the others set `anotherChange`.
             row.makesRecordNobodyHolds = "a new invite of the contact's address";
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_member_invites"));
             row.checkReadRereadsAfterRefusal = "the invites are read again once the sheet's sends end, whatever they answered";
             return row;
         }},
        {"InviteMail",
         [](SheetT &t) {
             WriteFaultRow row;
             // The fault is put on the mail function, not on the issuing of the invite, so the
             // invite itself can exist when the mail fails.
             row.request = localbackend::RequestMatch::exact(
                 QStringLiteral("POST"), QStringLiteral("/functions/v1/") + QString::fromLatin1(DirectoryService::kInviteMailFunction));
             row.prepare = [&t] { await(t.store->loadInvites(), kStandInFinishes); };
             // The "+ INVITE" sheet's invite by address: made, then mailed.
             row.start = [&t] { return t.invited(t.store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana"))); };
             // The invite exists: the operator uses Resend; one refused
             // before it was made is issued again.
             row.retry = [&t] {
                 const QString invite = t.inviteIdOf(QStringLiteral("ana@x.test"));
                 return invite.isEmpty() ? t.invited(t.store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana")))
                                         : t.invited(t.store->resendInvite(invite));
             };
             row.saysNoBody = QByteArray(R"({"success":false,"message":"mail_provider_refused"})");
             // Counted from the function's recorded calls and not from the invites, since an
             // invite can be there whether or not its mail went out.
             row.applied = [&t] {
                 return int(t.standIn.functions().calls(QString::fromLatin1(DirectoryService::kInviteMailFunction)).size());
             };
             // The outcome is told from the wording of the store's error: no error is success, a
             // line with "could not be confirmed" is unclear, and any other is a failure. Changing
             // that phrase in the store would make an unclear outcome read as a failure here.
             row.shown = [&t] {
                 const std::optional<QString> &error = t.store->actionError();
                 if (!error)
                     return ShownOutcome::success();
                 return error->contains(QStringLiteral("could not be confirmed")) ? ShownOutcome::unclear(*error)
                                                                                  : ShownOutcome::failure(*error);
             };
             // The id is looked up when the change is made, as the invite does not exist yet while
             // the row is being built.
             row.anotherChange = [&t] { t.colleagueResendsInvite(t.inviteIdOf(QStringLiteral("ana@x.test"))); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_member_invites"));
             row.checkReadRereadsAfterRefusal = "the invites are read again once the sheet's sends end, whatever they answered";
             return row;
         }},
        {"AddContactFromGroupPicker",
         [](SheetT &t) {
             auto outcome = std::make_shared<std::optional<WriteOutcome>>();
             auto person = std::make_shared<EditorialIdentity>();
             WriteFaultRow row;
             row.request = SheetT::rpc(DirectoryService::kAddGroupMemberProcedure);
             row.prepare = [&t, person] {
                 // pickedGroup() always adds to "g1", so the id used here, in `applied` and in the
                 // fixture must stay the same.
                 t.addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
                 person->state = QStringLiteral("available");
                 person->contactId = SheetT::idOf(t.addLegacy(QStringLiteral("Lia")));
             };
             row.start = [&t, person, outcome] { return t.pickedGroup(*person, outcome); };
             row.applied = [&t, person] { return t.inGroup(QStringLiteral("g1"), uuidText(*person->contactId)); };
             row.shown = [outcome] { return shownFromOutcome(*outcome); };
             row.anotherChange = [&t] { t.colleagueAddsToGroup(QStringLiteral("g1")); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_directory_page"));
             return row;
         }},
        {"ImportContactPhoto",
         [](SheetT &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = SheetT::rpc(LegacyContactsService::kSetAvatarProcedure);
             row.prepare = [&t, contact] {
                 // Filed under the same path as the URL given to the imported row below, so the
                 // picture comes from the stub host.
                 t.photoHost.answers.insert(QStringLiteral("/lia.png"), {200, SheetT::photo(), {}});
                 CSVImportRow imported;
                 imported.id = QUuid::createUuid();
                 imported.firstName = QStringLiteral("Lia");
                 imported.lastName = QStringLiteral("Row");
                 imported.avatarImportUrl = t.photoHost.url(QStringLiteral("/lia.png"));
                 // Classifying comes first: executeImport() is given just a file name and works on
                 // the rows classified before it.
                 await(t.store->classifyImportRows({imported}), kStandInFinishes);
                 await(t.store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
                 // ASSERT_EQ leaves only this lambda, not the test, but that is enough to keep
                 // first() from being called on an empty list. It also requires the lambda to
                 // return void.
                 ASSERT_EQ(t.store->lastImportedAvatarMap().size(), 1);
                 *contact = t.store->lastImportedAvatarMap().first().contactId;
             };
             // The photos of the import run again.
             row.start = [&t] { return t.store->importContactPhotos(); };
             row.applied = [&t, contact] { return t.hasPhoto(*contact) ? 1 : 0; };
             row.shown = [&t] { return SheetT::photosShown(t.store->importSummary(), t.store->importError()); };
             // A note on the same contact, which setting the photo must leave alone: the test body
             // checks at its end that colleagues' changes are still there.
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"FormCreateContact",
         [](SheetT &t) {
             // formRow() calls this opener from prepare, so the form is made when the row runs and
             // not when it is built. It also supplies start, retry, shown and typed; the entry
             // adds only what is special to a create.
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kCreateProcedure), [&t] { return t.typedNewContact(); });
             row.saysNoBody = QByteArray("[]");
             row.typedText = QStringLiteral("Nia");
             // Counts the contacts named Nia, so a retry that makes the contact a second time
             // gives 2.
             row.applied = [&t] { return t.formContacts(); };
             row.makesRecordNobodyHolds = "a new contact typed into the form";
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_list_legacy_contacts"));
             return row;
         }},
        {"FormCreateContactWithPhotoAndPreferences",
         [](SheetT &t) {
             // One save: the contact made, then its photo, then its preferences.
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kCreateProcedure), [&t] {
                 auto form = t.typedNewContact();
                 form->model->pickPhotoFile(t.pictureFile());
                 LegacyContactDietaryModel *dietary = form->model->dietary();
                 // The preferences may not be ready when the form opens, so the ready phase is
                 // awaited before an option is set. EXPECT_TRUE is used because ASSERT_TRUE needs
                 // a lambda returning void, and this one returns the form.
                 EXPECT_TRUE(waitUntil([dietary] { return dietary->phase() == LegacyContactDietaryModel::Phase::ready; },
                                       kStandInFinishes));
                 dietary->setOption(QStringLiteral("vegan"), true);
                 return form;
             });
             row.saysNoBody = QByteArray("[]");
             row.typedText = QStringLiteral("Nia");
             row.applied = [&t] { return t.formContacts(); };
             // Listed in the order the save sends them. Each step has its own request and its own
             // count, so its effect can be told apart from the create's. The 2 that closes this
             // entry matches the number of these steps.
             row.laterSteps = {
                 {SheetT::rpc(LegacyContactsService::kSetAvatarProcedure),
                  [&t] {
                      const QJsonObject *kept = t.formContact();
                      return kept && kept->value(QStringLiteral("avatar_url")).isString() ? 1 : 0;
                  },
                  std::nullopt},
                 {SheetT::rpc(LegacyContactsService::kSaveDietaryProcedure),
                  [&t] {
                      const QJsonObject *kept = t.formContact();
                      // The dietary records are looked up by the contact's id in upper case.
                      // Without a contact the record stays empty and the step counts 0.
                      const QJsonObject record = kept ? t.directory->dietary.value(
                                                            kept->value(QStringLiteral("id")).toString().toUpper())
                                                      : QJsonObject();
                      return record.value(QStringLiteral("out_contact_state")).toString() == QLatin1String("recorded") ? 1
                                                                                                                     : 0;
                  },
                  std::nullopt},
             };
             row.makesRecordNobodyHolds = "a new contact typed into the form, with its photo and preferences";
             return row;
         },
         2},
        {"FormUpdateContact",
         [](SheetT &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kUpdateProcedure), [&t, contact] {
                 const QJsonObject kept = t.addLegacy(QStringLiteral("Lia"));
                 *contact = SheetT::idOf(kept);
                 auto form = t.openForm(LegacyContactFormMode::edit(LegacyContact::fromJson(JsonReader(kept))));
                 form->model->setText(LegacyContactField::firstName, QStringLiteral("Lea"));
                 return form;
             });
             row.saysNoBody = QByteArray("false");
             row.typedText = QStringLiteral("Lea");
             row.applied = [&t, contact] {
                 const QJsonObject *kept = t.directory->legacyContact(uuidText(*contact));
                 return kept && kept->value(QStringLiteral("first_name")).toString() == QLatin1String("Lea") ? 1 : 0;
             };
             // The note and the new first name touch the same contact, so a save that wrote back
             // the whole record it had loaded would wipe the note.
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"FormPhotoOfNewContact",
         [](SheetT &t) {
             // The save first makes the contact and then sends the photo, and it is this second
             // request that gets the fault.
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kSetAvatarProcedure), [&t] {
                 auto form = t.typedNewContact();
                 form->model->pickPhotoFile(t.pictureFile());
                 return form;
             });
             row.typedText = QStringLiteral("Nia");
             row.applied = [&t] {
                 const QJsonObject *kept = t.formContact();
                 return kept && kept->value(QStringLiteral("avatar_url")).isString() ? 1 : 0;
             };
             row.anotherChange = [&t] { t.colleagueNotesFormContact(); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"FormRemovePhoto",
         [](SheetT &t) {
             auto contact = std::make_shared<QUuid>();
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kSetAvatarProcedure), [&t, contact] {
                 *contact = SheetT::idOf(t.addLegacy(QStringLiteral("Lia")));
                 EXPECT_TRUE(await(t.store->uploadLegacyAvatar(*contact, SheetT::photo()), kStandInFinishes));
                 // Read again after the upload: the object addLegacy() returned dates from before
                 // the photo, and a form opened on it would have none to remove.
                 const QJsonObject kept = *t.directory->legacyContact(uuidText(*contact));
                 auto form = t.openForm(LegacyContactFormMode::edit(LegacyContact::fromJson(JsonReader(kept))));
                 form->model->removePhoto();
                 return form;
             });
             row.typedText = QStringLiteral("Lia");
             // Turned round from the other photo rows: 1 means the photo is gone.
             row.applied = [&t, contact] { return t.hasPhoto(*contact) ? 0 : 1; };
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"FormDietaryOfNewContact",
         [](SheetT &t) {
             // The fault is on the preferences, the last request of the save; no photo is picked,
             // so the create is the only write before it.
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kSaveDietaryProcedure), [&t] {
                 auto form = t.typedNewContact();
                 LegacyContactDietaryModel *dietary = form->model->dietary();
                 EXPECT_TRUE(waitUntil([dietary] { return dietary->phase() == LegacyContactDietaryModel::Phase::ready; },
                                       kStandInFinishes));
                 dietary->setOption(QStringLiteral("vegan"), true);
                 return form;
             });
             row.typedText = QStringLiteral("Nia");
             // Goes from the contact to its dietary record and gives 1 only once that says
             // "recorded"; a missing contact or record gives 0.
             row.applied = [&t] {
                 const QJsonObject *kept = t.formContact();
                 const QJsonObject record =
                     kept ? t.directory->dietary.value(kept->value(QStringLiteral("id")).toString().toUpper()) : QJsonObject();
                 return record.value(QStringLiteral("out_contact_state")).toString() == QLatin1String("recorded") ? 1 : 0;
             };
             row.anotherChange = [&t] { t.colleagueNotesFormContact(); };
             // A lost save is settled by reading the contact's needs back.
             row.checkRead = SheetT::rpc(LegacyContactsService::kReadDietaryProcedure);
             return row;
         }},
    };
    return rows;
}

namespace {

// The parameter is a row's index and a fault. The row is built here, on this test's own fixture,
// and the colleagues' changes are checked last, once the row has run.
TEST_P(DirectorySheetWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
    expectColleaguesKept();
}

INSTANTIATE_TEST_SUITE_P(DirectorySheets, DirectorySheetWriteFaultTest, writeFaultCases(DirectorySheetWriteFaultTest::rows()),
                         writeFaultCaseName(DirectorySheetWriteFaultTest::rows()));

using BatchInviteRetryTest = DirectorySheetWriteFaultTest;

// Two invites of batches whose answers were lost and could not be checked:
// the batch run again settles each before issuing it, so each exists once
// and is mailed once, not only the one left unclear last.
TEST_F(BatchInviteRetryTest, EachLostInviteIsSettledAndMailedOnce)
{
    await(store->loadInvites(), kStandInFinishes);
    const QStringList emails{QStringLiteral("lia@x.test"), QStringLiteral("mo@x.test")};
    QList<LegacyContact> contacts;
    for (const QString &email : emails) {
        const QString name = email.section(u'@', 0, 0);
        LegacyContact contact;
        contact.id = idOf(addLegacy(name, email));
        contact.firstName = name;
        contact.displayName = name;
        contact.primaryEmail = email;
        contacts.append(contact);
    }
    const auto mailsTo = [&](const QString &email) {
        const QString invite = inviteIdOf(email);
        int mails = 0;
        for (const auto &call : standIn.functions().calls(QString::fromLatin1(DirectoryService::kInviteMailFunction))) {
            // An address without an invite counts 0. Without the isEmpty() test, a call that
            // carries no invite_id would compare equal to the empty id and be counted.
            if (!invite.isEmpty() && call.request.jsonBody().toObject().value(QStringLiteral("invite_id")).toString() == invite)
                ++mails;
        }
        return mails;
    };

    // Each issued, its answer lost, and the invites list unreadable for the check.
    standIn.addFault(rpc(DirectoryService::kListInvitesProcedure),
                     localbackend::Fault::respond(write_fault_detail::postgrestError(500, "XX000", "Failed for the test."))
                         .persistent());
    for (const LegacyContact &contact : std::as_const(contacts)) {
        // The invite is made but its answer is lost, so a fault is added for each contact's call.
        // With the list failing too, the loss cannot be checked, and each batch reports 1 unclear
        // and 0 sent.
        standIn.addFault(rpc(DirectoryService::kIssueInviteProcedure), localbackend::Fault::applyThenDrop());
        const BatchInviteResult lost = await(store->issueBatchInvites({contact}), kStandInFinishes);
        EXPECT_EQ(lost.unclear, 1) << contact.primaryEmail->toStdString();
        EXPECT_EQ(lost.sent, 0);
        // A lost answer can leave the session recovering; it is brought back first so that the
        // next batch does not start in that state.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
    }
    standIn.clearFaults();
    for (const QString &email : emails) {
        EXPECT_EQ(invitesTo(email), 1) << email.toStdString();
        EXPECT_EQ(mailsTo(email), 0) << email.toStdString();
    }

    // Run again, each check finds an invite as sent that nothing proves is
    // the batch's: none is mailed until the operator keeps them.
    const BatchInviteResult asked = await(store->issueBatchInvites(contacts), kStandInFinishes);
    EXPECT_EQ(asked.unclear, 2) << asked.errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(asked.foundUnowned.size(), 2);
    for (const QString &email : emails)
        EXPECT_EQ(mailsTo(email), 0) << email.toStdString();
    // With keepFound the two invites are taken as the operator's own and mailed. No new ones are
    // made, which is why the count for each address stays 1 below while its mails go from 0 to 1.
    const BatchInviteResult retried = await(store->issueBatchInvites(contacts, FoundRecordChoice::keepFound), kStandInFinishes);
    EXPECT_EQ(retried.sent, 2) << retried.errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(retried.skipped + retried.failed + retried.unclear, 0);
    for (const QString &email : emails) {
        EXPECT_EQ(invitesTo(email), 1) << email.toStdString();
        EXPECT_EQ(mailsTo(email), 1) << email.toStdString();
    }
}

} // namespace
} // namespace orvo::test
