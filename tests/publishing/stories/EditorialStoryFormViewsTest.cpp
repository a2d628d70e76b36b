// The new-Story and output form widgets on the stand-in's desk, offscreen:
// what the operator types, chooses and presses, what is sent, and
// screenshots in both themes under build/tests/publishing/stories/screenshots/.
#include "publishing/stories/StoriesFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/shared/views/EditorialContentFields.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace orvo::test {
namespace {

QStringList storyFormMenuTitles(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    return titles;
}

void storyFormChoose(QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == title) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << title.toStdString();
}

class StoryFormViewsTest : public StoriesTest
{
protected:
    void SetUp() override
    {
        StoriesTest::SetUp();
        registerBundledFonts();
    }
    void TearDown() override
    {
        window.reset();
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        StoriesTest::TearDown();
    }
    // Shows the sheet's content in a window of its own, as the sheet would.
    template <typename View>
    View *present(View *view)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return view;
    }
    EditorialNewStoryFormView *newStory(EditorialNewStoryOrigin origin = {})
    {
        return present(new EditorialNewStoryFormView(desk(), std::move(origin), [this] { ++closes; }));
    }
    EditorialOutputFormView *outputForm(std::optional<EditorialOutput> output = std::nullopt)
    {
        return present(new EditorialOutputFormView(desk(), QUuid(kDeskStory), std::move(output), [this] { ++closes; }));
    }
    static void answer(OrvoConfirmation *confirmation, bool confirm)
    {
        ASSERT_TRUE(confirmation->isPresented());
        ASSERT_NE(confirmation->card(), nullptr);
        (confirm ? confirmation->card()->confirmButton() : confirmation->card()->cancelButton())->click();
    }
    qsizetype mutations() const { return calls(EditorialDeskState::kMutateProcedure); }
    void screenshots(const QString &name, const std::function<QWidget *(QWidget &window)> &make,
                     const std::function<void()> &arrange = {})
    {
        saveThemeScreenshots(QDir::current().absoluteFilePath(QStringLiteral("screenshots")), name, make, {},
                             [&](QWidget &shown) -> QWidget * {
                                 if (arrange)
                                     arrange();
                                 QApplication::processEvents();
                                 shown.adjustSize();
                                 QApplication::processEvents();
                                 return &shown;
                             });
    }

    std::unique_ptr<QWidget> window;
    int closes = 0;
};

QJsonObject storyFormArchivedIssue()
{
    return {{"id", "7a000000-0000-4000-8000-00000000000c"}, {"name", "Old Issue"}, {"revision", 1}, {"archived", true}};
}

TEST_F(StoryFormViewsTest, NewStoryFormCreatesTheStoryAsTypedAndChosen)
{
    data->issues.append(storyFormArchivedIssue());
    loaded();
    EditorialNewStoryFormView *view = newStory();
    EXPECT_EQ(view->sheet()->header()->titleLabel()->text(), QStringLiteral("NEW STORY"));
    EXPECT_TRUE(view->titleField()->hasFocus()) << "the title takes the focus";
    EXPECT_EQ(view->roleField(), nullptr) << "no person, no candidate row";
    EXPECT_EQ(storyFormMenuTitles(view->ownerChoices()), QStringList{QStringLiteral("Rae Owner")});
    EXPECT_EQ(storyFormMenuTitles(view->issueChoices()),
              (QStringList{QStringLiteral("No issue"), QStringLiteral("Issue A"), QStringLiteral("Issue B")}))
        << "archived Issues are not offered";
    EXPECT_EQ(view->issueField()->value(), QStringLiteral("No issue"));
    EXPECT_FALSE(view->createButton()->isEnabled()) << "no title yet";

    QTest::keyClicks(view->titleField(), QStringLiteral(" Tide pools "));
    EXPECT_TRUE(view->createButton()->isEnabled());
    storyFormChoose(view->ownerChoices(), QStringLiteral("Rae Owner"));
    EXPECT_EQ(view->ownerField()->value(), QStringLiteral("Rae Owner"));
    storyFormChoose(view->issueChoices(), QStringLiteral("Issue B"));
    EXPECT_EQ(view->issueField()->value(), QStringLiteral("Issue B"));

    // A new format brings its own requirements; none ticked blocks Create.
    view->formatField()->setFocus();
    QTest::keyClicks(view->formatField(), QStringLiteral("Zine"));
    EXPECT_TRUE(view->contentFields()->isVisibleTo(view));
    EXPECT_FALSE(view->requirementsPreview()->isVisibleTo(view));
    view->contentFields()->textBox()->click();
    view->contentFields()->imagesBox()->click();
    EXPECT_FALSE(view->createButton()->isEnabled()) << "neither text nor images";
    EXPECT_TRUE(view->contentFields()->hint()->isVisibleTo(view));
    view->contentFields()->imagesBox()->click();
    EXPECT_TRUE(view->createButton()->isEnabled());

    QTest::keyClicks(view->conceptField(), QStringLiteral("Low tide"));
    QTest::keyClick(view->conceptField(), Qt::Key_Return);
    QTest::keyClicks(view->conceptField(), QStringLiteral("at dawn"));
    view->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, kStandInFinishes)) << "a confirmed Story closes the sheet";
    const QJsonObject sent = sentPayload("story_create");
    EXPECT_EQ(sent.value("title").toString(), QStringLiteral(" Tide pools ")) << "sent as typed";
    EXPECT_EQ(sent.value("concept").toString(), QStringLiteral("Low tide\nat dawn"));
    EXPECT_EQ(sent.value("owner_id").toString(), kStoriesOwner);
    EXPECT_EQ(sent.value("issue_id").toString(), kDeskIssueB);
    EXPECT_EQ(sent.value("format").toString(), QStringLiteral("Zine"));
    EXPECT_EQ(sent.value("format_content").toObject(),
              (QJsonObject{{"text", false}, {"images", true}, {"text_route", "writing"}, {"image_route", "shoot"}}));
    EXPECT_TRUE(sent.value("format_revision").isNull());
    EXPECT_TRUE(storyTitled(QStringLiteral(" Tide pools ")));
}

TEST_F(StoryFormViewsTest, FormatSuggestionsFilterAndFillTheField)
{
    loaded();
    EditorialNewStoryFormView *view = newStory();
    TovelSearchSuggestions *suggestions = view->formatSuggestions();
    view->formatsButton()->click();
    EXPECT_TRUE(view->formatField()->hasFocus()) << "the chevron moves the focus to the field";
    ASSERT_TRUE(suggestions->listVisible());
    EXPECT_EQ(suggestions->choices().size(), 5) << "the two stored formats and three presets";

    QTest::keyClicks(view->formatField(), QStringLiteral("ess"));
    ASSERT_EQ(suggestions->choices().size(), 1) << "the stored \"essay\" stands in for the preset";
    EXPECT_EQ(suggestions->choices().first().title, QStringLiteral("essay"));
    QTest::keyClick(view->formatField(), Qt::Key_Down);
    QTest::keyClick(view->formatField(), Qt::Key_Return);
    EXPECT_EQ(view->formatField()->text(), QStringLiteral("essay"));
    EXPECT_FALSE(suggestions->presented()) << "a choice closes the list";
    EXPECT_TRUE(view->form().existingFormat());
    EXPECT_FALSE(view->contentFields()->isVisibleTo(view)) << "an existing format keeps its requirements";
    EXPECT_EQ(view->requirementsPreview()->text(), QStringLiteral("Text & images"));

    view->formatField()->selectAll();
    QTest::keyClicks(view->formatField(), QStringLiteral("Bare"));
    EXPECT_EQ(view->requirementsPreview()->text(), QStringLiteral("Requirements not configured yet."));

    // Leaving the field closes the list.
    EXPECT_TRUE(suggestions->presented());
    view->titleField()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(suggestions->presented());
    EXPECT_FALSE(view->form().formatsShown());
}

TEST_F(StoryFormViewsTest, NewStoryEscapeClosesTheSuggestionsThenAsksBeforeTheDraftGoes)
{
    loaded();
    EditorialNewStoryFormView *view = newStory();
    const qsizetype before = mutations();
    // Untouched, or typed and put back: closes at once.
    QTest::keyClicks(view->titleField(), QStringLiteral("x"));
    QTest::keyClick(view->titleField(), Qt::Key_Backspace);
    view->cancelButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(view->discardConfirmation()->isPresented());

    view = newStory();
    closes = 0;
    view->formatField()->setFocus();
    QTest::keyClicks(view->formatField(), QStringLiteral("Ess"));
    ASSERT_TRUE(view->formatSuggestions()->listVisible());
    QTest::keyClick(view->formatField(), Qt::Key_Escape);
    EXPECT_FALSE(view->formatSuggestions()->presented()) << "the first Escape closes only the list";
    EXPECT_FALSE(view->discardConfirmation()->isPresented());
    QTest::keyClick(view->formatField(), Qt::Key_Escape);
    ASSERT_TRUE(view->discardConfirmation()->isPresented()) << "the second asks";
    EXPECT_TRUE(view->holdsInput());
    answer(view->discardConfirmation(), false);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(view->formatField()->text(), QStringLiteral("Ess")) << "\"Keep editing\" keeps the draft";

    // The header's close button asks the same; discarding sends nothing.
    view->sheet()->header()->closeButton()->click();
    answer(view->discardConfirmation(), true);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(mutations(), before);
}

TEST_F(StoryFormViewsTest, NewStoryWhileTheDeskWritesAndAfterARefusal)
{
    loaded();
    EditorialNewStoryFormView *view = newStory();
    QTest::keyClicks(view->titleField(), QStringLiteral("Tides"));
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    view->createButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(view->createButton()->text(), QStringLiteral("[ CREATING\u2026 ]"));
    EXPECT_FALSE(view->createButton()->isEnabled());
    EXPECT_TRUE(view->refusesClose());
    view->cancelButton()->click();
    QTest::keyClick(view->titleField(), Qt::Key_Escape);
    EXPECT_EQ(closes, 0) << "nothing closes while the Story is being sent";
    EXPECT_FALSE(view->discardConfirmation()->isPresented());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, kStandInFinishes));

    // A refusal: the sheet stays with the input and the desk's reason at its foot.
    view = newStory();
    closes = 0;
    QTest::keyClicks(view->titleField(), QStringLiteral("Tides again"));
    view->form().setOwner(QUuid::createUuid()); // no longer one the server accepts
    view->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && desk().notice().has_value(); }, kStandInFinishes));
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(desk().pending().has_value());
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("Tides again"));
    EXPECT_TRUE(view->notice()->isVisibleTo(view));
    EXPECT_EQ(view->notice()->text(),
              QStringLiteral("Resume this Story and choose an available accountable owner before commissioning."));
    EXPECT_TRUE(view->createButton()->isEnabled()) << "the operator may try again";

    // An answer that leaves the outcome open keeps the change pending: its
    // block offers the way on, the foot stays quiet and Cancel closes at once.
    standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    view->form().setOwner(QUuid(kStoriesOwner));
    view->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !desk().writing() && desk().pending().has_value(); }, kStandInFinishes));
    auto *pending = view->findChild<EditorialPendingActionsView *>();
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(pending->isVisibleTo(view));
    EXPECT_FALSE(view->notice()->isVisibleTo(view));
    EXPECT_FALSE(view->createButton()->isEnabled());
    EXPECT_TRUE(view->refusesClose());
    view->cancelButton()->click();
    EXPECT_FALSE(view->discardConfirmation()->isPresented());
    EXPECT_EQ(closes, 1) << "the desk keeps the input";
}

TEST_F(StoryFormViewsTest, DevelopingAnEntryAsksForTheCandidatesRole)
{
    loaded();
    EditorialEntry bo = entry(kDeskEntryBo);
    bo.discipline = QStringLiteral("Sculptor");
    bo.identity.disciplines = {QStringLiteral("sculpture"), QStringLiteral("set design")};
    EditorialNewStoryFormView *view = newStory({.entry = bo, .initialIssue = bo.issueId});
    EXPECT_EQ(view->sheet()->header()->titleLabel()->text(), QStringLiteral("DEVELOP STORY"));
    EXPECT_EQ(view->issueField()->value(), QStringLiteral("Issue A"));
    ASSERT_NE(view->roleField(), nullptr);
    EXPECT_EQ(view->roleField()->value(), QStringLiteral("Choose Story role")) << "no role fits the person";
    EXPECT_EQ(view->roleChoices()->actions().size(), CallSheetCatalogRole::all().size());
    QTest::keyClicks(view->titleField(), QStringLiteral("Bronze"));
    EXPECT_FALSE(view->createButton()->isEnabled()) << "a person's Story needs a role";
    storyFormChoose(view->roleChoices(), QStringLiteral("Stylist"));
    EXPECT_EQ(view->roleField()->value(), QStringLiteral("Stylist"));
    ASSERT_TRUE(view->createButton()->isEnabled());
    view->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, kStandInFinishes));
    const QJsonObject sent = sentPayload("story_create");
    EXPECT_EQ(sent.value("entry_id").toString(), kDeskEntryBo);
    EXPECT_EQ(sent.value("role_key").toString(), QStringLiteral("stylist"));
    EXPECT_EQ(sent.value("issue_id").toString(), kDeskIssueA);
}

TEST_F(StoryFormViewsTest, NewStoryScreenshots)
{
    loaded();
    EditorialNewStoryFormView *view = nullptr;
    screenshots(
        QStringLiteral("new-story-suggestions"),
        [&](QWidget &host) -> QWidget * {
            view = new EditorialNewStoryFormView(desk(), {}, [] {}, &host);
            return view;
        },
        [&] {
            QTest::keyClicks(view->titleField(), QStringLiteral("Harbour lights & night ferries"));
            storyFormChoose(view->ownerChoices(), QStringLiteral("Rae Owner"));
            storyFormChoose(view->issueChoices(), QStringLiteral("Issue A"));
            view->formatsButton()->click();
        });
    screenshots(
        QStringLiteral("new-story-develop"),
        [&](QWidget &host) -> QWidget * {
            view = new EditorialNewStoryFormView(desk(), {.entry = entry(kDeskEntryAda), .initialIssue = QUuid(kDeskIssueA)},
                                                 [] {}, &host);
            return view;
        },
        [&] {
            QTest::keyClicks(view->titleField(), QStringLiteral("Coastal portraits"));
            storyFormChoose(view->ownerChoices(), QStringLiteral("Rae Owner"));
            view->formatField()->setFocus();
            QTest::keyClicks(view->formatField(), QStringLiteral("Zine"));
            view->titleField()->setFocus();
        });
}

TEST_F(StoryFormViewsTest, OutputFormAddsAnOutputToItsDestination)
{
    data->issues.append(storyFormArchivedIssue());
    loaded();
    EditorialOutputFormView *view = outputForm();
    EXPECT_EQ(view->heading()->text(), QStringLiteral("Plan an output"));
    EXPECT_EQ(view->destinationLine(), nullptr);
    ASSERT_NE(view->destinationMenu(), nullptr);
    EXPECT_EQ(view->destinationMenu()->value(), QStringLiteral("Destination not decided"));
    EXPECT_FALSE(view->saveButton()->isEnabled());
    QTest::keyClicks(view->titleField(), QStringLiteral("   "));
    EXPECT_FALSE(view->saveButton()->isEnabled()) << "spaces are no title";
    QTest::keyClicks(view->titleField(), QStringLiteral("Web "));
    EXPECT_TRUE(view->saveButton()->isEnabled());

    emit view->destinationMenu()->menu()->aboutToShow();
    EXPECT_EQ(storyFormMenuTitles(view->destinationMenu()->menu()),
              (QStringList{QStringLiteral("Destination not decided"), QStringLiteral("Issue A"), QStringLiteral("Issue B")}))
        << "archived Issues are not offered";
    storyFormChoose(view->destinationMenu()->menu(), QStringLiteral("Issue B"));
    EXPECT_EQ(view->destinationMenu()->value(), QStringLiteral("Issue B"));

    QTest::keyClick(view->titleField(), Qt::Key_Return);
    EXPECT_EQ(closes, 0) << "Return in the title submits nothing";
    view->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, kStandInFinishes));
    const QJsonObject sent = sentPayload("output_add");
    EXPECT_EQ(sent.value("title").toString(), QStringLiteral("   Web "));
    EXPECT_EQ(sent.value("purpose").toString(), QString());
    EXPECT_EQ(sent.value("destination_issue_id").toString(), kDeskIssueB);
    EXPECT_FALSE(sent.contains("id"));
}

TEST_F(StoryFormViewsTest, OutputFormEditsAPrimaryOutputAndAsksBeforeDroppingChanges)
{
    loaded();
    EditorialOutputFormView *view = outputForm(storiesOutput(QStringLiteral("primary"), QUuid(kDeskIssueA)));
    EXPECT_EQ(view->heading()->text(), QStringLiteral("Edit output"));
    EXPECT_EQ(view->destinationMenu(), nullptr) << "a primary output follows the Story's Issue";
    ASSERT_NE(view->destinationLine(), nullptr);
    EXPECT_EQ(view->destinationLine()->text(), QStringLiteral("Primary magazine appearance \u00b7 Issue A"));
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("Print"));

    view->cancelButton()->click();
    EXPECT_EQ(closes, 1) << "unchanged: closes at once";

    view = outputForm(storiesOutput(QStringLiteral("primary"), QUuid(kDeskIssueA)));
    closes = 0;
    QTest::keyClicks(view->purposeField(), QStringLiteral("Newsstand"));
    QTest::keyClick(view->purposeField(), Qt::Key_Escape);
    answer(view->discardConfirmation(), false);
    EXPECT_EQ(view->purposeField()->text(), QStringLiteral("Newsstand"));
    EXPECT_EQ(closes, 0);
    view->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, kStandInFinishes));
    const QJsonObject sent = sentPayload("output_edit");
    EXPECT_EQ(sent.value("id").toString(), kStoriesOutput);
    EXPECT_EQ(sent.value("revision").toInt(), 2);
    EXPECT_EQ(sent.value("purpose").toString(), QStringLiteral("Newsstand"));
    EXPECT_EQ(sent.value("destination_issue_id").toString(), kDeskIssueA) << "the loaded Issue, unchanged";
}

TEST_F(StoryFormViewsTest, OutputFormScreenshots)
{
    loaded();
    EditorialOutputFormView *view = nullptr;
    screenshots(
        QStringLiteral("output-add"),
        [&](QWidget &host) -> QWidget * {
            view = new EditorialOutputFormView(desk(), QUuid(kDeskStory), std::nullopt, [] {}, &host);
            return view;
        },
        [&] {
            QTest::keyClicks(view->titleField(), QStringLiteral("Instagram carousel"));
            QTest::keyClicks(view->purposeField(), QStringLiteral("Social & newsletter"));
            view->form().setIssue(QUuid(kDeskIssueB));
        });
    screenshots(QStringLiteral("output-primary"), [&](QWidget &host) -> QWidget * {
        return new EditorialOutputFormView(desk(), QUuid(kDeskStory),
                                           storiesOutput(QStringLiteral("primary"), QUuid(kDeskIssueA)), [] {}, &host);
    });
}

// While a form asks "Discard this … draft?", only the question's keys act:
// the form's Ctrl+Return sends nothing and its Escape does not close it.
TEST_F(StoryFormViewsTest, OnlyTheDiscardQuestionsKeysActWhileItIsAsked)
{
    struct Row {
        const char *name;
        std::function<QWidget *()> open;
        std::function<QLineEdit *(QWidget *)> title;
        std::function<OrvoConfirmation *(QWidget *)> question;
    };
    const QList<Row> rows{
        {"new Story",
         [this]() -> QWidget * { return newStory(); },
         [](QWidget *v) { return static_cast<EditorialNewStoryFormView *>(v)->titleField(); },
         [](QWidget *v) { return static_cast<EditorialNewStoryFormView *>(v)->discardConfirmation(); }},
        {"output",
         [this]() -> QWidget * { return outputForm(); },
         [](QWidget *v) { return static_cast<EditorialOutputFormView *>(v)->titleField(); },
         [](QWidget *v) { return static_cast<EditorialOutputFormView *>(v)->discardConfirmation(); }},
    };
    loaded();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        closes = 0;
        QWidget *view = row.open();
        QLineEdit *title = row.title(view);
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral("Tides"));
        QTest::keyClick(title, Qt::Key_Escape);
        OrvoConfirmation *question = row.question(view);
        ASSERT_TRUE(question->isPresented());
        auto *card = question->findChild<OrvoConfirmationCard *>();
        ASSERT_NE(card, nullptr);
        const qsizetype before = mutations();

        QTest::keyClick(card, Qt::Key_Return, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(mutations(), before) << "Ctrl+Return sends nothing while the question is up";
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(question->isPresented());

        QTest::keyClick(card, Qt::Key_Escape);
        EXPECT_FALSE(question->isPresented()) << "Escape answers \"Keep editing\"";
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(title->text(), QStringLiteral("Tides"));

        // Answered, the form's own keys act again.
        title->setFocus();
        QTest::keyClick(title, Qt::Key_Escape);
        EXPECT_TRUE(question->isPresented());
        answer(question, true);
        EXPECT_EQ(closes, 1);
    }
}

// Issue and owner names with "&" show as typed in the forms' menus and in
// the field once chosen.
TEST_F(StoryFormViewsTest, MenuNamesShowTheirAmpersandAsTyped)
{
    data->issues[1] = QJsonObject{{"id", kDeskIssueB}, {"name", "Food & Drink"}, {"revision", 1}, {"archived", false}};
    data->owners = {{{"id", kStoriesOwner}, {"name", "Rae&Co"}}};
    loaded();
    EditorialNewStoryFormView *story = newStory();
    expectShownAsTyped(*story, {QStringLiteral("Food & Drink"), QStringLiteral("Rae&Co")});
    story->issueChoices()->actions().last()->trigger();
    story->ownerChoices()->actions().first()->trigger();
    QStringList values;
    for (const EditorialSelectionField *field : story->findChildren<EditorialSelectionField *>())
        values << field->valueLabel()->text();
    EXPECT_TRUE(values.contains(QStringLiteral("Food & Drink"))) << values.join(u'|').toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("Rae&Co"))) << values.join(u'|').toStdString();

    EditorialOutputFormView *output = outputForm();
    emit output->destinationMenu()->menu()->aboutToShow();
    expectShownAsTyped(*output, {QStringLiteral("Food & Drink")});
    output->destinationMenu()->menu()->actions().last()->trigger();
    EXPECT_EQ(output->destinationMenu()->value(), QStringLiteral("Food & Drink"));
}

} // namespace
} // namespace orvo::test
