#include "LegacyPageTestSupport.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "directory/DirectoryViewsEntry.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/module/ContactsView.h"

#include <functional>
#include <string_view>

namespace orvo::test {
namespace {

// What a contact's action came to belongs to the contact, not to the page
// that pressed it: the inspector builds the page again while the answer is
// out (a refresh, the selection moved away and back), and the page built
// then shows the action running, then its refusal; another contact's page
// never shows either.
TEST_F(LegacyContactPageTest, AnAnswerLandsOnThePageBuiltAgainMeanwhile)
{
    struct Row
    {
        const char *name;
        const char *procedure;
        // Makes the contact (and what refuses it) and answers its id.
        std::function<QUuid()> setUp;
        std::function<void()> press;
        // The page says the action runs (none: no sign of it on the page).
        std::function<bool()> running;
        const char *line;
        QString text; // empty: any text
    };
    const auto revokedBehindThePage = [this](const QString &email) {
        for (QJsonObject &row : directory->invites) {
            if (row.value(QStringLiteral("email")).toString() == email)
                row.insert(QStringLiteral("revoked_at"), QStringLiteral("2026-03-05T10:00:00Z"));
        }
    };
    const auto confirmed = [this](const char *button) {
        return [this, button] {
            this->button(QString::fromLatin1(button))->click();
            ASSERT_TRUE(waitUntil([this] { return sheetContent() != nullptr; }, kStandInFinishes));
            sheetButton(QStringLiteral("confirmAction"))->click();
        };
    };
    const Row rows[] = {
        {"a resend the server refuses", "orvo_console_resend_member_invite",
         [&] {
             const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
             addInvite(QStringLiteral("ines@studio.example"));
             return id;
         },
         [&] {
             revokedBehindThePage(QStringLiteral("ines@studio.example"));
             button(QStringLiteral("resendInvite"))->click();
         },
         [this] {
             QAbstractButton *resend = button(QStringLiteral("resendInvite"));
             return model().inviteWorking() && !(resend && resend->isEnabled());
         },
         "inviteError", QStringLiteral("This invitation was revoked.")},
        {"an invitation to a member's address", "orvo_console_issue_member_invite",
         [&] {
             addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), std::nullopt);
             return addContact(QStringLiteral("Ana"), QStringLiteral("ana@lens.example"));
         },
         confirmed("inviteToOrvo"), [this] { return model().inviteSending(); }, "inviteError",
         QStringLiteral("This address already belongs to a Orvo member.")},
        {"a refused deletion", "orvo_tovel_delete_legacy_contact",
         [&] {
             standIn.fail(QStringLiteral("orvo_tovel_delete_legacy_contact"), QStringLiteral("P0001"),
                          QStringLiteral("delete_refused"));
             return addContact(QStringLiteral("Olek Brandt"), QStringLiteral("olek@studio.example"));
         },
         confirmed("deleteContact"), nullptr, "actionFailure", QString()},
        {"a refused archive", "orvo_tovel_archive_legacy_contact",
         [&] {
             standIn.fail(QStringLiteral("orvo_tovel_archive_legacy_contact"), QStringLiteral("P0001"),
                          QStringLiteral("archive_refused"));
             return addContact(QStringLiteral("Mira Sol"), QStringLiteral("mira@studio.example"));
         },
         [this] {
             button(QStringLiteral("archiveContact"))->click();
             emit view->archiveConfirmation()->confirmed();
         },
         nullptr, "actionFailure", QString()},
    };
    const QUuid other = addContact(QStringLiteral("Bo Park"), QStringLiteral("bo@park.example"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QUuid id = row.setUp();
        refreshBook();
        open(id);
        standIn.suspendNext(QString::fromLatin1(row.procedure));
        row.press();
        ASSERT_TRUE(standIn.waitForSuspended());

        // The selection moves to another contact: its page shows nothing of it.
        open(other);
        if (row.running)
            EXPECT_FALSE(model().inviteSending() || model().inviteWorking());
        // And back: a new page, which shows the action still out.
        open(id);
        if (row.running)
            EXPECT_TRUE(row.running()) << "the page built again says the action runs";
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return child<QWidget>(body(), QString::fromLatin1(row.line)) != nullptr; },
                              kStandInFinishes))
            << "the answer shows on the page built meanwhile";
        const QString shown = std::string_view(row.line) == "inviteError" ? model().inviteError().value_or(QString())
                                                                          : model().actionFailure().value_or(QString());
        if (row.text.isEmpty())
            EXPECT_FALSE(shown.isEmpty());
        else
            EXPECT_EQ(shown, row.text);
        if (row.running)
            EXPECT_FALSE(row.running());

        open(other);
        EXPECT_FALSE(model().inviteError()) << "never on another contact";
        EXPECT_FALSE(model().actionFailure());
        EXPECT_FALSE(child<QWidget>(body(), QString::fromLatin1(row.line)));
        localbackend::DirectoryStandIn::install(standIn.backend(), directory);
    }
}

// The session recovers while the answer is out and the page is built again
// meanwhile: the same operator and workspace come back, and the answer still
// lands on the contact; once the session ends, it is gone.
TEST_F(LegacyContactPageTest, AnAnswerLandsThroughARecoveryMeanwhile)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    addInvite(QStringLiteral("ines@studio.example"));
    refreshBook();
    open(id);
    for (QJsonObject &row : directory->invites)
        row.insert(QStringLiteral("revoked_at"), QStringLiteral("2026-03-05T10:00:00Z"));
    standIn.suspendNext(QStringLiteral("orvo_console_resend_member_invite"));
    button(QStringLiteral("resendInvite"))->click();
    ASSERT_TRUE(standIn.waitForSuspended());

    appState().setSessionGate(TovelSessionGate::recovering);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    store->bindToCurrentAccess();
    view.reset();
    view = std::make_unique<LegacyContactDetailView>(*store, id, false, nullptr, false);
    view->show();
    EXPECT_TRUE(model().inviteWorking()) << "the page built while the session recovers says the resend runs";
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    appState().setSessionGate(TovelSessionGate::open);
    store->bindToCurrentAccess();
    ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
    EXPECT_TRUE(model().inviteWorking());

    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([this] { return model().inviteError().has_value(); }, kStandInFinishes));
    EXPECT_EQ(*model().inviteError(), QStringLiteral("This invitation was revoked."));

    // The session ends: the store belongs to nobody, and the answer goes with it.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    store->bindToCurrentAccess();
    EXPECT_FALSE(model().inviteError()) << "no next operator meets it";
}

// The Contacts page's line says what the contact's latest action came to: a
// row menu's refusal goes once a later action on that contact succeeds from
// its record, and stays through another contact's success.
TEST_F(LegacyContactPageTest, AMenuRefusalGoesWithTheContactsLaterSuccess)
{
    const QUuid id = addContact(QStringLiteral("Mira Sol"), QStringLiteral("mira@studio.example"));
    const QUuid other = addContact(QStringLiteral("Bo Park"), QStringLiteral("bo@park.example"));
    refreshBook();
    wireDirectoryOperations(*store);
    ContactsView contacts(*store, TenantContext{}, nullptr);
    contacts.show();
    const DirectoryScreenState &screen = DirectoryScreenState::of(*store);
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_archive_legacy_contact")),
                     localbackend::Fault::status(400, R"({"code":"P0001","message":"archive_refused"})").times(1));
    const auto contactOf = [this](const QUuid &contactId) {
        for (const LegacyContact &contact : store->legacyContacts()) {
            if (contact.id == contactId)
                return contact;
        }
        ADD_FAILURE() << "not in the book";
        return LegacyContact();
    };
    contacts.askToArchive(contactOf(id));
    emit contacts.archiveConfirmation()->confirmed();
    ASSERT_TRUE(waitUntil([&] { return screen.actionError() && !screen.actionInProgress(); }, kStandInFinishes));
    EXPECT_TRUE(contacts.actionErrorLabel()->isVisible());

    const auto archiveFromRecord = [this](const QUuid &contactId) {
        open(contactId);
        button(QStringLiteral("archiveContact"))->click();
        emit view->archiveConfirmation()->confirmed();
        const QString key = DirectoryRecordFeedback::legacyKey(contactId);
        ASSERT_TRUE(waitUntil([&] {
            return model().contact() && model().contact()->archivedAt
                && DirectoryRecordFeedback::of(*store).note(key).running.isEmpty();
        }, kStandInFinishes));
    };
    archiveFromRecord(other);
    EXPECT_TRUE(contacts.actionErrorLabel()->isVisible()) << "another contact's success says nothing of this one";
    archiveFromRecord(id);
    EXPECT_TRUE(waitUntil([&] { return !screen.actionError(); }, kStandInFinishes));
    EXPECT_FALSE(contacts.actionErrorLabel()->isVisible());
}

} // namespace
} // namespace orvo::test
