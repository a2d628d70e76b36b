// The history column, the general updates, the composer, the update form and
// an entry's own page, offscreen over the stand-in.
#include "design/kit/ElidedLabel.h"
#include "RelationshipHistoryFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ElidedLabel.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/views/page/LeadUpdateComposerView.h"
#include "relationships/views/page/RelationshipEntryDetail.h"
#include "relationships/views/page/RelationshipGeneralUpdatesSection.h"
#include "relationships/views/page/RelationshipHistoryBar.h"
#include "relationships/views/page/RelationshipHistoryList.h"
#include "relationships/views/page/RelationshipHistoryNoteForm.h"
#include "relationships/views/page/RelationshipHistoryPlates.h"
#include "relationships/views/page/RelationshipHistorySection.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {

namespace {

using Target = RelationshipHistoryPlates::Target;

// Ids in the order the plates are shown, without braces so that they compare directly with
// historyEventId().
QStringList historyPlateIds(const RelationshipHistoryPlates &plates)
{
    QStringList ids;
    for (int n = 0; n < plates.count(); ++n)
        ids.append(plates.entry(n).id.toString(QUuid::WithoutBraces));
    return ids;
}

// Payloads of the mutations sent with this p_action. Other actions go through the same procedure,
// so they are filtered by name; an empty list means nothing of the kind was sent.
QList<QJsonObject> historyMutations(const StandIn &standIn, const char *action)
{
    QList<QJsonObject> calls;
    for (const QJsonObject &call : standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)))
        if (call.value(QStringLiteral("p_action")).toString() == QLatin1String(action))
            calls.append(call.value(QStringLiteral("p_payload")).toObject());
    return calls;
}

// Presses a part of a plate as the pointer would, at the centre of its rectangle. An empty
// rectangle means the plate does not offer that part; the assertion then ends this helper but not
// the test that called it.
void historyClick(RelationshipHistoryPlates &plates, int index, Target target)
{
    const QRect rect = plates.targetRect(index, target);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(&plates, Qt::LeftButton, {}, rect.center());
}

// Null when there are fewer matches than `index` needs, so a test can also check that a link is
// absent.
QAbstractButton *historyDetailLink(QWidget &detail, const char *name, int index = 0)
{
    const QList<QAbstractButton *> links = detail.findChildren<QAbstractButton *>(QString::fromLatin1(name));
    return index < links.size() ? links.at(index) : nullptr;
}

} // namespace

class RelationshipHistoryViews : public RelationshipHistoryTest
{
protected:
    // The section in a scroll area of a shown window, as the page's column holds it.
    RelationshipHistorySection *showSection(QSize size = QSize(720, 900))
    {
        // The window owns the widgets made here, so the returned section and `bar` are valid only
        // as long as `window` is.
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        bar = new RelationshipHistoryBar(*page, window.get());
        column->addWidget(bar);
        auto *area = new QScrollArea(window.get());
        area->setWidgetResizable(true);
        auto *body = new QWidget;
        auto *padded = new QVBoxLayout(body);
        padded->setContentsMargins(22, 22, 22, 22);
        auto *section = new RelationshipHistorySection(*page, body);
        padded->addWidget(section);
        padded->addStretch(1);
        area->setWidget(body);
        column->addWidget(area, 1);
        window->resize(size);
        window->show();
        // Key presses and focus changes in the tests need an active window, and positions need one
        // that is exposed.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return section;
    }
    // Lets the section rebuild after the page changed.
    void settle(RelationshipHistorySection &section) { section.rebuild(); QApplication::processEvents(); }

    void TearDown() override
    {
        // The widgets refer to the page, so the window goes before the base class resets it.
        window.reset();
        RelationshipHistoryTest::TearDown();
    }

    std::unique_ptr<QWidget> window;
    RelationshipHistoryBar *bar = nullptr;
};

TEST_F(RelationshipHistoryViews, ListShowsRecordedRowsAndFoldsSystemChanges)
{
    ASSERT_TRUE(openPage());
    RelationshipHistorySection *section = showSection();
    // Entries 3 and 6 are missing from this list because they are folded, and 7 because it belongs
    // to no lead.
    RelationshipHistoryPlates *rows = section->list()->rows();
    EXPECT_EQ(historyPlateIds(*rows),
              (QStringList{historyEventId(1), historyEventId(2), historyEventId(4), historyEventId(5)}));
    struct Row
    {
        const char *tag;
        const char *title;
        const char *detail;
        bool buttons;
    };
    // Another operator's call offers no buttons; a text equal to the title is not repeated.
    const Row expected[] = {{"@Team note", "Rates agreed", "Rates agreed\nThe day rate & usage confirmed by mail.", true},
                            {"Call / Pitch", "Call with Ines", "", false},
                            {"Correction", "Fee corrected", "The fee is 4,000, not 3,000.", true},
                            {"Proposal", "First fee", "Sent the deck & rates", true}};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // The note keeps its whole text although the first line equals its title; only a text
        // equal to the title as a whole, as in the call, is left out.
        const RelationshipHistoryPlate &plate = rows->plate(n);
        EXPECT_EQ(plate.tag, QString::fromUtf8(expected[n].tag));
        EXPECT_EQ(plate.title, QString::fromUtf8(expected[n].title));
        EXPECT_EQ(plate.detail, QString::fromUtf8(expected[n].detail));
        EXPECT_EQ(plate.buttons, expected[n].buttons);
    }

    // Entry 1 is dated 28 - 1 = 27 March.
    EXPECT_EQ(rows->plate(0).date, QStringLiteral("27 MAR 2026"));

    QPushButton *toggle = section->list()->systemToggle();
    EXPECT_TRUE(toggle->isVisible());
    // Only the end of the text is compared, since something may stand before the words. The 2
    // counts entries 3 and 6, and it is there while they are still folded.
    EXPECT_TRUE(toggle->text().endsWith(QStringLiteral("SYSTEM RECORD CHANGES (2)"))) << toggle->text().toStdString();
    EXPECT_FALSE(section->list()->systemRows()->isVisible());
    // The click changes the page's state; the rows follow once the section is rebuilt.
    toggle->click();
    EXPECT_TRUE(page->showAdministrative());
    settle(*section);
    RelationshipHistoryPlates *system = section->list()->systemRows();
    ASSERT_TRUE(system->isVisible());
    EXPECT_EQ(historyPlateIds(*system), (QStringList{historyEventId(3), historyEventId(6)}));
    EXPECT_EQ(system->plate(0).tag, QStringLiteral("Record change"));
    // Entry 3 moves the stage from discussion to on_hold, which does not count as completed.
    EXPECT_FALSE(system->plate(0).completed);
    toggle->click();
    settle(*section);
    EXPECT_FALSE(section->list()->systemRows()->isVisible());
}

TEST_F(RelationshipHistoryViews, TitleLinksAndButtonsAnswerPointerKeyboardAndAssistiveTechnology)
{
    ASSERT_TRUE(openPage());
    // A low window, so that the last plate has to be scrolled to.
    RelationshipHistorySection *section = showSection(QSize(720, 420));
    RelationshipHistoryPlates *rows = section->list()->rows();

    // Plate 1 is another operator's call: its title still opens the entry even though it has no
    // buttons.
    historyClick(*rows, 1, Target::title);
    EXPECT_EQ(page->page(), TovelRelationshipPage::event(QUuid(historyEventId(2))));
    page->dismissSubPage();
    ASSERT_EQ(page->page(), TovelRelationshipPage::history());

    // The history is one Tab stop read as a list: Up and Down move from
    // plate to plate (keeping the part focused where the next plate has
    // it), Left and Right through a plate's title link and buttons, Home and
    // End to either end; the plate that takes the focus is brought into view.
    rows->clearFocus();
    // Focus is dropped first so that it returns by Tab, which must restore the plate last used and
    // not start at the top.
    rows->setFocus(Qt::TabFocusReason);
    using Focus = RelationshipHistoryPlates::Focus;
    EXPECT_EQ(rows->focused(), (Focus{1, Target::title})) << "the focus comes back to the plate clicked last";
    QTest::keyClick(rows, Qt::Key_Home);
    EXPECT_EQ(rows->focused(), (Focus{0, Target::title}));
    // Each step starts from where the one before it ended, so their order matters. Right on the
    // last button stays there. Down from the delete button of plate 0 lands on the title of plate
    // 1, which has no buttons, and later Up from the edit button of plate 2 does the same. Up at
    // the first plate and Down at the last change nothing.
    const struct
    {
        Qt::Key key;
        Focus then;
    } walk[] = {{Qt::Key_Right, {0, Target::edit}}, {Qt::Key_Right, {0, Target::remove}},
                {Qt::Key_Right, {0, Target::remove}}, {Qt::Key_Down, {1, Target::title}},
                {Qt::Key_Down, {2, Target::title}},   {Qt::Key_Right, {2, Target::edit}},
                {Qt::Key_Left, {2, Target::title}},   {Qt::Key_Right, {2, Target::edit}},
                {Qt::Key_Up, {1, Target::title}},     {Qt::Key_End, {3, Target::title}},
                {Qt::Key_Home, {0, Target::title}},   {Qt::Key_Up, {0, Target::title}},
                {Qt::Key_Down, {1, Target::title}},   {Qt::Key_Down, {2, Target::title}},
                {Qt::Key_Down, {3, Target::title}},   {Qt::Key_Down, {3, Target::title}}};
    for (const auto &step : walk) {
        QTest::keyClick(rows, step.key);
        EXPECT_EQ(rows->focused(), step.then) << step.then.index << " after key " << step.key;
    }
    // Tab goes on past the list, Shift+Tab comes back to the plate it left.
    QTest::keyClick(rows, Qt::Key_Tab);
    EXPECT_FALSE(rows->hasFocus()) << "Tab leaves the history";
    // The key goes to whatever holds the focus now, because the list has just lost it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(rows->focused(), (Focus{3, Target::title}));
    auto *area = window->findChild<QScrollArea *>();
    // The visible part of the scroll area in the list's own coordinates, so that it can be
    // compared with plateRect().
    const QRect shown(rows->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
    EXPECT_TRUE(shown.intersects(rows->plateRect(3))) << "the focused plate is scrolled into view";
    // Space presses the focused title. Plate 3 is the fourth one shown, which is entry 5.
    QTest::keyClick(rows, Qt::Key_Space);
    EXPECT_EQ(page->page(), TovelRelationshipPage::event(QUuid(historyEventId(5))));
    page->dismissSubPage();

    // Assistive technology gets one child for each plate, and under it the title link followed by
    // the buttons the plate offers. The operator's own note has three such parts, and the button
    // names include the title so that they can be told apart.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(rows);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 4);
    QAccessibleInterface *own = list->child(0);
    ASSERT_EQ(own->childCount(), 3);
    EXPECT_EQ(own->child(0)->role(), QAccessible::Link);
    EXPECT_EQ(own->child(0)->text(QAccessible::Name), QStringLiteral("Rates agreed"));
    EXPECT_EQ(own->child(1)->text(QAccessible::Name), QStringLiteral("Edit update: Rates agreed"));
    EXPECT_EQ(own->child(2)->text(QAccessible::Name), QStringLiteral("Delete update: Rates agreed"));
    EXPECT_EQ(list->child(1)->childCount(), 1) << "another operator's call has only its title link";
    // Pressing Delete this way only opens the confirmation for entry 1; the test cancels it, so no
    // update is removed.
    own->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(page->confirmNoteDeletion());
    ASSERT_TRUE(page->deletingNote());
    EXPECT_EQ(page->deletingNote()->id, QUuid(historyEventId(1)));
    page->cancelNoteDeletion();
}

TEST_F(RelationshipHistoryViews, ALongHistoryMeasuresWhatIsShownAndKeepsPlatesInPlace)
{
    // Added before the page is opened so that the store loads them. 10 to 399 makes 390 notes,
    // which with the lead's four shown entries gives the 394 expected below.
    for (int n = 10; n < 400; ++n)
        data->events.append(entry(n, "team_note", "Weekly check-in", "Still waiting for the usage terms.", me()));
    ASSERT_TRUE(openPage());
    RelationshipHistorySection *section = showSection(QSize(720, 600));
    RelationshipHistoryPlates *rows = section->list()->rows();
    ASSERT_EQ(rows->count(), 394);
    QApplication::processEvents();
    // Plates get measured as they are needed; measuring all 394 on opening would fail here.
    EXPECT_LT(rows->measuredCount(), 40) << "only the first screens are measured";
    // Kept to show that measuring plates further down does not move one that was already placed.
    const int early = rows->plateRect(5).top();

    // Far down by the keyboard: the plate comes into view, those above stay
    // where they were and follow each other without gaps or overlaps.
    rows->focusTarget({300, Target::title}, Qt::TabFocusReason);
    QApplication::processEvents();
    auto *area = window->findChild<QScrollArea *>();
    const QRect shown(rows->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
    EXPECT_TRUE(shown.intersects(rows->plateRect(300)));
    EXPECT_EQ(rows->plateRect(5).top(), early);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a plate with top 0 and
    // height 100 has bottom 99, and the next one starts at 100 plus the spacing. Checking each
    // pair up to 300 finds a plate left at an estimated place.
    for (int n = 1; n <= 300; ++n)
        ASSERT_EQ(rows->plateRect(n).top(), rows->plateRect(n - 1).bottom() + 1 + RelationshipHistoryPlates::kPlateSpacing) << n;
    EXPECT_GE(rows->height(), rows->plateRect(300).bottom());
}

// While an update is edited its plate offers nothing to press: the arrows
// pass through it as a whole, and Tab goes from the history to its form.
TEST_F(RelationshipHistoryViews, TheEditedPlateIsPassedAsAWholeAndTabReachesItsForm)
{
    ASSERT_TRUE(openPage());
    RelationshipHistorySection *section = showSection(QSize(720, 420));
    RelationshipHistoryPlates *rows = section->list()->rows();
    // Plate 2 is entry 4, the operator's own correction, so there are plates on both sides of the
    // edited one to walk through.
    page->beginNoteEdit(rows->entry(2));
    settle(*section);
    RelationshipHistoryNoteForm *form = section->list()->noteForm();
    ASSERT_TRUE(form);
    using Focus = RelationshipHistoryPlates::Focus;
    rows->setFocus(Qt::TabFocusReason);
    // No plate has been used before, so Tab starts at the first one.
    EXPECT_EQ(rows->focused(), (Focus{0, Target::title}));
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Down);
    EXPECT_EQ(rows->focused(), (Focus{2, Target::title})) << "the edited plate";
    // The focus still reports the title of the edited plate, but the part is off, so Space must
    // leave the page on the history.
    EXPECT_FALSE(rows->targetEnabled(2, Target::title));
    QTest::keyClick(rows, Qt::Key_Space);
    EXPECT_EQ(page->page(), TovelRelationshipPage::history()) << "nothing of the edited plate is pressed";
    QTest::keyClick(rows, Qt::Key_Down);
    EXPECT_EQ(rows->focused(), (Focus{3, Target::title}));
    // The focus has moved on to plate 3 by now, yet Tab goes to the form in plate 2 rather than
    // past it.
    QTest::keyClick(rows, Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    ASSERT_TRUE(next);
    EXPECT_TRUE(form->isAncestorOf(next)) << "Tab goes on to the form, not " << next->metaObject()->className();
    page->cancelNoteEdit();
}

TEST_F(RelationshipHistoryViews, EditFormSavesThroughThePageAndHidesEveryOtherButton)
{
    ASSERT_TRUE(openPage());
    RelationshipHistorySection *section = showSection();
    RelationshipHistoryPlates *rows = section->list()->rows();
    // An update whose title is its own opens with a Title field; an empty title keeps SAVE off.
    page->beginNoteEdit(rows->entry(2));
    settle(*section);
    RelationshipHistoryNoteForm *form = section->list()->noteForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->titleField());
    EXPECT_EQ(form->titleField()->text(), QStringLiteral("Fee corrected"));
    EXPECT_TRUE(form->saveButton()->isEnabled());
    form->titleField()->clear();
    QApplication::processEvents();
    EXPECT_FALSE(form->saveButton()->isEnabled());
    // Cancelling has to drop the changed title as well, or the page would stay dirty with no form
    // to save it from.
    form->cancelButton()->click();
    EXPECT_FALSE(page->editingNote());
    EXPECT_FALSE(page->dirty());
    settle(*section);
    EXPECT_FALSE(section->list()->noteForm());

    // Entry 1 has its title as the first line of its text, so the text alone is edited.
    historyClick(*rows, 0, Target::edit);
    ASSERT_TRUE(page->editingNote());
    settle(*section);
    // Fetched again: the earlier form was closed, and the pointer to it must not be used any more.
    form = section->list()->noteForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->titleField()) << "the title is the text's first line: no Title field";
    EXPECT_EQ(form->bodyField()->toPlainText(), QStringLiteral("Rates agreed\nThe day rate & usage confirmed by mail."));
    EXPECT_FALSE(rows->plate(0).titleShown);
    // The edited plate loses its buttons too, so a second edit or a deletion cannot begin while
    // this one is open.
    for (int n = 0; n < rows->count(); ++n)
        EXPECT_FALSE(rows->plate(n).buttons) << n;
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_TRUE(rows->plateRect(0).contains(form->geometry())) << "the form sits in its entry's plate";

    // The form grows with its text, and its plate with it.
    const int before = rows->plateRect(0).height();
    // Typing over the selection replaces the old text. "New fee" and three lines of "more" make
    // the four lines counted below.
    form->bodyField()->selectAll();
    QTest::keyClicks(form->bodyField(), QStringLiteral("New fee"));
    for (int line = 0; line < 3; ++line) {
        QTest::keyClick(form->bodyField(), Qt::Key_Return);
        QTest::keyClicks(form->bodyField(), QStringLiteral("more"));
    }
    QApplication::processEvents();
    EXPECT_EQ(form->bodyField()->shownLines(), 4);
    EXPECT_GT(rows->plateRect(0).height(), before);
    // What is typed reaches the page at once, so the save below sends the page's text.
    EXPECT_EQ(page->noteBody(), QStringLiteral("New fee\nmore\nmore\nmore"));

    ASSERT_TRUE(form->saveButton()->isEnabled());
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !historyMutations(standIn, "note_edit").isEmpty(); }, kBackendFinishes));
    const QJsonObject sent = historyMutations(standIn, "note_edit").last();
    EXPECT_EQ(sent.value(QStringLiteral("id")).toString(), historyEventId(1));
    // The revision comes from entry(), and shows that the edit is sent against the version that
    // was loaded.
    EXPECT_EQ(sent.value(QStringLiteral("revision")).toInteger(), 3);
    // With no Title field the title sent is the first line of the text, while the detail keeps all
    // four lines.
    EXPECT_EQ(sent.value(QStringLiteral("title")).toString(), QStringLiteral("New fee"));
    EXPECT_EQ(sent.value(QStringLiteral("detail")).toString(), QStringLiteral("New fee\nmore\nmore\nmore"));
    // Accepted: the form closes and the plate shows the update as saved, its buttons back.
    ASSERT_TRUE(waitUntil([&] { return !page->savingNote() && !page->editingNote(); }, kBackendFinishes));
    ASSERT_TRUE(waitUntil([&] { return rows->plate(0).title == QLatin1String("New fee"); }, kBackendFinishes));
    settle(*section);
    EXPECT_FALSE(section->list()->noteForm());
    EXPECT_TRUE(rows->plate(0).titleShown);
    EXPECT_TRUE(rows->plate(0).buttons);
    EXPECT_EQ(rows->plate(0).detail, QStringLiteral("New fee\nmore\nmore\nmore"));
    EXPECT_TRUE(bar->isEnabled());
}

TEST_F(RelationshipHistoryViews, ComposerPostsOnReturnOnlyWhenAllowedAndKeepsThePagesDraft)
{
    ASSERT_TRUE(openPage());
    // Set before the section is made; in this mode the composer takes the place of the button that
    // records an update.
    page->setGeneralUpdates(true);
    RelationshipHistorySection *section = showSection();
    settle(*section);
    ASSERT_TRUE(section->composer()->isVisible());
    EXPECT_FALSE(section->recordUpdateButton()->isVisible());
    // Entry 7 is the one event without a lead, so it is alone here.
    EXPECT_EQ(historyPlateIds(*section->list()->rows()), QStringList{historyEventId(7)});
    QLineEdit *field = section->composer()->input()->field();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Log a general update\u2026"));

    field->setFocus();
    // Three blanks count as a draft, so the page keeps them, but there is nothing in them to post.
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("   ")) << "blank text is not posted and stays";
    EXPECT_TRUE(page->hasUpdateDraft());

    field->clear();
    QTest::keyClicks(field, QStringLiteral("  Met the new editor  "));
    // The draft keeps the outer blanks as typed; they are trimmed when the update is sent, as the
    // detail below shows.
    EXPECT_EQ(page->draftText(), QStringLiteral("  Met the new editor  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty()) << "accepted: emptied at once";
    ASSERT_TRUE(waitUntil([&] { return !historyMutations(standIn, "relationship_note").isEmpty(); }, kBackendFinishes));
    // Exactly one call also proves that the earlier Return on blank text sent nothing.
    EXPECT_EQ(historyMutations(standIn, "relationship_note").size(), 1);
    EXPECT_EQ(historyMutations(standIn, "relationship_note").last().value(QStringLiteral("detail")).toString(),
              QStringLiteral("Met the new editor"));

    // The field is the page's draft: a composer made later (another sub-page
    // and back) shows what was typed.
    QTest::keyClicks(field, QStringLiteral("Half typed"));
    // A second composer over the same page, made without a parent or a window: it can only know
    // the text from the page's draft.
    LeadUpdateComposerView later(*page);
    EXPECT_EQ(later.input()->field()->text(), QStringLiteral("Half typed"));

    // An archived relationship takes no update: the input is off and Return does nothing.
    ASSERT_TRUE(waitUntil([&] { return !store->writing(); }, kBackendFinishes));
    data->relationships.first().insert(QStringLiteral("archived"), true);
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(waitUntil([&] { return !section->composer()->input()->isEnabled(); }, kBackendFinishes));
    // The count stays at 1 from the earlier post, and the half-typed draft outlives the archiving.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(historyMutations(standIn, "relationship_note").size(), 1);
    EXPECT_EQ(page->draftText(), QStringLiteral("Half typed"));
}

TEST_F(RelationshipHistoryViews, BarFiltersByIssueAsTypedAndSwitchesToTheGeneralUpdates)
{
    ASSERT_TRUE(openPage());
    RelationshipHistorySection *section = showSection();
    EXPECT_EQ(bar->title()->text(), QStringLiteral("Cover"));
    ASSERT_TRUE(bar->issueMenu()->isVisible());
    QStringList items;
    // Menu texts double the ampersand, because a single one would mark a shortcut letter; the
    // menu's value, checked below, shows the name as written.
    for (const QAction *action : bar->issueMenu()->menu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("All issues"), QStringLiteral("Print && Web"), QStringLiteral("Spring")}));
    // Item 0 is "All issues", so 1 is Print & Web. Entry 1 is the only one of the lead's shown
    // entries with that Issue.
    bar->issueMenu()->menu()->actions().at(1)->trigger();
    EXPECT_EQ(page->historyIssue(), QUuid(kHistoryIssuePrint));
    EXPECT_EQ(bar->issueMenu()->value(), QStringLiteral("Print & Web"));
    settle(*section);
    EXPECT_EQ(historyPlateIds(*section->list()->rows()), QStringList{historyEventId(1)});

    // Segment 1 is the general updates. The Issue filter is hidden there and not applied: entry 7
    // names no Issue and is still listed.
    bar->modeSwitch()->segment(1)->click();
    EXPECT_TRUE(page->generalUpdates());
    settle(*section);
    EXPECT_EQ(bar->title()->text(), QStringLiteral("Maison Verrier"));
    EXPECT_FALSE(bar->issueMenu()->isVisible());
    EXPECT_EQ(historyPlateIds(*section->list()->rows()), QStringList{historyEventId(7)}) << "no Issue filter here";
    // Going back lists entry 1 alone again, so the chosen Issue was kept through the switch.
    bar->modeSwitch()->segment(0)->click();
    settle(*section);
    EXPECT_EQ(historyPlateIds(*section->list()->rows()), QStringList{historyEventId(1)});
    EXPECT_TRUE(section->recordUpdateButton()->isVisible());
    section->recordUpdateButton()->click();
    EXPECT_EQ(page->page(), TovelRelationshipPage::update());
}

TEST_F(RelationshipHistoryViews, EntryDetailShowsChangesCorrectionsAndStories)
{
    ASSERT_TRUE(openPage());
    // Builds the page of entry n without a parent, so the caller owns it; null when the store has
    // no such event.
    const auto detailOf = [&](int n) {
        for (const TovelRelationshipEvent &event : store->data()->events)
            if (event.id == QUuid(historyEventId(n)))
                return std::unique_ptr<QWidget>(makeRelationshipEntryDetail(*page, event, nullptr));
        return std::unique_ptr<QWidget>();
    };
    // Entry 3 changes two fields, and each gives a label and a value reading before, arrow, after.
    // The owners are stored as ids, so their names can only come from the desk.
    const std::unique_ptr<QWidget> stage = detailOf(3);
    ASSERT_TRUE(stage);
    const QList<QLabel *> labels = stage->findChildren<QLabel *>(QStringLiteral("entryDetailChangeLabel"));
    const QList<QLabel *> values = stage->findChildren<QLabel *>(QStringLiteral("entryDetailChangeValue"));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(labels.at(0)->text(), QStringLiteral("STAGE"));
    EXPECT_EQ(values.at(0)->text(), QStringLiteral("Discussion \u2192 On Hold"));
    EXPECT_EQ(labels.at(1)->text(), QStringLiteral("ACCOUNTABLE OWNER"));
    EXPECT_EQ(values.at(1)->text(), QStringLiteral("Rhea Vance \u2192 Oskar Berg")) << "owners named by the desk";
    EXPECT_FALSE(stage->findChild<QLabel *>(QStringLiteral("entryDetailText"))) << "no text element for an empty detail";

    // Entry 4 refers to the Story and supersedes entry 5, so it has both links.
    const std::unique_ptr<QWidget> correction = detailOf(4);
    ASSERT_TRUE(historyDetailLink(*correction, "entryDetailStory"));
    EXPECT_EQ(historyDetailLink(*correction, "entryDetailStory")->accessibleName(),
              QStringLiteral("Spring cover & film \u00B7 Spring"));
    // The click runs the openStory action given by openPage(), which records the id.
    historyDetailLink(*correction, "entryDetailStory")->click();
    EXPECT_EQ(openedStories, QList<QUuid>{kHistoryStory});
    ASSERT_TRUE(historyDetailLink(*correction, "entryDetailOriginal"));
    historyDetailLink(*correction, "entryDetailOriginal")->click();
    EXPECT_EQ(page->page(), TovelRelationshipPage::event(QUuid(historyEventId(5))));

    // Entry 5 holds no reference of its own: the link to entry 4 is found from that entry's
    // `supersedes`. It corrects nothing itself, so it has no link to an original.
    const std::unique_ptr<QWidget> original = detailOf(5);
    QAbstractButton *superseding = historyDetailLink(*original, "entryDetailSuperseding");
    ASSERT_TRUE(superseding);
    EXPECT_EQ(superseding->accessibleName(), QStringLiteral("View superseding update: Fee corrected"));
    EXPECT_FALSE(historyDetailLink(*original, "entryDetailOriginal"));
    QLabel *text = original->findChild<QLabel *>(QStringLiteral("entryDetailText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Sent the deck & rates"));
    // Plain text shows what an operator typed as it stands; QLabel would otherwise guess and could
    // render it as markup.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // Issue names are shown in capitals, so "Spring" becomes "SPRING".
    EXPECT_EQ(original->findChild<QLabel *>(QStringLiteral("entryDetailIssues"))->text(), QStringLiteral("SPRING"));
    superseding->click();
    EXPECT_EQ(page->page(), TovelRelationshipPage::event(QUuid(historyEventId(4))));
}

TEST_F(RelationshipHistoryViews, BrandPageListsGeneralUpdatesOrSaysThereAreNone)
{
    ASSERT_TRUE(openPage(RelationshipPageEntry::brand(QUuid(kStateBrand))));
    // Has no parent and is never shown, so the checks ask isHidden(): isVisible() would be false
    // here for the section's parts whatever their state.
    RelationshipGeneralUpdatesSection section(*page);
    EXPECT_FALSE(section.composer()->isHidden());
    EXPECT_TRUE(section.emptyText()->isHidden());
    EXPECT_EQ(historyPlateIds(*section.list()->rows()), QStringList{historyEventId(7)});

    // Entry 7 is last in the fixture's list and the only general update, so removing it leaves the
    // brand with none.
    data->events.removeLast();
    ASSERT_TRUE(refresh());
    // Rebuilt by hand after the refresh, so the check does not depend on when the section would do
    // it itself.
    section.rebuild();
    EXPECT_FALSE(section.emptyText()->isHidden());
    EXPECT_EQ(section.emptyText()->text(), QStringLiteral("No relationship history recorded yet."));
    EXPECT_TRUE(section.list()->isEmpty());
    // The composer stays when the list is empty, so the first update can be written from here.
    EXPECT_FALSE(section.composer()->isHidden());
}

} // namespace orvo::test
