// The writes the Directory's sheets start in the fault matrix (see
// support/WriteFaultMatrix.h): the batch of invites, the group picker's add,
// the import's photos, and the contact form's create, update, photo and
// dietary preferences.
#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"

#include "support/WriteFaultMatrix.h"
#include "directory/DirectoryService.h"
#include "directory/LegacyContactsService.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace orvo::test {
namespace {

class DirectorySheetWriteFaultTest : public DirectoryStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<DirectorySheetWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network()}; }

    static localbackend::RequestMatch rpc(const char *procedure)
    {
        return StandIn::rpcMatch(QString::fromLatin1(procedure));
    }
    static QUuid idOf(const QJsonObject &row) { return *parseUuidText(row.value(QStringLiteral("id")).toString()); }
    // Large enough for the photo download to take it.
    static QByteArray photo()
    {
        QImage image(64, 64, QImage::Format_RGB888);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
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
        if (result->failed > 0 || result->skipped > 0)
            return ShownOutcome::failure(lines);
        return result->sent > 0 ? ShownOutcome::success() : ShownOutcome();
    }
    QCoro::Task<void> batchInvited(LegacyContact contact, std::shared_ptr<std::optional<BatchInviteResult>> result)
    {
        QCoro::Task<BatchInviteResult> issuing = store->issueBatchInvites({contact});
        *result = co_await std::move(issuing);
    }

    // --- the group picker ---
    QCoro::Task<void> pickedGroup(EditorialIdentity person, std::shared_ptr<std::optional<WriteOutcome>> outcome)
    {
        QCoro::Task<WriteOutcome> adding = store->addContactToGroup(person, QStringLiteral("g1"));
        *outcome = co_await std::move(adding);
    }

    // --- the import's photos ---
    static ShownOutcome photosShown(const std::optional<ImportSummary> &summary)
    {
        if (!summary || summary->avatarsAttempted == 0)
            return {};
        if (summary->avatarsUnclear > 0)
            return ShownOutcome::unclear(QStringLiteral("avatars unconfirmed"));
        if (summary->avatarsFailed > 0)
            return ShownOutcome::failure(QStringLiteral("avatars failed"));
        return ShownOutcome::success();
    }

    PhotoHostStub photoHost;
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
             row.applied = [&t] { return t.invitesTo(QStringLiteral("lia@x.test")); };
             row.shown = [result] { return SheetT::batchShown(*result); };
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
             row.applied = [&t] { return int(t.directory->groupMembers.value(QStringLiteral("g1")).size()); };
             row.shown = [outcome] { return shownFromOutcome(*outcome); };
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
             row.shown = [&t] { return SheetT::photosShown(t.store->importSummary()); };
             return row;
         }},
    };
    return rows;
}

TEST_P(DirectorySheetWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(DirectorySheets, DirectorySheetWriteFaultTest, writeFaultCases(DirectorySheetWriteFaultTest::rows()),
                         writeFaultCaseName(DirectorySheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
