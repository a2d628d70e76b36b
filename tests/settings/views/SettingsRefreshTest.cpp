// The Settings pages in the refresh table (see support/ScreenRefresh.h) over
// the demo workspace on the stand-in: a read that changes nothing rebuilds
// nothing; a change to another record and the operator's own write show in
// place, what the operator was doing kept.
#include "settings/SettingsStateTestSupport.h"

#include "appstate/AppState.h"
#include "design/document/DocumentKit.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/StandInRendering.h"
#include "publishing/letters/PublishingState.h"
#include "settings/views/DocumentsSettingsView.h"
#include "platform/async/SleepFor.h"
#include "app/areas/UpdaterBridge.h"
#include "localbackend/storage/StorageService.h"
#include "settings/SettingsService.h"
#include "settings/views/AboutView.h"
#include "settings/views/ContactEmailEditor.h"
#include "settings/views/AccountPage.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/views/BrandArtwork.h"
#include "settings/views/OrganisationPage.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SettingsLayout.h"
#include "settings/views/TeamInviteRows.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"
#include "support/OperatorPortraitRows.h"
#include "support/ScreenRefresh.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

// The two ids play different parts in the team row: the first invitation is revoked as a change
// from elsewhere, the second is deleted as the operator's own write. Keeping them apart lets each
// check look at one list entry that the other step has not touched. Both have to exist in the demo
// workspace.
constexpr char kRefreshedInvite[] = "d6f8b0c2-4e5a-4b9c-9d3f-5b7c9d1f3b54";
constexpr char kExpiredInvite[] = "e7a9c1d3-5f6b-4cad-8e4a-6c8d0e2a4c65";
// This device is revoked by the operator, while the tablet below holds the keyboard focus and is
// renamed from elsewhere. Using one id for both would mix the two checks.
constexpr char kRefreshedDevice[] = "f8b0d2e4-6a7c-4dbe-9f5b-7d9e1f3b5d76";
constexpr char kTablet[] = "09c1e3f5-7b8d-4ecf-8a6c-8e0f2a4c6e87";

// Holds one Settings page at a time as a top-level widget. Each test hands runScreenRefreshRow a
// set of closures that build the page, act on it and look at it, and these closures reach the page
// through this fixture.
class SettingsRefreshTest : public SettingsStateTest
{
protected:
    // The page keeps raw pointers to the store and the app state, so it is destroyed first, and
    // the base fixture is torn down after it.
    void TearDown() override
    {
        screen.reset();
        SettingsStateTest::TearDown();
    }
    // Takes ownership of the page and returns a borrowed pointer, which is valid until the next
    // call or TearDown. The new page is already built when the one before it is destroyed, because
    // the argument is evaluated first.
    QWidget *showing(QWidget *made)
    {
        screen.reset(made);
        screen->resize(1100, 800);
        screen->show();
        // Runs the event loop for a moment so that the show and layout events are delivered. The
        // later checks ask isVisible(), so they depend on the page really being on screen.
        QTest::qWait(100);
        return screen.get();
    }
    // Looks through every label below the page for a part of its text, with case mattering. A
    // label inside a hidden parent does not count, as isVisible() is false for it, so text left on
    // a concealed part of the page cannot pass a check. Needs a page from showing() first.
    bool labelShows(const QString &text)
    {
        for (const QLabel *label : screen->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(text))
                return true;
        return false;
    }

    std::unique_ptr<QWidget> screen;
};

TEST_F(SettingsRefreshTest, TheTeamPage)
{
    // The row's entries go by position: its name, how the page is built, what the operator is
    // doing, a read that changes nothing, the change from elsewhere, the operator's own write, and
    // then one check for each of those two changes, in the same order. The other tests here fill
    // the same places.
    runScreenRefreshRow({
        "team",
        [this] {
            // The list is read before the page is built, so the page starts from loaded members
            // and invitations.
            run(store().loadTeam());
            TeamInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            // No follow-up reloads of their own while the row runs.
            inputs.sleep = parkedSleep;
            return showing(new TeamView(std::move(inputs)));
        },
        [](QWidget &) { return ScreenWork{}; },
        [this] { run(store().loadTeam()); },
        // Another invitation's state, then the operator's own removal of the expired one.
        [this] { run(store().revokeTeamInvite(QString::fromLatin1(kRefreshedInvite))); },
        [this] { run(store().deleteTeamInvite(QString::fromLatin1(kExpiredInvite))); },
        [](QWidget &shown) {
            // A revoked invitation leaves the list or stays without its revoke.
            return !inviteRowOffers(shown, QLatin1String(kRefreshedInvite), InviteRowAction::revoke);
        },
        [](QWidget &shown) {
            // Deletion has to take the entry away entirely. Unlike the revoke above, an entry that
            // stays without its button does not pass.
            return !inviteListed(shown, QLatin1String(kExpiredInvite));
        },
    });
}

TEST_F(SettingsRefreshTest, TheDevicesPage)
{
    runScreenRefreshRow({
        "devices",
        [this] {
            store().adoptContext(session->context());
            run(store().loadVarrowDevices());
            VarrowInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            return showing(new VarrowView(std::move(inputs)));
        },
        // The keyboard on the tablet's rename: it stays there while the tablet
        // is renamed elsewhere and while another device is revoked here.
        [](QWidget &shown) {
            // Device rows are found by object name, the prefix "device:" followed by the id, so
            // the lookup still works after the tablet's shown name has changed.
            QWidget *row = shown.findChild<QWidget *>(QStringLiteral("device:") + QLatin1String(kTablet));
            // Tab is given as the reason so that the button takes focus as it would from the
            // keyboard, not from a click. With no such row or button the focus is left where it
            // was.
            if (auto *rename = row ? row->findChild<QAbstractButton *>(QStringLiteral("[ RENAME ]")) : nullptr)
                rename->setFocus(Qt::TabFocusReason);
            return ScreenWork{};
        },
        [this] { run(store().loadVarrowDevices()); },
        [this] { run(store().renameVarrowDevice(QString::fromLatin1(kTablet), QStringLiteral("Bar tablet"))); },
        [this] { run(store().revokeVarrowDevice(QString::fromLatin1(kRefreshedDevice))); },
        [this](QWidget &) { return labelShows(QStringLiteral("BAR TABLET")); },
        [](QWidget &shown) {
            // A revoked device stays listed and loses its revoke button, so both halves are
            // tested. If the row vanished, the check would fail just as it would if the button
            // were still there.
            QWidget *row = shown.findChild<QWidget *>(QStringLiteral("device:") + QLatin1String(kRefreshedDevice));
            return row && !row->findChild<QAbstractButton *>(QStringLiteral("[ REVOKE ]"));
        },
    });
}

// An owner with the mark's ink menu open while the profile is read again:
// each read signs the pictures anew, and the page holds still; then the
// workspace's name changes, and their own new mark is stored and prepared
// (the card busy meanwhile), all shown in place.
TEST_F(SettingsRefreshTest, TheOrganisationPage)
{
    standIn.trustProcessWide();
    runScreenRefreshRow({
        "organisation",
        [this] {
            store().adoptContext(session->context());
            // The profile is read before the page is built, since the mark's signed address tested
            // below comes from that read.
            run(store().loadProfile(true));
            ProfileInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            inputs.images = [this] { return &session->imageCache(); };
            QWidget *shown = showing(new OrganisationPage(std::move(inputs)));
            // Without a mark the address would be empty before and after each read, and the step
            // that waits for a new signature would run to its time limit.
            EXPECT_TRUE(store().logoSignedUrl()) << "the demo workspace has a mark";
            auto *tile = shown->findChild<ArtworkPreview *>(QStringLiteral("artworkPreview-mark"));
            // The picture has to be in its tile before the row starts. One that arrived later
            // would alter the page during the read that is meant to change nothing. A missing tile
            // makes the condition false, so it fails here with this message and is not
            // dereferenced.
            EXPECT_TRUE(waitUntil([&] { return tile && tile->showsImage(); }, kStandInFinishes)) << "the mark arrives";
            return shown;
        },
        [](QWidget &shown) {
            auto *ink = shown.findChild<QToolButton *>(QStringLiteral("artworkInk-mark"));
            ScreenWork work;
            // The menu is opened on one of its items, so the row has an open menu and a current
            // item to compare afterwards. If the button or its menu is missing, the work returned
            // is empty.
            if (ink && ink->menu())
                work.menu = openMenuOnItem(*ink->menu(), *ink, 1);
            return work;
        },
        [this] {
            // Read until the pictures are signed anew (the signature carries its second).
            const std::optional<QString> before = store().logoSignedUrl();
            // One read may not be enough. Two reads within the same second produce the same
            // address, for example both at 09:00:05, and the first read at 09:00:06 ends the loop.
            // Each poll therefore makes a full profile read of its own.
            waitUntil(
                [&] {
                    run(store().loadProfile(true));
                    return store().logoSignedUrl() != before;
                },
                kStandInFinishes);
            // The result of the wait is not used, so running out of time shows up as a failure
            // here.
            EXPECT_NE(store().logoSignedUrl(), before);
        },
        [this] {
            // Written straight to the stored row and not through the store, as a change made by
            // somebody else would be. The page can learn of it from the read that follows.
            patchTenantRow({{"display_name", "Renamed & Co"}});
            run(store().loadProfile(true));
        },
        [this] {
            QByteArray mark;
            QBuffer buffer(&mark);
            // QImage::save needs a device open for writing. The buffer writes into the byte array
            // above, which is what gets uploaded.
            buffer.open(QIODevice::WriteOnly);
            QImage picture(300, 300, QImage::Format_RGB32);
            // A new QImage has undefined pixels, so it is filled before being encoded.
            picture.fill(Qt::darkCyan);
            picture.save(&buffer, "PNG");
            EXPECT_TRUE(run(store().uploadArtwork(BrandSlot::mark, mark, QByteArrayLiteral("image/png"))));
        },
        [](QWidget &shown) {
            auto *name = shown.findChild<QLabel *>(QStringLiteral("organisationDisplayName"));
            // The text is compared whole, with its single ampersand. A name escaped for display as
            // "&&" would not match.
            return name && name->text() == QLatin1String("Renamed & Co");
        },
        [this](QWidget &shown) {
            auto *tile = shown.findChild<ArtworkPreview *>(QStringLiteral("artworkPreview-mark"));
            const QString stored = tenantRow().value("logo_url").toString();
            // Follows the upload from end to end: the row holds a path containing "/logo-", the
            // store's profile carries that same path, and the tile shows a picture. The profile is
            // tested before it is dereferenced, and the wait stands last, so time is spent on it
            // when the earlier conditions already hold.
            return stored.contains(QLatin1String("/logo-")) && store().profile() && store().profile()->logoUrl == stored
                   && tile && waitUntil([&] { return tile->showsImage(); }, kStandInFinishes);
        },
    });
}

// The operator is typing their name while the profile is read again, the
// workspace's status changes and their own photo's save comes back (the
// name's own save ends the typing).
TEST_F(SettingsRefreshTest, TheAccountPage)
{
    OperatorPortraitStore &portraits = session->operatorPortraits();
    const QUuid tenant = session->context().tenantId;
    // Dereferenced without a test, so the session must have a signed-in operator by now. The
    // closures below copy both ids and use the same pair to bind the portrait store and to save
    // into it.
    const QUuid actor = *session->appState().workspaceUserId();
    runScreenRefreshRow({
        "account",
        [this, &portraits, tenant, actor] {
            store().adoptContext(session->context());
            run(store().loadProfile(true));
            // Bound before the page is built, so the page finds the portrait store already set to
            // this operator.
            portraits.bind(tenant, actor);
            ProfileInputs inputs;
            inputs.portraits = &portraits;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            inputs.slice = SettingsProfileSlice::account;
            // Copied before the two factories are set, so the inner account pages receive plain
            // inputs with no factories in them. The closures hold this copy by value because the
            // original is moved into the view below.
            ProfileInputs base = inputs;
            inputs.accountPage = [base](QWidget *parent) -> QWidget * {
                return new AccountPage(base, AccountPage::Part::youAndReference, parent);
            };
            inputs.accountSummary = [base](QWidget *parent) -> QWidget * {
                return new AccountPage(base, AccountPage::Part::you, parent);
            };
            QWidget *shown = showing(new ProfileView(std::move(inputs)));
            // The view may start a read of its own when it is built. Waiting for it to end keeps
            // its result from landing in the middle of the row.
            waitUntil([&] { return !store().profileLoading(); }, kStandInFinishes);
            QTest::qWait(50);
            return shown;
        },
        [](QWidget &shown) {
            ScreenWork work;
            auto *account = shown.findChild<AccountPage *>(QStringLiteral("accountPage"));
            if (!account || !account->editButton()) {
                // The ASSERT macros return nothing and cannot be used in a closure that returns a
                // value. The failure is recorded this way and empty work is handed back.
                ADD_FAILURE() << "the account page offers to edit the name";
                return work;
            }
            account->editButton()->click();
            // Asked for after the click, since the click is what opens the field.
            QLineEdit *field = account->nameField();
            if (!field) {
                ADD_FAILURE() << "the name's field opens";
                return work;
            }
            QTest::keyClicks(field, QStringLiteral(" Jr"));
            // Selected after the typing, because further keystrokes would replace the selection.
            // Text, caret and selection can then all be compared once the page has refreshed.
            selectInLineEdit(*field, 1, 3);
            work.edit = field;
            return work;
        },
        [this] { run(store().loadProfile(true)); },
        [this] {
            patchTenantRow({{"status", "suspended"}});
            run(store().loadProfile(true));
        },
        [this, &portraits, tenant, actor] {
            // Saved for the same workspace and operator the store was bound to. The outcome is
            // checked here, so a refused save is reported with its own message and not merely as a
            // button that did not appear.
            const WriteOutcome saved = run(portraits.save(portraitPng(QSize(64, 48)), tenant, actor));
            EXPECT_TRUE(saved.isApplied()) << saved.message().toStdString();
        },
        [this](QWidget &) { return labelShows(QStringLiteral("SUSPENDED")); },
        [](QWidget &shown) {
            auto *remove = shown.findChild<QAbstractButton *>(QStringLiteral("operatorPhotoRemove"));
            // The visible remove button stands for a stored photo that has reached the page.
            // Finding the button is not enough, as it may exist while hidden.
            return remove && remove->isVisible();
        },
    });
}

// The release is checked again with nothing new, then a newer one is
// published; the page has no write of its own.
TEST_F(SettingsRefreshTest, TheAboutPage)
{
    standIn.trustProcessWide();
    runScreenRefreshRow({
        "about",
        [this] {
            store().adoptContext(session->context());
            // The running version is set in the store and again in the page's inputs below, and
            // the two must agree. The release published later is higher in both parts, 3.3.0 over
            // 3.2.0 and 3300 over 3200.
            store().setClientVersion(QStringLiteral("3.2.0"), 3200);
            AboutInputs inputs;
            inputs.state = &store();
            inputs.updater = &UpdaterBridge::shared();
            inputs.appState = &session->appState();
            // A function that does nothing, so no browser opens from the test.
            inputs.openUrl = [](const QUrl &) {};
            inputs.version = QStringLiteral("3.2.0");
            inputs.build = 3200;
            QWidget *shown = showing(new AboutView(std::move(inputs)));
            // Both conditions are needed: a check has been made, and none is running now.
            // Otherwise the result of the first check could arrive during the row's own.
            waitUntil([&] { return store().hasCheckedUpdate() && !store().updateChecking(); }, kStandInFinishes);
            QTest::qWait(50);
            return shown;
        },
        [](QWidget &) { return ScreenWork{}; },
        [this] { run(store().checkForUpdate()); },
        [this] {
            const QJsonObject manifest{{"version", "3.3.0"},
                                       {"build", "3300"},
                                       {"url", "https://downloads.orvo-tovel.example/console/3.3.0"},
                                       {"published_at", "2026-12-28T09:00:00Z"}};
            // Stored under the bucket and name that SettingsService itself declares, so the check
            // that follows reads this very object.
            standIn.backend().service<localbackend::StorageService>()->putObject(
                QString::fromLatin1(SettingsService::kReleaseBucket), QString::fromLatin1(SettingsService::kReleaseManifest),
                QJsonDocument(manifest).toJson(QJsonDocument::Compact), "application/json");
            run(store().checkForUpdate());
        },
        {},
        [this](QWidget &) { return labelShows(QStringLiteral("3.3.0")); },
        {},
    });
}

// The operator is typing a contact address while the profile is read again,
// another of its values changes and the domain's status check comes back.
TEST_F(SettingsRefreshTest, TheSendingPage)
{
    runScreenRefreshRow({
        "sending",
        [this] {
            store().adoptContext(session->context());
            ProfileInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            QWidget *shown = showing(new ProfileView(std::move(inputs)));
            // The profile, the DNS records and the DMARC check are waited for together. One that
            // came in late would change the page during the quiet read.
            waitUntil([&] { return !store().profileLoading() && !store().dnsRecords().isEmpty() && store().dmarcCheck(); },
                      kStandInFinishes);
            QTest::qWait(50);
            return shown;
        },
        [](QWidget &shown) {
            auto *editor = shown.findChild<ContactEmailEditor *>();
            // Opens the field, so edit() has to come before the field is used on the next line.
            editor->edit();
            QTest::keyClicks(editor->field(), QStringLiteral(".typed"));
            selectInLineEdit(*editor->field(), 2, 5);
            ScreenWork work;
            work.edit = editor->field();
            return work;
        },
        [this] { run(store().loadProfile(true)); },
        [this] {
            patchTenantRow({{"reply_to_email", "bookings@orvo-tovel.test"}});
            run(store().loadProfile(true));
        },
        [this] { run(store().checkSendingDomainStatus()); },
        [this](QWidget &) { return labelShows(QStringLiteral("bookings@orvo-tovel.test")); },
        [this](QWidget &) {
            return functionCalls("orvo-resend-domain") > 0 && !store().domainActionInProgress()
                   && labelShows(tenantRow().value("domain_status").toString() == QLatin1String("verified")
                                     ? QStringLiteral("VERIFIED")
                                     : QStringLiteral("PENDING VERIFICATION"));
        },
    });
}

// The operator is in the footer while the defaults are read again, the
// signatory is changed elsewhere and their own save of the sender comes back.
TEST_F(SettingsRefreshTest, TheDocumentsPage)
{
    PublishingState &publishing = session->publishingState();
    runScreenRefreshRow({
        "documents",
        [this, &publishing] {
            // The service is in place before the view is built, as the wait below expects the
            // stationery to be read through it.
            publishing.setService(standInRenderingService(session->appState(), &runs.manager(), standIn.baseUrl()));
            DocumentDefaultsInputs inputs;
            inputs.state = &publishing;
            inputs.settings = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            QWidget *shown = showing(new DocumentsSettingsView(std::move(inputs)));
            // The footer is part of the condition because the work step uses it without a null
            // test.
            waitUntil([&] { return !publishing.stationery().loading && shown->findChild<QPlainTextEdit *>(QStringLiteral("footer")); },
                      kStandInFinishes);
            QTest::qWait(50);
            return shown;
        },
        [](QWidget &shown) {
            auto *footer = shown.findChild<QPlainTextEdit *>(QStringLiteral("footer"));
            footer->setFocus(Qt::OtherFocusReason);
            QTextCursor cursor = footer->textCursor();
            cursor.setPosition(2);
            // The first call puts anchor and caret at 2, and this one moves the caret alone to 6,
            // which selects the four characters at positions 2 to 5. The footer needs at least six
            // characters for this. The cursor is a copy, so it takes effect once it is set back on
            // the field.
            cursor.setPosition(6, QTextCursor::KeepAnchor);
            footer->setTextCursor(cursor);
            ScreenWork work;
            work.edit = footer;
            return work;
        },
        [this, &publishing] {
            run(publishing.loadStationery(session->context()));
        },
        [this, &publishing] {
            standIn.demoLetters()->stationery.insert(QStringLiteral("verify_signatory_name"), QStringLiteral("Ada Quill"));
            standIn.demoLetters()->publish();
            run(publishing.loadStationery(session->context()));
        },
        [this, &publishing] {
            // Letters send from the workspace's sending domain.
            publishing.setDefaultsDraft(PublishingState::DefaultsDraft::lorSender,
                                        QStringLiteral("letters@studio.orvo-tovel.test"));
            // Sends the sender address put in the draft just before. A failed save leaves its
            // error on the stationery, which the next line looks at.
            run(publishing.saveDocumentDefaults(session->context()));
            EXPECT_FALSE(publishing.stationery().error.has_value()) << publishing.stationery().error.value_or(QString()).toStdString();
        },
        [](QWidget &shown) {
            auto *name = shown.findChild<LORLabeledField *>(QStringLiteral("signatoryName"));
            return name && name->field()->text() == QLatin1String("Ada Quill");
        },
        [this](QWidget &) {
            return standIn.demoLetters()->stationery.value(QStringLiteral("verify_lor_sender_email")).toString()
                   == QLatin1String("letters@studio.orvo-tovel.test");
        },
    });
}

} // namespace
} // namespace orvo::test
