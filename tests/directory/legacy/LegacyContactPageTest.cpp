#include "LegacyPageTestSupport.h"

#include "appstate/AppStateTestAccess.h"
#include "support/WriteControls.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "directory/views/DetailRow.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/module/DirectoryRecordPages.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/legacy/LegacyContactPageModel.h"
#include "support/ScreenRefresh.h"

#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>


namespace orvo::test {
namespace {

using Content = LegacyContactPageModel::Content;


TEST_F(LegacyContactPageTest, ShowsLoadingThenTheRecordOrNotFound)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"),
                                {{QStringLiteral("talent_type"), QStringLiteral("photographer")},
                                 {QStringLiteral("archived_at"), QString()}});
    // The store has no copy yet: loading until the backend answers.
    const quint64 held = standIn.suspendNext(QStringLiteral("orvo_tovel_get_legacy_contact"));
    Q_UNUSED(held);
    view = std::make_unique<LegacyContactDetailView>(*store, id, true, nullptr, false);
    view->show();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(model().content(), Content::loading);
    EXPECT_EQ(body()->objectName(), QStringLiteral("legacyLoading"));
    EXPECT_TRUE(texts().contains(QStringLiteral("Loading contact...")));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
    EXPECT_EQ(model().content(), Content::record);
    // The source badge, the talent and the archive mark (an empty text still counts).
    const QStringList shown = texts();
    for (const char *badge : {"LEGACY", "PHOTOGRAPHER", "ARCHIVED"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(badge))) << badge;
    EXPECT_TRUE(button(QStringLiteral("unarchiveContact")));
    EXPECT_FALSE(child<QWidget>(body(), QStringLiteral("invitePanel")));

    // A contact nobody has: not found, and never another contact's record.
    model().setContactId(QUuid::createUuid());
    ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
    EXPECT_EQ(model().content(), Content::notFound);
    EXPECT_TRUE(texts().contains(QStringLiteral("Contact not found")));
}

// A read that fails is never a contact that is not there, nor one still on
// its way: the page says the read failed, with its retry, and the retry, the
// session's return or a press on the contact's row reads it again; the line
// goes once the contact reads.
TEST_F(LegacyContactPageTest, AFailedReadSaysSoUntilItIsReadAgain)
{
    const struct
    {
        const char *way;
        std::function<void(const QUuid &)> readAgain;
    } ways[] = {
        {"its retry", [this](const QUuid &) { button(QStringLiteral("retry"))->click(); }},
        {"the session's return", [this](const QUuid &) { await(store->prefetch(false), kStandInFinishes); }},
        {"a press on its row", [this](const QUuid &id) {
             DirectorySelection selection;
             selection.kind = DirectorySelection::Kind::legacyContact;
             selection.legacyContactId = uuidText(id);
             store->setSelection(selection);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
        addInvite(QStringLiteral("ines@studio.example"));
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_contact")),
                         localbackend::Fault::status(503).times(1));
        open(id);
        EXPECT_EQ(body()->objectName(), QStringLiteral("directoryErrorView"));
        const QStringList failed = texts();
        EXPECT_TRUE(failed.contains(QStringLiteral("This contact could not be loaded.")))
            << failed.join(u'|').toStdString();
        EXPECT_FALSE(failed.contains(QStringLiteral("Contact not found")));
        EXPECT_FALSE(failed.contains(QStringLiteral("Loading contact...")));
        ASSERT_TRUE(button(QStringLiteral("retry")));
        way.readAgain(id);
        ASSERT_TRUE(waitUntil([this] { return model().content() == Content::record; }, kStandInFinishes));
        EXPECT_EQ(body()->objectName(), QStringLiteral("legacyRecord"));
        EXPECT_FALSE(texts().contains(QStringLiteral("This contact could not be loaded.")));
        // The record read late still finds the contact's invitation.
        EXPECT_TRUE(waitUntil([this] { return model().invite().has_value() && !model().inviteLoading(); },
                              kStandInFinishes));
        view.reset();
        store->clearRecordDetails();
    }
}

// Stored codes read as words on the page: a talent type by its label, the
// source with its underscores as spaces; a talent typed in words as typed.
TEST_F(LegacyContactPageTest, StoredCodesReadAsWords)
{
    const struct
    {
        const char *talent;
        const char *source;
        QStringList shown;
        QStringList notShown;
    } cases[] = {
        {"art_director", "csv_import", {"ART DIRECTOR", "CSV IMPORT"}, {"ART_DIRECTOR", "CSV_IMPORT"}},
        {"hmu_artist", "manual", {"HMU ARTIST", "MANUAL"}, {"HMU_ARTIST"}},
        {"Senior Photographer", "event_rsvp", {"SENIOR PHOTOGRAPHER", "EVENT RSVP"}, {"EVENT_RSVP"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.talent);
        const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"),
                                    {{QStringLiteral("talent_type"), QString::fromLatin1(c.talent)},
                                     {QStringLiteral("source"), QString::fromLatin1(c.source)}});
        open(id, true);
        ASSERT_EQ(model().content(), Content::record);
        QStringList shown = texts();
        for (const DetailRow *row : body()->findChildren<DetailRow *>())
            shown.append(row->value());
        for (const QString &text : c.shown)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();
        for (const QString &text : c.notShown)
            EXPECT_FALSE(shown.contains(text)) << text.toStdString();
    }
}

TEST_F(LegacyContactPageTest, LooksUpTheInvitationOnlyForAnInvitableContact)
{
    const QString member = addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), QStringLiteral("confirmed"));
    const QUuid padded = addContact(QStringLiteral("Ines Varga"), QStringLiteral(" Ines@Studio.Example "));
    addInvite(QStringLiteral("ines@studio.example"),
              {{QStringLiteral("delivered_at"), QStringLiteral("2026-03-02T10:00:00Z")},
               {QStringLiteral("delivery_status"), QStringLiteral("sent")}});
    const QUuid linked = addContact(QStringLiteral("Ana L."), QStringLiteral("ana@lens.example"),
                                    {{QStringLiteral("orvo_member_id"), member.toUpper()}});
    addInvite(QStringLiteral("ana@lens.example"));
    const QUuid archived = addContact(QStringLiteral("Olek Marr"), QStringLiteral("olek@marr.example"),
                                      {{QStringLiteral("archived_at"), QStringLiteral("2026-02-01T00:00:00Z")}});
    addInvite(QStringLiteral("olek@marr.example"));
    refreshBook();

    // Spaces and capitals around the stored address still find its invite.
    open(padded);
    ASSERT_TRUE(model().invite());
    EXPECT_EQ(model().invite()->email, QStringLiteral("ines@studio.example"));
    EXPECT_FALSE(model().inviteLoading());
    EXPECT_TRUE(child<QWidget>(body(), QStringLiteral("inviteStatus")));
    EXPECT_TRUE(button(QStringLiteral("resendInvite")));

    // Linked or archived: no lookup at all, no panel.
    for (const QUuid &id : {linked, archived}) {
        const qsizetype before = callCount("orvo_console_list_member_invites");
        model().setContactId(id);
        ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
        EXPECT_FALSE(model().invite());
        EXPECT_EQ(callCount("orvo_console_list_member_invites"), before);
        EXPECT_FALSE(child<QWidget>(body(), QStringLiteral("invitePanel")));
    }

    // Unarchiving needs no alert; the panel returns with the restored contact.
    button(QStringLiteral("unarchiveContact"))->click();
    ASSERT_TRUE(waitUntil([this] { return model().contact() && !model().contact()->archivedAt; }, kStandInFinishes));
    EXPECT_FALSE(view->archiveConfirmation()->isPresented());
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_archive_legacy_contact")).last().value(QStringLiteral("p_archive")),
              QJsonValue(false));
    ASSERT_TRUE(waitUntil([this] { return body() && child<QWidget>(body(), QStringLiteral("invitePanel")); },
                          kStandInFinishes));
}

TEST_F(LegacyContactPageTest, ALookupForThePreviousContactIsDropped)
{
    const QUuid first = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    addInvite(QStringLiteral("ines@studio.example"));
    const QUuid second = addContact(QStringLiteral("Olek Marr"), QStringLiteral("olek@marr.example"));
    addInvite(QStringLiteral("olek@marr.example"), {{QStringLiteral("delivery_status"), QStringLiteral("failed")}});
    refreshBook();
    standIn.suspendNext(QStringLiteral("orvo_console_list_member_invites"));
    view = std::make_unique<LegacyContactDetailView>(*store, first, false, nullptr, false);
    view->show();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(model().inviteLoading());
    model().setContactId(second);
    ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
    ASSERT_TRUE(model().invite());
    EXPECT_EQ(model().invite()->email, QStringLiteral("olek@marr.example"));
    standIn.releaseSuspended();
    QCoreApplication::processEvents();
    EXPECT_TRUE(waitUntil([this] { return standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    // Give the released answer its turn: it must not replace the newer one.
    pauseFor(std::chrono::milliseconds(300));
    EXPECT_EQ(model().invite()->email, QStringLiteral("olek@marr.example"));
    EXPECT_FALSE(model().inviteLoading());
}

TEST_F(LegacyContactPageTest, IssuingAsksFirstAndShowsTheRefusal)
{
    const QUuid id = addContact(QStringLiteral("Ines"), QStringLiteral("ines@studio.example"));
    refreshBook();
    open(id);
    ASSERT_TRUE(button(QStringLiteral("inviteToOrvo")));
    EXPECT_EQ(button(QStringLiteral("inviteToOrvo"))->text(), QStringLiteral("[ INVITE TO ORVO ]"));

    // BACK sends nothing.
    button(QStringLiteral("inviteToOrvo"))->click();
    ASSERT_TRUE(waitUntil([this] { return sheetContent() != nullptr; }, kStandInFinishes));
    EXPECT_EQ(sheetContent()->objectName(), QStringLiteral("issueInviteConfirmation"));
    EXPECT_TRUE(labelTexts(*sheetContent()).contains(
        QStringLiteral("You are about to send a Orvo membership invitation to ines@studio.example.")));
    sheetButton(QStringLiteral("back"))->click();
    ASSERT_TRUE(waitUntil([this] { return !view->confirmSheet()->isShown(); }, kStandInFinishes));
    EXPECT_FALSE(model().confirmSheet());
    EXPECT_EQ(callCount("orvo_console_issue_member_invite"), 0);

    // Confirmed: the sheet closes first, the panel shows the new invitation.
    button(QStringLiteral("inviteToOrvo"))->click();
    ASSERT_TRUE(waitUntil([this] { return sheetContent() != nullptr; }, kStandInFinishes));
    sheetButton(QStringLiteral("confirmAction"))->click();
    EXPECT_FALSE(model().confirmSheet());
    ASSERT_TRUE(waitUntil([this] { return model().invite() && !model().inviteSending(); }, kStandInFinishes));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_console_issue_member_invite")).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_email")).toString(), QStringLiteral("ines@studio.example"));
    // A first name alone is the full name.
    EXPECT_EQ(sent.value(QStringLiteral("p_full_name")).toString(), QStringLiteral("Ines"));
    ASSERT_TRUE(waitUntil([this] { return child<QWidget>(body(), QStringLiteral("inviteStatus")) != nullptr; },
                          kStandInFinishes));
    EXPECT_FALSE(model().inviteError());

    // The address belongs to a member: the refusal is said under the panel.
    const QUuid member = addContact(QStringLiteral("Ana"), QStringLiteral("ana@lens.example"));
    addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), std::nullopt);
    refreshBook();
    model().setContactId(member);
    ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
    model().setConfirmSheet(LegacyConfirmSheet::issue);
    model().runConfirmedAction();
    ASSERT_TRUE(waitUntil([this] { return model().inviteError().has_value() && !model().inviteSending(); },
                          kStandInFinishes));
    EXPECT_EQ(*model().inviteError(), QStringLiteral("This address already belongs to a Orvo member."));
    ASSERT_TRUE(waitUntil([this] { return child<QWidget>(body(), QStringLiteral("inviteError")) != nullptr; },
                          kStandInFinishes));
}

TEST_F(LegacyContactPageTest, ResendAndRevokeFollowTheServer)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    QJsonObject &invite = addInvite(QStringLiteral("ines@studio.example"),
                                    {{QStringLiteral("delivered_at"), QStringLiteral("2026-03-02T10:00:00Z")},
                                     {QStringLiteral("delivery_status"), QStringLiteral("sent")}});
    const QString inviteId = invite.value(QStringLiteral("invite_id")).toString();
    refreshBook();
    open(id);

    // Resend runs at once; the status line then says "Resent".
    button(QStringLiteral("resendInvite"))->click();
    EXPECT_TRUE(model().inviteWorking());
    ASSERT_TRUE(waitUntil([this] { return !model().inviteWorking() && model().invite() && model().invite()->resentAt; },
                          kStandInFinishes));
    ASSERT_TRUE(waitUntil([this] {
        const QLabel *line = child<QLabel>(body(), QStringLiteral("statusLine"));
        return line && line->text().startsWith(QStringLiteral("Resent "));
    }, kStandInFinishes));

    // Revoked behind the page's back: the resend is refused and said so.
    for (QJsonObject &row : directory->invites) {
        if (row.value(QStringLiteral("invite_id")).toString() == inviteId)
            row.insert(QStringLiteral("revoked_at"), QStringLiteral("2026-03-05T10:00:00Z"));
    }
    button(QStringLiteral("resendInvite"))->click();
    ASSERT_TRUE(waitUntil([this] { return !model().inviteWorking() && model().inviteError().has_value(); },
                          kStandInFinishes));
    EXPECT_EQ(*model().inviteError(), QStringLiteral("This invitation was revoked."));
    // Looked up again: the panel offers a new invitation, the error stays under it.
    ASSERT_TRUE(waitUntil([this] { return button(QStringLiteral("inviteToOrvo")) != nullptr; }, kStandInFinishes));
    EXPECT_EQ(button(QStringLiteral("inviteToOrvo"))->text(), QStringLiteral("[ INVITE AGAIN ]"));
    EXPECT_TRUE(child<QWidget>(body(), QStringLiteral("inviteError")));
}

TEST_F(LegacyContactPageTest, RevokingAsksFirst)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    addInvite(QStringLiteral("ines@studio.example"));
    refreshBook();
    open(id);
    button(QStringLiteral("revokeInvite"))->click();
    ASSERT_TRUE(waitUntil([this] { return sheetContent() != nullptr; }, kStandInFinishes));
    EXPECT_EQ(sheetContent()->objectName(), QStringLiteral("revokeInviteConfirmation"));
    EXPECT_TRUE(labelTexts(*sheetContent()).contains(QStringLiteral("The link sent to ines@studio.example will stop working.")));
    sheetButton(QStringLiteral("confirmAction"))->click();
    ASSERT_TRUE(waitUntil([this] { return model().invite() && model().invite()->revokedAt; }, kStandInFinishes));
    EXPECT_FALSE(model().inviteError());
    ASSERT_TRUE(waitUntil([this] { return child<QWidget>(body(), QStringLiteral("inviteEnded")) != nullptr; },
                          kStandInFinishes));

    // Revoking with no invitation held does nothing.
    const qsizetype before = callCount("orvo_console_revoke_member_invite");
    model().setContactId(addContact(QStringLiteral("Olek"), std::nullopt));
    refreshBook();
    ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
    await(model().revokeInvite(), kStandInFinishes);
    EXPECT_EQ(callCount("orvo_console_revoke_member_invite"), before);
}

TEST_F(LegacyContactPageTest, DeletingAsksFirstAndAFailureShowsOnThePage)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    refreshBook();
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::legacyContact;
    selection.legacyContactId = uuidText(id);
    store->setSelection(selection);
    open(id);
    auto *details = child<DirectoryRecordDisclosure>(body(), QStringLiteral("additionalDetails"));
    ASSERT_TRUE(details);
    EXPECT_FALSE(details->isExpanded());
    details->captionButton()->click();

    // A refusal leaves the contact and says why.
    standIn.fail(QStringLiteral("orvo_tovel_delete_legacy_contact"), QStringLiteral("P0001"), QStringLiteral("delete_refused"));
    button(QStringLiteral("deleteContact"))->click();
    ASSERT_TRUE(waitUntil([this] { return sheetContent() != nullptr; }, kStandInFinishes));
    EXPECT_EQ(sheetContent()->objectName(), QStringLiteral("deleteContactConfirmation"));
    EXPECT_TRUE(labelTexts(*sheetContent()).contains(QStringLiteral("THIS ACTION CANNOT BE UNDONE")));
    EXPECT_TRUE(labelTexts(*sheetContent()).contains(QStringLiteral("Permanently delete \u201CInes Varga\u201D?")));
    sheetButton(QStringLiteral("confirmAction"))->click();
    ASSERT_TRUE(waitUntil([this] { return model().actionFailure().has_value(); }, kStandInFinishes));
    ASSERT_TRUE(waitUntil([this] { return child<QLabel>(body(), QStringLiteral("actionFailure")) != nullptr; },
                          kStandInFinishes));
    EXPECT_TRUE(store->selection().has_value());
    // The details stay open across the redraw.
    EXPECT_TRUE(child<DirectoryRecordDisclosure>(body(), QStringLiteral("additionalDetails"))->isExpanded());

    // Allowed again: deleted, the selection goes.
    localbackend::DirectoryStandIn::install(standIn.backend(), directory);
    model().setConfirmSheet(LegacyConfirmSheet::deleteContact);
    model().runConfirmedAction();
    ASSERT_TRUE(waitUntil([this] { return !store->selection().has_value(); }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([this, id] {
        return std::none_of(store->legacyContacts().begin(), store->legacyContacts().end(),
                            [id](const LegacyContact &c) { return c.id == id; });
    }, kStandInFinishes));
}

TEST_F(LegacyContactPageTest, ArchivingGoesThroughTheAlert)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    refreshBook();
    open(id);
    button(QStringLiteral("archiveContact"))->click();
    EXPECT_TRUE(model().confirmingArchive());
    EXPECT_TRUE(view->archiveConfirmation()->isPresented());
    emit view->archiveConfirmation()->cancelled();
    EXPECT_FALSE(model().confirmingArchive());
    EXPECT_EQ(callCount("orvo_tovel_archive_legacy_contact"), 0);

    button(QStringLiteral("archiveContact"))->click();
    emit view->archiveConfirmation()->confirmed();
    ASSERT_TRUE(waitUntil([this] { return model().contact() && model().contact()->archivedAt; }, kStandInFinishes));
    EXPECT_EQ(callCount("orvo_tovel_archive_legacy_contact"), 1);
}

TEST_F(LegacyContactPageTest, TheMemberMatchLinksOrConnects)
{
    const QString connected = addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), QStringLiteral("confirmed"));
    const QString pending = addMember(QStringLiteral("Bo Park"), QStringLiteral("bo@park.example"), QStringLiteral("pending"));
    const QUuid ana = addContact(QStringLiteral("Ana L."), QStringLiteral("Ana@Lens.example"));
    const QUuid bo = addContact(QStringLiteral("Bo P."), QStringLiteral("bo@park.example"));
    refreshBook();
    ASSERT_TRUE(waitUntil([this] { return store->opportunityMap().size() >= 2; }, kStandInFinishes));

    open(bo);
    ASSERT_TRUE(child<QWidget>(body(), QStringLiteral("memberMatchStrip")));
    EXPECT_TRUE(texts().contains(QStringLiteral("Orvo member \u00B7 Connection pending")));
    EXPECT_FALSE(button(QStringLiteral("matchAction")));

    model().setContactId(ana);
    ASSERT_TRUE(waitUntil([this] { return model().loadFinished(); }, kStandInFinishes));
    ASSERT_TRUE(button(QStringLiteral("matchAction")));
    EXPECT_EQ(button(QStringLiteral("matchAction"))->text(), QStringLiteral("LINK WITH ORVO ACCOUNT"));
    button(QStringLiteral("matchAction"))->click();
    ASSERT_TRUE(waitUntil([this] { return store->selection() && store->selection()->kind == DirectorySelection::Kind::linkedContact; },
                          kStandInFinishes));
    EXPECT_EQ(store->selection()->memberId.toLower(), connected);
    Q_UNUSED(pending);
}

TEST_F(LegacyContactPageTest, ADietaryRecordSavedElsewhereIsReadAgain)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    refreshBook();
    open(id);
    const char *read = "orvo_tovel_read_legacy_contact_dietary";
    ASSERT_TRUE(waitUntil([&] { return callCount(read) >= 1; }, kStandInFinishes));
    const qsizetype before = callCount(read);
    store->noteLegacyDietaryChanged();
    EXPECT_TRUE(waitUntil([&] { return callCount(read) == before + 1; }, kStandInFinishes));
}

TEST_F(LegacyContactPageTest, TheInspectorsPageFollowsAReadOnlyWorkspace)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    refreshBook();
    AppPhase phase = appState().phase();
    ASSERT_TRUE(phase.context);
    phase.context->isReadOnly = true;
    AppStateTestAccess::setPhase(appState(), phase);
    ASSERT_TRUE(directoryWorkspaceReadOnly(*store));
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::legacyContact;
    selection.legacyContactId = uuidText(id);
    std::unique_ptr<QWidget> built(makeDirectoryRecordView(*store, selection, {}, nullptr));
    auto *page = qobject_cast<LegacyContactDetailView *>(built.get());
    ASSERT_TRUE(page);
    page->show();
    ASSERT_TRUE(waitUntil([page] { return page->model()->loadFinished(); }, kStandInFinishes));
    auto *header = page->body()->findChild<DirectoryRecordHeader *>();
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->vipButton()->isEnabled());
    // A read-only workspace is said before the press: the page's own buttons are off too.
    EXPECT_FALSE(child(page->body(), QStringLiteral("editContact"))->isEnabled());
    // And the delete in the further details, once they are opened, saying why itself.
    child<DirectoryRecordDisclosure>(page->body(), QStringLiteral("additionalDetails"))->captionButton()->click();
    QAbstractButton *remove = child(page->body(), QStringLiteral("deleteContact"));
    ASSERT_TRUE(remove && remove->isVisible());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(shownToolTip(*remove).isEmpty());
    // A selection whose contact id is no UUID builds no page.
    selection.legacyContactId = QStringLiteral("not-a-uuid");
    EXPECT_EQ(makeDirectoryRecordView(*store, selection, {}, nullptr), nullptr);
}

// The reason on the page's own controls follows the block while the page is
// open: a paused session that turns into a read-only workspace says so.
TEST_F(LegacyContactPageTest, TheControlsSayTheReasonOfTheBlockNow)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"));
    refreshBook();
    open(id);
    const auto expectSays = [this](WriteBlock block) {
        for (const QString &name : {QStringLiteral("editContact"), QStringLiteral("archiveContact")}) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(button(name));
            EXPECT_FALSE(button(name)->isEnabled());
            EXPECT_TRUE(controlSaysWriteBlock(*button(name), block)) << shownToolTip(*button(name)).toStdString();
        }
    };
    appState().setSessionGate(TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    expectSays(WriteBlock::sessionPaused);
    AppPhase phase = appState().phase();
    ASSERT_TRUE(phase.context);
    phase.context->isReadOnly = true;
    AppStateTestAccess::setPhase(appState(), phase);
    appState().setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    expectSays(WriteBlock::readOnlyWorkspace);
}

TEST_F(LegacyContactPageTest, Screenshots)
{
    const QString member = addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), std::nullopt);
    Q_UNUSED(member);
    const QUuid id = addContact(
        QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"),
        {{QStringLiteral("role_title"), QStringLiteral("Editor")},
         {QStringLiteral("organization"), QStringLiteral("Atelier & Co")},
         {QStringLiteral("talent_type"), QStringLiteral("photographer")},
         {QStringLiteral("city"), QStringLiteral("Porto")},
         {QStringLiteral("country"), QStringLiteral("Portugal")},
         {QStringLiteral("phone"), QStringLiteral("+351 555 0101")},
         {QStringLiteral("instagram_handle"), QStringLiteral("https://www.instagram.com/ana.lens/")},
         {QStringLiteral("tiktok_handle"), QStringLiteral("@analens")},
         {QStringLiteral("website"), QStringLiteral("https://analens.example")},
         {QStringLiteral("pronouns"), QStringLiteral("she/her")},
         {QStringLiteral("clothing_size"), QStringLiteral("M")},
         {QStringLiteral("notes"), QStringLiteral("Prefers morning calls.")},
         {QStringLiteral("source"), QStringLiteral("csv_import")},
         {QStringLiteral("created_by_name"), QStringLiteral("Demo Operator")},
         {QStringLiteral("created_at"), QStringLiteral("2025-02-03T10:00:00.123Z")},
         {QStringLiteral("updated_at"), QStringLiteral("2025-02-04T10:00:00Z")}});
    addInvite(QStringLiteral("ana@lens.example"), {{QStringLiteral("delivery_status"), QStringLiteral("failed")}});
    refreshBook();
    open(id, true);
    child<DirectoryRecordDisclosure>(body(), QStringLiteral("additionalDetails"))->captionButton()->click();
    ASSERT_TRUE(waitUntil([this] {
        return child<DirectoryTenantRelationships>(body(), QStringLiteral("tenantRelationships")) != nullptr;
    }, kStandInFinishes));
    QApplication::processEvents();
    EXPECT_TRUE(texts().contains(QStringLiteral("Editor \u00B7 Atelier & Co")));
    EXPECT_TRUE(child<QWidget>(body(), QStringLiteral("memberMatchStrip")));
    EXPECT_TRUE(texts().contains(QStringLiteral("CLOTHING SIZE")));
    EXPECT_FALSE(texts().contains(QStringLiteral("SHOE SIZE")));
    for (const char *mode : {"dark", "light"}) {
        DirectoryThemeScope theme(QString::fromLatin1(mode));
        QApplication::processEvents();
        EXPECT_TRUE(saveDirectoryScreenshot(*view, QStringLiteral("legacy-contact-page-%1").arg(QLatin1String(mode))));
        model().setConfirmSheet(LegacyConfirmSheet::deleteContact);
        ASSERT_TRUE(waitUntil([this] { return sheetContent() != nullptr; }, kStandInFinishes));
        QApplication::processEvents();
        EXPECT_TRUE(saveDirectoryScreenshot(*sheetContent(), QStringLiteral("legacy-delete-sheet-%1").arg(QLatin1String(mode))));
        model().setConfirmSheet(LegacyConfirmSheet::issue);
        ASSERT_TRUE(waitUntil([this] {
            return sheetContent() && sheetContent()->objectName() == QStringLiteral("issueInviteConfirmation");
        }, kStandInFinishes));
        QApplication::processEvents();
        EXPECT_TRUE(saveDirectoryScreenshot(*sheetContent(), QStringLiteral("legacy-issue-sheet-%1").arg(QLatin1String(mode))));
        model().setConfirmSheet(std::nullopt);
        ASSERT_TRUE(waitUntil([this] { return !view->confirmSheet()->isShown(); }, kStandInFinishes));
    }
}

// A row of the refresh table: the legacy page scrolled and its group button
// focused, through reads that change nothing, another contact's new name and
// the operator's own VIP mark, which changes the header's star in place.
TEST_F(LegacyContactPageTest, ThePageIsARowOfTheRefreshTable)
{
    const QUuid id = addContact(QStringLiteral("Ines Varga"), QStringLiteral("ines@studio.example"),
                                {{QStringLiteral("organization"), QStringLiteral("Atelier & Co")},
                                 {QStringLiteral("notes"), QStringLiteral("Prefers morning calls.")},
                                 {QStringLiteral("city"), QStringLiteral("Porto")}});
    const QUuid other = addContact(QStringLiteral("Bo Reyes"), QStringLiteral("bo@studio.example"));
    refreshBook();
    const auto contactName = [&](const QUuid &contactId) {
        for (const LegacyContact &contact : store->legacyContacts())
            if (contact.id == contactId)
                return contact.displayName;
        return QString();
    };
    const auto vipShown = [&] {
        auto *header = view->body()->findChild<DirectoryRecordHeader *>();
        return header && header->vipButton()->accessibleDescription() == QLatin1String("On");
    };
    runScreenRefreshRow({
        "Legacy contact page",
        [&]() -> QWidget * {
            open(id).resize(480, 420);
            // The page's sections finish their first reads before the operator works in it.
            EXPECT_TRUE(waitUntil(
                [&] { return !model().inviteLoading() && !personPageLoading(*view); },
                kStandInFinishes));
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            return directoryRecordPageAtWork(*view, QStringLiteral("legacyPage"));
        },
        [&] { refreshBook(); },
        [&] {
            for (QJsonObject &row : directory->legacy)
                if (QUuid::fromString(row.value(QStringLiteral("id")).toString()) == other)
                    row.insert(QStringLiteral("display_name"), QStringLiteral("Bo & Reyes"));
            ++directory->version;
            refreshBook();
        },
        [&] {
            auto *header = view->body()->findChild<DirectoryRecordHeader *>();
            ASSERT_NE(header, nullptr);
            header->vipButton()->click();
            ASSERT_TRUE(waitUntil([&] { return !store->actionInProgress() && vipShown(); }, kStandInFinishes));
        },
        [&](QWidget &) { return contactName(other) == QLatin1String("Bo & Reyes"); },
        [&](QWidget &) { return vipShown() && model().contact() && model().contact()->isVip; },
    });
}

} // namespace
} // namespace orvo::test
