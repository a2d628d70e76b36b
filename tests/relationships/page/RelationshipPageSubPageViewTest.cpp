// The relationship page's sheets: every sub-page with its way out, the
// framed sheet's guard, Escape, the page's own Directory sheet and the two
// confirmations, over the stand-in.
#include "RelationshipPageViewFixture.h"

#include "../LeadUpdateFixture.h"

#include "app/areas/BrandPanelBridge.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "relationships/views/leads/LeadStoryFormView.h"
#include "relationships/views/leads/OperationalEventEditorView.h"
#include "relationships/views/leads/OpportunityLinksView.h"
#include "relationships/views/leads/TovelTalentDirectoryFormView.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/page/RelationshipDirectoryPersonSheet.h"
#include "relationships/views/page/RelationshipOpportunityColumn.h"
#include "relationships/views/page/RelationshipPageChrome.h"
#include "relationships/views/page/RelationshipSubPageHost.h"
#include "relationships/views/page/RelationshipUnfinishedEditNotice.h"

#include <QDialog>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

namespace orvo::test {

namespace {

const QString kSubPageViewNote = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000601");

// Null means either that the sheet is not shown or that it holds something other than a sub-page
// host. Tests call it inside waitUntil and keep the result there, so one expression both waits and
// fetches. The pointer belongs to the page: fetch it again after another show(), which destroys
// the earlier page.
RelationshipSubPageHost *shownSubPage(const TovelRelationshipWorkspaceView &page)
{
    if (!page.subPageSheet()->isShown())
        return nullptr;
    return qobject_cast<RelationshipSubPageHost *>(page.subPageSheet()->content());
}

} // namespace

class RelationshipPageSubPageViewTest : public RelationshipPageViewTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it sets up the data and writes its own two history entries.
        // The assignment below replaces that list, so events.first() is this note and a test can
        // alter it before loaded().
        RelationshipPageViewTest::SetUp();
        data->events = {{{"id", kSubPageViewNote}, {"relationship_id", kStateRelationship}, {"opportunity_id", kStateLead},
                         {"event_type", "team_note"}, {"title", "Rates"}, {"detail", "Asked for rates"},
                         {"actor_name", "Demo"}, {"statement_source", ""}, {"context_issues", QJsonArray()},
                         {"context_stories", QJsonArray()}, {"changes", QJsonObject()}, {"note_revision", 1},
                         {"created_at", "2026-03-18T10:00:00Z"}}};
    }
    // The seams a host hands in: the shared link form over the store's client.
    RelationshipPageViewInputs withSeams(RelationshipPageEntry entry)
    {
        RelationshipPageViewInputs made = inputs(entry);
        // The init-capture takes the client when withSeams() runs, so the closure does not reach
        // back to the fixture's store later. No other seam is filled here, which leaves the story
        // desk empty for the tests that want it so.
        made.seams.associationLinkForm = [client = store->client()](AssociationLinkFormInputs in, QWidget *parent) {
            return brandPanelLinkForm(std::move(in), client, parent);
        };
        return made;
    }
};

// Runs one round trip per case: enter by state, check the sheet, press its own leave button, end
// on the history page. Nothing is typed, so no unfinished-edit notice stands in the way.
TEST_F(RelationshipPageSubPageViewTest, EachSubPageShowsItsContentAndLeaves)
{
    ASSERT_TRUE(loaded());
    struct Case
    {
        const char *name;
        RelationshipPageEntry entry;
        TovelRelationshipPage target;
        const char *content;  // the object name of what the sheet shows
        // True where the host puts its 520 by 560 frame with the closeEditor button round the
        // content. In the table the unframed cases leave by closeSheet or contactCardDone instead.
        bool framed;
        const char *leave;    // the button that leaves it
    };
    // Two rows reach relationshipSubPageUnavailable for different reasons: a random event id that
    // the history does not hold, and a story action with no story desk among the seams.
    const Case cases[] = {
        {"update", coverEntry(), TovelRelationshipPage::update(), "relationshipUpdateEditor", true, "closeEditor"},
        {"event", coverEntry(), TovelRelationshipPage::event(QUuid(kSubPageViewNote)), "relationshipEntryDetail", true,
         "closeEditor"},
        {"missing event", coverEntry(), TovelRelationshipPage::event(QUuid::createUuid()),
         "relationshipSubPageUnavailable", false, "closeSheet"},
        {"talent contact", talentEntry(), TovelRelationshipPage::talentContact(), "talentContactCard", false,
         "contactCardDone"},
        {"story work without the desk's", coverEntry(), TovelRelationshipPage::storyAction(LeadStoryAction::link),
         "relationshipSubPageUnavailable", false, "closeSheet"},
    };
    for (const Case &c : cases) {
        // A fresh page per case, so a sheet or trail left by one case cannot affect the next. The
        // previous page is destroyed here, which is why page and sub live inside the loop.
        TovelRelationshipWorkspaceView &page = show(withSeams(c.entry));
        page.state().navigate(c.target, false);
        RelationshipSubPageHost *sub = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(page)) != nullptr; })) << c.name;
        EXPECT_EQ(sub->framed(), c.framed) << c.name;
        ASSERT_TRUE(sub->content()) << c.name;
        EXPECT_EQ(sub->content()->objectName(), QLatin1String(c.content)) << c.name;
        if (c.framed) {
            EXPECT_EQ(pageChild(sub, "framedSubPage")->size(), QSize(520, 560)) << c.name;
            EXPECT_EQ(pageChild(sub, "closeEditor")->accessibleName(), QStringLiteral("Close editor")) << c.name;
        }
        auto *leave = pageChild<QAbstractButton>(sub, c.leave);
        ASSERT_TRUE(leave) << c.name;
        leave->click();
        EXPECT_TRUE(waitUntil([&] { return !page.subPageSheet()->isShown(); })) << c.name;
        EXPECT_EQ(page.state().page(), TovelRelationshipPage::history()) << c.name;
    }
}

// Three pages in turn: the brand's representative form with its seam, the same target without it,
// and the talent's directory form. sub is reassigned after each show(), because the host it
// pointed to went with the earlier window.
TEST_F(RelationshipPageSubPageViewTest, TheRepresentativeAndDirectoryPagesEmbedTheirEditors)
{
    ASSERT_TRUE(loaded());
    // A brand: the association editor's link form, with the store's feedback under it.
    TovelRelationshipWorkspaceView &brand = show(withSeams(coverEntry()));
    brand.state().navigate(TovelRelationshipPage::representative(), false);
    RelationshipSubPageHost *sub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(brand)) != nullptr; }));
    EXPECT_NE(sub->content()->objectName(), QStringLiteral("relationshipSubPageUnavailable"));
    EXPECT_TRUE(sub->content()->findChild<TovelRelationshipFeedback *>());
    // Typed into the form, Escape asks the sheet's question instead of stepping back.
    auto *field = sub->content()->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Ines"));
    QTest::keyClick(brand.subPageSheet()->dialog(), Qt::Key_Escape);
    // Gives a wrong step back the chance to happen. Without this turn of the event loop the next
    // checks could pass before the sheet had reacted.
    QApplication::processEvents();
    EXPECT_EQ(brand.state().page(), TovelRelationshipPage::representative());
    EXPECT_TRUE(brand.subPageSheet()->isShown());
    EXPECT_EQ(field->text(), QStringLiteral("Ines"));

    // Without the host's link form the page says it is not available.
    TovelRelationshipWorkspaceView &bare = show(inputs(coverEntry()));
    // These inputs come straight from inputs(), so associationLinkForm is empty. The brand's
    // window has been replaced, so field and brand must not be used from here on.
    bare.state().navigate(TovelRelationshipPage::representative(), false);
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(bare)) != nullptr; }));
    EXPECT_EQ(sub->content()->objectName(), QStringLiteral("relationshipSubPageUnavailable"));

    // Cleo is already in the Directory: the talent form has nothing to save.
    TovelRelationshipWorkspaceView &talent = show(inputs(talentEntry()));
    talent.state().navigate(TovelRelationshipPage::directory(), false);
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(talent)) != nullptr; }));
    auto *form = qobject_cast<TovelTalentDirectoryFormView *>(sub->content());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->fallback());
}

TEST_F(RelationshipPageSubPageViewTest, TheStoryWorkAndTheRepresentativeEditorComeFromTheSeams)
{
    ASSERT_TRUE(loaded());
    LeadUpdateStoryDesk storyDesk;
    RelationshipPageViewInputs in = inputs(coverEntry());
    // Only a pointer is stored, so the desk has to outlive the page that uses it. It does: the
    // second show() below destroys this page while storyDesk is still in scope.
    in.seams.storyDesk = &storyDesk;
    TovelRelationshipWorkspaceView &page = show(std::move(in));
    RelationshipSubPageHost *sub = nullptr;
    page.state().navigate(TovelRelationshipPage::storyAction(LeadStoryAction::link), false);
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(page)) != nullptr; }));
    EXPECT_TRUE(qobject_cast<OpportunityLinksView *>(sub->content()));
    // Another Story action under the same sheet: the content is built again.
    page.state().navigate(TovelRelationshipPage::storyAction(LeadStoryAction::develop), false);
    // The sheet stays shown between the two actions, so waiting for isShown() would prove nothing.
    // The type of the content is what tells the new page from the old.
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<LeadStoryFormView *>(shownSubPage(page)->content()) != nullptr; }));
    // History to link is one entry and link to develop is the second. Navigating under an open
    // sheet adds to the trail and does not replace its last step.
    EXPECT_EQ(page.state().trail().size(), 2);

    // Cleo is a Directory contact: the host's representation link editor; a saved link
    // refreshes the contacts and steps back.
    std::function<QCoro::Task<void>()> saved;
    std::optional<QString> editedPerson;
    RelationshipPageViewInputs talentIn = inputs(talentEntry());
    // Stands in for the host's editor. It keeps afterSave so the test can report a save itself;
    // the other callback is left unused, and the label's object name shows that the seam's own
    // widget was embedded.
    talentIn.seams.representativeEditor = [&](const EditorialIdentity &person, std::function<void()>,
                                              std::function<QCoro::Task<void>()> afterSave, QWidget *parent) {
        editedPerson = person.name;
        saved = std::move(afterSave);
        auto *editor = new QLabel(QStringLiteral("Link representative"), parent);
        editor->setObjectName(QStringLiteral("representativeEditorSeam"));
        return editor;
    };
    TovelRelationshipWorkspaceView &talent = show(std::move(talentIn));
    talent.state().navigate(TovelRelationshipPage::representative(), false);
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(talent)) != nullptr; }));
    EXPECT_EQ(sub->content()->objectName(), QStringLiteral("representativeEditorSeam"));
    EXPECT_EQ(editedPerson, QStringLiteral("Cleo"));
    ASSERT_TRUE(saved);
    // Runs the page's coroutine to its end, as an editor would after a successful save. The test
    // does not navigate: the refresh count and the step back below both come from this call.
    await(saved(), kBackendFinishes);
    EXPECT_EQ(talent.state().contactRefresh(), 1);
    EXPECT_TRUE(waitUntil([&] { return !talent.subPageSheet()->isShown(); }));
    EXPECT_EQ(talent.state().page(), TovelRelationshipPage::history());
}

TEST_F(RelationshipPageSubPageViewTest, TheContactCardOpensThePersonInThePagesDirectorySheet)
{
    ASSERT_TRUE(loaded());
    // Starts empty so that the check below tells three outcomes apart: the seam did not run, it
    // ran with false, or it ran with true as expected.
    std::optional<bool> editable;
    RelationshipPageViewInputs in = inputs(talentEntry());
    in.seams.contactContent = [&](const EditorialIdentity &person, bool canEdit, QWidget *parent) {
        editable = canEdit;
        return new QLabel(person.name, parent);
    };
    TovelRelationshipWorkspaceView &page = show(std::move(in));
    page.state().navigate(TovelRelationshipPage::talentContact(), false);
    RelationshipSubPageHost *sub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(page)) != nullptr; }));
    EXPECT_EQ(editable, true);
    EXPECT_EQ(static_cast<QLabel *>(pageChild(sub, "contactCardName"))->text(), QStringLiteral("CLEO"));
    auto *open = pageChild<QAbstractButton>(sub, "openContactInDirectory");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("[ OPEN IN DIRECTORY ]"));
    open->click();
    // After the store's read the card steps back and the person opens over the page.
    ASSERT_TRUE(waitUntil([&] { return page.directorySheet()->sheet()->isRequested(); }, kBackendFinishes));
    EXPECT_EQ(page.state().page(), TovelRelationshipPage::history());
    ASSERT_TRUE(page.directorySheet()->person());
    EXPECT_EQ(page.directorySheet()->person()->name, QStringLiteral("Cleo"));
}

// Walks the guard through its states: typed text sets dirty, ✕ raises the notice, Keep hides it,
// Escape raises it again, Discard clears dirty and leaves.
TEST_F(RelationshipPageSubPageViewTest, TheFramedSheetHoldsItsWayOutWhileAnUpdateIsTyped)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    page.state().navigate(TovelRelationshipPage::update(), false);
    RelationshipSubPageHost *sub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(page)) != nullptr; }));
    auto *editor = qobject_cast<OperationalEventEditorView *>(sub->content());
    ASSERT_TRUE(editor);
    editor->titleField()->setFocus();
    QTest::keyClicks(editor->titleField(), QStringLiteral("Rates agreed"));
    ASSERT_TRUE(page.state().dirty());
    EXPECT_FALSE(sub->notice()->isVisible());

    // ✕ and Escape only show the notice in the sheet; the base page shows none.
    pageChild<QAbstractButton>(sub, "closeEditor")->click();
    EXPECT_EQ(page.state().page(), TovelRelationshipPage::update());
    EXPECT_TRUE(sub->notice()->isVisible());
    EXPECT_FALSE(page.notice()->isVisible());
    sub->notice()->keepButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(sub->notice()->isVisible());
    QTest::keyClick(page.subPageSheet()->dialog(), Qt::Key_Escape);
    EXPECT_TRUE(sub->notice()->isVisible());
    EXPECT_TRUE(page.subPageSheet()->isShown());
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Rates agreed"));

    // Discarding steps back and the sheet goes.
    sub->notice()->discardButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !page.subPageSheet()->isShown(); }));
    EXPECT_EQ(page.state().page(), TovelRelationshipPage::history());
    EXPECT_FALSE(page.state().dirty());
}

// One key, two meanings: with an entry on the trail Escape takes a single step back, and with an
// empty trail it closes the page. closes must stay at 0 after the first press and reach 1 after
// the second.
TEST_F(RelationshipPageSubPageViewTest, EscapeStepsBackOnASubPageAndClosesTheBasePage)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(talentEntry()));
    pageChild<QAbstractButton>(page.opportunityColumn(), "talentRow")->click();
    ASSERT_TRUE(waitUntil([&] { return shownSubPage(page) != nullptr; }));
    QTest::keyClick(page.subPageSheet()->dialog(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !page.subPageSheet()->isShown(); }));
    EXPECT_EQ(page.state().page(), TovelRelationshipPage::history());
    EXPECT_TRUE(page.state().trail().isEmpty());
    EXPECT_EQ(closes, 0);
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(RelationshipPageSubPageViewTest, ThePagesOwnDirectorySheetFollowsItsPerson)
{
    ASSERT_TRUE(loaded());
    int made = 0;
    RelationshipPageViewInputs in = inputs(talentEntry());
    // Counts how often a Directory is asked for and yields none. The destination still has to come
    // up with its size and person.
    in.seams.makeDirectory = [&made](QObject *) -> QCoro::Task<DirectoryState *> {
        ++made;
        co_return nullptr;
    };
    TovelRelationshipWorkspaceView &page = show(std::move(in));
    RelationshipDirectoryPersonSheet *sheet = page.directorySheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->sheet()->isRequested());
    const EditorialIdentity cleo = *relationship(kLeadTalent)->identity;
    page.state().requestDirectory(cleo);
    ASSERT_TRUE(page.state().directoryTarget());
    ASSERT_TRUE(page.state().directoryIdentity());
    ASSERT_TRUE(sheet->person());
    ASSERT_TRUE(sheet->sheet()->isRequested());
    ASSERT_TRUE(waitUntil([&] { return sheet->sheet()->isShown() && sheet->destination(); }));
    EXPECT_EQ(sheet->destination()->size(), QSize(580, 600));
    EXPECT_EQ(sheet->destination()->person().name, QStringLiteral("Cleo"));
    EXPECT_TRUE(waitUntil([&] { return made == 1; }));
    // Escape is the destination's back: the page's target goes and so does the sheet.
    sheet->destination()->setFocus();
    // The target is cleared inside the key press, so the next check does not wait. The sheet's
    // disappearance may take further event turns, so that one does.
    QTest::keyClick(sheet->destination(), Qt::Key_Escape);
    EXPECT_FALSE(page.state().directoryTarget());
    EXPECT_TRUE(waitUntil([&] { return !sheet->sheet()->isShown(); }));

    // The helper on its own: the same key keeps the destination, another key replaces it.
    RelationshipDirectoryPersonSheet own(window.get(), nullptr, {}, {}, [] {});
    own.setPerson(cleo);
    ASSERT_TRUE(waitUntil([&] { return own.destination() != nullptr; }));
    QPointer<TovelRelationshipDirectoryDestination> first = own.destination();
    EditorialIdentity renamed = cleo;
    renamed.name = QStringLiteral("Cleo M.");
    own.setPerson(renamed);
    // The rename leaves contactId alone, so the widget is kept and its person is updated in it.
    // Replacing it would lose whatever state it held.
    EXPECT_EQ(own.destination(), first.data());
    EXPECT_EQ(own.destination()->person().name, QStringLiteral("Cleo M."));
    EditorialIdentity other = cleo;
    other.contactId = QUuid::createUuid();
    own.setPerson(other);
    // If the old destination is already deleted, first is null and this asks that a new one
    // exists. If it still lives, this asks for a different one.
    EXPECT_NE(own.destination(), first.data());
    own.setPerson(std::nullopt);
    EXPECT_FALSE(own.sheet()->isRequested());
}

TEST_F(RelationshipPageSubPageViewTest, TheConfirmationsArchiveOnTheStandInAndCancelADeletion)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    page.opportunityColumn()->archiveButton()->click();
    QApplication::processEvents();
    OrvoConfirmation *archive = page.archiveConfirmation();
    ASSERT_TRUE(archive->isPresented());
    ASSERT_TRUE(archive->card());
    EXPECT_EQ(archive->card()->titleLabel()->text(), QStringLiteral("ARCHIVE THIS OPPORTUNITY?"));
    // The picture comes from a separate page with its own state, so the open question on the page
    // under test is untouched. It is taken before confirming, while the lead is still unarchived.
    screenshots(QStringLiteral("relationship-page-archive"), [&](QWidget &host) -> QWidget * {
        auto *made = new TovelRelationshipWorkspaceView(inputs(coverEntry()), &host);
        made->state().requestArchive(*lead(kStateLead));
        return made;
    });
    archive->card()->confirmButton()->click();
    // lead() is tested before it is dereferenced, as it can come back empty. The wait ends when
    // the store itself shows the archived lead, not when the card closes.
    EXPECT_TRUE(waitUntil([&] { return lead(kStateLead) && lead(kStateLead)->archived; }, kBackendFinishes));
    EXPECT_FALSE(page.state().confirmArchive());

    // The delete-update question: its cancel forgets the entry.
    const TovelRelationshipEvent note = store->data()->events.first();
    page.state().requestNoteDeletion(note);
    QApplication::processEvents();
    ASSERT_TRUE(page.noteDeletion()->isPresented());
    ASSERT_TRUE(page.noteDeletion()->sheet());
    page.noteDeletion()->sheet()->card()->cancelButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(page.state().deletingNote());
    EXPECT_FALSE(page.state().confirmNoteDeletion());
}

// Nothing is typed here, so the refusal comes from the write in flight alone. The order matters:
// suspend, confirm, see the write held, try to close, release, then discard.
TEST_F(RelationshipPageSubPageViewTest, AWriteTheStoreIsSendingKeepsEveryWayOutShut)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    EXPECT_FALSE(page.refusesClose());
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    page.opportunityColumn()->archiveButton()->click();
    QApplication::processEvents();
    page.archiveConfirmation()->card()->confirmButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(waitUntil([&] { return page.state().storeBlocks(); }));
    EXPECT_TRUE(page.refusesClose());
    // The close is held, and discarding is off until the write is done.
    page.closeButton()->click();
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(page.notice()->isVisible());
    EXPECT_FALSE(page.notice()->discardButton()->isEnabled());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return lead(kStateLead) && lead(kStateLead)->archived; }, kBackendFinishes));
    EXPECT_TRUE(waitUntil([&] { return page.notice()->discardButton()->isEnabled(); }));
    EXPECT_FALSE(page.refusesClose());
    // The refused close was remembered: discarding from the notice now carries it out, and closes
    // goes from 0 to 1.
    page.notice()->discardButton()->click();
    EXPECT_TRUE(waitUntil([&] { return closes == 1; }));
}

TEST_F(RelationshipPageSubPageViewTest, Screenshots)
{
    ASSERT_TRUE(loaded());
    // Takes in by value and hands a copy to the page on each build, because the page is built once
    // for each theme. prepare runs after the sheet is up and may put it into a state worth
    // showing.
    const auto subPage = [&](const QString &name, RelationshipPageViewInputs in, TovelRelationshipPage target,
                             std::function<void(RelationshipSubPageHost &)> prepare = {}) {
        // Written by the build callback and read by the grab callback that follows it. As a
        // QPointer it turns null once a theme's page is destroyed.
        QPointer<TovelRelationshipWorkspaceView> view;
        screenshots(
            name,
            [&](QWidget &host) -> QWidget * {
                view = new TovelRelationshipWorkspaceView(in, &host);
                return view;
            },
            QSize(1000, 720),
            [&](QWidget &) -> QWidget * {
                view->state().navigate(target, false);
                RelationshipSubPageHost *sub = nullptr;
                // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in
                // a lambda that returns a widget.
                EXPECT_TRUE(waitUntil([&] { return (sub = shownSubPage(*view)) != nullptr; })) << name.toStdString();
                if (prepare && sub)
                    prepare(*sub);
                return sub ? static_cast<QWidget *>(sub) : static_cast<QWidget *>(view);
            });
    };
    subPage(QStringLiteral("relationship-subpage-update"), inputs(coverEntry()), TovelRelationshipPage::update());
    subPage(QStringLiteral("relationship-subpage-update-unfinished"), inputs(coverEntry()),
            TovelRelationshipPage::update(), [](RelationshipSubPageHost &sub) {
                auto *editor = qobject_cast<OperationalEventEditorView *>(sub.content());
                QTest::keyClicks(editor->titleField(), QStringLiteral("Rates agreed"));
                pageChild<QAbstractButton>(&sub, "closeEditor")->click();
            });
    subPage(QStringLiteral("relationship-subpage-event"), inputs(coverEntry()),
            TovelRelationshipPage::event(QUuid(kSubPageViewNote)));
    subPage(QStringLiteral("relationship-subpage-contact"), inputs(talentEntry()), TovelRelationshipPage::talentContact());
    subPage(QStringLiteral("relationship-subpage-representative"), withSeams(coverEntry()),
            TovelRelationshipPage::representative());
    subPage(QStringLiteral("relationship-subpage-directory"), inputs(talentEntry()), TovelRelationshipPage::directory());
    LeadUpdateStoryDesk storyDesk;
    RelationshipPageViewInputs withDesk = inputs(coverEntry());
    withDesk.seams.storyDesk = &storyDesk;
    subPage(QStringLiteral("relationship-subpage-story-links"), withDesk, TovelRelationshipPage::storyAction(LeadStoryAction::link));
    subPage(QStringLiteral("relationship-subpage-unavailable"), inputs(coverEntry()),
            TovelRelationshipPage::storyAction(LeadStoryAction::develop));
}

} // namespace orvo::test

namespace orvo::test {

// An entry whose detail is one long unbroken run and whose correction has a
// long title: the framed sheet keeps its width and nothing runs past its edge.
TEST_F(RelationshipPageSubPageViewTest, AnEntryWithLongTextKeepsToTheFramedSheet)
{
    // A run without a break point cannot be wrapped between words, so a label that wraps at words
    // alone would ask for its full width.
    const QString longRun = QString(240, u'w');
    // The phrase has 37 characters with its closing space, so eight of them make a title of 296.
    const QString longTitle = QStringLiteral("Rates and the spring terms as agreed ").repeated(8);
    const QString correctionId = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000602");
    data->events.first()[QStringLiteral("detail")] = longRun;
    data->events.first()[QStringLiteral("title")] = longTitle;
    // Copied after the long texts are set, so the correction carries both. It then gets its own
    // id, a pointer to the note it supersedes and a time one day later.
    QJsonObject correction = data->events.first();
    correction[QStringLiteral("id")] = correctionId;
    correction[QStringLiteral("supersedes")] = kSubPageViewNote;
    correction[QStringLiteral("created_at")] = QStringLiteral("2026-03-19T10:00:00Z");
    data->events.append(correction);
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(withSeams(coverEntry()));
    page.state().navigate(TovelRelationshipPage::event(QUuid(kSubPageViewNote)), false);
    RelationshipSubPageHost *sub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sub = shownSubPage(page)) != nullptr; }));
    ASSERT_TRUE(sub->content());
    auto *scroll = pageChild<QScrollArea>(sub, "subPageScroll");
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(waitUntil([&] { return scroll->widget()->width() <= scroll->viewport()->width(); }))
        << "the sheet's content is " << scroll->widget()->width() << " wide in " << scroll->viewport()->width();
    const int room = scroll->viewport()->width();
    for (QWidget *shown : sub->content()->findChildren<QWidget *>()) {
        // Hidden widgets may hold a position from before the layout ran, so their edges say
        // nothing.
        if (!shown->isVisible())
            continue;
        // Brings the widget's place into the viewport's coordinates. QRect::right() is left +
        // width - 1: a widget at 0 that is 480 wide in a 480 viewport gives 479.
        const QRect at(shown->mapTo(scroll->viewport(), QPoint(0, 0)), shown->size());
        EXPECT_LE(at.right(), room) << shown->objectName().toStdString() << " runs past the sheet's edge";
    }
}

} // namespace orvo::test
