// The letter composer offscreen over the store on the stand-in: its
// validation, notices and captions, the bearer section's search and link,
// the live preview's pause and latest-answer rule, and its screenshots.
#include "publishing/letters/PublishingStateFixture.h"
#include "publishing/KeystrokeQuiet.h"

#include "design/sheet/SheetHost.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "design/document/LORPDFPreview.h"
#include "publishing/letters/views/LetterBearerSection.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterFilingSheet.h"
#include "publishing/letters/views/LetterLivePreview.h"
#include "publishing/letters/views/LetterTexts.h"
#include "support/Await.h"
#include "localbackend/Fault.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

const QString kComposerContacts = QStringLiteral("orvo_tovel_list_legacy_contacts");

class LetterComposerTest : public PublishingStateTest
{
protected:
    // Takes the composer down before the base fixture's own teardown. Left to the member's
    // destructor it would go only after TearDown has run, while it still refers to the store.
    void TearDown() override
    {
        composer.reset();
        PublishingStateTest::TearDown();
    }

    // Starts a fresh letter, or the given mode, and shows a new composer over it. The reference
    // returned is good only until the next call, which destroys that composer; a test that opens
    // several takes a new reference each time.
    LetterComposer &open(std::optional<LORSheetMode> mode = std::nullopt, bool readOnly = false)
    {
        // The earlier composer goes first, so that it does not react to the loading and the new
        // letter meant for its successor.
        composer.reset();
        load();
        if (mode)
            store->openComposer(*mode);
        else
            store->beginNewLetter(context(readOnly));
        // A plain check box stands for the host's toggle.
        KeepInDirectoryMaker keep = [](bool on, std::function<void(bool)> changed, QWidget *parent) -> QWidget * {
            auto *box = new QCheckBox(QStringLiteral("Keep in Directory"), parent);
            box->setChecked(on);
            // The box is also the connection's context object, so the callback is disconnected
            // when the box is destroyed.
            QObject::connect(box, &QCheckBox::toggled, box, std::move(changed));
            return box;
        };
        // The store is given its mode above because the composer is built over the letter already
        // open there. It has no parent, so the unique_ptr is its sole owner.
        composer = std::make_unique<LetterComposer>(*store, context(readOnly), nullptr, keep);
        composer->show();
        return *composer;
    }
    // Replaces the field's text by key events rather than setText, since a QLineEdit emits
    // textEdited only for a user's edit. An empty text sends no keys after the Backspace and so
    // just clears the field.
    void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Reaches the fields the composer knows by key. The bearer's name belongs to its own section,
    // so tests type into that through bearer()->nameField().
    void typeInto(const char *key, const QString &text) { type(composer->field(QString::fromLatin1(key))->field(), text); }

    // Null until open() is called.
    std::unique_ptr<LetterComposer> composer;
};

// Each step fills the input the footer names, which uncovers the next one in the order, so the
// steps cannot be swapped. Blank text is tried for the title and the signatory, to show that
// spaces do not fill an input.
TEST_F(LetterComposerTest, TheFooterNamesTheFirstMissingInputInOrder)
{
    LetterComposer &sheet = open();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("ISSUE LETTER OF RESPONSIBILITY"));
    EXPECT_EQ(sheet.primaryButton()->text(), QStringLiteral("[ ISSUE LETTER ]"));
    // The bearer first; then title, validity, body, signatory, one at a time.
    EXPECT_EQ(sheet.statusText(), QStringLiteral("A bearer name is required."));
    EXPECT_FALSE(sheet.primaryButton()->isEnabled());
    type(sheet.bearer()->nameField(), QStringLiteral("Ana Lis"));
    typeInto("projectTitle", QStringLiteral("   "));
    EXPECT_EQ(sheet.statusText(), QStringLiteral("A project title is required.")) << "spaces count as missing";
    typeInto("projectTitle", QStringLiteral("Linen"));
    EXPECT_EQ(sheet.statusText(), QStringLiteral("Set the date this letter stops being valid."));
    // Pressing the button puts a date into the draft, so the hint turns from asking for one to
    // explaining it.
    sheet.validUntil()->setButton()->click();
    EXPECT_EQ(sheet.validUntil()->hintLabel()->text(), QStringLiteral("How long the publication stands behind this pull."));
    // Yesterday's date goes in through the store, not the widget: the hint has to follow a draft
    // changed from elsewhere.
    store->editDraft([](LORDraft &d) { d.validUntil = QDate::currentDate().addDays(-1).startOfDay(); });
    EXPECT_EQ(sheet.validUntil()->hintLabel()->text(),
              QStringLiteral("This date has passed \u2014 the letter will read as expired."));
    // Validity is now filled, if past, so emptying the body makes the body the first missing
    // input. A past date does not rank among the missing ones; its message waits until nothing is
    // missing.
    sheet.body()->clear();
    EXPECT_EQ(sheet.statusText(), QStringLiteral("The letter body is required."));
    QTest::keyClicks(sheet.body(), QStringLiteral("Body"));
    typeInto("signatoryName", QStringLiteral(" "));
    EXPECT_EQ(sheet.statusText(), QStringLiteral("A signatory is required."));
    typeInto("signatoryName", QStringLiteral("Ed"));
    EXPECT_EQ(sheet.statusText(), QString::fromLatin1(LetterComposer::kExpiredOnIssueText))
        << "the button says it before the letter goes out";
    EXPECT_TRUE(sheet.primaryButton()->isEnabled()) << "a past date does not block issuing";
    // Midnight at the start of today is already behind the clock, yet the letter counts as valid.
    // The comparison goes by day: yesterday is expired, today is not.
    store->editDraft([](LORDraft &d) { d.validUntil = QDate::currentDate().startOfDay(); });
    EXPECT_TRUE(sheet.statusText().isEmpty()) << "its last day is today: still valid";
    // The missing signature is only a notice. It stands beside an empty footer and does not hold
    // the button back.
    EXPECT_TRUE(sheet.noticeTexts().contains(
        QStringLiteral("No signature on file \u2014 this letter will print the signatory's name without one.")));
}

// A letter issued with a validity that has already ended is never shown
// valid: it lists under Past, as expired.
TEST_F(LetterComposerTest, ALetterIssuedPastItsValidityIsListedAsExpired)
{
    LetterComposer &sheet = open();
    // The whole draft is replaced by a complete one, then its end is moved twenty days back, so
    // that the past date is the one thing left to remark on.
    store->editDraft([](LORDraft &d) {
        d = validDraft();
        d.validUntil = QDate::currentDate().addDays(-20).startOfDay();
    });
    EXPECT_EQ(sheet.statusText(), QString::fromLatin1(LetterComposer::kExpiredOnIssueText));
    sheet.primaryButton()->click();
    // A refused issue also ends with issuing false. Waiting for the sheet mode to empty as well
    // tells success from failure, and the error is printed if the wait runs out.
    ASSERT_TRUE(waitUntil([&] { return !store->composer().issuing && !store->sheetMode; }, kStandInFinishes))
        << store->composer().issueError.value_or(QString()).toStdString();
    const std::optional<VerifyCredential> issued = store->selectedCredential();
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->publicState(), CredentialPublicState::expired);
    EXPECT_EQ(issued->segment(), LettersSegment::past);
    EXPECT_EQ(letterStateText(issued->publicState()), QStringLiteral("EXPIRED"));

    // A state read before the last day passed says nothing against the date.
    VerifyCredential stale = *issued;
    // The date overrules a stored "active": with an end twenty days ago the letter reads as
    // expired, and with today's date it reads as active again. "revoked" overrules the date in
    // turn, and stays revoked although today's date is still valid.
    stale.publicStateRaw = QStringLiteral("active");
    EXPECT_EQ(stale.publicState(), CredentialPublicState::expired);
    stale.validUntil = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(stale.publicState(), CredentialPublicState::active) << "valid through its last day";
    stale.publicStateRaw = QStringLiteral("revoked");
    EXPECT_EQ(stale.publicState(), CredentialPublicState::revoked);
}

// A lost issue found made by the next press, edited since, and kept while
// the letters cannot be read: what was typed waits on the kept letter, and
// the composer's next press amends it, never issuing a second letter.
TEST_F(LetterComposerTest, AKeptLetterIsAmendedByTheNextPressNeverIssuedAgain)
{
    const QString issue = QStringLiteral("orvo_verify_issue_credential");
    const QString amend = QStringLiteral("orvo_verify_update_credential");
    const localbackend::RequestMatch lettersRead =
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    LetterComposer &sheet = open();
    store->editDraft([](LORDraft &d) { d = validDraft(); });
    const qsizetype lettersBefore = documents->letters.size();
    const quint64 lost = standIn.addFault(StandIn::rpcMatch(issue), localbackend::Fault::applyThenDrop());
    const quint64 unread = standIn.addFault(lettersRead, localbackend::Fault::status(503).persistent());
    sheet.primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->composer().issuing; }, kStandInFinishes));
    standIn.removeFault(lost);
    standIn.removeFault(unread);
    // The stored letter still has the title it was issued with, so from here the draft and the
    // letter differ. That difference is what has to survive until the amendment.
    typeInto("projectTitle", QStringLiteral("Silk"));
    sheet.primaryButton()->click();
    // With reading restored, the second press finds the letter the first one made and offers it
    // instead of sending another issue.
    ASSERT_TRUE(waitUntil([&] { return !store->composer().issuing && store->matchingLetterOffered(); }, kStandInFinishes));

    // Reading fails again while the operator keeps the letter. The typed title then cannot be
    // compared and saved in the same step, so the composer turns to amending that letter and holds
    // the edit.
    const quint64 stillUnread = standIn.addFault(lettersRead, localbackend::Fault::status(503).persistent());
    sheet.keepMatchingButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->composer().issuing; }, kStandInFinishes));
    standIn.removeFault(stillUnread);
    ASSERT_TRUE(store->sheetMode && std::holds_alternative<LORSheetMode::Amend>(store->sheetMode->mode))
        << "the typed title waits on the kept letter";
    // Keeping the letter has sent no amendment yet; that takes one more press.
    ASSERT_EQ(standIn.rpcRequests(amend).size(), 0);

    sheet.primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->composer().issuing && standIn.rpcRequests(amend).size() == 1; },
                          kStandInFinishes))
        << store->composer().issueError.value_or(QString()).toStdString();
    // Three presses of the primary button give one issue request and one amendment. The list has
    // grown by one letter, and its title is the later "Silk".
    EXPECT_EQ(standIn.rpcRequests(issue).size(), 1) << "one composer, one letter issued";
    ASSERT_EQ(documents->letters.size(), lettersBefore + 1);
    EXPECT_EQ(documents->letters.last().value(QStringLiteral("project_title")).toString(), QStringLiteral("Silk"));
}

// [ LETTERHEAD ] takes the operator to the letterhead sheet without losing the
// letter: it comes back as typed, still unsaved, when that sheet closes.
TEST_F(LetterComposerTest, TheLetterheadGivesTheLetterBackAsTypedWhenItCloses)
{
    LetterComposer &sheet = open();
    typeInto("projectTitle", QStringLiteral("Salt & Cedar"));
    auto *letterhead = sheet.findChild<QAbstractButton *>(QStringLiteral("composerLetterhead"));
    ASSERT_NE(letterhead, nullptr);
    letterhead->click();
    EXPECT_FALSE(store->sheetMode) << "the composer gives way";
    EXPECT_TRUE(store->stationery().showStationery);
    store->closeLetterhead();
    ASSERT_TRUE(store->sheetMode);
    EXPECT_TRUE(std::holds_alternative<LORSheetMode::Issue>(store->sheetMode->mode));
    EXPECT_EQ(store->composer().draft.projectTitle, QStringLiteral("Salt & Cedar"));
    // The opening draft has to come back along with the typed one. Were the returned letter taken
    // as its own starting point, "Salt & Cedar" would count as unchanged and closing would drop it
    // without asking.
    ASSERT_TRUE(store->composer().sheetOpeningDraft);
    EXPECT_NE(store->composer().draft, *store->composer().sheetOpeningDraft) << "still unsaved: closing asks";
    store->requestCloseSheet();
    EXPECT_TRUE(store->composer().showDiscardConfirm);
}

// A row of the shown-as-typed table: the letter composer.
TEST_F(LetterComposerTest, TypedTextShowsAsTyped)
{
    LetterComposer &sheet = open();
    // Qt can take the ampersand for a mnemonic and the tags for rich text, so either would vanish
    // from a label that shows the text carelessly. The draft is checked last: it must hold the
    // characters as typed, with no escaping.
    type(sheet.bearer()->nameField(), QStringLiteral("Ines & <b>Co</b>"));
    typeInto("projectTitle", QStringLiteral("Salt & <i>Cedar</i>"));
    expectShownAsTyped(sheet);
    expectLabelsShownAsTyped(sheet);
    EXPECT_EQ(store->composer().draft.bearerName, QStringLiteral("Ines & <b>Co</b>"));
}

// Three rounds, each with its own composer: an untouched draft, one changed and changed back, and
// one whose issue is refused. Each open() destroys the composer before it, so the references of
// earlier rounds are not used again.
TEST_F(LetterComposerTest, ClosingAsksOnlyForAChangedDraftAndAFailureKeepsEverything)
{
    LetterComposer &sheet = open();
    sheet.cancelButton()->click();
    EXPECT_FALSE(store->sheetMode) << "an unchanged draft closes at once";

    LetterComposer &again = open();
    typeInto("issueLabel", QStringLiteral("X"));
    again.cancelButton()->click();
    EXPECT_TRUE(again.discardCard()->isVisibleTo(&again));
    again.keepEditingButton()->click();
    EXPECT_FALSE(again.discardCard()->isVisibleTo(&again));
    // Clearing the label brings the draft back to what it was at opening. Closing compares the
    // values and not whether a key was pressed, so "X" followed by an empty field asks nothing.
    typeInto("issueLabel", QString());
    again.closeButton()->click();
    EXPECT_FALSE(store->sheetMode) << "a draft changed back closes at once";

    LetterComposer &failing = open();
    store->editDraft([](LORDraft &d) { d = validDraft(); });
    // A status of 400 with a database error body is a refusal by the server, not a lost
    // connection. It hits a call made on the way to issuing and leaves the store with an error to
    // show.
    const quint64 refused = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(PublishingState::kResolveProcedure)),
                                             localbackend::Fault::status(400, R"({"code":"P0001","message":"No."})"));
    failing.primaryButton()->click();
    // Going out (its answer needs the event loop): the sheet stays, and its ways out say why.
    ASSERT_TRUE(store->composer().issuing);
    // The two buttons are cast to their common base because a braced list needs elements of one
    // type.
    for (QAbstractButton *leave : {static_cast<QAbstractButton *>(failing.cancelButton()),
                                   static_cast<QAbstractButton *>(failing.closeButton())}) {
        EXPECT_FALSE(leave->isEnabled());
        EXPECT_EQ(leave->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText));
    }
    ASSERT_TRUE(waitUntil([&] { return !store->composer().issuing && store->composer().issueError; }, kStandInFinishes));
    standIn.removeFault(refused);
    // Once the answer is in, the lock and its tooltip are lifted, the footer carries the store's
    // error, and the fields still hold the draft's "Linen" and "Ana Lis", ready for another press.
    EXPECT_TRUE(failing.cancelButton()->isEnabled());
    EXPECT_TRUE(failing.cancelButton()->toolTip().isEmpty());
    EXPECT_TRUE(store->sheetMode) << "the sheet stays";
    EXPECT_EQ(failing.statusText(), *store->composer().issueError);
    EXPECT_EQ(failing.field(QStringLiteral("projectTitle"))->text(), QStringLiteral("Linen"));
    EXPECT_EQ(failing.bearer()->nameField()->text(), QStringLiteral("Ana Lis"));
}

// The letter is added before open(), whose load() has to read it for the amend mode to find it by
// its id. The sheet is then closed through the store, and a second composer is opened with a
// read-only context, which both the store and the widget are given.
TEST_F(LetterComposerTest, AmendingShowsItsNoticeAndCaptionAndAReadOnlyWorkspaceIssuesNothing)
{
    const QUuid id = addLetter({{"project_title", "Summer Linen"}, {"bearer_name", "Ana"}, {"body_text", "B"},
                                {"signatory_name", "Ed"}, {"valid_until", "2030-01-01"}});
    LetterComposer &sheet = open(LORSheetMode::amend(id));
    EXPECT_EQ(sheet.titleText(), QStringLiteral("AMEND LETTER OF RESPONSIBILITY"));
    EXPECT_EQ(sheet.primaryButton()->text(), QStringLiteral("[ SAVE CHANGES ]"));
    EXPECT_TRUE(sheet.noticeTexts().contains(
        QStringLiteral("This letter is already in circulation. Saving rewrites what its verification page shows "
                       "\u2014 the link and QR code stay the same.")));
    store->closeSheet();

    LetterComposer &readOnly = open(std::nullopt, true);
    store->editDraft([](LORDraft &d) { d = validDraft(); });
    // The draft is complete, so the footer has nothing missing to name; the reason for the
    // disabled button is found in its tooltip alone.
    EXPECT_TRUE(readOnly.statusText().isEmpty());
    EXPECT_FALSE(readOnly.primaryButton()->isEnabled());
    EXPECT_EQ(readOnly.primaryButton()->toolTip(), workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly))
        << "the button says why it is off";
    EXPECT_TRUE(readOnly.field(QStringLiteral("issueLabel"))->field()->isEnabled()) << "fields still edit";
}

TEST_F(LetterComposerTest, TheBearerLinksToAMatchAndUnlinksOnTheNextKeystroke)
{
    // Two contacts that differ in what linking can take from them: the first has an e-mail, an
    // organization and a member id, the second only a name.
    LegacyContact ana;
    ana.id = QUuid::createUuid();
    ana.tenantId = tenant();
    ana.displayName = QStringLiteral("Ana Lis");
    ana.primaryEmail = QStringLiteral("ana@x.org");
    ana.organization = QStringLiteral("Salt & Cedar");
    ana.orvoMemberId = QUuid::createUuid();
    LegacyContact bare;
    bare.id = QUuid::createUuid();
    bare.tenantId = tenant();
    bare.displayName = QStringLiteral("Ana Bare");
    standIn.answer(kComposerContacts, QJsonArray{ana.toJson(), bare.toJson()});
    LetterComposer &sheet = open();
    LetterBearerSection &bearer = *sheet.bearer();
    EXPECT_TRUE(bearer.keepToggle()->isHidden()) << "an empty name offers no filing";
    // The spaces around the name do not keep it from being searched or offered for keeping.
    type(bearer.nameField(), QStringLiteral(" Ana "));
    EXPECT_FALSE(bearer.keepToggle()->isHidden()) << "a name without e-mail offers to keep it";
    // A layout change is only posted, so the pending requests are delivered before a position is
    // read. Otherwise the point could be the one from before the change, and the comparison would
    // prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPoint keepAt = bearer.keepToggle()->mapTo(&bearer, QPoint(0, 0));
    ASSERT_TRUE(waitUntil([&] { return bearer.matchRows().size() == 3; }, kStandInFinishes));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(bearer.keepToggle()->mapTo(&bearer, QPoint(0, 0)), keepAt)
        << "the matches coming in do not move the toggle from under the pointer";
    // Five typed characters have cost one read of the contacts.
    EXPECT_EQ(standIn.callsOf(kComposerContacts).size(), 1);
    // The addressee switch stands where it did whether a contact is picked,
    // let go or none: the lines under the e-mail come and go in kept room.
    const auto *addressee = bearer.findChild<QWidget *>(QStringLiteral("bearerAddressee"));
    ASSERT_NE(addressee, nullptr);
    // Measured against the window rather than the section, so a shift of the whole section would
    // show as well.
    const auto switchAt = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return addressee->mapTo(sheet.window(), QPoint(0, 0));
    };
    const QPoint switchBefore = switchAt();
    bearer.matchRows().at(1)->click();
    EXPECT_EQ(switchAt(), switchBefore) << "picking a Directory bearer moved the switch";
    EXPECT_EQ(bearer.nameMarker(), QStringLiteral("\u00b7 ON FILE"));
    EXPECT_EQ(bearer.filingLine(), QStringLiteral("Filed against this Directory contact."));
    EXPECT_FALSE(bearer.emailField()->isEnabled()) << "the contact's e-mail is locked";
    EXPECT_EQ(bearer.emailField()->text(), QStringLiteral("ana@x.org"));
    EXPECT_FALSE(bearer.emailNote().isEmpty());
    EXPECT_TRUE(bearer.matchRows().isEmpty());

    // A single key after the pick drops the contact from the draft. The e-mail it brought stays
    // and becomes editable, so the filing line changes from the contact to the e-mail.
    QTest::keyClick(bearer.nameField(), Qt::Key_S);
    EXPECT_FALSE(store->composer().draft.bearerContactId) << "one changed character unlinks";
    EXPECT_EQ(switchAt(), switchBefore) << "letting the contact go moved the switch";
    EXPECT_TRUE(bearer.emailField()->isEnabled());
    EXPECT_EQ(bearer.emailField()->text(), QStringLiteral("ana@x.org")) << "the e-mail taken stays";
    EXPECT_EQ(bearer.filingLine(), QStringLiteral("An email files them in your Directory."));
    // Picking had emptied the rows; once the name is unlinked they come back, and the other
    // contact can be chosen.
    ASSERT_TRUE(waitUntil([&] { return bearer.matchRows().size() == 3; }, kStandInFinishes));
    bearer.matchRows().at(2)->click();
    EXPECT_TRUE(bearer.emailField()->isEnabled()) << "a contact without e-mail leaves the field free";
    EXPECT_EQ(bearer.filingLine(), QStringLiteral("Filed against this Directory contact."));
}

// The requests run in order: the first for the valid draft, the second for "Slow", the third for
// "Fast", the fourth for "Down". The count of loads tells what was really shown: it rises by one
// for "Fast" and for neither of the other two edits.
TEST_F(LetterComposerTest, ThePreviewWaitsForThePauseAndKeepsOnlyTheLatestAnswer)
{
    LetterComposer &sheet = open();
    store->editDraft([](LORDraft &d) { d = validDraft(); });
    LetterLivePreview &preview = *sheet.livePreview();
    EXPECT_EQ(preview.caption(), QStringLiteral("The letter will appear here."));
    const auto previews = [&] { return standIn.requestsTo(QStringLiteral("/api/verify/preview")).size(); };
    ASSERT_TRUE(waitUntil([&] { return preview.hasPreview() && !preview.isLoading(); }, kStandInFinishes));
    // Opening the letter and replacing its draft are two changes close together, and the pause
    // folds them into one request.
    EXPECT_EQ(previews(), 1);
    const int loads = preview.preview()->loads();

    // Edits outside the sent fields cost nothing: the request's key stays,
    // and only a changed key starts a render after the pause.
    const QString key = preview.key();
    store->editDraft([](LORDraft &d) { d.seasonLabel = QStringLiteral("SS27"); });
    // Lets queued reactions to the edit run, so that a render wrongly begun would be seen by the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.key(), key);
    EXPECT_FALSE(preview.isLoading());
    EXPECT_EQ(previews(), 1);

    // The first of two renders is slow and answers last: it is dropped.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/preview")),
                     localbackend::Fault::suspend());
    typeInto("projectTitle", QStringLiteral("Slow"));
    ASSERT_TRUE(standIn.waitForSuspended());
    // Clearing the field and typing four letters makes five edits but one request, as the pause
    // starts over with each.
    EXPECT_EQ(previews(), 2);
    EXPECT_TRUE(preview.isLoading());
    EXPECT_TRUE(preview.hasPreview()) << "the earlier preview stays, dimmed";
    typeInto("projectTitle", QStringLiteral("Fast"));
    ASSERT_TRUE(waitUntil([&] { return previews() == 3 && !preview.isLoading(); }, kStandInFinishes));
    const int afterLatest = preview.preview()->loads();
    EXPECT_EQ(afterLatest, loads + 1);
    // The id is taken while the request is still held, because the wait below needs it after the
    // release.
    const quint64 slow = standIn.suspendedRequests().first().id;
    standIn.releaseSuspended();
    ASSERT_TRUE(standIn.waitForAnswered(slow));

    // A failure with an earlier preview stays silent. Its answer comes after
    // the slow one's, which by then has been dropped or shown.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/preview")),
                     localbackend::Fault::status(503));
    typeInto("projectTitle", QStringLiteral("Down"));
    // Waiting for the fourth answer also gives the released one time to arrive, so the load count
    // below is judged after both.
    ASSERT_TRUE(waitUntil([&] { return previews() == 4 && !preview.isLoading(); }, kStandInFinishes));
    EXPECT_EQ(preview.preview()->loads(), afterLatest) << "the older render arriving last is dropped";
    EXPECT_FALSE(preview.hasFailed());
    EXPECT_TRUE(preview.hasPreview());
}

TEST_F(LetterComposerTest, AFirstPreviewThatFailsOffersRetry)
{
    // Persistent, so that the failure lasts for as many requests as the composer makes until the
    // fault is removed.
    const quint64 down = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/preview")),
                                          localbackend::Fault::status(503).persistent());
    LetterComposer &sheet = open();
    LetterLivePreview &preview = *sheet.livePreview();
    ASSERT_TRUE(waitUntil([&] { return preview.hasFailed(); }, kStandInFinishes));
    EXPECT_EQ(preview.caption(), QStringLiteral("The preview could not be built."));
    standIn.removeFault(down);
    // The draft and so the request's key are the same as before the failure. Retry must therefore
    // ask without waiting for a change of key.
    preview.retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return preview.hasPreview(); }, kStandInFinishes)) << "retry asks again, draft unchanged";
}

// What appears under the bearer's name as it is typed (the offer to keep
// it, the matches, the filing line) never moves the e-mail field from under
// the pointer, and the footer's message reads on two lines at most: in a
// Story's documents at the smallest, the default and a large window, and in
// its own sheet.
TEST_F(LetterComposerTest, LinesUnderTheNameLeaveTheEmailFieldWhereItIs)
{
    LegacyContact ana;
    ana.id = QUuid::createUuid();
    ana.tenantId = tenant();
    ana.displayName = QStringLiteral("Ana Lis");
    ana.primaryEmail = QStringLiteral("ana@x.org");
    ana.organization = QStringLiteral("Salt & Cedar");
    ana.orvoMemberId = QUuid::createUuid();
    LegacyContact bare;
    bare.id = QUuid::createUuid();
    bare.tenantId = tenant();
    bare.displayName = QStringLiteral("Ana Bare");
    standIn.answer(kComposerContacts, QJsonArray{ana.toJson(), bare.toJson()});
    load();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
    struct Case
    {
        const char *name;
        QSize size;
        bool hosted;
    };
    // Three hosted window sizes and the composer's own sheet. Hosted means that the store has a
    // submit function of its owner's; it is set or cleared in every round because the store is
    // shared by all four.
    for (const Case &c : {Case{"letter-bearer-hosted-960x600", {960, 600}, true},
                          Case{"letter-bearer-hosted-1280x800", {1280, 800}, true},
                          Case{"letter-bearer-hosted-1600x1000", {1600, 1000}, true},
                          Case{"letter-bearer-sheet", {1320, 900}, false}}) {
        SCOPED_TRACE(c.name);
        if (c.hosted)
            store->contextualSubmit = [](LORDraft, LORSheetMode) -> QCoro::Task<QUuid> { co_return QUuid(); };
        else
            store->contextualSubmit = {};
        // Set by the first callback and read by the second, which therefore works on the composer
        // in the window being pictured. The window owns it.
        LetterComposer *sheet = nullptr;
        saveThemeScreenshots(
            dir, QString::fromLatin1(c.name),
            [&](QWidget &window) {
                // The letter is begun anew whenever a window is made, so typing starts from an
                // empty name and the first position is taken with no lines under it.
                store->beginNewLetter(context());
                sheet = new LetterComposer(*store, context(), nullptr, makeLetterKeepInDirectoryToggle, &window);
                return sheet;
            },
            c.size,
            [&](QWidget &window) -> QWidget * {
                // The composer takes the whole window, as in a Story's page.
                delete window.layout()->takeAt(1);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                LetterBearerSection &bearer = *sheet->bearer();
                const auto emailAt = [&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    return bearer.emailField()->mapTo(&window, QPoint(0, 0));
                };
                // The reference for the checks below: nothing has been typed, so there is no
                // offer, no match and no filing line yet.
                const QPoint before = emailAt();
                QTest::keyClicks(bearer.nameField(), QStringLiteral("Ana"));
                EXPECT_TRUE(bearer.keepToggle()->isVisible());
                EXPECT_EQ(emailAt(), before) << "the offer to keep the name";
                EXPECT_TRUE(waitUntil([&] { return bearer.matchRows().size() == 3; }, kStandInFinishes));
                EXPECT_EQ(emailAt(), before) << "the matches";
                const QRect name(bearer.nameField()->mapTo(&window, QPoint(0, 0)), bearer.nameField()->size());
                for (QPushButton *row : bearer.matchRows()) {
                    EXPECT_TRUE(row->isVisible());
                    // QRect::bottom() is the last pixel row inside the rectangle. A field at y 100
                    // and 30 high has its bottom at 129, so a row starting at 130 passes and one
                    // that overlaps the field does not.
                    EXPECT_GT(row->mapTo(&window, QPoint(0, 0)).y(), name.bottom()) << "under the name";
                }
                // Each match is reached by Tab from the name, in order, by its name.
                EXPECT_EQ(bearer.nameField()->nextInFocusChain(), bearer.matchRows().constFirst());
                EXPECT_EQ(bearer.matchRows().at(1)->accessibleName(), QStringLiteral("Ana Lis, Salt & Cedar \u00b7 ana@x.org"));
                // The footer's message at its longest.
                store->editDraft([](LORDraft &d) {
                    // Read before the draft is replaced as a whole, so that the name in the field
                    // stays the one typed. Without an e-mail and with an end three days ago, the
                    // draft is complete but expired, which brings up the long message.
                    const QString typed = d.bearerName;
                    d = validDraft(typed);
                    d.bearerEmail.clear();
                    d.validUntil = QDate::currentDate().addDays(-3).startOfDay();
                });
                QLabel *hint = nullptr;
                for (QLabel *label : sheet->findChildren<QLabel *>()) {
                    if (label->isVisible() && label->text() == QString::fromLatin1(LetterComposer::kExpiredOnIssueText))
                        hint = label;
                }
                EXPECT_TRUE(hint) << "the footer says the letter goes out expired";
                // A plain check rather than an ASSERT, which returns without a value and cannot be
                // used in a lambda that returns a widget.
                if (hint) {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    // Measures the text wrapped at the label's real width, with 1000 pixels of
                    // height so that nothing is cut. At a line spacing of 16 the limit is 32: two
                    // lines fit and a third fails.
                    const QRect wrapped = hint->fontMetrics().boundingRect(
                        QRect(0, 0, hint->contentsRect().width(), 1000), Qt::TextWordWrap, hint->text());
                    EXPECT_LE(wrapped.height(), 2 * hint->fontMetrics().lineSpacing())
                        << "at most two lines, " << hint->width() << " wide";
                }
                return &window;
            });
        // Typing an e-mail swaps the offer for the filing line; a match
        // chosen locks the e-mail under the name's "on file" line.
        store->beginNewLetter(context());
        // A second window without the screenshot helper, for the states the pictures leave out. It
        // is destroyed with its composer at the end of the round, before the next case changes the
        // store.
        QWidget window;
        window.resize(c.size);
        auto *shown = new LetterComposer(*store, context(), nullptr, makeLetterKeepInDirectoryToggle, &window);
        (new QVBoxLayout(&window))->addWidget(shown);
        window.show();
        LetterBearerSection &bearer = *shown->bearer();
        const auto emailAt = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return bearer.emailField()->mapTo(&window, QPoint(0, 0));
        };
        const QPoint before = emailAt();
        QTest::keyClicks(bearer.nameField(), QStringLiteral("Ana"));
        QTest::keyClicks(bearer.emailField(), QStringLiteral("a@x.org"));
        EXPECT_EQ(bearer.filingLine(), QStringLiteral("An email files them in your Directory."));
        EXPECT_EQ(emailAt(), before) << "the filing line";
        // The rows still come although an e-mail has been typed meanwhile, and picking one
        // replaces the free field with the contact's locked one, in the same place.
        ASSERT_TRUE(waitUntil([&] { return bearer.matchRows().size() == 3; }, kStandInFinishes));
        bearer.matchRows().at(1)->click();
        EXPECT_FALSE(bearer.emailField()->isEnabled());
        EXPECT_EQ(emailAt(), before) << "a match chosen";
        EXPECT_TRUE(bearer.matchRows().isEmpty()) << "the list is gone";
    }
    store->contextualSubmit = {};
}

TEST_F(LetterComposerTest, AKeystrokeTouchesNothingElseOnTheComposer)
{
    // A draft with a problem and one without: the footer says something or nothing.
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "incomplete");
        LetterComposer &sheet = open();
        if (complete)
            store->editDraft([](LORDraft &d) { d = validDraft(QStringLiteral("Ana Lis")); });
        QCoreApplication::processEvents();
        // The place of the shoot is an input the footer does not ask for, so typing in it gives
        // the status no reason to change.
        QLineEdit *typed = sheet.field(QStringLiteral("shootLocation"))->field();
        typed->setFocus(Qt::OtherFocusReason);
        // One letter goes in before the watch begins, so that whatever changes once, when the
        // draft first departs from its opening state, is over and settled.
        QTest::keyClicks(typed, QStringLiteral("a"));
        KeystrokeQuiet::settle();
        const QString status = sheet.statusText();
        // The preview follows the draft on its own pause.
        const QWidget *preview = sheet.livePreview();
        // The filter returns true for the widgets to watch. It leaves out the typed field and the
        // preview, each with its children, since those may change with a keystroke.
        const KeystrokeQuiet quiet(sheet, [&](const QWidget &widget) {
            return &widget != typed && !typed->isAncestorOf(&widget) && &widget != preview
                   && !preview->isAncestorOf(&widget);
        });
        QTest::keyClicks(typed, QStringLiteral("b"));
        QCoreApplication::processEvents();
        // Only the last two characters are compared, because the complete draft may already hold a
        // place before them.
        EXPECT_EQ(store->composer().draft.shootLocation.right(2), QStringLiteral("ab"));
        // Joined into one string, so that a failure prints the widgets that were touched.
        EXPECT_EQ(quiet.touched().join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_EQ(sheet.statusText(), status);
        EXPECT_EQ(QApplication::focusWidget(), typed);
    }
}

TEST_F(LetterComposerTest, Screenshots)
{
    const QUuid id = addLetter({{"project_title", "Summer Linen"}, {"bearer_name", "Ana"}});
    load();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
    store->beginNewLetter(context());
    store->editDraft([](LORDraft &d) {
        d = validDraft();
        d.shootLocation = QStringLiteral("Cliffs & Caves");
    });
    LetterComposer *shown = nullptr;
    saveThemeScreenshots(
        dir, QStringLiteral("letter-composer"),
        [&](QWidget &window) {
            // No toggle maker is passed here, so the composer is pictured without the control for
            // keeping the bearer.
            shown = new LetterComposer(*store, context(), nullptr, {}, &window);
            return shown;
        },
        QSize(1320, 900),
        [&](QWidget &window) {
            // The picture is taken after this callback, so the wait keeps the placeholder and the
            // dimmed preview out of it.
            EXPECT_TRUE(waitUntil([&] { return shown->livePreview()->hasPreview() && !shown->livePreview()->isLoading(); },
                                  kStandInFinishes));
            return &window;
        });
    // The filing sheets are given no letter of their own; they take the one selected in the store.
    store->selectCredential(id);
    for (const auto &[kind, name] :
         {std::pair{LetterFilingSheet::Kind::withdraw, "letter-withdraw-sheet"},
          std::pair{LetterFilingSheet::Kind::archive, "letter-archive-sheet"},
          std::pair{LetterFilingSheet::Kind::remove, "letter-delete-sheet"}}) {
        // The kind is copied into a capture of its own because, before C++20, a lambda cannot
        // capture a structured binding directly.
        saveThemeScreenshots(dir, QString::fromLatin1(name), [&, kind = kind](QWidget &window) {
            return new LetterFilingSheet(kind, *store, context(), nullptr, &window);
        });
    }
}

} // namespace
} // namespace orvo::test
