// The Settings pages built so far in both themes, saved under
// screenshots/settings for a look: the frame over the documents page, the
// same page narrow (the preview below the form), the letterhead sheet, the
// About page with an update available, the team and devices pages, and the
// sending page (configured, not configured, its form, its removal question
// and the contact e-mail's form), the organisation page wide and narrow,
// the account page (a manager's and an operator's), the photo editor that
// could not read the photo, and the welcome step's card before and after
// the photo is stored.
#include "settings/SettingsStateTestSupport.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/StandInRendering.h"
#include "publishing/letters/PublishingState.h"
#include "app/areas/UpdaterBridge.h"
#include "settings/views/AboutView.h"
#include "settings/views/CallSheetSetupPreview.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/LetterheadSheet.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"
#include "settings/views/AccountPage.h"
#include "settings/views/ContactEmailEditor.h"
#include "settings/views/OperatorPhotoEditor.h"
#include "settings/views/OperatorPhotoWelcome.h"
#include "settings/views/OrganisationPage.h"
#include "settings/OperatorPortraitStore.h"
#include "support/OperatorPortraitRows.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SendingDomainForm.h"
#include "settings/views/SendingDomainSection.h"
#include "design/sheet/SheetHost.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include "support/ThemeScreenshots.h"
#include "platform/async/SleepFor.h"

#include <QApplication>
#include <QDir>

namespace orvo::test {
namespace {

// Gives every picture the same letters service and stationery, and offers the inputs and waits
// that the tests share. A test passes saveThemeScreenshots a closure that builds the page in a
// given window and, where needed, one that brings it to rest and returns the widget to be
// pictured.
class SettingsScreenshotsTest : public SettingsStateTest
{
protected:
    void SetUp() override
    {
        SettingsStateTest::SetUp();
        // Letters go out from the build's address, as the console's own settings give it.
        PublishingService::Connection connection =
            standInRenderingService(session->appState(), &runs.manager(), standIn.baseUrl()).connection();
        // Changed on a copy of the connection, from which a new service is then made, so the
        // sender is settled before any page asks for it.
        connection.settings.defaultSender = QStringLiteral("letters@orvo-tovel.test");
        publishing().setService(PublishingService(connection));
        // Assigns the whole object and does not merge into it, so any stationery values not listed
        // here are gone. publish() follows once the object is complete.
        standIn.demoLetters()->stationery = QJsonObject{
            {"verify_letterhead_footer", "Orvo Demo Studio \u00b7 12 Rue de l'Exemple \u00b7 Paris"},
            {"verify_signatory_name", "Mira Castell"},
            {"verify_signatory_title", "Features & Picture Desk"},
            {"verify_lor_sender_email", "letters@demo.test"}};
        standIn.demoLetters()->publish();
    }
    PublishingState &publishing() { return session->publishingState(); }
    // Builds a new set on each call, as each view takes its inputs over. The pointers in it belong
    // to the session, which has to outlive the view.
    DocumentDefaultsInputs inputs()
    {
        DocumentDefaultsInputs made;
        made.state = &publishing();
        made.settings = &store();
        made.appState = &session->appState();
        made.context = [this] { return session->context(); };
        return made;
    }
    // Waits for the sample call sheet under `root` (none when it shows none).
    void settle(QWidget &root)
    {
        // The first of two waits: the stationery and the profile have to be in before it can be
        // known whether the page shows a preview at all.
        waitUntil([&] { return !publishing().stationery().loading && !store().profileLoading(); }, kStandInFinishes);
        // Lets the page act on what was just read, for example by making or hiding its preview.
        // Without this turn the next wait could find no preview yet and end at once.
        QApplication::processEvents();
        waitUntil([&] {
            // Looked up again on every poll, since the page may replace it. With no preview, or a
            // hidden one, there is nothing to wait for; a visible one has to have reached its PDF.
            auto *preview = root.findChild<CallSheetSetupPreview *>();
            return !preview || preview->isHidden() || preview->shown() == CallSheetSetupPreview::Shown::pdf;
        }, kStandInFinishes);
        QApplication::processEvents();
    }
    // Relative to the working directory of the test run, so the pictures land wherever the test is
    // started from.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/settings"));
};

// A page rebuilt from what it read lays itself out over a few turns of the
// event loop, each box asking the one around it on a later turn: counted in
// turns, as a timed wait cannot be on a loaded machine, where one turn can
// take longer than the wait.
void letTheLayoutsRun()
{
    // For example, with three nested boxes a new height in the innermost reaches the outermost on
    // the third turn. Eight turns leave room for deeper nesting.
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
}

TEST_F(SettingsScreenshotsTest, TheFrameAndTheDocumentsPage)
{
    // A factory that returns a factory. The outer call fixes the page and its height, and the
    // inner one builds the frame in the window it is given. The inner one may run once for each
    // theme, so it makes its inputs afresh and moves nothing out of its captures.
    const auto frame = [this](SettingsSubarea page, int height) {
        return [this, page, height](QWidget &window) -> QWidget * {
            // The chosen page is kept in the store, so it is set before the module that reads it
            // is built.
            store().setSubarea(page);
            SettingsModuleInputs made;
            made.state = &store();
            made.appState = &session->appState();
            made.publishing = &publishing();
            made.context = [this] { return session->context(); };
            // The documents page is the one page registered here. Asking the same frame for the
            // account page therefore gives the picture named account-placeholder below.
            made.pages[SettingsSubarea::documents] = [this](const TenantContext &, QWidget *parent) -> QWidget * {
                return new DocumentsSettingsView(inputs(), parent);
            };
            auto *shown = new SettingsModule(std::move(made), &window);
            // The module area's height, as the shell gives it.
            shown->setMinimumHeight(height);
            return shown;
        };
    };
    // Waits for the content and then returns the window itself, so the whole frame is in the
    // picture.
    const auto settled = [this](QWidget &window) -> QWidget * {
        settle(window);
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("documents-page"), frame(SettingsSubarea::documents, 900), QSize(1280, 900),
                         settled);
    saveThemeScreenshots(dir, QStringLiteral("documents-page-narrow"), frame(SettingsSubarea::documents, 1300),
                         QSize(900, 1300), settled);
    // Taken without the settling step, as no page is registered here whose reads would have to
    // finish.
    saveThemeScreenshots(dir, QStringLiteral("account-placeholder"), frame(SettingsSubarea::account, 300),
                         QSize(900, 300));
}

TEST_F(SettingsScreenshotsTest, TheProfilePagesThePhotoEditorAndTheWelcome)
{
    // Builds the profile view for one part of the settings, one role and one height, so the
    // organisation and account pictures differ just in these arguments.
    const auto profile = [this](SettingsProfileSlice slice, QString role, int height) {
        return [this, slice, role, height](QWidget &window) -> QWidget * {
            TenantContext context = session->context();
            // The role is changed on a copy of the context, and the view is handed that copy. The
            // session keeps its own role, and an owner's and an operator's page can be made in the
            // same test.
            context.operatorRole = role;
            ProfileInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [context] { return context; };
            inputs.slice = slice;
            inputs.portraits = &session->operatorPortraits();
            // Taken before the page factories are added, so the inner pages get inputs without
            // factories. Each closure keeps its own copy, since the original is moved into the
            // view.
            ProfileInputs base = inputs;
            inputs.accountSummary = [base](QWidget *parent) -> QWidget * {
                return new AccountPage(base, AccountPage::Part::you, parent);
            };
            inputs.accountPage = [base](QWidget *parent) -> QWidget * {
                return new AccountPage(base, AccountPage::Part::youAndReference, parent);
            };
            inputs.organisationPage = [base](QWidget *parent) -> QWidget * {
                return new OrganisationPage(base, parent);
            };
            auto *shown = new ProfileView(std::move(inputs), &window);
            shown->setMinimumHeight(height);
            return shown;
        };
    };
    const auto settled = [this](QWidget &window) -> QWidget * {
        settle(window);
        // The reads are finished by now, but pictures may still be on their way into their tiles.
        // The short wait gives them time, and the turns after it let the layout follow.
        QTest::qWait(300);
        letTheLayoutsRun();
        return &window;
    };
    // A declared light wordmark on white paper, a mark stored but not prepared.
    patchTenantRow({{"logo_wordmark_ink", "light"}, {"logo_wordmark_ink_source", "declared"}});
    // Put into the store directly, so the message is shown without having to make a write fail. It
    // stays there for both the wide and the narrow picture.
    store().setBrandActionError(BrandSlot::wordmarkDark, QStringLiteral("The change was not saved. Please try again."));
    saveThemeScreenshots(dir, QStringLiteral("organisation-page"),
                         profile(SettingsProfileSlice::organisation, QStringLiteral("owner"), 900), QSize(1280, 900),
                         settled);
    saveThemeScreenshots(dir, QStringLiteral("organisation-page-narrow"),
                         profile(SettingsProfileSlice::organisation, QStringLiteral("owner"), 1500), QSize(800, 1500),
                         settled);
    // Stored after the organisation pictures and before the account ones, so both account pages
    // are built with a photo already on record.
    putOperatorPortrait(rest(), session->context().tenantId, *session->appState().workspaceUserId(),
                        portraitPng(QSize(200, 200), QColor(0x2E, 0x6F, 0x9E)));
    saveThemeScreenshots(dir, QStringLiteral("account-page"),
                         profile(SettingsProfileSlice::account, QStringLiteral("owner"), 700), QSize(1000, 700), settled);
    // The same page under the operator role and at a smaller height, 400 where the owner's has
    // 700.
    saveThemeScreenshots(dir, QStringLiteral("account-page-operator"),
                         profile(SettingsProfileSlice::account, QStringLiteral("operator"), 400), QSize(1000, 400),
                         settled);

    // The editor whose photo could not be read, with its retry.
    OperatorPortraitStore failing;
    // A portrait store of its own, so the failed read stays out of the session's store. It is
    // declared in the test body because the editor below points to it while the pictures are
    // taken.
    failing.attach(&session->appState());
    // Replaces the photo stored above with bytes that are not an image, so the read succeeds in
    // fetching something that cannot be decoded.
    putOperatorPortrait(rest(), session->context().tenantId, *session->appState().workspaceUserId(),
                        QByteArray("not a picture"));
    failing.bind(session->context().tenantId, *session->appState().workspaceUserId());
    // Run to its end before the editor is built. The editor then opens on the failure, and the
    // picture needs no settling step.
    run(failing.load(*session->appState().workspaceUserId()));
    saveThemeScreenshots(
        dir, QStringLiteral("photo-editor-failed"),
        [&failing](QWidget &window) -> QWidget * {
            auto *editor = new OperatorPhotoEditor(&failing, QStringLiteral("Mira Castell"), {}, {}, &window);
            editor->setMinimumSize(460, 90);
            return editor;
        },
        QSize(500, 120));

    saveThemeScreenshots(
        dir, QStringLiteral("welcome-photo"),
        [this](QWidget &window) -> QWidget * {
            auto *card = new OperatorPhotoWelcome(&session->appState(), session->context().tenantId,
                                                  *session->appState().workspaceUserId(), QStringLiteral("Mira Castell"),
                                                  QStringLiteral("Orvo Demo Studio"), {}, &window);
            card->setMinimumSize(900, 700);
            return card;
        },
        QSize(900, 700), settled);

    // The same card once the chosen photo is stored.
    QTemporaryDir folder;
    // The folder is removed when its object goes out of scope, so it is declared in the test body
    // and the file is still there when the button is clicked for each theme.
    const QString photo = folder.filePath(QStringLiteral("me.png"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(portraitPng(QSize(400, 400), QColor(0x2E, 0x6F, 0x9E)));
    // Closed before the card is built, so all the bytes are on disk when the photo is read.
    file.close();
    saveThemeScreenshots(
        dir, QStringLiteral("welcome-photo-saved"),
        [this, photo](QWidget &window) -> QWidget * {
            // Differs from the card above in the function given for choosing a file. It returns
            // the prepared path at once, so no file dialog opens and blocks the test.
            auto *card = new OperatorPhotoWelcome(&session->appState(), session->context().tenantId,
                                                  *session->appState().workspaceUserId(), QStringLiteral("Mira Castell"),
                                                  QStringLiteral("Orvo Demo Studio"),
                                                  [photo](QWidget *) { return photo; }, &window);
            card->setMinimumSize(900, 700);
            return card;
        },
        QSize(900, 700), [](QWidget &window) -> QWidget * {
            OperatorPhotoEditor *editor = window.findChild<OperatorPhotoEditor *>();
            // The button may not be on screen as soon as the card is built, so the click waits for
            // it.
            waitUntil([&] { return editor->chooseButton()->isVisible(); }, kStandInFinishes);
            editor->chooseButton()->click();
            // Waits for the photo to be confirmed as stored, which is the state this picture is
            // for. The layout turns follow because the card changes its content at that point.
            waitUntil([&] { return editor->isConfirmed(); }, kStandInFinishes);
            letTheLayoutsRun();
            return &window;
        });
}

TEST_F(SettingsScreenshotsTest, TheLetterheadSheet)
{
    publishing().openLetterhead(session->context());
    // An ASSERT, so no picture is saved of a sheet whose stationery is still being read.
    ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().loading; }, kStandInFinishes));
    saveThemeScreenshots(
        dir, QStringLiteral("letterhead-sheet"),
        [this](QWidget &window) -> QWidget * { return new LetterheadSheet(inputs(), &window); }, QSize(560, 720),
        [this](QWidget &window) -> QWidget * {
            settle(window);
            return &window;
        });
}

TEST_F(SettingsScreenshotsTest, TheAboutPage)
{
    standIn.trustProcessWide();
    // The bridge is shared by the whole process, so what is connected here would outlast this
    // test. The last line of the test puts an empty connection back.
    UpdaterBridge::shared().connectUpdater(
        {[] { return true; }, [] { return false; }, [] {}, QUrl(QStringLiteral("https://orvo-tovel.example/download"))});
    // The same version and build are given to the page's inputs below, so the store and the page
    // agree on what is running.
    store().setClientVersion(QStringLiteral("3.1.0"), 3100);
    const auto about = [this](QWidget &window) -> QWidget * {
        AboutInputs made;
        made.state = &store();
        made.updater = &UpdaterBridge::shared();
        made.appState = &session->appState();
        made.version = QStringLiteral("3.1.0");
        made.build = 3100;
        auto *shown = new AboutView(std::move(made), &window);
        shown->setMinimumHeight(620);
        return shown;
    };
    saveThemeScreenshots(dir, QStringLiteral("about-update-available"), about, QSize(900, 620),
                         [this](QWidget &window) -> QWidget * {
                             // Building the page leads to a check for updates. The wait asks for
                             // one that has been made and is no longer running, so the picture
                             // shows its answer and not the page still checking.
                             waitUntil([&] { return store().hasCheckedUpdate() && !store().updateChecking(); },
                                       kStandInFinishes);
                             QApplication::processEvents();
                             return &window;
                         });
    UpdaterBridge::shared().connectUpdater({});
}

TEST_F(SettingsScreenshotsTest, TheTeamAndDevicesPages)
{
    const auto team = [this](QWidget &window) -> QWidget * {
        TeamInputs made;
        made.state = &store();
        made.appState = &session->appState();
        made.context = [this] { return session->context(); };
        // Parks the page's own follow-up reloads, so none of them changes the list while a picture
        // is taken.
        made.sleep = parkedSleep;
        auto *shown = new TeamView(std::move(made), &window);
        // The module area's height, as the shell gives it.
        shown->setMinimumSize(1100, 700);
        return shown;
    };
    const auto loadedTeam = [this](QWidget &window) -> QWidget * {
        // Waits for the loaded state by name. A list that is merely not loading could also be one
        // whose read has not begun or has failed.
        waitUntil([&] { return store().teamLoadState().kind == SettingsState::TeamLoadState::Kind::loaded; },
                  kStandInFinishes);
        letTheLayoutsRun();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("team-page"), team, QSize(1100, 700), loadedTeam);
    saveThemeScreenshots(dir, QStringLiteral("team-remove-dialog"), team, QSize(1100, 700), [&](QWidget &window) -> QWidget * {
        // Uses the step above for its wait alone. The member list has to be there before one of
        // its entries is taken.
        loadedTeam(window);
        auto *page = window.findChild<TeamView *>();
        // Takes the third member, so the demo workspace must have at least three. at() does not
        // accept an index past the end.
        page->askToRemove(store().teamMembers().at(2));
        QApplication::processEvents();
        // The question is a dialog of its own, so the dialog is returned to be pictured in place
        // of the page's window.
        return page->removalSheet()->dialog();
    });
    saveThemeScreenshots(dir, QStringLiteral("team-invite-form"), [this](QWidget &window) -> QWidget * {
        // The form is filled through the store before it is built, so it opens with the name and
        // the two modules already chosen.
        store().setInviteName(QStringLiteral("Ilse Varnum"));
        store().setInviteModules({QStringLiteral("overview"), QStringLiteral("events")});
        return new InviteForm(store(), &session->appState(), {}, &window);
    }, QSize());
    saveThemeScreenshots(dir, QStringLiteral("devices-page"), [this](QWidget &window) -> QWidget * {
        VarrowInputs made;
        made.state = &store();
        made.appState = &session->appState();
        made.context = [this] { return session->context(); };
        auto *shown = new VarrowView(std::move(made), &window);
        shown->setMinimumSize(1100, 800);
        return shown;
    }, QSize(1100, 800), [this](QWidget &window) -> QWidget * {
        // Both conditions are needed, because a page that has not begun to read is not loading
        // either. The list having entries shows that the read has come back.
        waitUntil([&] { return !store().varrowLoading() && !store().varrowDevices().isEmpty(); }, kStandInFinishes);
        letTheLayoutsRun();
        return &window;
    });
}

TEST_F(SettingsScreenshotsTest, TheSendingPage)
{
    // The stationery written onto the organisation row above leaves the demo's domain out.
    patchTenantRow({{"sender_domain", "studio.orvo-tovel.test"}, {"sender_email", "events@studio.orvo-tovel.test"},
                    {"reply_to_email", "desk@orvo-tovel.test"}, {"resend_domain_id", "dom_demo_7f3a"},
                    {"domain_status", "pending"}, {"landing_subdomain", "demo-studio"},
                    {"landing_subdomain_active", true}});
    // Adopted after the row has been patched and before any sending page is built.
    store().adoptContext(session->context());
    const auto sending = [this](QWidget &window) -> QWidget * {
        ProfileInputs made;
        made.state = &store();
        made.appState = &session->appState();
        made.context = [this] { return session->context(); };
        auto *shown = new ProfileView(std::move(made), &window);
        shown->setMinimumSize(1100, 900);
        return shown;
    };
    // What each picture shows, on screen: the waits look at the page, not at the clock.
    const auto showing = [](QWidget &window, const char *name) {
        // Goes through all widgets of that name and accepts any visible one. Looking at the first
        // match alone could hit a hidden widget while another with the same name is on screen.
        for (QWidget *widget : window.findChildren<QWidget *>(QLatin1String(name)))
            if (widget->isVisible())
                return true;
        return false;
    };
    const auto loaded = [this, showing](QWidget &window) -> QWidget * {
        const auto done = [&] {
            return !store().profileLoading() && showing(window, "dnsRecord") && showing(window, "sendingDmarc");
        };
        // A records read that failed on a loaded machine is asked again as the operator would.
        for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
            // Ends on either outcome, the finished page or a visible retry button. If the records
            // fail once, the first round clicks retry and the second finds the page done; a page
            // that loads normally leaves after one round.
            waitUntil([&] { return done() || showing(window, "sendingDnsRetry"); }, kStandInFinishes);
            if (!done())
                if (auto *again = window.findChild<QAbstractButton *>(QStringLiteral("sendingDnsRetry")))
                    again->click();
        }
        const auto said = [](const std::optional<QString> &text) { return text.value_or(QStringLiteral("none")).toStdString(); };
        // The message spells out the state of each read, so a failure on a busy machine tells
        // which one was missing: the profile, the records or the page itself.
        EXPECT_TRUE(done()) << "the records and the DMARC advice show; profile "
                            << (store().profile() ? "read" : "not read") << ", its error " << said(store().profileError())
                            << ", records " << store().dnsRecords().size() << (store().dnsRecordsLoading() ? " (reading)" : "")
                            << ", their error " << said(store().dnsReadError()) << ", the page "
                            << (window.isVisible() ? "shown" : "hidden");
        // Widgets given to deleteLater() are not removed by plain event processing outside a
        // running event loop. Delivering these events by hand takes replaced rows out before the
        // picture is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("sending-page"), sending, QSize(1100, 900), loaded);
    saveThemeScreenshots(dir, QStringLiteral("sending-domain-form"), sending, QSize(1100, 900),
                         [&](QWidget &window) -> QWidget * {
                             // Each theme opens the forms afresh.
                             store().setEditingSendingDomain(false);
                             store().setEditingEmailSender(false);
                             loaded(window);
                             auto *edit = window.findChild<QAbstractButton *>(QStringLiteral("sendingEdit"));
                             // A failed EXPECT does not leave the closure, so the null test after
                             // it returns the window and keeps the click from using a missing
                             // button.
                             EXPECT_NE(edit, nullptr) << "the configured domain offers [ EDIT ]";
                             if (!edit)
                                 return &window;
                             edit->click();
                             auto *contact = window.findChild<ContactEmailEditor *>();
                             contact->edit();
                             waitUntil([&] {
                                 // Asked for on each poll, as the form appears as a result of the
                                 // click. The contact field is tested for null for the same
                                 // reason, and the picture waits until both forms are open side by
                                 // side.
                                 auto *form = window.findChild<SendingDomainSection *>()->form();
                                 return form && form->isVisible() && contact->field() && contact->field()->isVisible();
                             }, kStandInFinishes);
                             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                             return &window;
                         });
    // The open forms are remembered in the store and not in the page, so a new page would show
    // them again. They are closed here before the next set of pictures.
    store().setEditingSendingDomain(false);
    store().setEditingEmailSender(false);
    saveThemeScreenshots(dir, QStringLiteral("sending-remove-dialog"), sending, QSize(1100, 900),
                         [&](QWidget &window) -> QWidget * {
                             // The question is also remembered in the store. Clearing it for each
                             // theme makes the click below open it anew on the page just built.
                             store().setShowRemoveDomainConfirm(false);
                             loaded(window);
                             window.findChild<QAbstractButton *>(QStringLiteral("sendingRemove"))->click();
                             SheetHost *sheet = window.findChild<SendingDomainSection *>()->removalSheet();
                             // The host may have no dialog until the question opens, so the
                             // pointer is tested before its visibility. The dialog is then what
                             // gets pictured.
                             waitUntil([&] { return sheet->dialog() && sheet->dialog()->isVisible(); }, kStandInFinishes);
                             return sheet->dialog();
                         });
    store().setShowRemoveDomainConfirm(false);
    // Explicit nulls clear the columns, whereas leaving the keys out of the patch would keep the
    // earlier values. The profile is read again afterwards so the store no longer holds the
    // configured domain.
    patchTenantRow({{"sender_domain", QJsonValue::Null}, {"resend_domain_id", QJsonValue::Null},
                    {"domain_status", QJsonValue::Null}});
    run(store().loadProfile(true));
    saveThemeScreenshots(dir, QStringLiteral("sending-not-configured"), sending, QSize(1100, 500),
                         [this, showing](QWidget &window) -> QWidget * {
                             // The button for setting up a domain marks the unconfigured page.
                             // Waiting for it as well as for the read makes sure the page has been
                             // rebuilt from the cleared row.
                             waitUntil([&] { return !store().profileLoading() && showing(window, "sendingConfigure"); },
                                       kStandInFinishes);
                             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                             return &window;
                         });
}

} // namespace
} // namespace orvo::test
