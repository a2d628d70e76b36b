// Removal from the Team Shortlist against the stand-in's desk, offscreen: the
// confirmation, the notice with its undo and what each sends; the sheet's
// screenshots in both themes under
// build/tests/publishing/desk/screenshots/editorial-shortlist/.
#include "EditorialShortlistFixture.h"

#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/ThemeManager.h"
#include "publishing/desk/EditorialShortlistRemoval.h"
#include "publishing/screens/desk/EditorialRemovalConfirmation.h"
#include "publishing/screens/desk/EditorialRemovalNotice.h"
#include "support/ScreenshotGuard.h"
#include "design/controls/DeskButtonChrome.h"
#include "support/Await.h"

#include <QToolButton>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace orvo::test {
namespace {

TEST_F(EditorialShortlistTest, RemovalConfirmedThenUndoneSendsBothPayloads)
{
    loaded();
    page();
    // Found by id, so the test does not rest on where Ada sits in the workspace's order. An empty
    // result stops the test at the assertion below, before anything uses it.
    const std::optional<EditorialEntry> ada = [&]() -> std::optional<EditorialEntry> {
        for (const EditorialEntry &entry : desk().workspace()->entries)
            if (entry.id == QUuid(kDeskEntryAda))
                return entry;
        return std::nullopt;
    }();
    ASSERT_TRUE(ada);
    view.update(view.shortlistRemoval, ada);
    SheetHost *host = m_confirmation->sheetHost();
    // A shown host is not enough: the sheet's pointer is taken right after this wait, so both must
    // be there.
    ASSERT_TRUE(waitUntil([&] { return host->isShown() && m_confirmation->sheet(); }, kStandInFinishes));
    OrvoRemovalSheet *sheet = m_confirmation->sheet();
    EXPECT_EQ(sheet->questionLabel()->text(), QStringLiteral("Remove Ada Marsh from the Issue A shortlist?"));
    ASSERT_TRUE(sheet->removeButton()->isEnabled());
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    // The click itself takes the question back, without waiting for the archive to be answered.
    EXPECT_FALSE(view.shortlistRemoval);
    // Both halves are needed: the removal gives the notice its content, and the end of writing
    // means the list of sent payloads below is settled.
    ASSERT_TRUE(waitUntil([&] { return desk().removal().has_value() && !desk().writing(); }, kStandInFinishes));
    // The whole list is compared, so a second archive sent by the same click would fail here too.
    EXPECT_EQ(mutations("archive_entry"),
              (QList<QJsonObject>{{{"id", kDeskEntryAda}, {"revision", 1}}}));
    EXPECT_FALSE(host->isRequested());

    // The notice names both and offers the undo, without a dismiss button.
    EXPECT_TRUE(m_notice->isVisible());
    EXPECT_EQ(m_notice->textLabel()->text(), QStringLiteral("Removed Ada Marsh from Issue A."));
    EXPECT_FALSE(m_notice->dismissButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return m_notice->undoButton()->isEnabled(); }, kStandInFinishes));
    screenshots(QStringLiteral("removal-notice"));
    page();
    QTest::mouseClick(m_notice->undoButton(), Qt::LeftButton);
    // The reverse of the earlier wait: a successful undo clears the desk's removal, and the write
    // must have finished as well.
    ASSERT_TRUE(waitUntil([&] { return !desk().removal() && !desk().writing(); }, kStandInFinishes));
    // The receipt's revision, and the Issue it goes back to.
    EXPECT_EQ(mutations("restore_entry"),
              (QList<QJsonObject>{{{"id", kDeskEntryAda}, {"revision", 2}, {"issue_id", kDeskIssueA}}}));
    // The same notice now reports the result, and its buttons swap: the undo goes and the dismiss
    // button comes.
    EXPECT_EQ(m_notice->textLabel()->text(), QStringLiteral("Restored to the shortlist."));
    EXPECT_TRUE(m_notice->dismissButton()->isVisible());
    EXPECT_FALSE(m_notice->undoButton()->isVisible());
    QTest::mouseClick(m_notice->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(m_notice->isVisible());
}

// `stray` is a local copy given a random Issue id, so the desk's own entry keeps its Issue. With
// no Issue to name, the question falls back to "this issue", and the removal cannot be confirmed.
TEST_F(EditorialShortlistTest, RemovalOfAnEntryWhoseIssueIsGoneOrArchived)
{
    loaded();
    page();
    EditorialEntry stray = desk().workspace()->entries.first();
    stray.issueId = QUuid::createUuid();
    EXPECT_EQ(removalQuestion(desk(), stray), QStringLiteral("Remove Ada Marsh from this issue\u2019s shortlist?"));
    EXPECT_FALSE(canConfirmRemoval(desk(), stray));

    // The sheet in both themes; its back closes it without a write.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-shortlist"));
    QDir().mkpath(dir);
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        // The theme is set before the sheet is asked for, so the sheet opens in the appearance
        // that its file name states.
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        view.update(view.shortlistRemoval, desk().workspace()->entries.at(1));
        ASSERT_TRUE(waitUntil([&] { return m_confirmation->sheetHost()->isShown() && m_confirmation->sheet(); },
                              kStandInFinishes));
        // Lets pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        const QString file = QStringLiteral("removal-sheet-%1.png").arg(a == Appearance::Dark ? "dark" : "light");
        EXPECT_TRUE(orvo::test::saveScreenshot(m_confirmation->sheet()->window()->grab(), QDir(dir).filePath(file)));
        QTest::mouseClick(m_confirmation->sheet()->backButton(), Qt::LeftButton);
        EXPECT_FALSE(view.shortlistRemoval);
        // The host must be gone before the next round. Otherwise the light round's wait could be
        // met by the dark round's sheet still on its way out.
        ASSERT_TRUE(waitUntil([&] { return !m_confirmation->sheetHost()->isShown(); }, kStandInFinishes));
    }
    // Two sheets were opened and both left by the back button, so no archive may have been
    // recorded so far.
    EXPECT_TRUE(mutations("archive_entry").isEmpty());
    // Asked about another entry while the sheet is up: the sheet names that one.
    view.update(view.shortlistRemoval, desk().workspace()->entries.at(1));
    ASSERT_TRUE(waitUntil([&] { return m_confirmation->sheet() != nullptr; }, kStandInFinishes));
    view.update(view.shortlistRemoval, desk().workspace()->entries.at(2));
    // The sheet is fetched anew on each poll and recognised by its question, so the test holds
    // whether the sheet is rebuilt or only given new text.
    ASSERT_TRUE(waitUntil([&] {
        return m_confirmation->sheet()
               && m_confirmation->sheet()->questionLabel()->text() == QStringLiteral("Remove Cy Tan from the Issue A shortlist?");
    }, kStandInFinishes));
    EXPECT_TRUE(m_confirmation->sheetHost()->isShown());
    view.update(view.shortlistRemoval, std::nullopt);

    view.update(view.shortlistRemoval, desk().workspace()->entries.first());
    ASSERT_TRUE(waitUntil([&] { return m_confirmation->sheet() != nullptr; }, kStandInFinishes));
    QTest::mouseClick(m_confirmation->sheet()->removeButton(), Qt::LeftButton);
    // Waiting until the desk can write again keeps the archive just sent from getting in the way
    // of the reload and the undo below.
    ASSERT_TRUE(waitUntil([&] { return desk().removal().has_value() && desk().canWrite(); }, kStandInFinishes));

    // The Issue archived meanwhile: the undo is refused and stays offered.
    data->issues[0].insert(QStringLiteral("archived"), true);
    setFilter([](auto &f) { f.includeArchived = true; });
    load(true);
    ASSERT_TRUE(waitUntil([&] { return m_notice->undoButton()->isEnabled(); }, kStandInFinishes));
    QTest::mouseClick(m_notice->undoButton(), Qt::LeftButton);
    // The refusal arrives as the desk's notice text. No `restore_entry` is recorded, so the
    // request is stopped before it is sent, and the removal can still be undone later.
    ASSERT_TRUE(waitUntil([&] { return desk().notice().has_value(); }, kStandInFinishes));
    EXPECT_EQ(desk().notice(), QStringLiteral("Restore the Issue before undoing this removal."));
    EXPECT_TRUE(mutations("restore_entry").isEmpty());
    EXPECT_TRUE(m_notice->undoButton()->isVisible());
}

} // namespace
} // namespace orvo::test
