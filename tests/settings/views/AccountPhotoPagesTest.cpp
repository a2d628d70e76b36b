// The account page, the operator's photo editor and the welcome step's card
// over the demo workspace on the stand-in: the account's name editor and
// reference rows, the photo editor's choose, retry and remove, and the
// welcome greeting.
#include "ProfilePagesTestSupport.h"

#include "appstate/AppState.h"
#include "design/images/OperatorPortrait.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "settings/views/OperatorPhotoWelcome.h"
#include "support/WriteControls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace orvo::test {
namespace {

TEST_F(ProfilePagesTest, AnOperatorSeesOnlyTheirOwnCard)
{
    page(SettingsProfileSlice::account, false, QStringLiteral("operator"));
    EXPECT_EQ(shown->body(), ProfileView::Body::you);
    EXPECT_EQ(text(QStringLiteral("accountRole")), QStringLiteral("OPERATOR"));
    EXPECT_EQ(text(QStringLiteral("accountName")), m_context.operatorName);
    // The reference rows that the later account tests read are absent for this role, while the
    // photo editor stays.
    EXPECT_FALSE(find(QStringLiteral("accountReference")));
    EXPECT_TRUE(find(QStringLiteral("operatorPhotoEditor")));
}

TEST_F(ProfilePagesTest, TheNameEditorOpensOnTheCurrentNameAndSavesIt)
{
    page(SettingsProfileSlice::account);
    auto *account = find<AccountPage>(QStringLiteral("accountPage"));
    ASSERT_NE(account, nullptr);
    account->editButton()->click();
    ASSERT_TRUE(account->isEditing());
    EXPECT_EQ(account->nameField()->text(), m_context.operatorName);
    account->nameField()->selectAll();
    // The typed spaces replace the selected name. The field is not empty then, so the button's
    // state must rest on more than its length.
    QTest::keyClicks(account->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(account->saveButton()->isEnabled()) << "spaces only";
    // Typed after the three spaces, so the field holds "   Ada Marsh " with blanks at both ends,
    // and that can still be saved.
    QTest::keyClicks(account->nameField(), QStringLiteral("Ada Marsh "));
    EXPECT_TRUE(account->saveButton()->isEnabled());
    // Cancelled, then opened again: the current name, not the abandoned edit.
    account->cancelButton()->click();
    EXPECT_FALSE(account->isEditing());
    account->editButton()->click();
    EXPECT_EQ(account->nameField()->text(), m_context.operatorName);

    account->nameField()->selectAll();
    QTest::keyClicks(account->nameField(), QStringLiteral("Ada Marsh"));
    account->saveButton()->click();
    settle();
    EXPECT_TRUE(waitUntil([&] { return !account->isEditing(); }, kStandInFinishes));
    // Only the sending of the request is checked here; the next test checks which name ends up
    // shown.
    EXPECT_FALSE(standIn.rpcRequests(QStringLiteral("orvo_tovel_update_operator_name")).isEmpty());
}

// The saved name shows on the page and in the workspace's context (what the
// operator chip reads), whether its answer came or was lost; one saved on
// another console shows with the next standing check.
TEST_F(ProfilePagesTest, ASavedNameShowsEverywhereItIsShown)
{
    AppState &app = session->appState();
    // Yields an empty name while the app is not ready, so a comparison fails in plain words and no
    // null context is read.
    const auto contextName = [&] {
        const TenantContext *ready = app.phase().readyContext();
        return ready ? ready->operatorName : QString();
    };
    store().adoptContext(session->context());
    ProfileInputs inputs;
    inputs.state = &store();
    inputs.appState = &app;
    // A function and not a copy, so the page can read the context as it stands after each save. A
    // copy taken here would keep the name from before the first edit.
    inputs.context = [&app] {
        const TenantContext *ready = app.phase().readyContext();
        return ready ? *ready : TenantContext{};
    };
    AccountPage account(inputs, AccountPage::Part::you);
    account.show();
    const struct
    {
        const char *name;
        // When set, the server applies the change and the connection drops before the answer, so
        // the save looks failed although the new name is stored.
        bool lost;
    } table[] = {{"Ada Marsh", false}, {"Bea Holt", true}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        if (c.lost)
            standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_operator_name")),
                             localbackend::Fault::applyThenDrop());
        account.editButton()->click();
        ASSERT_TRUE(account.isEditing());
        account.nameField()->selectAll();
        QTest::keyClicks(account.nameField(), QString::fromLatin1(c.name));
        account.saveButton()->click();
        // Waits for both the editor to close and the store to finish, so the next row does not
        // begin its edit during the previous save.
        ASSERT_TRUE(waitUntil([&] { return !account.isEditing() && !store().operatorNameSaving(); }, kStandInFinishes));
        standIn.clearFaults();
        EXPECT_EQ(contextName(), QString::fromLatin1(c.name));
        // The rows of the edit left behind go once the event loop turns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With the old rows deleted above, this name cannot find a label left over from before the
        // edit.
        auto *shownName = account.findChild<QLabel *>(QStringLiteral("accountName"));
        ASSERT_NE(shownName, nullptr);
        EXPECT_EQ(shownName->text(), QString::fromLatin1(c.name));
    }

    // Another console renames the operator; the standing check carries it.
    await(app.tenant().updateOperatorName(QStringLiteral("Cy Lund")), kStandInFinishes);
    await(app.checkStandingAccess(), kStandInFinishes);
    EXPECT_EQ(contextName(), QStringLiteral("Cy Lund"));
    EXPECT_TRUE(waitUntil(
        [&] {
            // Looked up in each poll, since the page may replace the label when the new name
            // arrives.
            auto *shownName = account.findChild<QLabel *>(QStringLiteral("accountName"));
            return shownName && shownName->text() == QStringLiteral("Cy Lund");
        },
        kStandInFinishes));
}

TEST_F(ProfilePagesTest, TheReferenceRowsDegradeOneByOne)
{
    // Both fields are nulled together and each row answers for itself: the status shows a dash,
    // the created row goes, and the tenant id still shows.
    patchTenantRow({{"status", QJsonValue::Null}, {"created_at", QJsonValue::Null}});
    page(SettingsProfileSlice::account);
    EXPECT_EQ(text(QStringLiteral("accountStatus")), QStringLiteral("\u2014"));
    EXPECT_FALSE(find(QStringLiteral("accountCreated")));
    // The id is shown in capitals without braces, which differs from what QUuid::toString gives by
    // default.
    EXPECT_EQ(text(QStringLiteral("accountTenantId")), m_context.tenantId.toString(QUuid::WithoutBraces).toUpper());

    // Locale and zone are passed in, so the expected texts do not depend on the machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    // A full timestamp becomes a date with or without fractions of a second. A bare date or other
    // text comes back unchanged, so an odd value from the server is still shown and not dropped.
    const struct
    {
        const char *created;
        const char *shown;
    } dates[] = {
        {"2024-05-01T10:00:00.123Z", "May 1, 2024"},
        {"2024-05-01T10:00:00Z", "May 1, 2024"},
        {"2024-05-01", "2024-05-01"},
        {"yesterday", "yesterday"},
    };
    for (const auto &d : dates)
        EXPECT_EQ(accountCreatedText(QString::fromLatin1(d.created), english, utc), QString::fromLatin1(d.shown))
            << d.created;
}

// --- the photo editor ---

TEST_F(ProfilePagesTest, ThePhotoEditorOffersWhatTheStoreHolds)
{
    const QUuid tenant = session->context().tenantId;
    OperatorPortraitStore &own = portraits();
    // Unbound on purpose: without a tenant and an operator the store has nobody's photo to change.
    own.bind(std::nullopt, std::nullopt);
    editor = std::make_unique<OperatorPhotoEditor>(&own, QStringLiteral("Ada Marsh"));
    editor->show();
    // Collects the names in the fixed order choose, remove, retry, and the lists below rely on it.
    // isVisible is true only when the ancestors are shown as well, so the editor has to be shown
    // first.
    const auto offered = [&] {
        QStringList names;
        for (QAbstractButton *b : {editor->chooseButton(), editor->removeButton(), editor->retryButton()})
            if (b->isVisible())
                names << b->objectName();
        return names;
    };
    EXPECT_TRUE(offered().isEmpty()) << "unbound: no button at all";

    own.bind(tenant, actor());
    QCoreApplication::processEvents();
    EXPECT_EQ(offered(), QStringList{QStringLiteral("operatorPhotoChoose")});

    putOperatorPortrait(rest(), tenant, actor(), png(QSize(64, 64)));
    // The editor's own portrait may be reading already: wait for the entry.
    const auto held = [&](OperatorPortraitStore::Photo::Kind kind) {
        // Asks for a read and then waits for the entry itself, because the editor's portrait may
        // have a read under way. Checking the kind keeps an entry from an earlier step from
        // passing for the new one.
        run(own.load(actor(), true));
        return waitUntil([&] { return !own.isLoading(actor()) && own.photos().value(actor()).kind == kind; },
                         kStandInFinishes);
    };
    EXPECT_TRUE(held(OperatorPortraitStore::Photo::Kind::image));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("operatorPhotoChoose"), QStringLiteral("operatorPhotoRemove")}));

    // A failed read: retry and the muted line.
    putOperatorPortrait(rest(), tenant, actor(), QByteArray("not a picture"));
    // The good image is still held after the server's bytes change, so it is dropped here to let
    // the next read meet the bad bytes.
    own.forget(actor());
    EXPECT_TRUE(held(OperatorPortraitStore::Photo::Kind::failed));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("operatorPhotoChoose"), QStringLiteral("operatorPhotoRetry")}));
    EXPECT_EQ(editor->messageLabel()->text(), QStringLiteral("Your photo could not be loaded."));
    // The server gets a readable picture before the click, so the retry has something to succeed
    // with.
    putOperatorPortrait(rest(), tenant, actor(), png(QSize(64, 64)));
    editor->retryButton()->click();
    // Checked right after the click, when the entry may be missing or already replaced. Either is
    // accepted; only the old failed entry is not.
    EXPECT_FALSE(own.photos().contains(actor()) && own.photos().value(actor()).kind
                                                      == OperatorPortraitStore::Photo::Kind::failed)
        << "the failed entry goes first";
    // Requires an entry as well as the end of loading, because an entry just removed and not yet
    // being read would satisfy the second part alone.
    EXPECT_TRUE(waitUntil([&] { return !own.isLoading(actor()) && own.photos().contains(actor()); }, kStandInFinishes));
    EXPECT_EQ(own.photos().value(actor()).kind, OperatorPortraitStore::Photo::Kind::image);
    EXPECT_FALSE(editor->messageLabel()->isVisible());
}

// The photo passes the read-only guard, not a session that is not open:
// while the gate is closed its changes are off, saying why, and come back
// with it.
TEST_F(ProfilePagesTest, ThePhotosChangesAreOffWhileTheSessionIsNotOpen)
{
    const QUuid tenant = session->context().tenantId;
    // The store is bound and the photo stored before the page opens, so that the page's editor has
    // a photo to offer for removal.
    portraits().bind(tenant, actor());
    putOperatorPortrait(rest(), tenant, actor(), png(QSize(64, 64)));
    page(SettingsProfileSlice::account, true);
    auto *account = find<AccountPage>(QStringLiteral("accountPage"));
    ASSERT_NE(account, nullptr);
    OperatorPhotoEditor *photo = account->photoEditor();
    ASSERT_NE(photo, nullptr);
    // The remove button shows only once the photo has been read, so this wait also proves that the
    // read has ended before the buttons are compared.
    ASSERT_TRUE(waitUntil([&] { return photo->removeButton()->isVisible(); }, kStandInFinishes));
    // The same two buttons are used through all the gate changes, so the editor has to switch them
    // off and on in place.
    const QList<QAbstractButton *> changes{photo->chooseButton(), photo->removeButton()};
    for (QAbstractButton *button : changes)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " in a read-only workspace";
    AppState &app = session->appState();
    for (TovelSessionGate gate : {TovelSessionGate::recovering, TovelSessionGate::signInRequired}) {
        // Each closed gate is entered from an open one, because the loop opens it again at its
        // end. Events are processed after each change before the buttons are read.
        app.setSessionGate(gate);
        QCoreApplication::processEvents();
        for (QAbstractButton *button : changes) {
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString() << " at gate " << int(gate);
            EXPECT_FALSE(shownToolTip(*button).isEmpty()) << button->objectName().toStdString() << ": off, saying why";
        }
        app.setSessionGate(TovelSessionGate::open);
        QCoreApplication::processEvents();
        for (QAbstractButton *button : changes)
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " back with the gate";
    }
}

TEST_F(ProfilePagesTest, ThePhotoEditorChoosesAndRemovesThroughTheStore)
{
    OperatorPortraitStore &store = portraits();
    store.bind(session->context().tenantId, actor());
    // The empty PhotoSaved means that nothing is called after a save. The last argument stands
    // where a file dialog would, so no window opens in the test.
    editor = std::make_unique<OperatorPhotoEditor>(&store, QStringLiteral("Ada Marsh"), OperatorPhotoEditor::PhotoSaved{},
                                                   [this](QWidget *) { return pickedFile; });
    editor->show();

    // Not a picture: the prepared message, nothing sent. (The preparation
    // may end before the click returns, so only its end is checked.)
    pick(QByteArray("name,city\nAda,Paris\n"), QStringLiteral("photo.png"));
    editor->chooseButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !editor->isSaving(); }, kStandInFinishes));
    // The message has two parts: what failed for the operator, then the reason given by the
    // preparation.
    EXPECT_EQ(editor->error(), QStringLiteral("Your photo could not be saved. Could not read the selected image."));
    EXPECT_FALSE(storedPhoto());

    // A photo: prepared small, held while its save is on its way, stored,
    // the error gone.
    standIn.suspendNext(QStringLiteral("orvo_tovel_set_operator_portrait"));
    pick(png(QSize(800, 600)), QStringLiteral("me.png"));
    editor->chooseButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(editor->isSaving());
    // From here until the release the server has not answered, so the saving and holding states
    // can be checked without a race.
    EXPECT_TRUE(editor->holdsInput()) << "the picked photo is held while it is on its way";
    standIn.releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return !editor->isSaving(); }, kStandInFinishes));
    EXPECT_FALSE(editor->error());
    ASSERT_TRUE(storedPhoto());
    const QImage stored = QImage::fromData(QByteArray::fromBase64(storedPhoto()->toLatin1()));
    // The server holds the photo as base64 text. The picked 800 by 600 is scaled by 0.3 to 240 by
    // 180, so the longer side becomes 240 and the proportions stay.
    EXPECT_EQ(stored.size(), QSize(240, 180));
    EXPECT_TRUE(editor->removeButton()->isVisible());
    // Once the photo is stored there is nothing left to lose, so the editor no longer claims to
    // hold input.
    EXPECT_FALSE(editor->holdsInput());

    // Removed at once, without a question.
    editor->removeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !editor->isSaving(); }, kStandInFinishes));
    EXPECT_FALSE(storedPhoto());
    EXPECT_FALSE(editor->removeButton()->isVisible());
}

// --- the welcome step ---

TEST_F(ProfilePagesTest, TheWelcomeGreetsByTheFirstName)
{
    // The first name is the first non-empty piece between spaces, so leading and doubled spaces do
    // not matter. With no such piece the name is used as it stands: three spaces give "Welcome, "
    // plus three spaces and the full stop. A tab does not divide names, so "Ada\tMarsh" stays
    // whole.
    const struct
    {
        const char *name;
        const char *greeting;
    } names[] = {
        {"Ada Marsh", "Welcome, Ada."},
        {"  Ada  Lovelace Marsh", "Welcome, Ada."},
        {"", "Welcome, ."},
        {"   ", "Welcome,    ."},
        {"Ada\tMarsh", "Welcome, Ada\tMarsh."},
    };
    for (const auto &n : names)
        EXPECT_EQ(OperatorPhotoWelcome::greeting(QString::fromUtf8(n.name)), QString::fromUtf8(n.greeting)) << n.name;
    // No workspace and an empty name both give the short sentence. A name of two spaces is not
    // empty, so it goes into the long one untrimmed and leaves four spaces in a row between "at"
    // and "will".
    EXPECT_EQ(OperatorPhotoWelcome::subtitle(std::nullopt), QStringLiteral("Choose the photo your team will see beside your work."));
    EXPECT_EQ(OperatorPhotoWelcome::subtitle(QString()), QStringLiteral("Choose the photo your team will see beside your work."));
    EXPECT_EQ(OperatorPhotoWelcome::subtitle(QStringLiteral("  ")),
              QStringLiteral("Choose the photo your teammates at    will see beside your work."));
}

TEST_F(ProfilePagesTest, TheWelcomeEditorStoresThePhotoThenFinishesTheStep)
{
    // The card is given the app state and the ids and makes its own editor, which the test reaches
    // through editor().
    OperatorPhotoWelcome card(&session->appState(), session->context().tenantId, actor(), QStringLiteral("Ada Marsh"),
                              QStringLiteral("Studio North"), [this](QWidget *) { return pickedFile; });
    card.resize(800, 700);
    card.show();
    OperatorPhotoEditor *welcome = card.editor();
    ASSERT_TRUE(welcome->isWelcome());
    EXPECT_TRUE(welcome->chooseButton()->isVisible());
    // The operator has no stored photo yet, so choosing is the single thing offered.
    EXPECT_FALSE(welcome->removeButton()->isVisible());
    EXPECT_FALSE(welcome->retryButton()->isVisible());
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("welcomeTitle"))->text(), QStringLiteral("Welcome, Ada."));

    // While it is stored the chosen photo shows in its own colours, not
    // greyed with the controls.
    standIn.suspendNext(QStringLiteral("orvo_tovel_set_operator_portrait"));
    pick(png(QSize(400, 400)), QStringLiteral("me.png"));
    welcome->chooseButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(welcome->preview().isNull()) << "the chosen photo shows at once";
    auto *preview = card.findChild<QLabel *>(QStringLiteral("operatorPhotoPreview"));
    ASSERT_TRUE(preview && preview->isVisible());
    // Grabbed while the save is still suspended and the controls are off, which is when greying
    // would show. One pixel in the middle is enough for a picture of a single colour.
    const QImage shownPhoto = preview->grab().toImage();
    EXPECT_EQ(inkedPixels(shownPhoto, QRect(shownPhoto.rect().center(), QSize(1, 1)), QColor(Qt::darkCyan)), 0)
        << shownPhoto.pixelColor(shownPhoto.rect().center()).name().toStdString();
    EXPECT_FALSE(welcome->chooseButton()->isEnabled());
    standIn.releaseSuspended();
    // Confirmation and the end of saving are waited for separately, since the confirmation may
    // come first. It is checked again after saving ends, so finishing the save must not take it
    // back.
    EXPECT_TRUE(waitUntil([&] { return welcome->isConfirmed(); }, kStandInFinishes));
    EXPECT_EQ(welcome->statusLabel()->text(), QStringLiteral("Profile photo saved"));
    EXPECT_FALSE(welcome->chooseButton()->isVisible()) << "the choice does not come back";
    EXPECT_TRUE(storedPhoto());
    EXPECT_TRUE(waitUntil([&] { return !welcome->isSaving(); }, kStandInFinishes));
    EXPECT_TRUE(welcome->isConfirmed());
}

TEST_F(ProfilePagesTest, TheWelcomeCardKeepsItsGapsWhateverItsTextWraps)
{
    // A workspace name that wraps the subtitle onto a second line in the
    // card's 440 points, though not in the window's width.
    const struct
    {
        const char *name;
        QSize window;
        std::optional<QString> workspace;
    } cases[] = {
        {"one line", QSize(900, 700), std::nullopt},
        {"wrapped in the card", QSize(900, 700), QStringLiteral("Orvo Demo Studio")},
        {"a narrow window", QSize(420, 760), QStringLiteral("Orvo Demo Studio North and South")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OperatorPhotoWelcome card(&session->appState(), session->context().tenantId, actor(),
                                  QStringLiteral("Mira Castell"), c.workspace, [this](QWidget *) { return pickedFile; });
        card.resize(c.window);
        card.show();
        OperatorPhotoEditor *welcome = card.editor();
        ASSERT_TRUE(waitUntil([&] { return welcome->chooseButton()->isVisible(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        // The gap is measured from the widget around the portrait, not from the portrait itself.
        const QWidget *portrait = welcome->portrait()->parentWidget();
        // Both rectangles are mapped into the card's coordinates, because the two widgets need not
        // share a parent.
        const QRect photo(portrait->mapTo(&card, QPoint()), portrait->size());
        const QRect choose(welcome->chooseButton()->mapTo(&card, QPoint()), welcome->chooseButton()->size());
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A photo at top
        // 100 with height 90 has its bottom at 189, so a button at 206 gives 206 - 189 - 1 = 16.
        EXPECT_EQ(choose.top() - photo.bottom() - 1, 16) << "between the portrait and the choice";
        auto *subtitle = card.findChild<QLabel *>(QStringLiteral("welcomeSubtitle"));
        // heightForWidth gives the height the wrapped text needs at this width; a label lower than
        // that would cut off its last line.
        EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width())) << "every line of it shows";
        EXPECT_LE(card.findChild<QWidget *>(QStringLiteral("welcomeCard"))->width(), 440);
    }
}

TEST_F(ProfilePagesTest, TheWelcomeConfirmationFadesInUnlessMotionIsReduced)
{
    // The motion setting is shared by the whole process. The destructor takes the override away
    // even when a fatal assertion leaves the test early.
    struct MotionRestored
    {
        ~MotionRestored() { MotionPreference::shared().setReduceMotionOverride(std::nullopt); }
    } restored;
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion on");
        MotionPreference::shared().setReduceMotionOverride(reduced);
        OperatorPhotoWelcome card(&session->appState(), session->context().tenantId, actor(),
                                  QStringLiteral("Ada Marsh"), std::nullopt, [this](QWidget *) { return pickedFile; });
        card.resize(800, 700);
        card.show();
        OperatorPhotoEditor *welcome = card.editor();
        QList<qreal> opacities;
        // Connected before the photo is picked, so the fade's first value is recorded too.
        QObject::connect(welcome->confirmation(), &OrvoTransition::valueChanged, &card,
                         [&opacities](qreal value) { opacities << value; });
        pick(png(QSize(400, 400)), QStringLiteral("me.png"));
        ASSERT_TRUE(waitUntil([&] { return welcome->chooseButton()->isVisible(); }, kStandInFinishes));
        welcome->chooseButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !welcome->isSaving(); }, kStandInFinishes));
        // On failure the editor's own error is printed, which tells a save that failed from one
        // that ended without a confirmation.
        ASSERT_TRUE(welcome->isConfirmed()) << welcome->error().value_or(QString()).toStdString();
        auto *mark = card.findChild<QLabel *>(QStringLiteral("operatorPhotoSavedMark"));
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isVisible());
        EXPECT_FALSE(mark->pixmap().isNull()) << "the check mark is a symbol";
        // Holds with and without motion, so the mark ends fully opaque either way.
        EXPECT_EQ(welcome->confirmation()->value(), 1.0);
        if (reduced) {
            // With motion reduced the value is already 1.0 without a single change having been
            // signalled.
            EXPECT_TRUE(opacities.isEmpty()) << "shown at once";
        } else {
            ASSERT_FALSE(opacities.isEmpty());
            EXPECT_EQ(opacities.first(), 0.0);
            // A jump would report just 0 and 1, so at least one value strictly between them is
            // required. The count of steps is left open because it depends on timing.
            EXPECT_TRUE(std::any_of(opacities.cbegin(), opacities.cend(), [](qreal v) { return v > 0 && v < 1; }))
                << "a fade, not a jump";
            EXPECT_EQ(opacities.last(), 1.0);
        }
    }
}

} // namespace
} // namespace orvo::test
