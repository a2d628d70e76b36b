// The writes the Directory's sheets start in the fault matrix (see
// support/WriteFaultMatrix.h): the batch of invites, the group picker's add,
// the import's photos, and the contact form's create, update, photo and
// dietary preferences.
#include "directory/state/DirectoryWriteFaultSupport.h"

#include "directory/DirectoryService.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "localbackend/functions/FunctionsService.h"
#include "platform/async/SleepFor.h"

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

namespace orvo::test {
namespace {

class DirectorySheetWriteFaultTest : public DirectoryWriteFaultBase
{
public:
    static const std::vector<WriteFaultRowEntry<DirectorySheetWriteFaultTest>> &rows();

protected:
    bool hasPhoto(const QUuid &contact)
    {
        const QJsonObject *kept = directory->legacyContact(uuidText(contact));
        return kept && kept->value(QStringLiteral("avatar_url")).isString();
    }

    // --- the batch of invites ---
    int invitesTo(const QString &email) const
    {
        return int(std::count_if(directory->invites.cbegin(), directory->invites.cend(), [&](const QJsonObject &invite) {
            return invite.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0;
        }));
    }
    static ShownOutcome batchShown(const std::optional<BatchInviteResult> &result)
    {
        if (!result)
            return {};
        const QString lines = result->errors.join(QStringLiteral("; "));
        if (result->unclear > 0)
            return ShownOutcome::unclear(lines);
        // An invite made whose e-mail certainly did not go out is made: its
        // line says so, and Resend mails it.
        const qint64 madeUnmailed = std::count_if(result->errors.cbegin(), result->errors.cend(), [](const QString &line) {
            return line.endsWith(QStringLiteral(": invite created, but its e-mail could not be sent"));
        });
        if (result->failed > madeUnmailed || result->skipped > 0)
            return ShownOutcome::failure(lines);
        return result->sent + madeUnmailed > 0 ? ShownOutcome::success() : ShownOutcome();
    }
    QCoro::Task<void> batchInvited(LegacyContact contact, std::shared_ptr<std::optional<BatchInviteResult>> result,
                                   FoundRecordChoice choice = FoundRecordChoice::ask)
    {
        QCoro::Task<BatchInviteResult> issuing = store->issueBatchInvites({contact}, choice);
        *result = co_await std::move(issuing);
    }
    // The batch again; an invite as sent that may be a colleague's is kept
    // as the operator's, as the summary offers.
    QCoro::Task<void> batchInvitedKeepingFound(LegacyContact contact, std::shared_ptr<std::optional<BatchInviteResult>> result)
    {
        QCoro::Task<void> again = batchInvited(contact, result);
        co_await std::move(again);
        if (*result && !(*result)->foundUnowned.isEmpty()) {
            QCoro::Task<void> kept = batchInvited(contact, result, FoundRecordChoice::keepFound);
            co_await std::move(kept);
        }
    }

    static QCoro::Task<void> invited(QCoro::Task<bool> inviting)
    {
        co_await std::move(inviting);
    }
    QString inviteIdOf(const QString &email) const
    {
        for (const QJsonObject &invite : directory->invites) {
            if (invite.value(QStringLiteral("email")).toString() == email)
                return invite.value(QStringLiteral("invite_id")).toString();
        }
        return {};
    }

    // --- the group picker ---
    QCoro::Task<void> pickedGroup(EditorialIdentity person, std::shared_ptr<std::optional<WriteOutcome>> outcome)
    {
        QCoro::Task<WriteOutcome> adding = store->addContactToGroup(person, QStringLiteral("g1"));
        *outcome = co_await std::move(adding);
    }

    // --- the import's photos ---
    static ShownOutcome photosShown(const std::optional<ImportSummary> &summary, const std::optional<QString> &error)
    {
        if (!summary || summary->avatarsAttempted == 0)
            return {};
        if (summary->avatarsUnclear > 0)
            return ShownOutcome::unclear(QStringLiteral("avatars unconfirmed"));
        if (summary->avatarsFailed > 0)
            return ShownOutcome::failure(error.value_or(QStringLiteral("avatars failed")));
        return ShownOutcome::success();
    }

    // --- the contact form ---
    // A form the Directory opened, and whether it asked to close (it does
    // once everything it had to save was saved).
    struct OpenForm
    {
        std::shared_ptr<LegacyContactFormModel> model;
        bool dismissed = false;
    };
    std::shared_ptr<OpenForm> openForm(LegacyContactFormMode mode)
    {
        auto form = std::make_shared<OpenForm>();
        form->model = LegacyContactFormModel::make(LegacyContactFormSetup::forStore(*store, std::move(mode)));
        form->model->setDuplicateCheckDelay(std::chrono::milliseconds(1));
        form->model->prepareFields();
        QObject::connect(form->model.get(), &LegacyContactFormModel::dismissRequested, form->model.get(),
                         [raw = form.get()] { raw->dismissed = true; });
        return form;
    }
    // The save button pressed, until the save has ended.
    static QCoro::Task<void> formSaved(std::shared_ptr<OpenForm> form)
    {
        form->model->save();
        QCoro::Task<void> waiting = waitSaved(std::move(form));
        co_await std::move(waiting);
    }
    static QCoro::Task<void> waitSaved(std::shared_ptr<OpenForm> form)
    {
        // The form says nothing when its save ends but that it changed: look
        // again at each turn of the event loop.
        while (form->model->saving()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
    }
    // A new contact typed in and loaded with what the row needs; the book loaded.
    std::shared_ptr<OpenForm> typedNewContact()
    {
        await(store->refreshContacts(true), kStandInFinishes);
        auto form = openForm(LegacyContactFormMode::create());
        form->model->setText(LegacyContactField::firstName, QStringLiteral("Nia"));
        form->model->setText(LegacyContactField::lastName, QStringLiteral("Form"));
        return form;
    }
    QString pictureFile()
    {
        const QString path = files.filePath(QStringLiteral("photo.png"));
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "PNG");
        return path;
    }
    // The contact the form made on the stand-in, if any (the only "Nia").
    QJsonObject *formContact()
    {
        for (QJsonObject &row : directory->legacy) {
            if (row.value(QStringLiteral("first_name")).toString() == QLatin1String("Nia"))
                return &row;
        }
        return nullptr;
    }
    // Another operator's note on the contact the form made, once it is in the book.
    void colleagueNotesFormContact()
    {
        if (const QJsonObject *kept = formContact())
            colleagueNotesLegacy(idOf(*kept));
    }
    int formContacts() const
    {
        return int(std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [](const QJsonObject &row) {
            return row.value(QStringLiteral("first_name")).toString() == QLatin1String("Nia");
        }));
    }
    // What the form shows of its save: the error line under the fields, the
    // photo's line, the preferences' line, or closing.
    static ShownOutcome formShown(const OpenForm &form)
    {
        const LegacyContactFormModel &model = *form.model;
        for (const std::optional<QString> &line :
             {model.saveError(), model.photoError(), model.dietary() ? model.dietary()->saveErrorText() : std::nullopt}) {
            if (!line)
                continue;
            const bool unclear = line->contains(QStringLiteral("may have been")) || line->contains(QStringLiteral("did not arrive"))
                || *line == QString::fromUtf8(WriteOutcome::kUnclearFoundText);
            return unclear ? ShownOutcome::unclear(*line) : ShownOutcome::failure(*line);
        }
        return form.dismissed ? ShownOutcome::success() : ShownOutcome();
    }
    WriteFaultRow formRow(localbackend::RequestMatch request, std::function<std::shared_ptr<OpenForm>()> open)
    {
        auto form = std::make_shared<std::shared_ptr<OpenForm>>();
        WriteFaultRow row;
        row.request = std::move(request);
        row.prepare = [form, open] { *form = open(); };
        row.start = [form] { return formSaved(*form); };
        row.shown = [form] { return formShown(**form); };
        row.typed = [form] { return (*form)->model->text(LegacyContactField::firstName); };
        // A lost create's check finds an equal new contact that nothing
        // proves is the form's: pressed again, the form asks, and the
        // operator who made it keeps it.
        row.retry = [form]() -> QCoro::Task<void> {
            const std::shared_ptr<OpenForm> open = *form;
            const bool asked = open->model->asksAboutFoundContact();
            if (asked)
                open->model->keepFoundContact();
            QCoro::Task<void> again = asked ? waitSaved(open) : formSaved(open);
            co_await std::move(again);
            if (!asked && open->model->asksAboutFoundContact()) {
                open->model->keepFoundContact();
                QCoro::Task<void> kept = waitSaved(open);
                co_await std::move(kept);
            }
        };
        return row;
    }

    PhotoHostStub photoHost;
    QTemporaryDir files;
};

using SheetT = DirectorySheetWriteFaultTest;
using SheetRow = WriteFaultRowEntry<SheetT>;

const std::vector<SheetRow> &DirectorySheetWriteFaultTest::rows()
{
    static const std::vector<SheetRow> rows = {
        {"BatchInvite",
         [](SheetT &t) {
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
             row.retry = [&t, contact, result] { return t.batchInvitedKeepingFound(*contact, result); };
             row.applied = [&t] { return t.invitesTo(QStringLiteral("lia@x.test")); };
             row.shown = [result] { return SheetT::batchShown(*result); };
             row.makesRecordNobodyHolds = "a new invite of the contact's address";
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_member_invites"));
             row.checkReadRereadsAfterRefusal = "the invites are read again once the sheet's sends end, whatever they answered";
             return row;
         }},
        {"InviteMail",
         [](SheetT &t) {
             WriteFaultRow row;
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
             row.applied = [&t] {
                 return int(t.standIn.functions().calls(QString::fromLatin1(DirectoryService::kInviteMailFunction)).size());
             };
             row.shown = [&t] {
                 const std::optional<QString> &error = t.store->actionError();
                 if (!error)
                     return ShownOutcome::success();
                 return error->contains(QStringLiteral("could not be confirmed")) ? ShownOutcome::unclear(*error)
                                                                                  : ShownOutcome::failure(*error);
             };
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
                 t.photoHost.answers.insert(QStringLiteral("/lia.png"), {200, SheetT::photo(), {}});
                 CSVImportRow imported;
                 imported.id = QUuid::createUuid();
                 imported.firstName = QStringLiteral("Lia");
                 imported.lastName = QStringLiteral("Row");
                 imported.avatarImportUrl = t.photoHost.url(QStringLiteral("/lia.png"));
                 await(t.store->classifyImportRows({imported}), kStandInFinishes);
                 await(t.store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
                 ASSERT_EQ(t.store->lastImportedAvatarMap().size(), 1);
                 *contact = t.store->lastImportedAvatarMap().first().contactId;
             };
             // The photos of the import run again.
             row.start = [&t] { return t.store->importContactPhotos(); };
             row.applied = [&t, contact] { return t.hasPhoto(*contact) ? 1 : 0; };
             row.shown = [&t] { return SheetT::photosShown(t.store->importSummary(), t.store->importError()); };
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"FormCreateContact",
         [](SheetT &t) {
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kCreateProcedure), [&t] { return t.typedNewContact(); });
             row.saysNoBody = QByteArray("[]");
             row.typedText = QStringLiteral("Nia");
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
                 EXPECT_TRUE(waitUntil([dietary] { return dietary->phase() == LegacyContactDietaryModel::Phase::ready; },
                                       kStandInFinishes));
                 dietary->setOption(QStringLiteral("vegan"), true);
                 return form;
             });
             row.saysNoBody = QByteArray("[]");
             row.typedText = QStringLiteral("Nia");
             row.applied = [&t] { return t.formContacts(); };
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
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"FormPhotoOfNewContact",
         [](SheetT &t) {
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
                 const QJsonObject kept = *t.directory->legacyContact(uuidText(*contact));
                 auto form = t.openForm(LegacyContactFormMode::edit(LegacyContact::fromJson(JsonReader(kept))));
                 form->model->removePhoto();
                 return form;
             });
             row.typedText = QStringLiteral("Lia");
             row.applied = [&t, contact] { return t.hasPhoto(*contact) ? 0 : 1; };
             row.anotherChange = [&t, contact] { t.colleagueNotesLegacy(*contact); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact"));
             return row;
         }},
        {"FormDietaryOfNewContact",
         [](SheetT &t) {
             WriteFaultRow row = t.formRow(SheetT::rpc(LegacyContactsService::kSaveDietaryProcedure), [&t] {
                 auto form = t.typedNewContact();
                 LegacyContactDietaryModel *dietary = form->model->dietary();
                 EXPECT_TRUE(waitUntil([dietary] { return dietary->phase() == LegacyContactDietaryModel::Phase::ready; },
                                       kStandInFinishes));
                 dietary->setOption(QStringLiteral("vegan"), true);
                 return form;
             });
             row.typedText = QStringLiteral("Nia");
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
        standIn.addFault(rpc(DirectoryService::kIssueInviteProcedure), localbackend::Fault::applyThenDrop());
        const BatchInviteResult lost = await(store->issueBatchInvites({contact}), kStandInFinishes);
        EXPECT_EQ(lost.unclear, 1) << contact.primaryEmail->toStdString();
        EXPECT_EQ(lost.sent, 0);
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
    const BatchInviteResult retried = await(store->issueBatchInvites(contacts, FoundRecordChoice::keepFound), kStandInFinishes);
    EXPECT_EQ(retried.sent, 2) << retried.errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(retried.skipped + retried.failed + retried.unclear, 0);
    for (const QString &email : emails) {
        EXPECT_EQ(invitesTo(email), 1) << email.toStdString();
        EXPECT_EQ(mailsTo(email), 1) << email.toStdString();
    }
}

// A new contact's create lost with its check unreadable, then the last name
// retyped and pressed again: the lost create is settled first, by what it
// sent, whatever the draft reads now. The create carries no key and a
// contact no author: an equal new contact, the operator's or a colleague's,
// is theirs only once they say so ([ KEEP THAT CONTACT ] / [ CREATE ANOTHER ]).
enum class FoundPress { none, keep, another };

struct LostCreateCase
{
    const char *name;
    bool made;           // the lost create made the contact
    bool checkReadable;  // the check's read answers on the second press
    bool colleagueTwin;  // meanwhile a colleague made a contact of the same names, with an e-mail
    bool colleagueEqual; // meanwhile a colleague made a contact equal to the one sent
    FoundPress answer;   // what the operator answers when asked
    bool asks;           // the second press asks whether the equal contact is theirs
    int creates;         // creates sent in all
    int updates;         // updates sent in all
    bool saved;          // the form closed
    int contacts;        // contacts of the names in the end
};

class LostCreateRetypedTest : public DirectorySheetWriteFaultTest
{
};

TEST_F(LostCreateRetypedTest, ALostCreateIsSettledBeforeTheRetypedDraftGoes)
{
    using L = LegacyContactsService;
    using P = FoundPress;
    const LostCreateCase cases[] = {
        {"made, nothing answered yet: nothing is sent", true, true, false, false, P::none, true, 1, 0, false, 1},
        {"made, kept: the press updates it", true, true, false, false, P::keep, true, 1, 1, true, 1},
        {"made, another made beside it", true, true, false, false, P::another, true, 2, 0, true, 2},
        {"not made: the draft is created", false, true, false, false, P::none, false, 2, 0, true, 1},
        {"the check cannot read: nothing is sent", true, false, false, false, P::none, false, 1, 0, false, 1},
        {"a colleague's contact of the names: nothing is sent", false, true, true, false, P::none, false, 1, 0, false, 1},
        {"a colleague's equal contact, none made: nothing is sent", false, true, false, true, P::none, true, 1, 0, false, 1},
        {"a colleague's equal contact, another made beside it", false, true, false, true, P::another, true, 2, 0, true, 2},
        {"a colleague's equal contact, kept as the operator's", false, true, false, true, P::keep, true, 1, 1, true, 1},
    };
    for (const LostCreateCase &c : cases) {
        SCOPED_TRACE(c.name);
        directory->legacy.clear();
        standIn.clearFaults();
        const qsizetype createsBefore = standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure)).size();
        const qsizetype updatesBefore = standIn.rpcRequests(QString::fromLatin1(L::kUpdateProcedure)).size();
        auto form = typedNewContact();
        const auto gateway = write_fault_detail::postgrestError(504, "", "Gateway time-out.");
        standIn.addFault(rpc(L::kCreateProcedure), c.made ? localbackend::Fault::applyThenRespond(gateway)
                                                          : localbackend::Fault::respond(gateway));
        const quint64 unreadable = standIn.addFault(
            rpc(L::kListProcedure),
            localbackend::Fault::respond(write_fault_detail::postgrestError(500, "XX000", "Failed for the test.")).persistent());
        await(formSaved(form), kStandInFinishes);
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        ASSERT_TRUE(form->model->saveError().has_value());
        ASSERT_FALSE(form->dismissed);
        if (c.checkReadable)
            standIn.removeFault(unreadable);
        if (c.colleagueTwin) {
            addLegacy(QStringLiteral("Nia"), QStringLiteral("nia@colleague.test"));
            directory->legacy.last().insert(QStringLiteral("last_name"), QStringLiteral("Form"));
            directory->legacy.last().insert(QStringLiteral("display_name"), QStringLiteral("Nia Form"));
            ++directory->version;
        }
        // A colleague's create of every field this one sent.
        if (c.colleagueEqual) {
            const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure));
            ASSERT_FALSE(sent.isEmpty());
            directory->addContact(sent.last().jsonBody().toObject(), uuidText(QUuid::createUuid()));
            ++directory->version;
        }

        form->model->setText(LegacyContactField::lastName, QStringLiteral("Formby"));
        ASSERT_TRUE(form->model->canPressSave());
        await(formSaved(form), kStandInFinishes);
        EXPECT_EQ(form->model->asksAboutFoundContact(), c.asks);
        if (c.asks) {
            EXPECT_EQ(form->model->saveError(), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
            EXPECT_FALSE(form->dismissed);
            // Pressed again without an answer: still asked, nothing sent.
            await(formSaved(form), kStandInFinishes);
            EXPECT_TRUE(form->model->asksAboutFoundContact());
            EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure)).size() - createsBefore, 1);
        }
        if (c.answer != P::none) {
            ASSERT_TRUE(form->model->asksAboutFoundContact());
            if (c.answer == P::keep)
                form->model->keepFoundContact();
            else
                form->model->createAnotherContact();
            ASSERT_TRUE(waitUntil([&] { return !form->model->saving(); }, kStandInFinishes));
            EXPECT_FALSE(form->model->asksAboutFoundContact());
        }

        EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure)).size() - createsBefore, c.creates);
        const QList<localbackend::HttpRequest> updates = standIn.rpcRequests(QString::fromLatin1(L::kUpdateProcedure));
        EXPECT_EQ(updates.size() - updatesBefore, c.updates);
        EXPECT_EQ(form->dismissed, c.saved) << form->model->saveError().value_or(QString()).toStdString();
        EXPECT_EQ(formContacts(), c.contacts);
        if (c.updates > 0) {
            // Only what changed since the lost create was pressed.
            const QJsonObject sent = updates.last().jsonBody().toObject();
            EXPECT_EQ(sent.value(QStringLiteral("p_last_name")).toString(), QStringLiteral("Formby"));
            EXPECT_FALSE(sent.contains(QStringLiteral("p_first_name")));
            EXPECT_FALSE(form->model->isCreate());
        }
        if (c.saved) {
            // Every contact of the names holds what the last press said, but
            // the one made beside a kept other.
            const auto formby = std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [](const QJsonObject &row) {
                return row.value(QStringLiteral("last_name")).toString() == QLatin1String("Formby");
            });
            EXPECT_EQ(formby, 1);
        } else {
            EXPECT_TRUE(form->model->saveError()->startsWith(QStringLiteral("The answer was lost"))
                        || *form->model->saveError() == QString::fromUtf8(WriteOutcome::kUnclearFoundText))
                << form->model->saveError()->toStdString();
            EXPECT_EQ(form->model->text(LegacyContactField::lastName), QStringLiteral("Formby"));
            EXPECT_TRUE(form->model->isCreate());
        }
    }
}

} // namespace
} // namespace orvo::test
