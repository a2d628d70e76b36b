// The letters page offscreen over the letters on the stand-in: the list and
// its keys, the detail of each state with its actions, the verification
// link, saving the PDF, and the screenshots (the detail read again in
// LetterDetailRefreshTest.cpp).
#include "publishing/letters/LettersPageFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "localbackend/Fault.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/document/DocumentFiles.h"
#include "design/document/DocumentKit.h"
#include "design/document/LORPDFPreview.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/views/LetterDetailColumn.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LetterDocumentCanvas.h"
#include "publishing/letters/views/LetterTexts.h"
#include "publishing/letters/views/LettersListView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "support/Await.h"
#include "support/ScreenRefresh.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"
#include "workspace/WorkspaceWrites.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace orvo::test {
namespace {

// Takes the addresses the view hands the browser.
class OpenedLinks final : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices handlers are process-wide: while this object lives, opening an https or
    // http address calls open() here and no browser starts. The method is named by a string and
    // found through the meta-object, so it has to stay an invokable slot of a Q_OBJECT class under
    // exactly that name.
    OpenedLinks()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~OpenedLinks() override
    {
        // Hands both schemes back, so that later tests in the same process do not deliver their
        // links here.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    // Kept in the order of opening, so a test can count the openings as well as read the
    // addresses.
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};


// Four letters fill the three segments: one active, a revoked and an expired one under past, and
// one under archived. The archived letter has expired too, which shows that archiving decides
// where it is listed. The second half drives the selection by keys and by mouse and reads the
// result from the store.
TEST_F(LettersPageTest, SegmentsListTheirLettersAndTheArrowKeysStep)
{
    // The blank issue label and the null end date set up the fallbacks checked below: the terms
    // show the issue day, and the validity says that there is no expiry.
    const QUuid first = addLetter({{"project_title", "Summer Linen"}, {"bearer_name", "Camille Moreau"},
                                   {"issue_label", "  "}, {"issued_on", "2026-03-05"}, {"valid_until", QJsonValue(QJsonValue::Null)}});
    const QUuid withdrawn = addLetter({{"project_title", "Night Tailoring"}, {"public_state", "revoked"},
                                       {"status", "revoked"}, {"issue_label", "Issue 12"}});
    addLetter({{"project_title", "Old Wool"}, {"public_state", "expired"}, {"valid_until", "2020-01-31"},
               {"document_is_stale", true}});
    addLetter({{"project_title", "Filed Away"}, {"public_state", "expired"}, {"archived_at", "2026-01-01T10:00:00Z"}});
    makePage();

    // The list keeps the store's order, whatever it is.
    QStringList active = titles();
    active.sort();
    EXPECT_EQ(active, QStringList{QStringLiteral("Summer Linen")})
        << "a withdrawn letter is not active, archived or not";
    // Looks the letter up in the segment shown at the moment of the call, so the same lambda
    // serves after each switch. The result is empty when the letter is not listed there.
    const auto row = [&](const QUuid &id) {
        const std::optional<int> at = list().rowOf(id);
        return at ? std::optional<LetterRowText>(list().rows().at(*at)) : std::nullopt;
    };
    ASSERT_TRUE(row(first));
    EXPECT_EQ(row(first)->bearer, QStringLiteral("CAMILLE MOREAU"));
    EXPECT_EQ(row(first)->terms, QStringLiteral("5 Mar 2026")) << "a blank issue label gives way to the day";
    EXPECT_EQ(row(first)->validity, QStringLiteral("No expiry"));
    // Switched through the page's control and not through the store, so the way from the control
    // to the list is tested too.
    page->segmentControl()->setSelection(QVariant::fromValue(int(LettersSegment::past)));
    QStringList past = titles();
    past.sort();
    EXPECT_EQ(past, (QStringList{QStringLiteral("Night Tailoring"), QStringLiteral("Old Wool")}));
    ASSERT_TRUE(row(withdrawn));
    // This letter was given no bearer name, so the row shows a dash in its place.
    EXPECT_EQ(row(withdrawn)->bearer, QStringLiteral("\u2014"));
    EXPECT_EQ(row(withdrawn)->state, QStringLiteral("WITHDRAWN"));
    EXPECT_EQ(row(withdrawn)->terms, QStringLiteral("Issue 12"));
    // The id of the expired letter was not kept, so it is found as the past row that is not the
    // withdrawn letter.
    std::optional<LetterRowText> wool;
    for (const LetterRowText &shown : list().rows())
        if (shown.id != withdrawn)
            wool = shown;
    ASSERT_TRUE(wool);
    EXPECT_EQ(wool->validity, QStringLiteral("Until 31 Jan 2020"));
    // The attention text comes from document_is_stale, which was set on this letter.
    EXPECT_TRUE(wool->attention.contains(QStringLiteral("Built with earlier letterhead.")));
    page->segmentControl()->setSelection(QVariant::fromValue(int(LettersSegment::archived)));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Filed Away")});

    // The arrows step through the two past letters.
    page->segmentControl()->setSelection(QVariant::fromValue(int(LettersSegment::past)));
    // Starts the key steps from no selection, whatever the segment switches above left selected.
    store->selectCredential(std::nullopt);
    // Top and bottom are read from the list as shown, because the test does not assume which of
    // the two letters comes first.
    const QUuid top = list().rows().at(0).id;
    const QUuid bottom = list().rows().at(1).id;
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Up);
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(top)) << "with nothing selected any move picks the first";
    QTest::keyClick(&list(), Qt::Key_Up);
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(top)) << "up on the first stays";
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(bottom));
    QTest::keyClick(&list(), Qt::Key_Down);
    // Right is pressed on the last row as well, and must leave the selection where Down left it.
    QTest::keyClick(&list(), Qt::Key_Right);
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(bottom)) << "down on the last stays";
    EXPECT_TRUE(list().rows().at(1).selected);
    page->segmentControl()->setSelection(QVariant::fromValue(int(LettersSegment::active)));
    ASSERT_TRUE(list().rowOf(first));
    // An item view takes its mouse events on the viewport, and visualRect answers in viewport
    // coordinates, so the centre of the row's rectangle can be clicked as it is.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier,
                      list().visualRect(list().lettersModel()->index(*list().rowOf(first))).center());
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(first));
    EXPECT_EQ(detail().titleText(), QStringLiteral("Summer Linen"));
}

// A letter issued from a Story after the letters were read is opened (as the
// Story's notice opens it): listed once read again and selected, its detail
// shown, whether the page was up or is made as the module turns to it while
// the letters are read again. Made then, the page found the letter missing
// from the older list and let go of the selection.
TEST_F(LettersPageTest, ALetterIssuedAfterTheListWasReadOpensSelected)
{
    addLetter({{"project_title", "Summer Linen"}});
    addLetter({{"project_title", "Night Tailoring"}});
    // The letters of the first pass stay for the second, so by then the list already holds one
    // titled "From the Story". The title check alone could pass on that older letter; the
    // comparisons with the issued id are what prove that the new one was opened.
    for (const bool pageMadeDuringTheRead : {false, true}) {
        SCOPED_TRACE(pageMadeDuringTheRead ? "the page made during the read" : "the page up");
        makePage();
        // Added after makePage has loaded the letters, so the store's list does not hold it until
        // showLetter reads again.
        const QUuid issued = addLetter({{"project_title", "From the Story"}});
        if (pageMadeDuringTheRead) {
            page.reset();
            // A QCoro task starts running when it is called and returns at its first suspension.
            // The page is therefore constructed while showLetter is still under way, and run then
            // drives that same task to its end. Awaiting it here at once would remove the overlap
            // this pass is about.
            QCoro::Task<void> showing = store->showLetter(context(), issued);
            page = std::make_unique<PublishingDocumentsPage>(*store, callSheets, context(), nullptr);
            page->resize(1200, 900);
            page->show();
            run(std::move(showing));
        } else {
            run(store->showLetter(context(), issued));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(titles().contains(QStringLiteral("From the Story")));
        EXPECT_EQ(store->selectedCredentialId, issued) << "the page shows \"Select a letter\"";
        EXPECT_FALSE(page->letterDetail()->showsPlaceholder());
        ASSERT_TRUE(detail().letter());
        EXPECT_EQ(detail().letter()->id, issued);
    }
}

// Each case gives the facts of one letter and the texts its detail has to show for them. The
// letters are created before the page loads, and ids keeps the order of the table, so index i
// names both the letter and its expectations.
TEST_F(LettersPageTest, TheDetailFollowsTheLettersState)
{
    struct Case
    {
        const char *name;
        QJsonObject facts;
        QString badge;
        QStringList notices;
        QString eyebrow;
        QString dates;
        QString orvoId;
        QString footAction;
        bool letterPlate;
    };
    const QString withdrawnTail = QStringLiteral(". Anyone checking the link is told it should not be relied upon.");
    // What the cases tell apart: an unknown public_state falls back to the valid badge. The foot
    // action is withdrawing for a valid letter, archiving for a withdrawn one and restoring for an
    // archived one, even if that one has expired. With a bearer member the Orvo ID row reads "Not
    // yet delivered" while the letter is active but "Not held" once it is withdrawn. A body of
    // three spaces still gets the letter plate, while the withdrawn letter, given no body, has
    // none.
    const Case cases[] = {
        {"an unknown state reads as active",
         {{"public_state", "paused"}, {"bearer_name", "Camille Moreau"}, {"issued_on", "2026-03-05"},
          {"valid_until", "2036-09-30"}, {"body_text", "   "}},
         QStringLiteral("VALID"), {}, QStringLiteral("CAMILLE MOREAU"),
         QStringLiteral("Issued 5 Mar 2026 \u00b7 Valid until 30 Sept 2036"), QStringLiteral("Not held"),
         QStringLiteral("WITHDRAW LETTER"), true},
        {"withdrawn without a time",
         {{"public_state", "revoked"}, {"issued_on", "2026-03-05"}, {"bearer_member_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}},
         QStringLiteral("WITHDRAWN"), {QStringLiteral("Withdrawn") + withdrawnTail}, QStringLiteral("\u2014"),
         QStringLiteral("Issued 5 Mar 2026 \u00b7 No expiry"), QStringLiteral("Not held"),
         QStringLiteral("ARCHIVE LETTER"), false},
        {"expired with a stale document, held",
         {{"public_state", "expired"}, {"document_is_stale", true}, {"held_in_orvo_id", true}, {"body_text", "Body"},
          {"archived_at", "2026-04-01T00:00:00Z"}},
         QStringLiteral("EXPIRED"),
         {QStringLiteral("This PDF was built with earlier letterhead. The letter text is unchanged. Regenerate to use the "
                         "current signature and footer.")},
         QStringLiteral("\u2014"), {}, QStringLiteral("Held"), QStringLiteral("RESTORE LETTER"), true},
        {"active and deliverable",
         {{"bearer_member_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"body_text", "Body"}},
         QStringLiteral("VALID"), {}, QStringLiteral("\u2014"), {}, QStringLiteral("Not yet delivered"),
         QStringLiteral("WITHDRAW LETTER"), true},
    };
    QList<QUuid> ids;
    for (const Case &c : cases)
        ids.append(addLetter(c.facts));
    makePage();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // Selection goes through the store, so the withdrawn and the archived letter open here
        // although the test never switches the segment.
        select(ids.at(i));
        EXPECT_EQ(detail().badge()->text(), c.badge);
        EXPECT_EQ(detail().noticeTexts(), c.notices);
        EXPECT_EQ(detail().eyebrowText(), c.eyebrow);
        // An empty expectation means that the dates are not checked; those cases set no issue day
        // of their own.
        if (!c.dates.isEmpty()) {
            EXPECT_EQ(detail().datesText(), c.dates);
        }
        // This is the tenant name that makePage passes by default.
        EXPECT_EQ(detail().publicationText(), QStringLiteral("Salt & Cedar"));
        // Asserted before the row is dereferenced below, so a missing row ends the test with a
        // message and not with a crash.
        ASSERT_NE(detail().factRow(QStringLiteral("Delivery"), QStringLiteral("Orvo ID")), nullptr);
        EXPECT_EQ(detail().factRow(QStringLiteral("Delivery"), QStringLiteral("Orvo ID"))->shownText(), c.orvoId);
        EXPECT_EQ(detail().factRow(QStringLiteral("Delivery"), QStringLiteral("Sent"))->shownText(),
                  QStringLiteral("Not sent"));
        EXPECT_EQ(detail().factRow(QStringLiteral("Bearer"), QStringLiteral("Email"))->shownText(),
                  QStringLiteral("None on file"));
        EXPECT_TRUE(detail().factRow(QStringLiteral("Project"), QStringLiteral("Season"))->isHidden())
            << "a fact the letter lacks takes no space";
        EXPECT_EQ(detail().showsLetterPlate(), c.letterPlate);
        EXPECT_NE(detail().footAction(c.footAction), nullptr);
        EXPECT_TRUE(detail().footerText().endsWith(QStringLiteral(" \u00b7 Not sent")));
        EXPECT_EQ(detail().documentStatusText(), QStringLiteral("Not built \u00b7 Name only"));
        // The caption is read only after loading has ended, because while a load runs it need not
        // be the final one.
        ASSERT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
        EXPECT_EQ(detail().canvas()->caption(), QStringLiteral("Not built"));
    }
    // The four plates: a grid where 520 points fit, else one column.
    EXPECT_FALSE(detail().factsStacked()) << "the detail column is wide";
    // The page also holds the list beside the detail, so at 640 wide the detail is left with less
    // than the 520 that the grid needs.
    page->resize(640, 900);
    QCoreApplication::processEvents();
    // A second round handles what the first one posted, such as layout requests that follow from
    // the resize.
    QCoreApplication::processEvents();
    EXPECT_TRUE(detail().factsStacked()) << "a narrow detail stacks them";
    store->selectCredential(std::nullopt);
    EXPECT_TRUE(page->letterDetail()->showsPlaceholder());
}

// The letters differ in the facts that choose the primary button. A built letter with a bearer
// member offers activation, a sendable one without a member offers sending, a delivered one offers
// its PDF, and one without a PDF offers building it. The actions that are not primary are looked
// for in the menu.
TEST_F(LettersPageTest, ActionsFollowTheLetterAndTheWorkspace)
{
    const QUuid member = QUuid::createUuid();
    const QUuid activatable = addRendered({{"project_title", "Deliverable"}, {"bearer_member_id", member.toString(QUuid::WithoutBraces)},
                                           {"is_sendable", true}, {"send_block_reason", QJsonValue(QJsonValue::Null)}, {"bearer_email", "ana@example.test"}});
    const QUuid sendable = addRendered({{"project_title", "Sendable"}, {"is_sendable", true}, {"send_block_reason", QJsonValue(QJsonValue::Null)},
                                        {"bearer_email", "ana@example.test"}});
    // The bearer's address is padded with spaces here, while the lines checked below show the
    // address without them.
    const QUuid sent = addRendered({{"project_title", "Sent"}, {"is_sendable", true}, {"send_block_reason", QJsonValue(QJsonValue::Null)},
                                    {"bearer_email", " ana@example.test "}, {"delivered_at", "2026-03-05T09:30:00Z"},
                                    {"delivered_to", "ana@example.test"}, {"delivered_from", "desk@salt.test"}});
    const QUuid unbuilt = addLetter({{"project_title", "Unbuilt"}});
    // Past its last valid day: the service refuses it with the withdrawn
    // letter's reason, and the line says what the letter is.
    const QUuid expired = addRendered({{"project_title", "Expired"}, {"issued_on", "2026-11-02"},
                                       {"valid_until", "2026-12-05"}, {"bearer_email", "ana@example.test"}});
    // The row is changed in place after addRendered has already published it, so publish has to
    // run again before the page loads the letters.
    for (QJsonObject &row : documents->letters) {
        if (QUuid::fromString(row.value(QStringLiteral("id")).toString()) == expired) {
            row.insert(QStringLiteral("send_block_reason"), QStringLiteral("withdrawn"));
            row.insert(QStringLiteral("is_sendable"), false);
        }
    }
    publish();
    makePage();

    select(activatable);
    ASSERT_NE(detail().primaryButton(), nullptr);
    EXPECT_EQ(detail().primaryButton()->text(), QStringLiteral("[ ACTIVATE ]"));
    // While activation holds the primary button, sending stays within reach in the menu.
    EXPECT_NE(detail().menuAction(QStringLiteral("Send to bearer")), nullptr);
    EXPECT_TRUE(detail().statusLines().contains(
        QStringLiteral("Activate delivers this letter into their Orvo ID. Send still emails the PDF.")));

    select(sendable);
    EXPECT_EQ(detail().primaryButton()->text(), QStringLiteral("[ SEND TO BEARER ]"));
    EXPECT_TRUE(detail().statusLines().contains(
        QStringLiteral("Sending from letters@default.test, displayed as your publication. To send from your own domain, "
                       "set an address under Letterhead.")));

    select(sent);
    // Once a letter has been delivered, opening the PDF takes the primary button and sending again
    // moves to the menu.
    EXPECT_EQ(detail().primaryButton()->text(), QStringLiteral("[ OPEN PDF ]"));
    EXPECT_NE(detail().menuAction(QStringLiteral("Send again")), nullptr);
    EXPECT_TRUE(detail().statusLines().contains(QStringLiteral("Last sent to ana@example.test")));
    EXPECT_TRUE(detail().footerText().contains(QStringLiteral("Sent to ana@example.test from desk@salt.test on ")));

    select(unbuilt);
    EXPECT_EQ(detail().primaryButton()->text(), QStringLiteral("[ BUILD PDF ]"));
    EXPECT_TRUE(detail().statusLines().contains(QStringLiteral("Build the PDF before sending.")));
    EXPECT_NE(detail().menuAction(QStringLiteral("Amend letter\u2026")), nullptr);

    page->segmentControl()->setSelection(QVariant::fromValue(int(LettersSegment::past)));
    select(expired);
    // Asserted first, so the lines read next are known to belong to the expired letter and not to
    // one selected earlier.
    ASSERT_TRUE(store->selectedCredential() && store->selectedCredential()->id == expired);
    EXPECT_TRUE(detail().statusLines().contains(QStringLiteral("An expired letter cannot be sent.")))
        << detail().statusLines().join(u'|').toStdString();
    EXPECT_FALSE(detail().statusLines().contains(QStringLiteral("A withdrawn letter cannot be sent.")));
    // Goes back to the segment that lists the sendable letter, which is selected next.
    page->segmentControl()->setSelection(QVariant::fromValue(int(LettersSegment::active)));

    // Sending from the primary button reaches the mail function once.
    select(sendable);
    detail().primaryButton()->click();
    // Not sending is also the state before the send begins, so the wait needs the notice as well.
    // It also makes the dereference of sentNotice below valid.
    ASSERT_TRUE(waitUntil([&] { return !store->delivery().sending && store->delivery().sentNotice; }, kStandInFinishes));
    EXPECT_TRUE(detail().statusLines().contains(*store->delivery().sentNotice));
}

TEST_F(LettersPageTest, TheSenderSentencesNameTheDefaultAddressOrSayItIsNotSet)
{
    struct Case
    {
        const char *name;
        QString defaultSender;
        QString detailLine;
        QString savedNote;
    };
    const Case cases[] = {
        {"address set", "letters@default.test",
         "Sending from letters@default.test, displayed as your publication. To send from your own domain, set an "
         "address under Letterhead.",
         "Saved. Letters keep sending from default.test until studio.test finishes verification in Settings \u2192 "
         "Sending & domains."},
        {"no address set", "",
         "Sending from the default sending address (not set in this build), displayed as your publication. To send "
         "from your own domain, set an address under Letterhead.",
         "Saved. Letters keep sending from the default sending domain (not set in this build) until studio.test "
         "finishes verification in Settings \u2192 Sending & domains."},
    };
    // An address on a domain still pending: letters go from the default one.
    documents->stationery = {{"verify_lor_sender_email", "letters@studio.test"},
                             {"sender_domain", "studio.test"},
                             {"domain_status", "pending"}};
    const QUuid sendable = addRendered({{"project_title", "Sendable"}, {"is_sendable", true},
                                        {"send_block_reason", QJsonValue(QJsonValue::Null)},
                                        {"bearer_email", "ana@example.test"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The connection is copied, given the case's sender and wrapped in a new service, which
        // the store then uses. This comes before the stationery and the letters are loaded, so
        // both are read with the new setting in place.
        PublishingService::Connection connection = service->connection();
        connection.settings.defaultSender = c.defaultSender;
        store->setService(PublishingService(connection));
        run(store->loadStationery(context()));
        makePage();
        select(sendable);
        EXPECT_TRUE(detail().statusLines().contains(c.detailLine)) << detail().statusLines().join(u'\n').toStdString();

        store->openLetterhead(context());
        // The draft is edited only after opening the letterhead has finished loading, so the load
        // and the edit do not overlap.
        ASSERT_TRUE(waitUntil([&] { return !store->stationery().loading; }, kStandInFinishes));
        // The footer carries the name of the case, so the second pass again has a change to save
        // and not the text already stored by the first.
        store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("Footer ") + QLatin1String(c.name));
        run(store->saveDocumentDefaults(context()));
        EXPECT_FALSE(store->stationery().error);
        EXPECT_EQ(store->stationery().notice, std::optional<QString>(c.savedNote));
    }
}

// The page is made read-only and without a tenant name of the test's own. Opening, saving and
// copying have to keep working, while the actions that would change the letter are gone from the
// menu or turned off with the reason as their tooltip.
TEST_F(LettersPageTest, AReadOnlyWorkspaceOpensAndCopiesButChangesNothing)
{
    const QUuid built = addRendered({{"project_title", "Built"}, {"is_sendable", true}, {"send_block_reason", QJsonValue(QJsonValue::Null)},
                                     {"bearer_email", "ana@example.test"}, {"token", "a/b?c#d"}});
    const QUuid unbuilt = addLetter({{"project_title", "Unbuilt"}});
    makePage(true, nullptr);
    // Created before the first button that opens an address is pressed, and kept to the end of the
    // test so that both openings are caught.
    OpenedLinks opened;

    select(built);
    ASSERT_NE(detail().primaryButton(), nullptr);
    EXPECT_EQ(detail().primaryButton()->text(), QStringLiteral("[ OPEN PDF ]"));
    // The whole menu is compared, separators aside, so a writing action left in it would fail the
    // test even if it were disabled.
    QStringList items;
    for (QAction *action : detail().actionsMenu()->actions())
        if (!action->isSeparator())
            items.append(action->text());
    EXPECT_EQ(items, QStringList{QStringLiteral("Save PDF\u2026")});
    // The reason is taken from the same function the workspace offers for it, so the test does not
    // fix its wording.
    const QString why = workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    for (LORQuietAction *action : detail().footActions()) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        EXPECT_EQ(action->toolTip(), why) << action->text().toStdString();
    }
    EXPECT_EQ(detail().publicationText(), QStringLiteral("Publication"));

    // The token is one path segment: "/", "?" and "#" cannot reach another page.
    const QString link = QStringLiteral("https://verify.example.org/l/a%2Fb%3Fc%23d");
    EXPECT_EQ(detail().linkText(), link);
    // Other text is put on the clipboard first, so the check below can pass only if the button
    // wrote to it. The second click shows that copying again gives the same link, with the suffix
    // added once and not twice.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    detail().copyLinkButton()->click();
    detail().copyLinkButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link + QStringLiteral("?src=share"));
    detail().openPageButton()->click();
    ASSERT_EQ(opened.urls.size(), 1);
    // The opened page gets the plain link, without the suffix that marks a copied one. Comparing
    // the fully encoded form keeps the escapes of the token in the check.
    EXPECT_EQ(opened.urls.first().toString(QUrl::FullyEncoded), link);
    detail().primaryButton()->click();
    // The page link is there as soon as its button is clicked, but the address of the PDF has to
    // be requested first, so the second opening is waited for.
    ASSERT_TRUE(waitUntil([&] { return opened.urls.size() == 2; }, kStandInFinishes)) << "the PDF opens";

    // With no PDF the menu offers nothing: off, it says why on itself.
    select(unbuilt);
    // With writing refused and no PDF to open, there is no primary action left, so the button is
    // absent and not merely disabled.
    EXPECT_EQ(detail().primaryButton(), nullptr);
    EXPECT_FALSE(detail().actionsButton()->isEnabled());
    EXPECT_EQ(detail().actionsButton()->toolTip(), why);
}

TEST_F(LettersPageTest, SavingThePdfNamesItSafelyAndSaysWhenItFails)
{
    const QUuid id = addRendered({{"project_title", "Spring/Summer: Linen"}});
    makePage();
    select(id);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString suggested;
    // Takes the place of the save panel: the callback receives the suggested file name and returns
    // the path to write to. Keeping the name lets the test check it and find the file.
    detail().chooseSavePath = [&](const QString &name) {
        suggested = name;
        return dir.filePath(name);
    };
    QAction *save = detail().menuAction(QStringLiteral("Save PDF\u2026"));
    ASSERT_NE(save, nullptr);
    save->trigger();
    ASSERT_TRUE(waitUntil([&] { return !suggested.isEmpty(); }, kStandInFinishes));
    // The slash of the title becomes a space, because in a path it would separate folders. The
    // colon stays, so "Spring/Summer: Linen" gives "Spring Summer: Linen".
    EXPECT_EQ(suggested, QStringLiteral("Spring Summer: Linen \u2014 Letter of Responsibility.pdf"));
    QFile written(dir.filePath(suggested));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // PDF files begin with these bytes, so this shows that the document itself was written and not
    // an error answer.
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    EXPECT_EQ(detail().localNotice(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(written.fileName()) + '.')
        << "a saved PDF says where it went";
    // Said where the operator is: the Actions menu, not under the letter.
    auto *notice = detail().findChild<QLabel *>(QStringLiteral("letterLocalNotice"));
    ASSERT_TRUE(notice);
    QCoreApplication::processEvents();
    EXPECT_TRUE(notice->isVisible());
    // A label that is scrolled out of sight still counts as visible in Qt. Its rectangle is
    // therefore mapped to the page's coordinates and has to lie entirely inside the page.
    EXPECT_TRUE(page->rect().contains(QRect(notice->mapTo(page.get(), QPoint()), notice->size())))
        << "the notice stands at " << notice->mapTo(page.get(), QPoint()).y() << " of a page "
        << page->height() << " high";

    // The skip comes this late on purpose of order: the checks above do not depend on permissions
    // and have already run for root too.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // The owner may read and enter the folder but not write, so the path is valid and creating the
    // file in it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    detail().chooseSavePath = [&](const QString &name) { return QDir(locked).filePath(name); };
    detail().menuAction(QStringLiteral("Save PDF\u2026"))->trigger();
    EXPECT_TRUE(waitUntil([&] { return !detail().localNotice().isEmpty(); }, kStandInFinishes));
    EXPECT_EQ(detail().localNotice(), QString::fromUtf8(kPdfNotSavedText));
    // Makes the folder writable again before the temporary directory is removed with its contents.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// With nothing on the computer to open a PDF, "Open PDF" says so and offers
// the file: the save panel, the letter's PDF written where it is saved.
TEST_F(LettersPageTest, OpeningAPdfWithNoAppToOpenItSaysSoAndOffersToSaveIt)
{
    const QUuid id = addRendered({{"project_title", "Linen"}});
    makePage();
    select(id);
    QTemporaryDir dir;
    QString suggested;
    int handedOver = 0;
    // Returning false reports that nothing took the address, which is how the test plays a
    // computer without a PDF application. The counter shows that the hand-over was tried once and
    // not repeated.
    detail().openExternally = [&](const QUrl &) {
        ++handedOver;
        return false;
    };
    // An empty path is the answer of a cancelled panel, so nothing is written in this round and
    // the notice has to keep the reason.
    detail().chooseSavePath = [&](const QString &name) {
        suggested = name;
        return QString();
    };
    ASSERT_NE(detail().primaryButton(), nullptr);
    detail().primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !suggested.isEmpty(); }, kStandInFinishes)) << "the save panel is offered";
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(suggested, QStringLiteral("Linen \u2014 Letter of Responsibility.pdf"));
    EXPECT_EQ(detail().localNotice(), QString::fromUtf8(kNoAppOpensPdfText)) << "cancelled, the reason stays";

    // This second round accepts the panel. The new callback does not update suggested, which still
    // holds the name from the first round; the letter is the same, so that name is where the file
    // has to appear.
    detail().chooseSavePath = [&](const QString &name) { return dir.filePath(name); };
    detail().primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath(suggested)); }, kStandInFinishes));
    const QString saved = QStringLiteral("Saved to ") + QDir::toNativeSeparators(dir.filePath(suggested)) + '.';
    // Waited for separately, since the file can exist a moment before the notice about it is set.
    EXPECT_TRUE(waitUntil([&] { return detail().localNotice() == saved; }, kStandInFinishes))
        << "saved, the notice says where instead: " << detail().localNotice().toStdString();
}

// A document whose address cannot be signed, or whose bytes cannot be
// fetched, says so where the operator pressed.
// A row of the shown-as-typed table: a letter's typed texts show as typed
// in the list and the detail.
TEST_F(LettersPageTest, TypedTextShowsAsTypedOnTheLettersPage)
{
    // Qt widgets can read "&" as marking a shortcut letter and tags as rich text. With both in the
    // title, the names, the label and the tenant, a text that is interpreted would lose characters
    // and no longer match what was typed.
    const QString project = QStringLiteral("Salt & Cedar <b>x</b>");
    const QString bearer = QStringLiteral("In\u00e8s & <i>Co</i>");
    const QUuid id = addRendered({{"project_title", project}, {"bearer_name", bearer},
                                  {"issue_label", "Issue & <b>12</b>"}, {"signatory_name", "Ed & Jo"}});
    makePage(false, "Salt & <b>Cedar</b>");
    select(id);
    EXPECT_TRUE(titles().contains(project));
    expectShownAsTyped(*page);
    expectLabelsShownAsTyped(*page, {project, QStringLiteral("Salt & <b>Cedar</b>")});
    EXPECT_EQ(detail().titleText(), project);
}

// One refused request serves both halves: saving and opening each need a signed address for the
// PDF, and each has to report the failure in its own words.
TEST_F(LettersPageTest, OpeningOrSavingAPdfThatCannotBeHadSaysSo)
{
    const QUuid id = addRendered({{"project_title", "Linen"}, {"bearer_email", "ana@example.org"}});
    makePage();
    select(id);
    // Catches an address that is opened in spite of the failure; the list has to be empty at the
    // end.
    OpenedLinks links;
    // Answers in place of the save panel, so that no dialog can hold up the test.
    detail().chooseSavePath = [](const QString &name) { return name; };
    // Matches by prefix, because the path goes on with the document's own location. The fault is
    // persistent so that the save and the open below both meet it, and the returned handle is what
    // removes it at the end.
    const quint64 refused = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/sign")),
                                             localbackend::Fault::status(400).persistent());
    ASSERT_NE(detail().menuAction(QStringLiteral("Save PDF\u2026")), nullptr);
    detail().menuAction(QStringLiteral("Save PDF\u2026"))->trigger();
    EXPECT_TRUE(waitUntil([&] { return detail().localNotice() == QString::fromUtf8(kPdfNotSavedText); }, kStandInFinishes));

    ASSERT_NE(detail().menuAction(QStringLiteral("Open PDF")), nullptr);
    detail().menuAction(QStringLiteral("Open PDF"))->trigger();
    // Waits for this exact text and not just for a notice, as the one from the failed save may
    // still be showing when the open begins.
    EXPECT_TRUE(waitUntil([&] { return detail().localNotice() == QString::fromUtf8(kDocumentNotOpenedText); },
                          kStandInFinishes));
    EXPECT_TRUE(links.urls.isEmpty());
    standIn.removeFault(refused);
}

// Checks the delivery sentence on plain letters, without a page. The time decides whether a letter
// counts as sent; the delivered address goes before the bearer's; addresses are trimmed, and a
// blank sender is left out.
TEST(LetterTextsTest, DeliveryLines)
{
    struct Case
    {
        const char *name;
        // The rows of the table fill these in this order: the bearer's address, the delivered one,
        // the sender and the time.
        std::optional<QString> email, to, from, at;
        QString expected;
    };
    // Makes a value that is present even when its text is empty, which differs from std::nullopt.
    // An empty time still means sent and shows as a dash, while a missing time means not sent.
    const auto t = [](const char *v) { return std::optional<QString>(QString::fromUtf8(v)); };
    // A time that cannot be read as a date is shown as it came: "word" ends the last sentence as
    // "on word".
    const Case cases[] = {
        {"not sent, even with a recipient", t("ana@example.test"), t("ana@example.test"), std::nullopt, std::nullopt,
         QStringLiteral("Not sent")},
        {"an empty time", t(" ana@example.test "), std::nullopt, std::nullopt, t(""),
         QStringLiteral("Sent to ana@example.test on \u2014")},
        {"a blank sender is none", std::nullopt, t("desk@x.test"), t("   "), t("not a time"),
         QStringLiteral("Sent to desk@x.test on not a time")},
        {"the delivered address wins", t("ana@example.test"), t("bea@example.test"), t(" desk@salt.test "),
         t("word"), QStringLiteral("Sent to bea@example.test from desk@salt.test on word")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VerifyCredential letter;
        letter.bearerEmail = c.email;
        letter.deliveredTo = c.to;
        letter.deliveredFrom = c.from;
        letter.deliveredAt = c.at;
        EXPECT_EQ(letterDeliveryText(letter), c.expected);
    }
}

// Takes three pictures from two letters: the active one, the withdrawn one, and the active one
// again with its detail scrolled down to the facts.
TEST_F(LettersPageTest, Screenshots)
{
    const QUuid linen = addRendered({{"project_title", "Summer Linen"}, {"bearer_name", "Camille Moreau"}, {"issue_label", "Issue 12"},
                 {"valid_until", "2036-09-30"}, {"body_text", "We take responsibility for the sample pulling."},
                 {"signatory_name", "Ed Marr"}, {"shoot_location", "Cliffs & Caves"},
                                     {"bearer_email", "camille@example.test"}, {"is_sendable", true},
                                     {"send_block_reason", QJsonValue(QJsonValue::Null)}});
    const QUuid withdrawn = addLetter({{"project_title", "Night Tailoring"}, {"public_state", "revoked"},
                                       {"revoked_at", "2026-03-05T10:00:00Z"}, {"bearer_name", "Ines Duarte"}});
    makePage();
    // Resolved against the working directory, so the pictures land below wherever the test is
    // started.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
    const QList<QUuid> shown{linen, withdrawn, linen};
    const QStringList names{QStringLiteral("letters-page-active"), QStringLiteral("letters-page-withdrawn"),
                            QStringLiteral("letters-page-facts")};
    // makePage was needed to load the letters into the store, and they stay there. From here on
    // the fixture's own page is null, so list() and detail() must not be used; select still works
    // because it goes through the store.
    page.reset();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        select(shown.at(i));
        // A page of its own in each theme's window, over the same store.
        PublishingDocumentsPage *shownPage = nullptr;
        saveThemeScreenshots(
            dir, names.at(i),
            [&](QWidget &window) {
                // The window is the parent and so owns the page; shownPage merely borrows it. The
                // first callback sets the pointer for each window, and the second one uses it
                // while that window is alive.
                shownPage = new PublishingDocumentsPage(*store, callSheets, context(), nullptr, &window);
                shownPage->setMinimumHeight(900);
                return shownPage;
            },
            QSize(1200, 900),
            [&](QWidget &window) {
                LetterDocumentCanvas *canvas = shownPage->letterDetail()->detail()->canvas();
                EXPECT_TRUE(waitUntil([&] { return !canvas->isLoading(); }, kStandInFinishes));
                // The document's layout has run: the scroll range is the final one.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                // The last shot shows the facts under the document.
                if (i == 2) {
                    // Moves the detail's scroll areas to their end but leaves the document's
                    // preview alone, so the picture shows the facts while the document stays at
                    // its start.
                    for (QScrollArea *scroll : shownPage->letterDetail()->detail()->findChildren<QScrollArea *>()) {
                        if (scroll != canvas->preview())
                            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                    }
                }
                return &window;
            });
    }
}

} // namespace
} // namespace orvo::test

#include "LettersPageTest.moc"
