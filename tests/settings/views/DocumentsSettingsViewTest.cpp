// The documents page over the demo workspace's document defaults on the
// stand-in: what the editor shows for each allocation, what it lets the
// operator save, the signature file's checks and the sample call sheet.
#include "settings/SettingsStateTestSupport.h"
#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/images/CachedRemoteImage.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/StandInRendering.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterLivePreview.h"
#include "design/document/LORPDFPreview.h"
#include "settings/views/CallSheetSetupPreview.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/LetterheadSheet.h"
#include "support/HostileTextTable.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfDocument>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

using Content = DocumentDefaultsEditor::Content;

class DocumentsSettingsViewTest : public SettingsStateTest
{
protected:
    void SetUp() override
    {
        SettingsStateTest::SetUp();
        // The stand-in renders the sample call sheet.
        publishing().setService(standInRenderingService(session->appState(), &runs.manager(), standIn.baseUrl()));
    }

    localbackend::DocumentsStandIn &documents() { return *standIn.demoLetters(); }
    PublishingState &publishing() { return session->publishingState(); }

    // The page as the frame builds it, on screen at the width given, with
    // its first read done.
    std::unique_ptr<DocumentsSettingsView> page(int width = 1200, bool readOnly = false)
    {
        // The session's context is copied so that a test can turn its page read-only without
        // touching the session's own.
        m_context = session->context();
        m_context.isReadOnly = readOnly;
        DocumentDefaultsInputs inputs;
        inputs.state = &publishing();
        inputs.settings = &store();
        inputs.appState = &session->appState();
        // The page calls this whenever it wants the context, so a later change to m_context is
        // seen at its next look. The lambdas hold the fixture's pointer, so the page must not
        // outlive the fixture.
        inputs.context = [this] { return m_context; };
        // Stands in for the file dialog: a path is the operator's choice, and an empty optional is
        // the chooser cancelled.
        inputs.chooseSignatureFile = [this](QWidget *) { return m_chosen; };
        inputs.images = [this] { return &session->imageCache(); };
        auto shown = std::make_unique<DocumentsSettingsView>(std::move(inputs));
        shown->resize(width, 900);
        shown->show();
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns the page.
        EXPECT_TRUE(waitUntil([&] { return !publishing().stationery().loading; }, kStandInFinishes));
        // Work posted as the read ended, such as showing newly built sections, runs here, so
        // callers can check the layout straight away.
        QApplication::processEvents();
        return shown;
    }
    // Looks through all descendants for one that has both the object name and the type, and gives
    // null when there is none. The names in these tests must therefore match the ones the views
    // set.
    template <typename W>
    static W *part(const QWidget &root, const char *name)
    {
        return root.findChild<W *>(QString::fromLatin1(name));
    }
    // Titles of the sections that are not hidden themselves, in child order. Each title is the
    // first label found in its section, so a label placed ahead of the title would be read in its
    // stead.
    static QStringList sections(const QWidget &root)
    {
        QStringList titles;
        for (const LORFormSection *section : root.findChildren<LORFormSection *>())
            if (!section->isHidden())
                titles << section->findChild<QLabel *>()->text();
        return titles;
    }
    // The button's label doubles as the save state: SAVED, SAVE CHANGES or SAVING. Tests read it
    // together with saveEnabled() to tell whether a draft differs from what is stored.
    static QString saveText(const QWidget &root) { return part<OrvoPrimaryButton>(root, "defaultsSave")->text(); }
    static bool saveEnabled(const QWidget &root) { return part<OrvoPrimaryButton>(root, "defaultsSave")->isEnabled(); }

    // Shared between the page's context lambda and the reads that tests start themselves, so both
    // work for the same workspace and the same read-only state.
    TenantContext m_context;
    // What the next click on the upload button gets as its file; empty until a test sets it.
    std::optional<QString> m_chosen;
};

// Walks all four combinations of the two service flags. The letters flag decides between the full
// form and a lesser one, and the call sheet flag decides whether the sample preview is shown.
TEST_F(DocumentsSettingsViewTest, TheEditorShowsTheSectionsOfTheServicesAllocated)
{
    struct Case
    {
        const char *name;
        bool verify;
        bool sheets;
        Content content;
        // Compared as an ordered list, so a section in the wrong place fails as well as a missing
        // one.
        QStringList sections;
        bool preview;
    };
    const QStringList all{"SIGNATORY", "SIGNATURE", "FOOTER", "SENDING"};
    // With call sheets alone the editor keeps just the footer but still shows the preview; with
    // letters alone it shows all four sections and no preview.
    const Case cases[] = {
        {"both services", true, true, Content::letters, all, true},
        {"letters only", true, false, Content::letters, all, false},
        {"call sheets only", false, true, Content::callSheets, {"FOOTER"}, true},
        {"neither", false, false, Content::unavailable, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are set before the page is built, because its first read is what picks the
        // content. Each round builds a new page, so nothing carries over from the case before.
        documents().verifyEnabled = c.verify;
        documents().sheetsEnabled = c.sheets;
        auto shown = page();
        const DocumentDefaultsEditor &editor = *shown->editor();
        EXPECT_EQ(editor.content(), c.content);
        EXPECT_EQ(sections(editor), c.sections);
        EXPECT_EQ(editor.previewShown(), c.preview);
        // isVisibleTo asks whether the bar would show whenever the page does, so the answer does
        // not depend on the page being on screen. The bar goes away just in the case with no
        // service at all.
        EXPECT_EQ(part<QWidget>(editor, "defaultsActionBar")->isVisibleTo(shown.get()), c.content != Content::unavailable);
        if (c.content == Content::unavailable) {
            EXPECT_EQ(part<QLabel>(editor, "defaultsUnavailable")->text(),
                      QStringLiteral("No document service is allocated, so document defaults are not edited here. "
                                     "Letters and call sheets already issued can still be opened."));
        }
    }
}

// The same 503 leads to two different states: unavailable when no read has succeeded yet, stale
// when an earlier one left values to show.
TEST_F(DocumentsSettingsViewTest, AFailedReadShowsTheLastValuesOrSaysNothingWasReplaced)
{
    // The first read fails: nothing loaded, nothing blanked.
    const quint64 fault = standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_current_document_services")),
                                           localbackend::Fault::status(503));
    auto shown = page();
    EXPECT_EQ(shown->editor()->content(), Content::unavailable);
    EXPECT_EQ(part<QLabel>(*shown, "defaultsUnavailable")->text(),
              QStringLiteral("Document defaults could not be read. Nothing has been replaced with a blank."));
    // The fault stays in force until it is removed, so it has to go before the click or the retry
    // would meet the 503 again.
    standIn.removeFault(fault);
    part<OrvoSecondaryButton>(*shown, "defaultsRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return shown->editor()->content() == Content::letters; }, kStandInFinishes));

    // A later one keeps the values read and offers the retry.
    const quint64 again = standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_current_document_services")),
                                           localbackend::Fault::status(503));
    // The second read is started directly on the state and not through the page, which has to
    // notice the failure by itself.
    run(publishing().loadStationery(m_context));
    standIn.removeFault(again);
    // The sections built as the read ended come on screen as the loop turns.
    QApplication::processEvents();
    EXPECT_EQ(shown->editor()->content(), Content::stale);
    EXPECT_EQ(part<QLabel>(*shown, "defaultsStaleLine")->text(),
              QStringLiteral("The latest document defaults could not be read. Showing the last version that loaded."));
    EXPECT_TRUE(part<OrvoSecondaryButton>(*shown, "defaultsRetry")->isVisibleTo(shown.get()));
    // While the values shown may be out of date, the bar with the save button is withheld and the
    // retry is the way on.
    EXPECT_FALSE(part<QWidget>(*shown, "defaultsActionBar")->isVisibleTo(shown.get()));
}

// Follows one page from an unchanged form, through an edit that does not count as a change, to a
// footer edit that is saved and leaves the form unchanged again.
TEST_F(DocumentsSettingsViewTest, SaveOffersOnlyARealChange)
{
    // The stored address is in lower case with no spaces around it, so the text typed below
    // differs from it in nothing but case and outer spaces.
    documents().stationery = QJsonObject{{"verify_lor_sender_email", "letters@studio.test"},
                                         {"verify_letterhead_footer", "Orvo Studio"}};
    documents().publish();
    auto shown = page();
    ASSERT_EQ(shown->editor()->content(), Content::letters);
    EXPECT_EQ(saveText(*shown), QStringLiteral("[ SAVED ]"));
    EXPECT_FALSE(saveEnabled(*shown));

    // Only letter case and spaces: no change to save.
    QLineEdit *sender = part<LORLabeledField>(*shown, "lorSender")->field();
    sender->setFocus();
    sender->selectAll();
    QTest::keyClicks(sender, QStringLiteral(" Letters@Studio.TEST "));
    // The draft keeps the text exactly as typed. Case and spaces are set aside in the comparison
    // with the stored value, not in the field, so the operator's text is not rewritten under the
    // cursor.
    EXPECT_EQ(publishing().stationery().lorSenderDraft, QStringLiteral(" Letters@Studio.TEST "));
    EXPECT_EQ(saveText(*shown), QStringLiteral("[ SAVED ]"));
    EXPECT_FALSE(saveEnabled(*shown));
    EXPECT_FALSE(shown->editor()->holdsInput()) << "a change of case and spaces is none";

    auto *footer = part<QPlainTextEdit>(*shown, "footer");
    footer->moveCursor(QTextCursor::End);
    footer->insertPlainText(QStringLiteral(", Paris"));
    EXPECT_EQ(saveText(*shown), QStringLiteral("[ SAVE CHANGES ]"));
    ASSERT_TRUE(saveEnabled(*shown));
    EXPECT_TRUE(shown->editor()->holdsInput()) << "the window's close asks before the footer goes";
    part<OrvoPrimaryButton>(*shown, "defaultsSave")->click();
    // Read straight after the click, with no wait between, so the saving state has to be set
    // within the click itself and not when the answer comes.
    EXPECT_EQ(saveText(*shown), QStringLiteral("[ SAVING\u2026 ]"));
    EXPECT_TRUE(footer->isReadOnly()) << "nothing is typed while the write runs";
    ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().saving; }, kStandInFinishes));
    EXPECT_EQ(documents().stationery.value("verify_letterhead_footer").toString(), QStringLiteral("Orvo Studio, Paris"));
    EXPECT_EQ(saveText(*shown), QStringLiteral("[ SAVED ]"));
    EXPECT_EQ(footer->toPlainText(), QStringLiteral("Orvo Studio, Paris"));
    EXPECT_FALSE(shown->editor()->holdsInput()) << "saved: nothing to ask about";
}

// A domain saved on the Sending page is the one the letterhead's writes meet:
// a letterhead save leaves it on the workspace's row, and the letters'
// sender is checked against it.
TEST_F(DocumentsSettingsViewTest, ALetterheadSaveLeavesTheDomainSavedInSettings)
{
    // The profile is read before the domain is edited, and the edits go through the settings
    // store, a different writer from the letterhead's.
    run(store().loadProfile(true));
    store().setEditingSendingDomain(true);
    store().setEditedSenderDomain(QStringLiteral("news.orvo-tovel.test"));
    store().setEditedSenderEmail(QStringLiteral("events@news.orvo-tovel.test"));
    store().setEditedReplyTo(QString());
    ASSERT_TRUE(run(store().saveSendingDomain()));
    // The row as the domain save left it. The comparison after the letterhead save uses this copy,
    // so the test need not spell out which status a new domain gets.
    const QJsonObject saved = tenantRow();
    ASSERT_EQ(saved.value("sender_domain").toString(), QStringLiteral("news.orvo-tovel.test"));

    // Built after the domain save, so the page's first read already carries the new domain.
    auto shown = page();
    ASSERT_EQ(shown->editor()->content(), Content::letters);
    EXPECT_EQ(publishing().stationery().stationery.senderDomain, std::optional<QString>(QStringLiteral("news.orvo-tovel.test")));
    auto *footer = part<QPlainTextEdit>(*shown, "footer");
    footer->moveCursor(QTextCursor::End);
    footer->insertPlainText(QStringLiteral(" \u00b7 Lyon"));
    ASSERT_TRUE(saveEnabled(*shown));
    part<OrvoPrimaryButton>(*shown, "defaultsSave")->click();
    ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().saving; }, kStandInFinishes));
    ASSERT_EQ(saveText(*shown), QStringLiteral("[ SAVED ]"));
    // The status is compared along with the domain: a letterhead save that kept the name but reset
    // the status would still change which sender addresses are accepted.
    for (const char *column : {"sender_domain", "domain_status"})
        EXPECT_EQ(tenantRow().value(QLatin1String(column)).toString(), saved.value(QLatin1String(column)).toString())
            << column;
    EXPECT_EQ(publishing().stationery().stationery.senderDomain, std::optional<QString>(QStringLiteral("news.orvo-tovel.test")))
        << "read back after the save";
    // The settings store holds its own copy of the profile, so it is read again to show that both
    // readers see the same domain.
    run(store().loadProfile(true));
    ASSERT_TRUE(store().profile());
    EXPECT_EQ(store().profile()->senderDomain, std::optional<QString>(QStringLiteral("news.orvo-tovel.test")));

    // The new domain is not verified yet: an address on it is not taken.
    QLineEdit *sender = part<LORLabeledField>(*shown, "lorSender")->field();
    sender->setFocus();
    sender->selectAll();
    QTest::keyClicks(sender, QStringLiteral("letters@news.orvo-tovel.test"));
    // Save is offered although the address will be refused: the button reacts to a changed draft,
    // and the domain is checked when the save is tried.
    ASSERT_TRUE(saveEnabled(*shown));
    part<OrvoPrimaryButton>(*shown, "defaultsSave")->click();
    // Saving also ends when the save is refused, so this wait says nothing about success. The
    // error text and the unchanged row below do.
    ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().saving; }, kStandInFinishes));
    EXPECT_EQ(publishing().stationery().error, std::optional<QString>(QStringLiteral("Verify a sending domain first.")));
    EXPECT_NE(tenantRow().value("verify_lor_sender_email").toString(), QStringLiteral("letters@news.orvo-tovel.test"));
}

// Two things shape the note: the domain's status picks the wording, and whether a default sender
// is set picks between its address and the phrase for none.
TEST_F(DocumentsSettingsViewTest, TheSendingNoteNamesTheDefaultAddressOrSaysItIsNotSet)
{
    const QString unset = QStringLiteral("the default sending address (not set in this build)");
    struct Case
    {
        const char *name;
        // An empty string stands for a build with no default sender; the note then carries the
        // "not set in this build" phrase where the address would be.
        QString defaultSender;
        const char *domainStatus;
        QString note;
    };
    // A pending domain is not named in the note, which sends the operator to set one up. Once it
    // is verified, the note names news.demo.test and explains what a blank field does.
    const Case cases[] = {
        {"own domain pending, address set", "letters@orvo-tovel.test", "pending",
         "Letters are emailed from letters@orvo-tovel.test, displayed as your publication. To send from your own "
         "domain instead, set one up under Settings \u2192 Sending & domains, then enter an address on it here."},
        {"own domain pending, no address set", "", "pending",
         "Letters are emailed from " + unset + ", displayed as your publication. To send from your own domain "
         "instead, set one up under Settings \u2192 Sending & domains, then enter an address on it here."},
        {"own domain verified, address set", "letters@orvo-tovel.test", "verified",
         "Letters are emailed from this address on news.demo.test. Leave it blank to send from "
         "letters@orvo-tovel.test, displayed as your publication. Replies go to your contact address either way. "
         "The domain itself is under Settings \u2192 Sending & domains."},
        {"own domain verified, no address set", "", "verified",
         "Letters are emailed from this address on news.demo.test. Leave it blank to send from " + unset
             + ", displayed as your publication. Replies go to your contact address either way. The domain itself "
               "is under Settings \u2192 Sending & domains."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The working connection is copied and just its default sender replaced, so the rest of
        // the service behaves as in the other tests.
        PublishingService::Connection connection =
            standInRenderingService(session->appState(), &runs.manager(), standIn.baseUrl()).connection();
        connection.settings.defaultSender = c.defaultSender;
        publishing().setService(PublishingService(connection));
        // insert replaces these two keys and leaves the other stationery fields alone. Every case
        // writes both, so no status is left over from the round before.
        documents().stationery.insert("sender_domain", "news.demo.test");
        documents().stationery.insert("domain_status", c.domainStatus);
        documents().publish();
        auto shown = page();
        ASSERT_EQ(shown->editor()->content(), Content::letters);
        EXPECT_EQ(part<QLabel>(*shown, "sendingNote")->text(), c.note);
    }
}

// Checks the page in the middle of a read, which calls for a request that stays open until the
// test lets it go.
TEST_F(DocumentsSettingsViewTest, AReloadHoldsTheFieldsWithoutTakingTheFocus)
{
    auto shown = page();
    ASSERT_EQ(shown->editor()->content(), Content::letters);
    // Keyboard focus belongs to the active window, so without this focusWidget() need not report
    // the field.
    QApplication::setActiveWindow(shown.get());
    QLineEdit *sender = part<LORLabeledField>(*shown, "lorSender")->field();
    sender->setFocus();
    sender->selectAll();
    QTest::keyClicks(sender, QStringLiteral("desk@"));
    ASSERT_EQ(QApplication::focusWidget(), sender);

    // Holds back the answer to the next such request, which keeps the state in loading for as long
    // as the checks below take.
    standIn.suspendNext(QStringLiteral("orvo_current_document_services"));
    // Started detached because waiting here for the read to end would never finish: its answer is
    // released further down by this same test.
    session->appState().runDetached(publishing().loadStationery(m_context));
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(publishing().stationery().loading);
    for (const char *name : {"signatoryName", "signatoryTitle", "lorSender"}) {
        SCOPED_TRACE(name);
        QLineEdit *field = part<LORLabeledField>(*shown, name)->field();
        EXPECT_TRUE(field->isEnabled()) << "held, not disabled";
        // Qt takes the focus away from a widget that is disabled, while a read-only one keeps it.
        // That is why the fields are held this way during a read.
        EXPECT_TRUE(field->isReadOnly()) << "nothing is typed while the read runs";
    }
    EXPECT_EQ(QApplication::focusWidget(), sender) << "the operator stays in the field";

    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().loading; }, kStandInFinishes));
    QApplication::processEvents();
    EXPECT_FALSE(sender->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), sender);
    // The unsaved "desk@" outlives the reload: a finished read does not overwrite a draft that the
    // operator has changed.
    EXPECT_EQ(sender->text(), QStringLiteral("desk@"));
}

TEST_F(DocumentsSettingsViewTest, AReadOnlyWorkspaceShowsTheDefaultsAndTakesNoChange)
{
    // A signature is stored but no signatory's name. The first turns the upload button's text to
    // REPLACE, and the two together bring up the signatory hint checked last.
    documents().stationery = QJsonObject{{"verify_signature_path", "tenants/x/signature.png"}};
    documents().publish();
    auto shown = page(1200, true);
    EXPECT_TRUE(part<QLabel>(*shown, "defaultsReadOnly")->isVisibleTo(shown.get()));
    EXPECT_FALSE(part<LORLabeledField>(*shown, "signatoryName")->field()->isEnabled());
    EXPECT_TRUE(part<QPlainTextEdit>(*shown, "footer")->isReadOnly());
    EXPECT_FALSE(part<OrvoSecondaryButton>(*shown, "signatureUpload")->isEnabled());
    EXPECT_EQ(part<OrvoSecondaryButton>(*shown, "signatureUpload")->text(), QStringLiteral("[ REPLACE ]"));
    EXPECT_FALSE(part<OrvoSecondaryButton>(*shown, "signatureRemove")->isEnabled());
    EXPECT_FALSE(saveEnabled(*shown));
    // A stored signature without a signatory's name applies to every letter.
    EXPECT_TRUE(part<QLabel>(*shown, "signatoryHint")->isVisibleTo(shown.get()));
}

// The workspace turning read-only under the operator's typing: the field
// they are in goes off without handing the focus to the next control, which
// scrolled the page away from where they were; it takes it back once the
// workspace is writable again.
TEST_F(DocumentsSettingsViewTest, TurningReadOnlyLeavesThePageWhereTheOperatorWas)
{
    auto shown = page();
    ASSERT_EQ(shown->editor()->content(), Content::letters);
    // Low enough that the form has to scroll; on a tall page a jump to another control would not
    // show in the scroll bar.
    shown->resize(1200, 420);
    QApplication::setActiveWindow(shown.get());
    QScrollBar *scroll = shown->findChild<QScrollArea *>()->verticalScrollBar();
    // The object name sits on the labelled wrapper, while focus and typing go to the line edit
    // inside it.
    const auto lineOf = [&shown](const char *name) -> QWidget * { return part<LORLabeledField>(*shown, name)->field(); };
    // Functions and not pointers, so each field is looked up when its turn comes and not once
    // before the loop.
    const std::pair<const char *, std::function<QWidget *()>> fields[] = {
        {"signatoryName", [&] { return lineOf("signatoryName"); }},
        {"footer", [&] { return part<QPlainTextEdit>(*shown, "footer"); }},
        {"lorSender", [&] { return lineOf("lorSender"); }},
    };
    for (const auto &[name, fieldOf] : fields) {
        SCOPED_TRACE(name);
        QWidget *field = fieldOf();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("x"));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Taken after the focus, the typing and the event loop's turn, so any scrolling needed to
        // reach the field is already included.
        const int at = scroll->value();

        // Changing the context alone tells the page nothing. The changed signal is what makes it
        // ask for the context again.
        m_context.isReadOnly = true;
        emit publishing().changed();
        QApplication::processEvents();
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(scroll->value(), at) << "the page stays where the operator was";
        // No focus at all, or focus outside the page, is fine; what must not happen is that
        // another control of the page receives it.
        EXPECT_TRUE(!QApplication::focusWidget() || !shown->isAncestorOf(QApplication::focusWidget()))
            << "no other control took the focus";

        // This both checks the way back and leaves the workspace writable for the next field in
        // the loop.
        m_context.isReadOnly = false;
        emit publishing().changed();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), field) << "back in the field once writable";
        EXPECT_EQ(scroll->value(), at);
    }
}

TEST_F(DocumentsSettingsViewTest, TheSignatureFileIsCheckedBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    // Writes a file of exactly the size asked for: the eight bytes of the PNG signature, then
    // zeros. The size must be at least 8. The file is closed when the lambda returns, so its full
    // length is on disk before the page reads it.
    const auto file = [&dir](const char *name, qint64 size) {
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        QFile out(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    };
    struct Case
    {
        const char *name;
        QString path;
        std::optional<QString> error;
        bool sent;
    };
    // The limit is inclusive: kSignatureLimit bytes pass and one more is refused. The accepted
    // file comes last because it leaves a signature behind, and the checks after the loop rely on
    // that.
    const Case cases[] = {
        {"one byte over 2 MB", file("large.png", kSignatureLimit + 1),
         QStringLiteral("The signature must be 2 MB or smaller."), false},
        {"a file that cannot be read", dir.filePath(QStringLiteral("missing.png")),
         QStringLiteral("That file could not be read."), false},
        {"exactly 2 MB", file("limit.png", kSignatureLimit), std::nullopt, true},
    };
    auto shown = page();
    ASSERT_EQ(shown->editor()->content(), Content::letters);
    const QString setSignature = QStringLiteral("orvo_verify_set_signature");
    EXPECT_EQ(part<OrvoSecondaryButton>(*shown, "signatureUpload")->text(), QStringLiteral("[ UPLOAD SIGNATURE ]"));
    EXPECT_EQ(part<QLabel>(*shown, "signatureText")->text(),
              QStringLiteral("No signature uploaded. Letters will use the signatory's typed name."));
    EXPECT_FALSE(part<QLabel>(*shown, "signatoryHint")->isVisibleTo(shown.get()));
    {
        // The one-line text leaves no band above the buttons.
        const QLabel *text = part<QLabel>(*shown, "signatureText");
        const QWidget *upload = part<QWidget>(*shown, "signatureUpload");
        // The text's end is worked out from the height it needs at its width, not from the label's
        // own height, so a label stretched beyond its one line would show up as a gap larger than
        // 8.
        const int textEnds = text->mapTo(shown.get(), QPoint()).y() + text->heightForWidth(text->width());
        EXPECT_EQ(upload->mapTo(shown.get(), QPoint()).y() - textEnds, 8);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = standIn.callsOf(setSignature).size();
        m_chosen = c.path;
        part<OrvoSecondaryButton>(*shown, "signatureUpload")->click();
        ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().saving; }, kStandInFinishes));
        QApplication::processEvents();
        auto *message = part<QLabel>(*shown, "defaultsMessage");
        // A hidden message label counts as no error, whatever text it may still hold from the case
        // before.
        EXPECT_EQ(message->isVisibleTo(shown.get()) ? std::optional(message->text()) : std::nullopt, c.error);
        EXPECT_EQ(standIn.callsOf(setSignature).size(), before + (c.sent ? 1 : 0));
    }
    EXPECT_EQ(part<OrvoSecondaryButton>(*shown, "signatureUpload")->text(), QStringLiteral("[ REPLACE ]"));
    EXPECT_TRUE(part<OrvoSecondaryButton>(*shown, "signatureRemove")->isVisibleTo(shown.get()));
    // The operator cancelling the chooser does nothing.
    m_chosen.reset();
    part<OrvoSecondaryButton>(*shown, "signatureUpload")->click();
    EXPECT_FALSE(publishing().stationery().saving);
}

TEST_F(DocumentsSettingsViewTest, ThePreviewStandsBesideTheFormFromTheAlongsideWidth)
{
    // Both sides of the boundary: at 980 the preview stands beside the form and is 640 high, at
    // 979 it is no longer beside it and is 560 high.
    for (const auto &[width, alongside] : {std::pair{980, true}, std::pair{979, false}}) {
        SCOPED_TRACE(width);
        auto shown = page(width);
        auto *preview = part<CallSheetSetupPreview>(*shown, "setupPreview");
        EXPECT_EQ(shown->editor()->previewAlongside(), alongside);
        EXPECT_EQ(preview->height(), alongside ? 640 : 560);
        EXPECT_LE(preview->width(), 420);
    }
}

TEST_F(DocumentsSettingsViewTest, TypingInTheFooterRendersTheSampleOnceItPauses)
{
    auto shown = page();
    auto *preview = part<CallSheetSetupPreview>(*shown, "setupPreview");
    // The page renders a sample on its own when it opens. That one has to be finished before the
    // count is taken, or it would be added to the typed ones.
    ASSERT_TRUE(waitUntil([&] { return preview->shown() == CallSheetSetupPreview::Shown::pdf; }, kStandInFinishes));
    // Counts just the call sheet samples, by the endpoint noted in each render request, so renders
    // of letters would not disturb the sum.
    const auto renders = [this] {
        qsizetype count = 0;
        for (const QJsonObject &body : documents().renderRequests)
            count += body.value(QStringLiteral("endpoint")).toString().contains(QStringLiteral("preview-call-sheet"));
        return count;
    };
    const qsizetype before = renders();
    auto *footer = part<QPlainTextEdit>(*shown, "footer");
    footer->setFocus();
    footer->moveCursor(QTextCursor::End);
    QTest::keyClicks(footer, QStringLiteral("Orv"));
    EXPECT_EQ(preview->shown(), CallSheetSetupPreview::Shown::building) << "from the first key";
    ASSERT_TRUE(waitUntil([&] { return preview->shown() == CallSheetSetupPreview::Shown::pdf; }, kStandInFinishes));
    EXPECT_EQ(renders(), before + 1) << "three keys, one render";
    // The single render carries the text as it stood after the last key, not after the first.
    EXPECT_TRUE(documents().renderRequests.last().value(QStringLiteral("letterheadFooter")).toString().endsWith(u"Orv"));

    // Bytes that are no PDF fail; the retry renders the same footer again.
    documents().rendererPlans.push_back({200, {}, "not a pdf"});
    QTest::keyClicks(footer, QStringLiteral("o"));
    ASSERT_TRUE(waitUntil([&] { return preview->shown() == CallSheetSetupPreview::Shown::failed; }, kStandInFinishes));
    preview->findChild<OrvoSecondaryButton *>(QStringLiteral("setupPreviewRetry"))->click();
    ASSERT_TRUE(waitUntil([&] { return preview->shown() == CallSheetSetupPreview::Shown::pdf; }, kStandInFinishes));
    // One render for the three keys, one for the "o" that got the bad bytes and one for the retry
    // make three.
    EXPECT_EQ(renders(), before + 3);
}

TEST_F(DocumentsSettingsViewTest, TheLetterheadSheetKeepsItsSizeAndClosesWithoutSaving)
{
    // Opening the letterhead starts its own read of the stationery, which has to end before the
    // sheet has values to show.
    publishing().openLetterhead(session->context());
    ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().loading; }, kStandInFinishes));
    DocumentDefaultsInputs inputs;
    inputs.state = &publishing();
    inputs.settings = &store();
    inputs.appState = &session->appState();
    inputs.context = [this] { return session->context(); };
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The window is the sheet's parent and deletes it, so the test holds a plain pointer that is
    // valid as long as the window is.
    auto *sheet = new LetterheadSheet(std::move(inputs), &window);
    layout->addWidget(sheet);
    // Far larger than the sheet, so a sheet that gave way to the layout would grow; it has to stay
    // at 560 by 720.
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(sheet->size(), QSize(560, 720));
    ASSERT_EQ(sheet->editor()->content(), Content::letters);
    EXPECT_TRUE(sheet->editor()->previewShown());
    EXPECT_FALSE(sheet->editor()->previewAlongside()) << "560 points never hold the preview beside the form";

    auto *footer = part<QPlainTextEdit>(*sheet, "footer");
    footer->selectAll();
    footer->insertPlainText(QStringLiteral("Typed, not saved"));
    // Counted after the typing and before the close, so that any write the close causes shows as a
    // difference.
    const qsizetype writes = standIn.callsOf(QStringLiteral("orvo_verify_set_letterhead")).size();
    part<QToolButton>(*sheet, "letterheadClose")->click();
    EXPECT_FALSE(publishing().stationery().showStationery);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_set_letterhead")).size(), writes);
    EXPECT_EQ(publishing().stationery().footerDraft, QStringLiteral("Typed, not saved")) << "the draft stays in the store";
}

TEST_F(DocumentsSettingsViewTest, AnUploadedSignatureShowsOnceItsPictureLoaded)
{
    standIn.trustProcessWide();
    QTemporaryDir dir;
    auto shown = page();
    ASSERT_EQ(shown->editor()->content(), Content::letters);
    QImage drawn(120, 40, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("signature.png"));
    ASSERT_TRUE(drawn.save(path));
    m_chosen = path;
    part<OrvoSecondaryButton>(*shown, "signatureUpload")->click();
    // The image widget is there before its picture is, hidden until the load is done, so it can be
    // found now and waited on.
    auto *image = part<CachedRemoteImage>(*shown, "signatureImage");
    ASSERT_TRUE(waitUntil([&] { return image->isVisibleTo(shown.get()); }, kStandInFinishes))
        << "the picture replaces the progress bar once it loaded";
    // PNG keeps colours exactly, so a pixel well inside the drawn 120 by 40 area must come back as
    // the same red.
    EXPECT_EQ(image->image().pixelColor(10, 10), QColor(Qt::red));
    const QWidget *upload = part<QWidget>(*shown, "signatureUpload");
    // Waited for and not read once, because the buttons move down only when the layout has taken
    // in the newly shown picture.
    EXPECT_TRUE(waitUntil([&] {
        return upload->mapTo(shown.get(), QPoint()).y()
               >= image->mapTo(shown.get(), QPoint(0, image->height())).y() + 8;
    }, kStandInFinishes)) << "the picture on its paper stands above the buttons";
    EXPECT_FALSE(publishing().stationery().saving);
    EXPECT_EQ(part<OrvoSecondaryButton>(*shown, "signatureUpload")->text(), QStringLiteral("[ REPLACE ]"));
}

// The demo: the letterhead footer saved on the Settings page is the one a
// new letter's preview prints.
TEST_F(DocumentsSettingsViewTest, ALetterheadSavedHereShowsInANewLettersPreview)
{
    auto shown = page();
    ASSERT_EQ(shown->editor()->content(), Content::letters);
    const QString footer = QStringLiteral("Orvo Demo Studio, 4 Quai du Test, Lyon");
    auto *field = part<QPlainTextEdit>(*shown, "footer");
    field->setFocus();
    field->selectAll();
    field->insertPlainText(footer);
    ASSERT_TRUE(saveEnabled(*shown));
    part<OrvoPrimaryButton>(*shown, "defaultsSave")->click();
    ASSERT_TRUE(waitUntil([&] { return !publishing().stationery().saving; }, kStandInFinishes));
    ASSERT_EQ(saveText(*shown), QStringLiteral("[ SAVED ]"));
    shown.reset();
    // The page's sample call sheet may still be drawn after it closed: only the letter's renders count.
    const qsizetype rendersBefore = documents().renderRequests.size();

    publishing().beginNewLetter(session->context());
    // Fills in a bearer, a project, a body, a signatory and an end date, but no footer: the footer
    // looked for below has to come from the stationery saved above.
    publishing().editDraft([](LORDraft &draft) {
        draft.bearerName = QStringLiteral("Ana Lis");
        draft.bearerEmail = QStringLiteral("ana@example.org");
        draft.projectTitle = QStringLiteral("Linen");
        draft.bodyText = QStringLiteral("Body");
        draft.signatoryName = QStringLiteral("Ed");
        draft.validUntil = QDateTime(QDate(2030, 6, 30), QTime(12, 0), Qt::LocalTime);
    });
    // The last argument builds a widget for the composer; an empty one will do, since this test
    // looks at nothing but the live preview.
    LetterComposer composer(publishing(), session->context(), &session->appState(),
                            [](bool, std::function<void(bool)>, QWidget *parent) { return new QWidget(parent); });
    composer.show();
    LetterLivePreview &preview = *composer.livePreview();
    // Both conditions are needed: a preview can be present while a newer one is still loading.
    ASSERT_TRUE(waitUntil([&] { return preview.hasPreview() && !preview.isLoading(); }, kStandInFinishes));
    ASSERT_GE(preview.preview()->pageCount(), 1);

    // The page the preview shows, as the renderer drew it for that letter.
    const QList<QJsonObject> &renders = documents().renderRequests;
    QStringList endpoints;
    for (qsizetype i = rendersBefore; i < renders.size(); ++i)
        endpoints.append(renders.at(i).value("endpoint").toString());
    // A sample call sheet that was still on its way when the page closed may be among these;
    // without this it could be the last entry and fail the check below.
    endpoints.removeAll(QStringLiteral("preview-call-sheet"));
    ASSERT_FALSE(endpoints.isEmpty());
    EXPECT_EQ(endpoints.last(), QStringLiteral("preview"));
    // The same draft is rendered once more straight through the service, because the test needs
    // the PDF's bytes to read the text from them.
    const QByteArray pdf = run(publishing().service().previewCredential(publishing().composer().draft, std::nullopt));
    // The PDF document reads from this buffer and does not take it over, so the buffer is declared
    // first and thus destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_TRUE(document.getAllText(0).text().contains(footer)) << document.getAllText(0).text().toStdString();
}

// The letterhead with the world's text in the stationery's footer it shows.
TEST_F(DocumentsSettingsViewTest, TheLetterheadSheetHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "LetterheadSheet";
    // The sheet has a fixed size, so the smallest and the standard size are the same.
    row.smallest = QSize(LetterheadSheet::kWidth, LetterheadSheet::kHeight);
    row.standard = row.smallest;
    // Called by the runner with its window and one set of texts; it builds the sheet anew for that
    // set. The captures by reference hold because the runner is called within this test.
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        // Two texts of the set are joined with a space, which gives the footer more to wrap than
        // one alone.
        documents().stationery = QJsonObject{{"verify_letterhead_footer", hostileText(set, 0) + u' ' + hostileText(set, 1)}};
        documents().publish();
        publishing().openLetterhead(session->context());
        // A null result tells the runner that the sheet could not be opened, so a read that never
        // ends is not taken for a sheet to measure.
        if (!waitUntil([&] { return !publishing().stationery().loading; }, kStandInFinishes))
            return nullptr;
        DocumentDefaultsInputs inputs;
        inputs.state = &publishing();
        inputs.settings = &store();
        inputs.appState = &session->appState();
        inputs.context = [this] { return session->context(); };
        return hostileHost(window, new LetterheadSheet(std::move(inputs)));
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
