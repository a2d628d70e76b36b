// The ledger page against the stand-in, offscreen: empty, filled from
// approved queue items, and a failed reload that keeps its rows and says so
// (screenshots under screenshots/outcomes).
#include "OutcomesFixture.h"

#include "design/table/PaintedTable.h"
#include "outcomes/views/OutcomesLedgerView.h"
#include "support/ThemeScreenshots.h"

#include <QDir>
#include <QLabel>

namespace orvo::test {
namespace {

class OutcomesLedgerViewTest : public OutcomesTest
{
protected:
    void approved(const EventRow &event, const QString &name, const QString &refType, const QString &refId)
    {
        QJsonObject row = reviewRow(event.id, QStringLiteral("approved"));
        outcomes->reviewItems.removeLast();
        row.insert(QStringLiteral("recipient_ref_type"), refType);
        row.insert(QStringLiteral("recipient_ref_id"), refId);
        row.insert(QStringLiteral("recipient_name"), name);
        outcomes->reviewItems.append(row);
    }
    bool loaded(const OutcomesLedgerView &view) const
    {
        // Leaving the loading body covers the empty and the filled page alike, so the caller still
        // has to check which one it got. False means the wait ran out.
        const bool done = waitUntil([&] { return view.body() != OutcomesLedgerView::Body::loading; }, kStandInFinishes);
        QCoreApplication::processEvents();
        return done;
    }
};

TEST_F(OutcomesLedgerViewTest, ShowsEmptyThenRowsAndKeepsThemThroughAFailedReload)
{
    QWidget window;
    auto *view = new OutcomesLedgerView(*store, &window);
    window.resize(900, 500);
    window.show();
    // The view has no layout to size it, so it is given the window's 900 by 500 by hand; the inset
    // checks below measure against that size.
    view->resize(window.size());
    ASSERT_TRUE(waitUntil([&] { return callsOf(OutcomesService::kLedgerProcedure) == 1; }, kStandInFinishes));
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->body(), OutcomesLedgerView::Body::empty);
    // isVisible is also false for a child of a hidden window, so this check says something because
    // the window was shown above.
    EXPECT_FALSE(view->countLabel()->isVisible());
    EXPECT_FALSE(view->footnote()->isVisible()) << "the footnote goes under rows only";

    const EventRow event = eventWithGuests();
    approved(event, QStringLiteral("Ada & Co"), QStringLiteral("member"), localbackend::procedure_kit::newId());
    approved(event, QStringLiteral("Ben"), QStringLiteral("legacy_contact"), localbackend::procedure_kit::newId());
    // Shown again, the page reads again.
    view->hide();
    view->show();
    // Exactly 2 shows that the second showing made one more read. The count does not tell whether
    // the answer has arrived, hence the next wait on the rows.
    ASSERT_TRUE(waitUntil([&] { return callsOf(OutcomesService::kLedgerProcedure) == 2; }, kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return store->ledgerEntries().size() == 2 && !store->isLoadingLedger(); },
                          kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->body(), OutcomesLedgerView::Body::table);
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("2 recipients"));
    EXPECT_FALSE(view->failureLabel()->isVisible());
    EXPECT_TRUE(view->footnote()->isVisible());
    EXPECT_EQ(view->footnote()->text(),
              QStringLiteral("// Derived from approved review queue items only. No speculative synthesis."));
    // The page's lines keep its inset, clear of the edges.
    const auto expectInset = [view](const QLabel *line) {
        // The contents rectangle leaves out the label's own margins, so an inset made of margins
        // counts as well. In a view of 900 by 500 the text must start at 16, end by 884 and stay
        // above 492.
        const QRect text(line->mapTo(view, line->contentsRect().topLeft()), line->contentsRect().size());
        EXPECT_EQ(text.left(), 16) << line->objectName().toStdString();
        EXPECT_LE(text.right(), view->width() - 16) << line->objectName().toStdString();
        EXPECT_LE(text.bottom(), view->height() - 8) << line->objectName().toStdString();
    };
    expectInset(view->footnote());
    // A stricter limit for the footnote as a whole, margins included: in a height of 500 its lower
    // edge may reach 484.
    EXPECT_LE(view->footnote()->mapTo(view, QPoint(0, view->footnote()->height())).y(), view->height() - 16);

    // Set after the good read, so the store already has two rows when the next showing meets the
    // error.
    standIn.fail(QString::fromLatin1(OutcomesService::kLedgerProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    view->hide();
    view->show();
    // The failure flag is waited for because the rows stay at two and could not tell a failed
    // reload from one that has not begun.
    ASSERT_TRUE(waitUntil([&] { return store->ledgerLoadFailed() && !store->isLoadingLedger(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->body(), OutcomesLedgerView::Body::table) << "the rows it had stay";
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_TRUE(view->failureLabel()->isVisible());
    expectInset(view->failureLabel());
}

TEST_F(OutcomesLedgerViewTest, Screenshots)
{
    // The rows exist before any view is built, so its first read finds both recipients and no
    // picture shows the empty page.
    const EventRow event = eventWithGuests();
    approved(event, QStringLiteral("Ada & Co"), QStringLiteral("member"), localbackend::procedure_kit::newId());
    approved(event, QStringLiteral("Ben"), QStringLiteral("legacy_contact"), localbackend::procedure_kit::newId());
    saveThemeScreenshots(
        QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes")), QStringLiteral("ledger"),
        [&](QWidget &window) {
            auto *view = new OutcomesLedgerView(*store, &window);
            view->setMinimumSize(900, 400);
            return view;
        },
        QSize(900, 400),
        [&](QWidget &window) -> QWidget * {
            // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda
            // that returns a widget. If the wait runs out the test fails, but the window is still
            // handed back.
            EXPECT_TRUE(waitUntil([&] { return store->ledgerEntries().size() == 2 && !store->isLoadingLedger(); },
                                  kStandInFinishes));
            QCoreApplication::processEvents();
            return &window;
        });
}

} // namespace
} // namespace orvo::test
