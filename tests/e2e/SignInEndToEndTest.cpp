/*
 * Runs the console's own start-up inside the test process against a LocalBackend, then checks the
 * outcome through its widgets, its state objects and the requests the backend recorded. The
 * fixture's tests start a backend and export its address, key and certificate file before calling
 * startConsole, since the configuration is taken from the environment at that point. They then
 * type and click as an operator would, waiting with waitUntil or await because results arrive
 * asynchronously. The last test needs no backend: it hands over explicit settings and expects
 * start-up to refuse.
 */
#include "app/root/MainWindow.h"
#include "app/launch/LoginView.h"
#include "app/root/ConsoleStartup.h"
#include "app/root/RootView.h"
#include "app/root/ZazaZidorApp.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "appstate/AppState.h"
#include "appstate/ConnectionMonitor.h"
#include "backend/TenantService.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/ArchivedContactsView.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryModule.h"
#include "events/EventsState.h"
#include "events/guestlist/AddGuestSheetModels.h"
#include "events/records/EventParams.h"
#include "events/service/EventsService.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/EventsListView.h"
#include "events/views/module/EventsModuleView.h"
#include "events/views/forms/CreateEventSheetView.h"
#include "events/views/forms/EditEventSheetView.h"
#include "events/views/forms/EventFormSheets.h"
#include "events/views/guests/AddGuestSheets.h"
#include "events/views/guests/EventGuestsView.h"
#include "events/views/sharing/GuestListCollabSheet.h"
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/demo/DemoEvents.h"
#include "localbackend/rest/RestService.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/settings/BuildSettings.h"
#include "platform/settings/UserDefaults.h"
#include "support/Await.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <variant>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

// An upper bound for one wait, not a pause. The restart test doubles it to 60 s while the console
// reconnects.
constexpr auto kStep = std::chrono::milliseconds(30s); // generous: only for "it finishes"

QString screenshotDir()
{
    // Resolved against the working directory, so the pictures land wherever the tests are run
    // from.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    // mkpath also succeeds when the folder already exists, so this can run again for each picture.
    QDir().mkpath(dir);
    return dir;
}

// The console's process-wide backend client is built once, from the
// environment, and keeps its session in the Secret Service: these tests need
// the throwaway one tests/support/with-secret-service provides.
class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so no backend or console is
        // started. The plain TEST at the end does not use this fixture and runs without the
        // variable.
        if (!qEnvironmentVariableIsSet("ORVO_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "needs a throwaway Secret Service (run through tests/support/with-secret-service)";
    }

    // Takes the widget to picture as a parameter, so a sheet's content can be saved instead of the
    // main window. The number rises before it is used: the first call with "sign-in" writes
    // 1-sign-in.png and the next, with "address-typed", writes 2-address-typed.png.
    void saveStep(QWidget *window, const QString &name)
    {
        // Lets the screen's transitions finish, so the picture shows it settled.
        QTest::qWait(600);
        const QString file = QDir(screenshotDir()).filePath(QString::number(++m_step) + QLatin1Char('-') + name
                                                            + QStringLiteral(".png"));
        // EXPECT rather than ASSERT: a picture that cannot be saved marks the test as failed but
        // lets the remaining steps run.
        EXPECT_TRUE(orvo::test::saveScreenshot(window->grab().toImage(), file)) << file.toStdString();
    }

    // GoogleTest builds a new fixture object for each test, so numbering restarts at 1 every time.
    // The names after the number are what keep the tests' pictures apart in the shared folder.
    int m_step = 0;
};

// The stand-in in demo mode, the environment its env file would give, and
// the console's own start-up; then the operator types the demo address and
// the code the stand-in printed.
TEST_F(EndToEndTest, SignsInWithTheMailedCodeAndLandsInTheShell)
{
    // Declared before the console's run, so it is destroyed after it: the console is torn down
    // while its backend still exists.
    localbackend::LocalBackend backend;
    ASSERT_TRUE(backend.start()) << backend.errorString().toStdString();
    localbackend::DemoWorkspace().install(backend);
    // These variables have to be in place before startConsole. The port and certificate path are
    // known only once the backend has started, which fixes the order start, export, launch.
    qputenv("SUPABASE_HOST", backend.baseUrl().toString().toUtf8());
    qputenv("SUPABASE_ANON_KEY", backend.anonKey().toUtf8());
    // A file path goes out in the file system's encoding, unlike the address and key, which are
    // exported as UTF-8.
    qputenv("ORVO_TRUSTED_CA_FILE", QFile::encodeName(backend.caFilePath()));

    ConsoleStart started = startConsole(BuildSettings());
    // ConsoleStart is a variant holding either a failure or the run. FAIL leaves the test here, so
    // the std::get below cannot meet the wrong alternative and throw.
    if (const auto *failure = std::get_if<ConsoleStartFailure>(&started))
        FAIL() << failure->message.toStdString();
    // Takes ownership out of the variant. The window, root and state references taken next belong
    // to this run and are valid only while it lives.
    const std::unique_ptr<ConsoleRun> run = std::move(std::get<std::unique_ptr<ConsoleRun>>(started));
    MainWindow &window = run->app().mainWindow();
    RootView *root = window.rootView();
    AppState &state = run->app().state();
    ASSERT_TRUE(window.isVisible());

    // No saved session: start-up ends on the sign-in screen (drawn before
    // the keychain answered, sending once it has).
    LoginView *login = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Looked up afresh on each poll, so login ends up as the screen shown when the phase is
        // reached. The cast gives null while another screen is current, and the null test comes
        // first in the condition.
        login = qobject_cast<LoginView *>(root->currentScreen());
        return login && state.phase().kind == AppPhase::Kind::unauthenticated;
    }, kStep));
    EXPECT_FALSE(login->model().isAwaitingSavedSession());
    saveStep(&window, QStringLiteral("sign-in"));

    const QString address = QString::fromLatin1(localbackend::DemoWorkspace::kDemoEmail);
    // Key events go through the field as typing does, so its edit signals fire and the send
    // button's state follows from them.
    QTest::keyClicks(login->emailField(), address);
    ASSERT_TRUE(login->sendButton()->isEnabled());
    saveStep(&window, QStringLiteral("address-typed"));
    QTest::mouseClick(login->sendButton(), Qt::LeftButton);
    // Reaching the code phase is not enough; the request must have finished too, or the checks
    // below could run while the form is still busy.
    ASSERT_TRUE(waitUntil([&] { return login->phase() == LoginPhase::code && !login->isLoading(); }, kStep));
    EXPECT_EQ(login->errorMessage(), std::nullopt);
    saveStep(&window, QStringLiteral("code-sent"));

    // The code is read straight from the backend's auth service, keyed by address. An empty
    // optional means that none was issued for it.
    const std::optional<QString> code = backend.service<localbackend::AuthService>()->lastCode(address);
    ASSERT_TRUE(code.has_value()) << "the stand-in printed no code";
    QTest::keyClicks(login->codeField(), *code);
    ASSERT_TRUE(login->signInButton()->isEnabled());
    saveStep(&window, QStringLiteral("code-typed"));
    // Submits with Return in the field, so the keyboard path is what gets tested; the button was
    // only checked for being enabled.
    QTest::keyClick(login->codeField(), Qt::Key_Return);

    // Both halves are needed: the phase is state, the shell is a widget, and the lines below
    // dereference the shell.
    ASSERT_TRUE(waitUntil([&] { return state.phase().isReady() && root->shell() != nullptr; }, kStep))
        << "phase " << int(state.phase().kind);
    TovelShellView *shell = root->shell();
    EXPECT_TRUE(shell->isVisible());
    EXPECT_EQ(state.sessionGate(), TovelSessionGate::open);
    EXPECT_TRUE(waitUntil([&] { return !root->isFadingIn(); }, kStep));
    saveStep(&window, QStringLiteral("shell"));

    // The Directory of the demo workspace, in both appearances.
    state.selectModule(TovelDestination::moduleOnly(TovelModule::directory));
    DirectoryModule *directory = nullptr;
    // The module is searched for on every poll because selecting it need not have built its
    // widgets yet. The tests run left to right, so neither pointer is used while null.
    ASSERT_TRUE(waitUntil(
        [&] {
            directory = shell->findChild<DirectoryModule *>();
            return directory && directory->contactsView()
                   && directory->contactsView()->mainArea() == ContactsView::MainArea::table;
        },
        kStep));
    ContactsView *contacts = directory->contactsView();
    // Gives the first row holding a contact of this type, or -1 when there is none. Callers check
    // for a row of at least 0 before selecting it, and ask again on each pass instead of keeping
    // an old row number.
    auto rowOfType = [&](ContactType type) {
        for (int i = 0; i < contacts->model()->rowCount(); ++i) {
            if (contacts->model()->contact(i).contactType == type)
                return i;
        }
        return -1;
    };
    // The theme manager is shared by the whole process, so the mode is remembered before the loops
    // change it and put back after the last themed picture.
    const QString previousTheme = ThemeManager::shared().mode();
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ThemeManager::shared().setMode(mode);
        // The dark pass ends with a legacy contact selected. Without this reset the light pass's
        // first picture would show that contact instead of the plain table.
        directory->directoryState()->setSelection(std::nullopt);
        saveStep(&window, QStringLiteral("directory-contacts-") + mode);
        const int member = rowOfType(ContactType::orvo);
        ASSERT_GE(member, 0) << "the demo book has members";
        contacts->selectRow(member);
        // Checked without waiting: selecting a row has to present the inspector within the same
        // call.
        ASSERT_TRUE(directory->directoryState()->inspectorPresented());
        saveStep(&window, QStringLiteral("directory-member-") + mode);
        const int legacy = rowOfType(ContactType::legacy);
        ASSERT_GE(legacy, 0) << "the demo book has legacy contacts";
        contacts->selectRow(legacy);
        saveStep(&window, QStringLiteral("directory-legacy-") + mode);
        contacts->setShowingArchive(true);
        ArchivedContactsView *archived = nullptr;
        // The dialog, the view inside it and its data can appear one after another, so each is
        // tested in turn. contacts() is an optional, so an archive that arrived empty would still
        // end the wait.
        ASSERT_TRUE(waitUntil(
            [&] {
                QDialog *sheet = contacts->archivedSheet()->dialog();
                archived = sheet ? sheet->findChild<ArchivedContactsView *>() : nullptr;
                return archived && archived->contacts().has_value();
            },
            kStep));
        EXPECT_EQ(archived->error(), std::nullopt);
        QTest::qWait(300);
        const QString file = QDir(screenshotDir()).filePath(QString::number(++m_step) + QStringLiteral("-directory-archived-")
                                                            + mode + QStringLiteral(".png"));
        // window() climbs to the top-level widget holding the archive view, so the sheet itself is
        // pictured. Using m_step here too keeps the file in sequence with those from saveStep.
        EXPECT_TRUE(orvo::test::saveScreenshot(archived->window()->grab().toImage(), file)) << file.toStdString();
        contacts->archivedSheet()->dialog()->reject();
        // The flag must already be down when reject returns; the next pass sets it to true again
        // to reopen the sheet.
        ASSERT_FALSE(contacts->showingArchive());
    }

    // The Events of the demo season: the list, then an event's detail.
    state.selectModule(TovelDestination::moduleOnly(TovelModule::events));
    EventsModuleView *events = nullptr;
    // Waiting for at least one row is what makes taking the first row below valid.
    ASSERT_TRUE(waitUntil(
        [&] {
            events = shell->findChild<EventsModuleView *>();
            return events && events->area() == EventsModuleView::Area::list && !events->listView()->rows().isEmpty();
        },
        kStep));
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ThemeManager::shared().setMode(mode);
        saveStep(&window, QStringLiteral("events-list-") + mode);
    }
    EventRowButton *first = events->listView()->rows().first();
    // Copied before the click, so the comparison in the wait below does not depend on the row
    // button once the list has been left.
    const QString title = first->event().title;
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    EventsState &store = shell->eventsState();
    // Members and legacy guests load separately, so both flags must be down. The title check makes
    // sure that the selected event is the one clicked.
    ASSERT_TRUE(waitUntil(
        [&] {
            return events->area() == EventsModuleView::Area::detail && events->detailView() && store.selectedEvent
                   && store.selectedEvent->title == title && !store.isLoadingGuests && !store.isLoadingLegacyGuests;
        },
        kStep));
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ThemeManager::shared().setMode(mode);
        saveStep(&window, QStringLiteral("event-detail-") + mode);
    }
    // The guest list's sharing sheet over the detail.
    requestGuestListShareSheet(store, store.selectedEvent->id);
    GuestListShareSheetHost *shares = events->detailView()->shareSheetHost();
    ASSERT_TRUE(waitUntil([&] { return shares->content() && !store.isLoadingShares; }, kStep));
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ThemeManager::shared().setMode(mode);
        // Pictures the sheet's content widget alone, not the main window behind it.
        saveStep(shares->content(), QStringLiteral("event-share-sheet-") + mode);
    }
    shares->sheet()->dialog()->reject();

    // A smaller event's guest list: the operator adds a guest from the
    // add-contact sheet.
    events->backButton()->click();
    EventRowButton *lunch = nullptr;
    // Rows are searched only once the module is back on its list. Should several rows carry this
    // title, the last one is used.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (events->area() != EventsModuleView::Area::list)
                return false;
            for (EventRowButton *row : events->listView()->rows()) {
                if (row->event().title == QStringLiteral("Press Lunch"))
                    lunch = row;
            }
            return lunch != nullptr;
        },
        kStep));
    QTest::mouseClick(lunch, Qt::LeftButton, {}, lunch->rect().center());
    ASSERT_TRUE(waitUntil(
        [&] {
            return events->area() == EventsModuleView::Area::detail && events->detailView() && store.selectedEvent
                   && store.selectedEvent->title == QStringLiteral("Press Lunch") && !store.isLoadingGuests
                   && !store.isLoadingLegacyGuests;
        },
        kStep));
    events->detailView()->button(QStringLiteral("tab:Guestlist"))->click();
    EventGuestsView *guestList = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            guestList = events->detailView() ? events->detailView()->findChild<EventGuestsView *>() : nullptr;
            return guestList && guestList->isVisible();
        },
        kStep));
    // Taken after both guest loads have ended and before the add. The two lists are summed so that
    // the new guest counts whichever one it joins: with 3 and 2 before, the wait below ends at
    // exactly 6.
    const qsizetype guestsBefore = store.guests.size() + store.legacyGuests.size();
    guestList->button(QStringLiteral("addGuest"))->click();
    // A QPointer turns null when the sheet is deleted, which is how the later check can tell
    // whether it survived the add, and why closing it is guarded.
    QPointer<AddContactSheet> addSheet;
    ASSERT_TRUE(waitUntil(
        [&] {
            addSheet = window.findChild<AddContactSheet *>();
            return addSheet && !store.isLoadingEventContacts && !store.eventContactResults.isEmpty();
        },
        kStep));
    // Everyone on the first page may be a guest already: page on to someone who is not.
    while (addSheet->addButtons().isEmpty() && store.eventContactsHasMore) {
        // Reports the last loaded contact as shown, which is what makes the model ask for the next
        // page. The wait above made sure that there is at least one result.
        addSheet->model()->rowShown(store.eventContactResults.last().id());
        ASSERT_TRUE(waitUntil([&] { return !store.isLoadingMoreEventContacts; }, kStep));
        // Gives queued events a turn before the loop looks at the add buttons again.
        QCoreApplication::processEvents();
    }
    // The loop ends either with a button or with no pages left; this separates the two before
    // first() is called on the list.
    ASSERT_FALSE(addSheet->addButtons().isEmpty());
    addSheet->addButtons().first()->click();
    ASSERT_TRUE(waitUntil([&] { return store.guests.size() + store.legacyGuests.size() == guestsBefore + 1; }, kStep));
    EXPECT_TRUE(addSheet) << "the sheet stays open after an add";
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ThemeManager::shared().setMode(mode);
        saveStep(&window, QStringLiteral("guest-added-") + mode);
    }
    if (addSheet)
        addSheet->window()->close();
    ThemeManager::shared().setMode(previousTheme);

    // A new event through its sheet, then edited, and shown in the list.
    events->backToEvents();
    events->newEventButton()->click();
    EventFormSheets *sheets = events->formSheets();
    ASSERT_TRUE(waitUntil([&] { return sheets->createView() != nullptr; }, kStep));
    QLineEdit *newTitle = sheets->createView()->findChild<QLineEdit *>(QStringLiteral("title"));
    newTitle->setText(QStringLiteral("End-to-End Soirée"));
    // setText emits textChanged but not textEdited, which Qt reserves for edits by the user.
    // Emitting it by hand makes the form take the new title as typed; the edit sheet below needs
    // the same.
    emit newTitle->textEdited(newTitle->text());
    sheets->createView()->createButton()->click();
    // The new event becoming the selected one is the sign that creation went through, and the edit
    // sheet that follows works on that selection.
    ASSERT_TRUE(waitUntil([&] { return store.selectedEvent && store.selectedEvent->title == QStringLiteral("End-to-End Soirée"); },
                          kStep));
    // The flag is set first and published second, so whoever reacts to the publish reads the new
    // value.
    store.showEditSheet = true;
    store.publish();
    ASSERT_TRUE(waitUntil([&] { return sheets->editView() != nullptr; }, kStep));
    QLineEdit *editTitle = sheets->editView()->findChild<QLineEdit *>(QStringLiteral("title"));
    editTitle->setText(QStringLiteral("End-to-End Soirée (edited)"));
    emit editTitle->textEdited(editTitle->text());
    sheets->editView()->saveButton()->click();
    // The flag dropping marks the end of the save; only then does the test go back to the list.
    ASSERT_TRUE(waitUntil([&] { return !store.showEditSheet; }, kStep));
    events->backToEvents();
    EXPECT_TRUE(waitUntil(
        [&] {
            // One local list supplies both begin and end, so the two iterators belong to the same
            // container.
            const QList<EventRowButton *> rows = events->listView()->rows();
            return std::any_of(rows.begin(), rows.end(), [](EventRowButton *row) {
                return row->event().title == QStringLiteral("End-to-End Soirée (edited)");
            });
        },
        kStep));
    saveStep(&window, QStringLiteral("events-list-after-create-and-edit"));
}

// The console of a signed-in operator, the stand-in stopped under it and
// started again on the same port with the same state folder: the console is
// live again by itself, with the session it had, never asks for a sign-in,
// and finds what it wrote before the stop. (Its own process: the console's
// backend client is built once per process from the environment.)
TEST_F(EndToEndTest, SignedInConsoleIsLiveAgainAfterTheStandInRestarts)
{
    // Declared first and so destroyed last: the folder is deleted only after the console and the
    // backend using it are gone.
    QTemporaryDir stateDir;
    ASSERT_TRUE(stateDir.isValid());
    localbackend::LocalBackend::Options options;
    options.stateDir = stateDir.filePath(QStringLiteral("stand-in"));
    // Held by pointer so that it can be destroyed and rebuilt halfway through, while still being
    // declared ahead of the run that it must outlive.
    auto backend = std::make_unique<localbackend::LocalBackend>(options);
    ASSERT_TRUE(backend->start()) << backend->errorString().toStdString();
    localbackend::DemoWorkspace().install(*backend);
    qputenv("SUPABASE_HOST", backend->baseUrl().toString().toUtf8());
    qputenv("SUPABASE_ANON_KEY", backend->anonKey().toUtf8());
    qputenv("ORVO_TRUSTED_CA_FILE", QFile::encodeName(backend->caFilePath()));

    ConsoleStart started = startConsole(BuildSettings());
    if (const auto *failure = std::get_if<ConsoleStartFailure>(&started))
        FAIL() << failure->message.toStdString();
    const std::unique_ptr<ConsoleRun> run = std::move(std::get<std::unique_ptr<ConsoleRun>>(started));
    MainWindow &window = run->app().mainWindow();
    RootView *root = window.rootView();
    AppState &state = run->app().state();

    LoginView *login = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        login = qobject_cast<LoginView *>(root->currentScreen());
        return login && state.phase().kind == AppPhase::Kind::unauthenticated;
    }, kStep));
    const QString address = QString::fromLatin1(localbackend::DemoWorkspace::kDemoEmail);
    QTest::keyClicks(login->emailField(), address);
    QTest::mouseClick(login->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return login->phase() == LoginPhase::code && !login->isLoading(); }, kStep));
    const std::optional<QString> code = backend->service<localbackend::AuthService>()->lastCode(address);
    ASSERT_TRUE(code.has_value());
    QTest::keyClicks(login->codeField(), *code);
    QTest::keyClick(login->codeField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return state.phase().isReady() && root->session() != nullptr; }, kStep));
    // With no session there is no monitor to ask, so that case counts as offline and the waits
    // below can poll at any moment.
    const auto status = [root] {
        return root->session() ? root->session()->connectionMonitor().status() : ConnectionStatus::offline;
    };
    ASSERT_TRUE(waitUntil([&] { return status() == ConnectionStatus::live; }, kStep));
    // Kept to show after the restart that the console is still in the same workspace.
    const QString identity = state.workspaceIdentity();

    // What the operator writes before the stop: an event with a guest from
    // the demo's people, a Directory group and a contact.
    EventsState &events = root->session()->eventsState();
    DirectoryState &directory = root->session()->directoryState();
    // The start is given in UTC and the zone separately: 19:00Z on 1 May is 21:00 in Paris, which
    // is on summer time by then.
    CreateEventParams soiree(QStringLiteral("Kept Soirée"), QStringLiteral("2031-05-01T19:00:00Z"));
    soiree.pTimezone = QStringLiteral("Europe/Paris");
    soiree.pEventType = QStringLiteral("party");
    soiree.pStatus = QStringLiteral("planning");
    soiree.pGuestGround = QStringLiteral("invite_only");
    soiree.pPresentedAs = QStringLiteral("private");
    soiree.pInvitationMediaKind = QStringLiteral("image");
    soiree.pCompanionsMode = QStringLiteral("hybrid");
    soiree.pReminderMode = QStringLiteral("t_minus_24h");
    const std::optional<QUuid> eventId = await(events.createEvent(soiree), kStep);
    ASSERT_TRUE(eventId);
    // Borrows a person from the first demo event's guest answer, so the id added below belongs to
    // someone in the demo data.
    const QJsonArray demoGuests = localbackend::demo::eventFixtures()
                                      .constFirst()
                                      .answers.value(QStringLiteral("orvo_console_get_event_guests"))
                                      .toArray();
    ASSERT_FALSE(demoGuests.isEmpty());
    // QUuid gives a null id for text it cannot parse instead of failing. The id is kept to find
    // this guest again after the restart.
    const QUuid memberId(demoGuests.first()[QStringLiteral("out_member_id")].toString());
    ASSERT_TRUE(await(events.addGuest(*eventId, memberId), kStep));
    ASSERT_TRUE(await(directory.createGroup(QStringLiteral("Kept group"), std::nullopt), kStep));
    LegacyCreateParams person;
    person.firstName = QStringLiteral("Kept");
    person.lastName = QStringLiteral("Contact");
    const std::optional<QUuid> contactId = await(directory.createLegacyContact(person), kStep);
    ASSERT_TRUE(contactId);

    // The standing check runs often, so the restarted stand-in is asked soon.
    state.setStandingWatchInterval(std::chrono::milliseconds(500));

    // Read before the reset, as the backend object is gone afterwards.
    const quint16 port = backend->port();
    backend.reset();
    // The loss has to be seen first. Otherwise the later wait for live could pass at once on the
    // status left from before the stop.
    ASSERT_TRUE(waitUntil([&] { return status() != ConnectionStatus::live; }, kStep)) << "the stop went unnoticed";

    // The console still holds the address it was started with, so the new backend must listen on
    // the same port. The options also still carry the state folder, which brings back the earlier
    // data.
    options.port = port;
    backend = std::make_unique<localbackend::LocalBackend>(options);
    ASSERT_TRUE(backend->start()) << backend->errorString().toStdString();
    localbackend::DemoWorkspace().install(*backend);
    // Fetched from the new backend; a service pointer from the old one would have died with it.
    auto *rest = backend->service<localbackend::RestService>();
    const QString resolve = QString::fromLatin1(TenantService::kResolveAccessProcedure);

    EXPECT_TRUE(waitUntil([&] { return status() == ConnectionStatus::live; }, 2 * kStep))
        << "status " << rawValue(status()).toStdString();
    // The standing check passes against the restarted stand-in with the
    // session the console already had.
    EXPECT_TRUE(waitUntil([&] { return !rest->rpcCalls(resolve).isEmpty(); }, kStep));
    EXPECT_TRUE(rest->rpcCalls(resolve).constFirst().claims.has_value()) << "the check went out signed out";
    // With a check every 500 ms, 1200 ms leaves room for two full intervals, so a session that is
    // dropped on a later check would show in the lines below.
    QTest::qWait(1200); // a few more checks
    EXPECT_TRUE(state.phase().isReady());
    EXPECT_EQ(state.sessionGate(), TovelSessionGate::open);
    EXPECT_EQ(state.workspaceIdentity(), identity);
    EXPECT_EQ(qobject_cast<LoginView *>(root->currentScreen()), nullptr);
    // No request for a code and none to verify one: the console came back on its old session, not
    // through a fresh sign-in.
    EXPECT_TRUE(backend->requests(QStringLiteral("/auth/v1/otp")).isEmpty());
    EXPECT_TRUE(backend->requests(QStringLiteral("/auth/v1/verify")).isEmpty());
    saveStep(&window, QStringLiteral("live-after-restart"));

    // Everything written before the stop is there, read by the console
    // again; the demo seeded nothing over it.
    const QList<EventRow> keptEvents = await(events.service().fetchEvents(), kStep);
    EXPECT_TRUE(std::any_of(keptEvents.begin(), keptEvents.end(), [&](const EventRow &row) {
        return row.id == *eventId && row.title == QStringLiteral("Kept Soirée");
    }));
    const QList<EventGuest> keptGuests = await(events.service().fetchEventGuests(*eventId), kStep);
    EXPECT_TRUE(std::any_of(keptGuests.begin(), keptGuests.end(),
                            [&](const EventGuest &guest) { return guest.outMemberId == memberId; }));
    await(directory.refreshGroups(true), kStep);
    EXPECT_TRUE(std::any_of(directory.groups().begin(), directory.groups().end(),
                            [](const GroupRow &group) { return group.name == QStringLiteral("Kept group"); }));
    await(directory.refreshContacts(true), kStep);
    EXPECT_TRUE(std::any_of(directory.legacyContacts().begin(), directory.legacyContacts().end(),
                            [&](const LegacyContact &contact) { return contact.id == *contactId; }));
}

// A start whose last run ended signed in reads its trust and opens its
// connection to the backend while the keychain is read. With the saved
// session gone it still ends on the sign-in form, having sent nothing, and
// the operator's sign-in goes over that connection.
TEST_F(EndToEndTest, StartExpectingASavedSessionThatIsGoneEndsOnTheSignInForm)
{
    localbackend::LocalBackend backend;
    ASSERT_TRUE(backend.start()) << backend.errorString().toStdString();
    localbackend::DemoWorkspace().install(backend);
    qputenv("SUPABASE_HOST", backend.baseUrl().toString().toUtf8());
    qputenv("SUPABASE_ANON_KEY", backend.anonKey().toUtf8());
    qputenv("ORVO_TRUSTED_CA_FILE", QFile::encodeName(backend.caFilePath()));
    // Set before start-up, which reads this mark to decide what to expect. No session is stored to
    // match it, and that mismatch is the case under test.
    UserDefaults().set(QStringLiteral("tovel.startup.session-kept"), true);

    ConsoleStart started = startConsole(BuildSettings());
    if (const auto *failure = std::get_if<ConsoleStartFailure>(&started))
        FAIL() << failure->message.toStdString();
    const std::unique_ptr<ConsoleRun> run = std::move(std::get<std::unique_ptr<ConsoleRun>>(started));
    RootView *root = run->app().mainWindow().rootView();
    AppState &state = run->app().state();
    // Looked at right after startConsole, before any wait lets the keychain's answer move the
    // console on to the sign-in form.
    EXPECT_EQ(root->currentScreen()->objectName(), QStringLiteral("launch")) << "a saved session is expected";

    LoginView *login = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        login = qobject_cast<LoginView *>(root->currentScreen());
        return login && state.phase().kind == AppPhase::Kind::unauthenticated;
    }, kStep));
    // The mark set above has been withdrawn, so the next start will not expect a session either.
    EXPECT_FALSE(RootView::sessionWasKept());
    // Built on a worker beside the keychain, which may answer first.
    EXPECT_TRUE(waitUntil([] { return !TrustedCertificates::hasPendingTrust(); }, kStep));
    // Opening a connection records no request, so an early connection is compatible with an empty
    // list here. This must stay ahead of the typing and the click.
    EXPECT_TRUE(backend.requests().isEmpty()) << "nothing is sent before the operator asks";

    const QString address = QString::fromLatin1(localbackend::DemoWorkspace::kDemoEmail);
    QTest::keyClicks(login->emailField(), address);
    QTest::mouseClick(login->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return login->phase() == LoginPhase::code && !login->isLoading(); }, kStep));
    EXPECT_EQ(login->errorMessage(), std::nullopt);
    EXPECT_EQ(login->email(), address);
    // One click must lead to exactly one request for a code.
    EXPECT_EQ(backend.requests(QStringLiteral("/auth/v1/otp")).size(), 1);
}

// An unusable certificate file stops start-up before any window or call,
// with the reason, whatever else is configured: a console whose last run
// ended signed in too, whose trust main begins before the look and window.
TEST(ConsoleStartupTest, StopsAtAnUnusableCertificateFile)
{
    // Host and key are filled in so that the missing certificate file is what the failure is
    // about.
    const BuildSettings settings(QString(), {{QStringLiteral("ORVO_TRUSTED_CA_FILE"), QStringLiteral("/nonexistent/ca.pem")},
                                             {QStringLiteral("SUPABASE_HOST"), QStringLiteral("https://127.0.0.1:1")},
                                             {QStringLiteral("SUPABASE_ANON_KEY"), QStringLiteral("start-test-anon-key")}});
    for (const bool lastRunSignedIn : {false, true}) {
        SCOPED_TRACE(lastRunSignedIn ? "last run signed in, its trust begun first" : "fresh");
        UserDefaults().set(QStringLiteral("tovel.startup.session-kept"), lastRunSignedIn);
        // Has to come before startConsole, so that start-up meets a trust that is already under
        // way and must still report its failure.
        if (lastRunSignedIn)
            beginKeptSessionTrust(settings);
        ConsoleStart started = startConsole(settings);
        const auto *failure = std::get_if<ConsoleStartFailure>(&started);
        // Stops the test here when start-up succeeded, because the lines below dereference the
        // pointer.
        ASSERT_NE(failure, nullptr);
        EXPECT_TRUE(failure->asDiagnostic);
        EXPECT_TRUE(failure->message.contains(QStringLiteral("/nonexistent/ca.pem"))) << failure->message.toStdString();
    }
    // The mark is a stored setting that outlasts this loop, whose last pass left it true. Clearing
    // it keeps a later start from expecting a saved session.
    UserDefaults().set(QStringLiteral("tovel.startup.session-kept"), false);
}

} // namespace
} // namespace orvo::test
