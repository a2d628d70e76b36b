// The Overview in the console's shell at the window's sizes (the smallest,
// the default, a large one), at rest and in edit mode, both themes: no
// widget's buttons lie over its title or over one another, no caption or
// button is cut, and no card shows an empty band. Screenshots under the
// build folder's screenshots/overview-fit.
#include "overview/views/OverviewScreenFixture.h"

#include "overview/records/OverviewWidgetCatalog.h"

#include "support/FitChecks.h"
#include "support/ScreenshotGuard.h"
#include "support/ShellSheetStage.h"
#include "design/theme/Appearance.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>

#include <algorithm>

namespace orvo::test {
namespace {

// Puts the whole shell around the Overview instead of the bare view, since widths and cuts depend
// on what the window leaves for the field. The base fixture supplies the session and state that
// the stage and the tests share.
class OverviewFitTest : public OverviewScreenTest
{
protected:
    void SetUp() override
    {
        // Fonts come first: whether a text is cut depends on its metrics, so the bundled faces
        // must be there before any widget is measured.
        registerBundledFonts();
        OverviewScreenTest::SetUp();
    }
    void TearDown() override
    {
        // The stage was built on the fixture's session and must go before the base takes that
        // down. The theme manager is shared by the whole process, so the mode is put back for the
        // tests that follow.
        stage.reset();
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        OverviewScreenTest::TearDown();
    }

    // Null until a test has made the stage. Callers ask again after a resize instead of keeping
    // the pointer.
    OverviewModuleView *shownOverview() { return stage ? stage->moduleView<OverviewModuleView>() : nullptr; }

    // Every card of the field on screen, by its object name.
    QList<QWidget *> cards(OverviewModuleView &overview) const
    {
        QList<QWidget *> out;
        for (QWidget *w : overview.field()->findChildren<QWidget *>()) {
            if (w->isVisible() && w->property("overviewWidgetKind").isValid())
                out.append(w);
        }
        return out;
    }

    // Saves the shell once per theme, so "overview-rest-960x600" gives a file ending in -dark.png
    // and one ending in -light.png. The mode is dark again on return, so the next size is measured
    // under the same theme.
    void save(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview-fit"));
        QDir().mkpath(dir);
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            // Lets the widgets take up the new theme before they are grabbed.
            QApplication::processEvents();
            const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            // The guard is asked first, and a refusal means that no image is grabbed or written. A
            // refusal and a failed write both count as a test failure.
            EXPECT_TRUE(screenshotMayBeSaved(file) && stage->shell().grab().save(QDir(dir).filePath(file))) << file.toStdString();
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
    }

    std::unique_ptr<ShellSheetStage> stage;
};

TEST_F(OverviewFitTest, NothingCoversOrCutsAtEveryWindowSize)
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::overview);
    OverviewModuleView *overview = shownOverview();
    ASSERT_TRUE(overview);
    // The backend answers asynchronously; measuring earlier would judge a field without its
    // widgets.
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading() && state->layout()->hasLayout(); }, kStandInFinishes));
    // Rest comes before editing because the session stays in edit mode from its first pass until
    // the cancel at the end.
    for (const bool editing : {false, true}) {
        if (editing)
            state->beginEditing();
        for (const QSize size : {QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)}) {
            const QString name = QStringLiteral("overview-%1-%2x%3")
                                     .arg(editing ? QStringLiteral("edit") : QStringLiteral("rest"))
                                     .arg(size.width())
                                     .arg(size.height());
            SCOPED_TRACE(name.toStdString());
            stage->shell().resize(size);
            // Laying out one level can post further layout work for the next, so a single round of
            // events may leave nested widgets at their old size.
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            overview = shownOverview();
            ASSERT_TRUE(overview && overview->field());
            // Both helpers return a list of what they found. Comparing it with an empty list makes
            // a failure name the offenders, where a bare true or false would not.
            EXPECT_EQ(overlappingControls(*overview->field()), QStringList());
            EXPECT_EQ(cutTexts(*overview->field()), QStringList());
            save(name);
        }
    }
    state->editSession().cancel();
}

// The Editorial Plan card (the Issue's board at a glance) placed at m: at
// every window size and in both themes it stands whole in the field, its
// name, counts and first positions uncut and uncovered.
TEST_F(OverviewFitTest, TheBoardCardStandsWholeAtEveryWindowSize)
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    const OverviewWidgetDefinition *plan = overviewWidgetDefinition(QStringLiteral("publishing.editorialPlan"));
    ASSERT_TRUE(plan);
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::overview);
    // A loaded layout isn't enough: addWidget() below is given the offered definitions, so the
    // plan has to be among them first.
    ASSERT_TRUE(waitUntil([&] {
        if (state->isLoading() || !state->layout()->hasLayout())
            return false;
        const QList<OverviewWidgetDefinition> offered = state->availableWidgetDefinitions();
        return std::any_of(offered.cbegin(), offered.cend(),
                           [&](const OverviewWidgetDefinition &entry) { return entry.typeID == plan->typeID; });
    }, kStandInFinishes)) << "the plan is offered";
    state->beginEditing();
    state->editSession().addWidget(*plan, state->availableWidgetDefinitions());
    ASSERT_FALSE(state->editSession().draft().isEmpty());
    // Relies on the new widget standing last in the draft. Its id is then what the resize is aimed
    // at.
    const QUuid added = state->editSession().draft().last().instanceID;
    state->editSession().resizeWidget(WidgetSize::m, added);
    // Saved, not just drafted, so the card is checked as part of the stored layout. The sizes are
    // tried only once the save has succeeded.
    ASSERT_TRUE(await(state->saveEdits(), kStandInFinishes));
    for (const QSize size : {QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)}) {
        const QString name = QStringLiteral("overview-board-card-%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        stage->shell().resize(size);
        // Declared outside the wait so that the values from its last, successful round can be used
        // afterwards. They are looked up again for each size.
        OverviewModuleView *overview = nullptr;
        QWidget *card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            overview = shownOverview();
            card = overview && overview->field() ? overview->field()->findChild<QWidget *>(QStringLiteral("editorialPlanWidget"))
                                                 : nullptr;
            // The card can be there before its content, so the wait also asks for the face that
            // holds the Issue; an unfilled card would have little text to be cut.
            return card && card->isVisible() && card->findChild<QWidget *>(QStringLiteral("planFace"));
        }, kStandInFinishes)) << "the plan shows its Issue";
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        EXPECT_EQ(overlappingControls(*card), QStringList());
        EXPECT_EQ(cutTexts(*card), QStringList());
        // The card lies deeper than the field, so its corner is mapped to the field before it is
        // held against the field's edges.
        const QRect inField(card->mapTo(overview->field(), QPoint(0, 0)), card->size());
        EXPECT_GE(inField.left(), 0);
        EXPECT_LE(inField.right(), overview->field()->width()) << "the card is cut at the field's edge";
        EXPECT_FALSE(card->findChildren<QWidget *>().isEmpty());
        // The card in view for the screenshot.
        if (auto *scroll = overview->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(card);
        save(name);
    }
}

// The desk's document cards list their records (the Overview starts both
// reads), with nothing cut or covered; the footer link keeps the card's foot
// under the rows, as the card's height leaves room.
TEST_F(OverviewFitTest, TheDesksDocumentCardsListTheirRecordsWhole)
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    // The desk is arranged and saved before the stage exists, so the shell opens with both
    // document cards in place. Places 0 and 1 are the ones found below as deskSlot0 and deskSlot1.
    state->beginEditing();
    state->editSession().setDeskCard(OverviewMainCard::recentCallSheets, 0);
    state->editSession().setDeskCard(OverviewMainCard::recentLors, 1);
    ASSERT_TRUE(await(state->saveEdits(), kStandInFinishes));
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::overview);
    OverviewModuleView *overview = shownOverview();
    ASSERT_TRUE(overview);
    for (const QSize size : {QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)}) {
        const QString name = QStringLiteral("overview-documents-%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        stage->shell().resize(size);
        // Both slots must have at least one row before anything is measured, as the two reads can
        // finish at different times. An empty slot would have no last row to compare with the
        // footer.
        ASSERT_TRUE(waitUntil([&] {
            overview = shownOverview();
            if (!overview || !overview->console())
                return false;
            for (const char *slotName : {"deskSlot0", "deskSlot1"}) {
                QWidget *slot = overview->console()->findChild<QWidget *>(QLatin1String(slotName));
                if (!slot || slot->findChildren<QWidget *>(QStringLiteral("recentRow")).isEmpty())
                    return false;
            }
            return true;
        }, kStandInFinishes)) << "the call sheets and the letters are listed";
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        for (const char *slotName : {"deskSlot0", "deskSlot1"}) {
            SCOPED_TRACE(slotName);
            QWidget *slot = overview->console()->findChild<QWidget *>(QLatin1String(slotName));
            ASSERT_TRUE(slot);
            EXPECT_EQ(overlappingControls(*slot), QStringList());
            EXPECT_EQ(cutTexts(*slot), QStringList());
            // The rows fill the card down to its footer: no empty band between them.
            const QList<QWidget *> rows = slot->findChildren<QWidget *>(QStringLiteral("recentRow"));
            const QWidget *footer = slot->findChild<QWidget *>(QStringLiteral("footerLink"));
            ASSERT_TRUE(!rows.isEmpty() && footer);
            // The lowest edge is searched for over all rows, since findChildren() promises no
            // order from top to bottom. A row at y 200 with a height of 40 ends at 240.
            int lastBottom = 0;
            for (const QWidget *row : rows)
                lastBottom = std::max(lastBottom, row->mapTo(slot, QPoint(0, row->height())).y());
            // The link's parent is measured, not the link, so that the padding around the link
            // isn't taken for empty space under the rows.
            const int footerTop = footer->parentWidget()->mapTo(slot, QPoint(0, 0)).y();
            // Two pixels are allowed, enough for a thin line or rounding: with the last row ending
            // at 240, a footer starting at 242 passes and one at 243 fails.
            EXPECT_LE(footerTop - lastBottom, 2) << "an empty band of " << footerTop - lastBottom << " under the rows";
        }
        save(name);
    }
}

} // namespace
} // namespace orvo::test
