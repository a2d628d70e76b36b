// The Story's Documents section and the document host, over the store
// against the stand-in, with the Story's shoots held by the test.
#include "StoryDocumentsFixture.h"

#include "support/ScreenRefresh.h"
#include "support/ThemeScreenshots.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "publishing/story-documents/StoryDocumentShoots.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"

#include <QDir>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>

namespace orvo::test {
namespace {

// The Story's shoots as the test sets them.
class HeldShoots final : public StoryDocumentShoots
{
public:
    // The overrides below answer from plain fields, so a test can put the section in a state
    // without any loading taking place.
    EditorialLoad phase() const override { return loadPhase; }
    std::optional<SharedShootWorkspace> workspace() const override { return held; }
    // The test's flag alone is not enough: the phase must be loaded and the workspace must grant
    // writing. A read-only workspace therefore answers false even with editable left true. The
    // order matters, as held is tested before it is dereferenced.
    bool canEdit() const override { return editable && loadPhase == EditorialLoad::loaded && held && held->access.canWrite; }
    // A refresh is only counted. It changes no state and emits nothing, so the section sees new
    // shoots only through set().
    void refresh() override { ++refreshes; }
    // All three fields are written before changed() goes out, so a listener that reads back sees
    // one consistent state. Leaving out canEditNow puts editable back to true, whatever an earlier
    // call set.
    void set(EditorialLoad phase, std::optional<SharedShootWorkspace> workspace, bool canEditNow = true)
    {
        loadPhase = phase;
        held = std::move(workspace);
        editable = canEditNow;
        emit changed();
    }

    EditorialLoad loadPhase = EditorialLoad::idle;
    std::optional<SharedShootWorkspace> held;
    bool editable = true;
    int refreshes = 0;
};

// Shared by the held workspace, the links' shoot_id and the expected origin of a new call sheet,
// so that all three name the same shoot.
const QUuid kSectionShoot{QStringLiteral("5e000000-0000-4000-8000-0000000000f1")};

// Every day falls on the same date, so two days of a shoot differ in the menu only by their
// number: "Day 1 · 14 Mar 2027" and "Day 2 · 14 Mar 2027". Without a status the sheetStatus keeps
// its default, which lets a test have a designated day whose sheet status is not given.
SharedShootDay sectionDay(const char *id, bool designated = false, const char *status = nullptr)
{
    SharedShootDay day;
    day.id = QUuid(QString::fromLatin1(id));
    day.state = QStringLiteral("planned");
    day.planState = QStringLiteral("confirmed");
    day.scheduleSource = QStringLiteral("planning");
    day.scheduledOn = QStringLiteral("2027-03-14");
    day.sheetDesignated = designated;
    // A designated day also carries a call sheet id, made fresh on each call so that two days
    // never share a sheet.
    if (designated)
        day.callSheetId = QUuid::createUuid();
    if (status)
        day.sheetStatus = QString::fromLatin1(status);
    return day;
}

// An empty list of days gives a workspace with no shoot in it, not a shoot without days. That is
// how the tests say that nothing is planned yet, as opposed to passing no workspace at all.
SharedShootWorkspace sectionShoots(QList<SharedShootDay> days, bool canWrite = true)
{
    SharedShootWorkspace workspace;
    workspace.access.canWrite = canWrite;
    if (!days.isEmpty()) {
        SharedShoot shoot;
        shoot.id = kSectionShoot;
        shoot.title = QStringLiteral("Dunes");
        shoot.state = QStringLiteral("planned");
        shoot.days = std::move(days);
        workspace.shoots = {shoot};
    }
    return workspace;
}

// The menu as "caption" or "caption (off)", a submenu's items after "> ".
QStringList menuItems(const QMenu *menu, const QString &prefix = {})
{
    QStringList items;
    for (QAction *action : menu->actions()) {
        // The enabled state is written into the text, so comparing one list checks captions, order
        // and what can be chosen together.
        items.append(prefix + action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        // The entry that holds a submenu is listed first and its items follow. The prefix is not
        // built up, so a deeper level would also read "> ".
        if (action->menu())
            items += menuItems(action->menu(), QStringLiteral("> "));
    }
    return items;
}

// Depth first, and the first match wins, so an entry holding a submenu is found before an item of
// the same caption inside it. The enabled state is not looked at: triggering a disabled action
// does nothing. The answer is null when no caption matches.
QAction *menuAction(const QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == caption)
            return action;
        if (action->menu())
            if (QAction *inner = menuAction(action->menu(), caption))
                return inner;
    }
    return nullptr;
}

// Collects the labels at every depth below root, hidden ones included, since visibility is not
// checked. Empty labels are left out.
QStringList sectionTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Marks disabled buttons the way menuItems() marks disabled entries, so an expected list without
// "(off)" also asserts that its buttons are enabled.
QStringList sectionButtons(const QWidget *root)
{
    QStringList captions;
    for (const OrvoCompactButton *button : root->findChildren<OrvoCompactButton *>())
        captions.append(button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return captions;
}

// The first button with exactly this caption, enabled or not, or null. Where several rows could
// carry the same caption, pass the row as root to search only that one.
OrvoCompactButton *sectionButton(const QWidget *root, const QString &caption)
{
    for (OrvoCompactButton *button : root->findChildren<OrvoCompactButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Each call makes a new link to a new document. To describe the same document again, either keep
// the returned object and change it, or pass its document_id in more.
QJsonObject sectionLink(const char *kind, const char *status, const QJsonObject &more = {})
{
    QJsonObject link{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {"kind", kind},
                     {"document_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {"title", "Coast"},
                     {"status", status}};
    // The extras go in last, so they replace the defaults of the same key as well as adding new
    // ones such as pdf_ready.
    for (auto it = more.begin(); it != more.end(); ++it)
        link.insert(it.key(), it.value());
    return link;
}

// Holds one section over the fixture's store and the held shoots. Tests change the Story's data,
// the shoots or canOpen, then read the section's widgets.
class StoryDocumentsSectionTest : public StoryDocumentsTest
{
protected:
    void SetUp() override
    {
        StoryDocumentsTest::SetUp();
        bind();
        refresh();
        // Built last, over a store that is already bound and refreshed. The callback reads the
        // member each time it is called, so a test can flip canOpen after the section exists.
        section = std::make_unique<StoryDocumentsSection>(*store, shoots, kDocsStory, [this] { return canOpen; });
    }
    void TearDown() override
    {
        // The section was built over the store, so it goes before the base class takes its own
        // parts down.
        section.reset();
        StoryDocumentsTest::TearDown();
    }
    // The assertion returns from this helper only. A failed refresh is recorded as a failure, but
    // the calling test carries on.
    void refresh() { ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes)); }
    void setDocuments(const QJsonArray &links)
    {
        data->stories[kDocsStory.toString(QUuid::WithoutBraces)].insert("documents", links);
        refresh();
    }
    bool idle() const { return !store->busy(); }

    // Declared before section, which refers to it. Members are destroyed in reverse order, so the
    // section could not outlive its shoots even without TearDown().
    HeldShoots shoots;
    bool canOpen = true;
    std::unique_ptr<StoryDocumentsSection> section;
};

TEST_F(StoryDocumentsSectionTest, ThePrepareMenuFollowsAccessAndTheShootDays)
{
    const QString off = QStringLiteral(" (off)");
    struct Case
    {
        const char *name;
        EditorialLoad phase;
        std::optional<SharedShootWorkspace> workspace;
        bool canEdit;
        QStringList items; // empty: no Prepare menu at all
    };
    // The letter depends on access alone, while the call sheet also needs a day that can take one.
    // A single day is offered as a plain "Call Sheet" entry; two days turn it into a submenu,
    // whose own entry stays enabled even when both days inside are off. The two cases with no
    // items differ: one has a workspace that refuses writing, the other has loaded but holds no
    // workspace.
    const Case cases[] = {
        {"shoots not loaded", EditorialLoad::loading, std::nullopt, true,
         {"Letter of Responsibility \u2014 Story access unavailable" + off, "Call Sheet \u2014 Shoot details unavailable" + off,
          "Refresh Shoot details"}},
        {"read-only shoots", EditorialLoad::loaded, sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001")}, false),
         true, {}},
        {"loaded without a workspace", EditorialLoad::loaded, std::nullopt, true, {}},
        {"no shoot planned", EditorialLoad::loaded, sectionShoots({}), true,
         {"Letter of Responsibility", "Call Sheet \u2014 Plan a shoot first" + off}},
        {"one preparable day", EditorialLoad::loaded, sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001")}),
         true, {"Letter of Responsibility", "Call Sheet"}},
        {"one day, shoots busy", EditorialLoad::loaded, sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001")}),
         false, {"Letter of Responsibility", "Call Sheet" + off}},
        {"one day with an active sheet", EditorialLoad::loaded,
         sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001", true, "active")}), true,
         {"Letter of Responsibility", "Call Sheet \u2014 Continue in Call Sheets" + off}},
        {"two days with active sheets", EditorialLoad::loaded,
         sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001", true, "active"),
                        sectionDay("da000000-0000-4000-8000-000000000002", true)}),
         true,
         {"Letter of Responsibility", "Call Sheet",
          "> Dunes \u00b7 Day 1 \u00b7 14 Mar 2027 \u00b7 Continue in Call Sheets" + off,
          "> Dunes \u00b7 Day 2 \u00b7 14 Mar 2027 \u00b7 Continue in Call Sheets" + off}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One section goes through all the cases in turn, so each also checks that the menu of the
        // case before is replaced or removed.
        shoots.set(c.phase, c.workspace, c.canEdit);
        if (c.items.isEmpty()) {
            EXPECT_FALSE(section->prepareButton());
            continue;
        }
        // Stops the test here if the button is missing, as the next lines dereference it.
        ASSERT_TRUE(section->prepareButton());
        EXPECT_EQ(section->prepareButton()->accessibleName(), QStringLiteral("Prepare document"));
        EXPECT_EQ(menuItems(section->prepareMenu()), c.items);
    }
    shoots.set(EditorialLoad::idle, std::nullopt);
    menuAction(section->prepareMenu(), QStringLiteral("Refresh Shoot details"))->trigger();
    // The count runs from the start of the test, so it also shows that none of the cases above
    // asked for a refresh by itself.
    EXPECT_EQ(shoots.refreshes, 1);

    // A Story that allows neither document offers nothing.
    data->stories[kDocsStory.toString(QUuid::WithoutBraces)].insert("can_lor", false);
    data->stories[kDocsStory.toString(QUuid::WithoutBraces)].insert("can_sheet", false);
    refresh();
    // The shoots are still idle, a state in which the menu was offered a moment ago, so its
    // absence comes from the two flags alone.
    EXPECT_FALSE(section->prepareButton());
}

// The section under the Story sheet's 5-second refresh with the Prepare menu
// open: a refresh that finds the same documents changes nothing, and a new
// or changed link shows while the menu stays open.
TEST_F(StoryDocumentsSectionTest, TheSectionIsARowOfTheRefreshTable)
{
    const QJsonObject letter = sectionLink("lor", "draft", {{"pdf_ready", true}});
    setDocuments(QJsonArray{letter});
    shoots.set(EditorialLoad::loaded, sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001"),
                                                     sectionDay("da000000-0000-4000-8000-000000000002")}));
    // The spy starts after the first documents are in place, so the setup is not counted.
    QSignalSpy changes(store.get(), &StoryDocumentState::changed);
    // Rows also hold the document's title. Keeping only texts with the separator leaves the state
    // captions, such as "LOR · DRAFT".
    const auto captions = [this] {
        QStringList shown;
        for (QWidget *row : section->findChildren<QWidget *>(QStringLiteral("storyDocumentRow")))
            shown += sectionTexts(row).filter(QStringLiteral(" \u00b7 "));
        return shown;
    };
    // The steps given here are, in order: show the section, open its menu, refresh with nothing
    // new, add a link, change a link, and then the two checks that the added and the changed link
    // are shown.
    runScreenRefreshRow({
        "Story Documents",
        [&]() -> QWidget * {
            section->resize(640, 400);
            section->show();
            return section.get();
        },
        [&](QWidget &) {
            section->prepareButton()->click();
            return ScreenWork{nullptr, section->prepareMenu(), nullptr, {}};
        },
        [&] {
            refresh();
            // The count is a running total since the spy was made, so showing the section and
            // opening the menu must not announce anything either.
            EXPECT_EQ(changes.count(), 0) << "a refresh that finds what is shown announces nothing";
        },
        [&] {
            QJsonObject sheet = sectionLink("sheet", "active");
            sheet.insert("title", "Dunes");
            setDocuments(QJsonArray{letter, sheet});
        },
        [&] {
            // The letter keeps its id and changes from draft to active, so it is the same link
            // with a new state. The sheet is made anew here with other ids.
            QJsonObject issued = letter;
            issued.insert("status", "active");
            QJsonObject sheet = sectionLink("sheet", "active");
            setDocuments(QJsonArray{issued, sheet});
        },
        [&](QWidget &) { return captions().contains(QStringLiteral("CALL SHEET \u00b7 ACTIVE")); },
        [&](QWidget &) { return captions().contains(QStringLiteral("LOR \u00b7 ACTIVE")); },
    });
}

TEST_F(StoryDocumentsSectionTest, ChoosingAnItemOpensOnlyWhenTheStorySheetAllows)
{
    setStoryDay(QUuid(QStringLiteral("da000000-0000-4000-8000-000000000001")));
    shoots.set(EditorialLoad::loaded, sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001")}));
    canOpen = false;
    menuAction(section->prepareMenu(), QStringLiteral("Letter of Responsibility"))->trigger();
    // Waiting until the store is idle gives anything the choice might have started time to finish.
    // Checking at once could pass merely because the work had not got that far.
    EXPECT_TRUE(waitUntil([&] { return idle(); }, kStandInFinishes));
    EXPECT_EQ(letters.presented, 0) << "the Story sheet has other work open";

    canOpen = true;
    // The menu is fetched from the section again instead of being kept from before, as the section
    // may have rebuilt it in between.
    menuAction(section->prepareMenu(), QStringLiteral("Call Sheet"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return store->visible(); }, kStandInFinishes));
    ASSERT_TRUE(store->editor());
    EXPECT_EQ(store->editor()->kind, QStringLiteral("sheet"));
    // The shoot and day come from the one day held in shoots: choosing the plain entry must carry
    // both into the new editor without asking for a day.
    EXPECT_EQ(store->editor()->origin.shootId, kSectionShoot);
    EXPECT_EQ(store->editor()->origin.dayId, QUuid(QStringLiteral("da000000-0000-4000-8000-000000000001")));
    // Fails only if the button is enabled while the store is busy. Either one alone is accepted.
    EXPECT_FALSE(section->prepareButton()->isEnabled() && store->busy());
}

TEST_F(StoryDocumentsSectionTest, EachLinkedDocumentOffersWhatItsStateAllows)
{
    struct Case
    {
        const char *name;
        QJsonObject link;
        QStringList buttons;
        QString caption;
    };
    const QJsonObject dayAndShoot{{"day_id", "da000000-0000-4000-8000-000000000001"},
                                  {"shoot_id", kSectionShoot.toString(QUuid::WithoutBraces)}};
    // A retry is offered only when pdf_ready is false; a null value says nothing is known and
    // offers none. Amending goes on past expiry but not past revocation, and an unavailable letter
    // offers neither. A call sheet is opened from here only as a draft, and only when its link
    // names both the day and the shoot.
    const Case cases[] = {
        {"a letter whose PDF is owed", sectionLink("lor", "active", {{"pdf_ready", false}}),
         {"[ RETRY PDF ]", "[ AMEND ]"}, "LOR \u00b7 ACTIVE"},
        {"a letter with no PDF state", sectionLink("lor", "expired", {{"pdf_ready", QJsonValue()}}), {"[ AMEND ]"},
         "LOR \u00b7 EXPIRED"},
        {"a revoked letter", sectionLink("lor", "revoked", {{"pdf_ready", false}}), {"[ RETRY PDF ]"}, "LOR \u00b7 REVOKED"},
        {"an unavailable letter", sectionLink("lor", "unavailable", {{"pdf_ready", false}}), {}, "LOR \u00b7 UNAVAILABLE"},
        {"a call-sheet draft of a day", sectionLink("sheet", "draft", dayAndShoot), {"[ OPEN DRAFT ]"},
         "CALL SHEET \u00b7 DRAFT"},
        {"a call-sheet draft without its shoot", sectionLink("sheet", "draft", {{"day_id", "da000000-0000-4000-8000-000000000001"}}),
         {}, "CALL SHEET \u00b7 DRAFT"},
        {"an active call sheet", sectionLink("sheet", "active", dayAndShoot), {}, "CALL SHEET \u00b7 ACTIVE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setDocuments(QJsonArray{c.link});
        const QList<QWidget *> rows = section->findChildren<QWidget *>(QStringLiteral("storyDocumentRow"));
        // The list held another link in the case before, so exactly one row also shows that the
        // old row has left the section. The assertion guards rows[0] below.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(sectionButtons(rows[0]), c.buttons);
        EXPECT_TRUE(sectionTexts(rows[0]).contains(c.caption)) << sectionTexts(rows[0]).join(u'|').toStdString();
    }
    QJsonObject untitled = sectionLink("sheet", "active");
    untitled.remove("title");
    setDocuments(QJsonArray{untitled});
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("Document unavailable")));

    // The list's other states.
    setDocuments(QJsonArray());
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("Prepare a Letter of Responsibility or a Call Sheet.")));
    // A missing list is not an empty one. An empty array means nothing is linked and invites the
    // operator to prepare a document; no array at all is shown as a failed refresh with a way to
    // try again.
    data->stories[kDocsStory.toString(QUuid::WithoutBraces)].remove("documents");
    refresh();
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("Document links could not be refreshed.")));
    ASSERT_TRUE(sectionButton(section.get(), QStringLiteral("[ TRY AGAIN ]")));
}

// A linked letter whose record is loaded says its state as the letters' own
// screens do: past its last valid day it is expired, whatever the link says.
TEST_F(StoryDocumentsSectionTest, ALinkedLetterSaysItsStateAsEveryScreenDoes)
{
    const QJsonObject link = sectionLink("lor", "active");
    VerifyCredential letter;
    letter.id = QUuid(link.value("document_id").toString());
    letter.projectTitle = QStringLiteral("Coast");
    letter.publicStateRaw = QStringLiteral("active");
    // Yesterday, so the letter is past its last valid day whenever the test runs, while both its
    // own raw state and the link still say active.
    letter.validUntil = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    // Listed before the documents are set, so that the record is there when the row works out its
    // state.
    letters.listed.insert(letter.id, letter);
    setDocuments(QJsonArray{link});
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("LOR \u00b7 EXPIRED")))
        << sectionTexts(section.get()).join(u'|').toStdString();
    letter.publicStateRaw = QStringLiteral("revoked");
    letters.listed.insert(letter.id, letter);
    // The link is new but names the same document, so the record is found by document id. The
    // letter is still past its last day, which shows that a revoked record wins over an expired
    // one. It also reads "WITHDRAWN" here, where a link whose record is not loaded reads
    // "REVOKED".
    setDocuments(QJsonArray{sectionLink("lor", "active", {{"document_id", link.value("document_id")}})});
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("LOR \u00b7 WITHDRAWN")));
}

// The linked documents as the operator sees them: a link still listed keeps
// its row through a refresh, in the list's order, with the buttons its state
// still allows, and those act on the link as it is now.
TEST_F(StoryDocumentsSectionTest, ALinkStillListedKeepsItsRowInTheListsOrder)
{
    // Top to bottom, as their list lays them out.
    const auto rowTitles = [this] {
        QList<QWidget *> rows = section->findChildren<QWidget *>(QStringLiteral("storyDocumentRow"));
        // findChildren() follows the parent's list of children, which need not match the layout
        // once a row is inserted above an older one. Sorting by layout index gives the order on
        // screen.
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) {
            return a->parentWidget()->layout()->indexOf(a) < b->parentWidget()->layout()->indexOf(b);
        });
        QStringList titles;
        for (QWidget *row : rows)
            titles += sectionTexts(row).first();
        return titles;
    };
    QJsonObject letter = sectionLink("lor", "draft", {{"pdf_ready", true}});
    QJsonObject sheet = sectionLink("sheet", "active");
    sheet.insert("title", "Dunes");
    setDocuments(QJsonArray{letter, sheet});
    ASSERT_EQ(rowTitles(), (QStringList{"Coast", "Dunes"}));
    // A QPointer turns null when its button is destroyed, which is how the test notices a row that
    // was rebuilt instead of kept. An active sheet offers no buttons, so this one can only be the
    // letter's.
    QPointer<OrvoCompactButton> amend = sectionButton(section.get(), QStringLiteral("[ AMEND ]"));
    ASSERT_TRUE(amend);

    // The sheet goes, a new letter comes first, and the letter's PDF is owed.
    QJsonObject cliffs = sectionLink("lor", "active", {{"pdf_ready", true}});
    cliffs.insert("title", "Cliffs");
    // The same link object is changed, so it keeps its id and document id while its state, its PDF
    // and its place in the list all differ.
    letter.insert("pdf_ready", false);
    letter.insert("status", "active");
    setDocuments(QJsonArray{cliffs, letter});
    EXPECT_EQ(rowTitles(), (QStringList{"Cliffs", "Coast"}));
    ASSERT_TRUE(amend) << "the letter's row was built again";
    // Reached through the kept button, so the checks below look at the surviving row and not at
    // one that merely shows the same title.
    QWidget *row = amend->parentWidget();
    EXPECT_TRUE(sectionTexts(row).contains(QStringLiteral("LOR \u00b7 ACTIVE")));
    OrvoCompactButton *retry = sectionButton(row, QStringLiteral("[ RETRY PDF ]"));
    ASSERT_TRUE(retry);
    // The retry button is new while the amend button is older, so simply appending the new one
    // would put them in the wrong order.
    EXPECT_LT(row->layout()->indexOf(retry), row->layout()->indexOf(amend)) << "the PDF comes before the amendment";
    letter.insert("pdf_ready", true);
    // With the PDF ready again the retry button has to leave the row, and the row itself stays.
    setDocuments(QJsonArray{cliffs, letter});
    EXPECT_EQ(sectionButtons(row), QStringList{"[ AMEND ]"});

    const QUuid letterId(letter.value("document_id").toString());
    letters.list(letterId, QUuid::createUuid());
    // This button dates from the first list, when the letter was a draft in first place. It must
    // open the letter by its own document id, not by its old position, which "Cliffs" now holds.
    amend->click();
    ASSERT_TRUE(waitUntil([&] { return store->editor().has_value(); }, kStandInFinishes));
    EXPECT_EQ(store->editor()->kind, QStringLiteral("lor"));
    EXPECT_EQ(store->editor()->documentId, letterId);
}

TEST_F(StoryDocumentsSectionTest, HeldInputIsOfferedAgainAndUnreadableInputCanBeDiscarded)
{
    keepInJournal(letterEditor());
    // Binding another Story and then this one again makes the store take up the Story afresh and
    // find the entry kept in the journal.
    bind(kDocsOtherStory);
    bind();
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("Unfinished document input is saved.")));
    canOpen = false;
    sectionButton(section.get(), QStringLiteral("[ RESUME DOCUMENT ]"))->click();
    // Checked straight after the click: with canOpen false the press must not show the document.
    EXPECT_FALSE(store->visible());
    canOpen = true;
    sectionButton(section.get(), QStringLiteral("[ RESUME DOCUMENT ]"))->click();
    ASSERT_TRUE(waitUntil([&] { return store->visible(); }, kStandInFinishes));

    // A letter issued with its PDF owed offers the PDF, never the issue again.
    QList<QUuid> opened;
    store->setLetterOpener([&opened](QUuid letter) { opened.append(letter); });
    StoryDocumentEditor issued = letterEditor();
    // A saved result marks the letter as already issued, and the false at its end means that its
    // PDF is still owed.
    issued.saved = StoryDocumentResult{kDocsLetter, QStringLiteral("lor"), false};
    bind(kDocsOtherStory); // the resumed input is protected as it is left
    // Kept only after the other Story is bound. Leaving the first Story writes the resumed input
    // to the journal, so an entry placed earlier could be overwritten by it.
    keepInJournal(issued);
    bind();
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("Letter issued. Its PDF still needs rendering.")));
    EXPECT_FALSE(sectionButton(section.get(), QStringLiteral("[ RESUME DOCUMENT ]")));
    sectionButton(section.get(), QStringLiteral("[ RETRY PDF ]"))->click();
    // Once the PDF is rendered nothing is left to finish, so the editor is gone and only the
    // notice remains.
    ASSERT_TRUE(waitUntil([&] { return !store->editor(); }, kStandInFinishes));
    // Comparing the whole list shows that the letter was rendered exactly once and no other letter
    // was.
    EXPECT_EQ(letters.rendered, QList<QUuid>{kDocsLetter});
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral("Letter issued. Its PDF is ready.")));
    // The issued letter is opened from its notice, only while the sheet is idle.
    QAbstractButton *open = sectionButton(section.get(), QStringLiteral("[ OPEN LETTER ]"));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->accessibleName().isEmpty());
    canOpen = false;
    open->click();
    EXPECT_TRUE(opened.isEmpty());
    canOpen = true;
    open->click();
    EXPECT_EQ(opened, QList<QUuid>{kDocsLetter});

    // Input that cannot be read is said so, and goes only after a confirmation.
    keychain.inner.setItem(EditorialJournal::service(), scope(kDocsOtherStory), "{not json");
    // The unreadable entry is in the keychain before this bind, so taking up the Story is what
    // runs into it.
    bind(kDocsOtherStory);
    ASSERT_TRUE(store->journalBlocked());
    EXPECT_TRUE(sectionTexts(section.get()).contains(QStringLiteral(
        "Your saved document input could not be opened. Try again before starting another document.")));
    // The button only presents the confirmation. The journal entry is checked while it is open and
    // must still be there.
    sectionButton(section.get(), QStringLiteral("[ DISCARD ]"))->click();
    ASSERT_TRUE(section->discardConfirmation()->isPresented());
    EXPECT_TRUE(journal(kDocsOtherStory)) << "nothing goes before the operator confirms";
    // Emitting the signal stands for the operator's answer, without driving the confirmation's own
    // buttons.
    emit section->discardConfirmation()->confirmed();
    ASSERT_TRUE(waitUntil([&] { return !store->journalBlocked(); }, kStandInFinishes));
    EXPECT_FALSE(journal(kDocsOtherStory));
    EXPECT_FALSE(sectionButton(section.get(), QStringLiteral("[ DISCARD ]")));
}

// "[ RETRY PDF ]" renders a letter again: while writes are refused it is
// off and says why on itself, the listed letter's and the issued one's, and
// on again once they are not.
TEST_F(StoryDocumentsSectionTest, RetryPdfIsOffAndSaysWhyWhileWritesAreRefused)
{
    StoryDocumentEditor issued = letterEditor();
    issued.saved = StoryDocumentResult{kDocsLetter, QStringLiteral("lor"), false};
    bind(kDocsOtherStory);
    keepInJournal(issued);
    bind();
    // Gives the section two retry buttons at once: one in the row of the linked letter, and one in
    // the notice for the issued letter from the journal.
    setDocuments(QJsonArray{sectionLink("lor", "active", {{"pdf_ready", false}})});
    // Looked up anew on each call, so that no pointer is kept across a change that may rebuild the
    // buttons.
    const auto retries = [&] {
        QList<OrvoCompactButton *> found;
        for (OrvoCompactButton *button : section->findChildren<OrvoCompactButton *>())
            if (button->text() == QLatin1String("[ RETRY PDF ]"))
                found.append(button);
        return found;
    };
    ASSERT_EQ(retries().size(), 2) << sectionButtons(section.get()).join(u", ").toStdString();

    // While the session is recovering the store refuses writes and gives the reason as text.
    appState().setSessionGate(TovelSessionGate::recovering);
    const QString refusal = store->writeRefusal().value_or(QString());
    // An empty refusal would also match a button with no tooltip, so the comparison below would
    // prove nothing without this check.
    ASSERT_FALSE(refusal.isEmpty());
    for (OrvoCompactButton *retry : retries()) {
        EXPECT_FALSE(retry->isEnabled());
        EXPECT_EQ(retry->toolTip(), refusal);
    }

    appState().setSessionGate(TovelSessionGate::open);
    for (OrvoCompactButton *retry : retries()) {
        EXPECT_TRUE(retry->isEnabled());
        // The reason must go along with the refusal, or an enabled button would still explain why
        // it is off.
        EXPECT_TRUE(retry->toolTip().isEmpty());
    }
}

TEST_F(StoryDocumentsSectionTest, TheHostReviewsAnUnsettledSaveAndHoldsTheComposerBack)
{
    bind(kDocsOtherStory);
    editingLetter();
    StoryDocumentHost host(*store);
    ASSERT_TRUE(host.composer());
    EXPECT_TRUE(host.composer()->isEnabled());
    EXPECT_FALSE(host.reviewPanel());

    // The save fails with a server error, so the store cannot take it as settled either way and
    // asks for a check before anything else.
    refuse("orvo_tovel_save_story_document", 500, QStringLiteral("XX000"), QStringLiteral("Failed for the test."));
    EXPECT_ANY_THROW(await(issue(), kStandInFinishes));
    standIn.clearFaults();
    recoverIfNeeded();
    ASSERT_TRUE(host.reviewPanel());
    EXPECT_EQ(sectionButtons(host.reviewPanel()), QStringList{"[ CHECK SAVE ]"});
    EXPECT_FALSE(host.composer()->isEnabled()) << "input whose save is unsettled is not changed";

    sectionButton(host.reviewPanel(), QStringLiteral("[ CHECK SAVE ]"))->click();
    // The check has found no saved document. Only then are the other two choices offered: before
    // that, saving again or editing on could conflict with a save that had gone through.
    ASSERT_TRUE(waitUntil([&] { return store->checkedMissing() && !store->busy(); }, kStandInFinishes));
    EXPECT_EQ(sectionButtons(host.reviewPanel()), (QStringList{"[ CHECK SAVE ]", "[ RETRY SAME SAVE ]", "[ KEEP EDITING ]"}));
    // Taken now, while the panel shows all three choices. The builder makes its own host over the
    // same store, so the host under test is not moved into the screenshot window.
    saveThemeScreenshots(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/story-documents")),
                         QStringLiteral("host-review"),
                         [&](QWidget &window) { return new StoryDocumentHost(*store, &window); }, QSize(640, 320));
    letters.stationery = true;
    // The flag is set directly on the test's letters, which tells nobody, so the change is
    // announced by hand for the host to look again.
    emit store->changed();
    EXPECT_TRUE(host.composer()->isEnabled()) << "the letterhead is never held back";
    letters.stationery = false;

    sectionButton(host.reviewPanel(), QStringLiteral("[ KEEP EDITING ]"))->click();
    // Choosing to keep editing settles the question: the panel goes and the input can be changed
    // again.
    EXPECT_FALSE(host.reviewPanel());
    EXPECT_TRUE(host.composer()->isEnabled());

    // Leaving the screen protects what is typed, and so does closing the
    // window the host is shown in.
    const auto protectedAs = [&](const QString &title) {
        return waitUntil([&] { return journalEditor() && journalEditor()->letter->projectTitle == title; },
                         kStandInFinishes);
    };
    host.show();
    letters.typed.projectTitle = QStringLiteral("Typed before leaving");
    // Hiding is enough to protect the input: nothing was scheduled and the host still exists.
    host.hide();
    EXPECT_TRUE(protectedAs(letters.typed.projectTitle));
    QWidget window;
    // Owned by the window, which is on the stack, so both go at the end of the test.
    auto *shown = new StoryDocumentHost(*store, &window);
    window.show();
    letters.typed.projectTitle = QStringLiteral("Typed before closing");
    store->scheduleProtection(); // still waiting when the window closes
    // Taken after the protection is scheduled and before the window closes, so the next write must
    // come from closing.
    const int writes = keychain.writes;
    window.close();
    // Read with no waiting in between, so a write left to the timer would not be counted yet.
    // Exactly one more also rules out a second write for the same close.
    EXPECT_EQ(keychain.writes, writes + 1) << "protected at once, not after the pause";
    EXPECT_TRUE(protectedAs(letters.typed.projectTitle));
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(StoryDocumentsSectionTest, TheRaisedLetterheadShowsTheOfferedSheetElseItsPlaceholder)
{
    bind(kDocsOtherStory);
    StoryDocumentHost host(*store);
    letters.stationery = true;
    emit store->changed();
    ASSERT_TRUE(host.composer());
    EXPECT_NE(host.composer()->objectName(), QStringLiteral("offeredLetterhead")) << "no sheet offered: the placeholder";

    // The sheet is made under the parent the host passes in, and its object name is what tells it
    // apart from the placeholder.
    letters.letterheadSheet = [](QWidget *parent) -> QWidget * {
        auto *sheet = new QWidget(parent);
        sheet->setObjectName(QStringLiteral("offeredLetterhead"));
        return sheet;
    };
    // Lowered and raised again, each time announced, so that the host goes through a new raise now
    // that a sheet is offered.
    letters.stationery = false;
    emit store->changed();
    letters.stationery = true;
    emit store->changed();
    ASSERT_TRUE(host.composer());
    EXPECT_EQ(host.composer()->objectName(), QStringLiteral("offeredLetterhead"));
    // Both are put back because the host is still alive until the end of the scope and the letters
    // belong to the fixture.
    letters.stationery = false;
    letters.letterheadSheet = nullptr;
}

TEST_F(StoryDocumentsSectionTest, Screenshots)
{
    const QString dir = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/story-documents"));
    shoots.set(EditorialLoad::loaded, sectionShoots({sectionDay("da000000-0000-4000-8000-000000000001")}));
    // Each picture gets a new section built from the store as it stands, so the order of the calls
    // below decides what is shown. The size comes to 560 by 260, as expandedTo() takes the larger
    // value of each side.
    const auto shoot = [&](const QString &name) {
        saveThemeScreenshots(dir, name, [&](QWidget &window) {
            return new StoryDocumentsSection(*store, shoots, kDocsStory, [] { return true; }, &window);
        }, QSize(560, 0).expandedTo(QSize(560, 260)));
    };
    // Comes first, while the test has not given the Story any documents.
    shoot(QStringLiteral("documents-empty"));
    // One picture covers a letter with its PDF owed, a draft that can be opened and a revoked
    // letter with no PDF state, so rows with and without buttons appear together.
    setDocuments(QJsonArray{sectionLink("lor", "active", {{"pdf_ready", false}}),
                            sectionLink("sheet", "draft", {{"day_id", "da000000-0000-4000-8000-000000000001"},
                                                           {"shoot_id", kSectionShoot.toString(QUuid::WithoutBraces)}}),
                            sectionLink("lor", "revoked")});
    shoot(QStringLiteral("documents-listed"));
    keychain.inner.setItem(EditorialJournal::service(), scope(kDocsOtherStory), "{not json");
    // The other Story's entry is unreadable, and binding it puts the store in the blocked state
    // that the last picture shows.
    ASSERT_NO_THROW(await(store->bind(tenant(), kDocsActor, kDocsOtherStory), kStandInFinishes));
    shoot(QStringLiteral("documents-unreadable"));
    // Checks that the pictures really reach the disk, by the last one's file for the light theme.
    ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/documents-unreadable-light.png")));
}

} // namespace
} // namespace orvo::test
