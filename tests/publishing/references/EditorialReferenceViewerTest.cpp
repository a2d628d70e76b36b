/*
 * Drives the reference viewer from its scale arithmetic up to the whole path from a click on a
 * grid tile to a closed sheet. The first tests build a viewer directly from a made-up preview,
 * with no store behind it. The flow tests use the moodboard state instead: a tile click asks the
 * state for a preview, the view shows it in its sheet, and closing the sheet clears the preview
 * again. Loading and showing finish in the event loop, so the tests wait for a condition before
 * they compare.
 */
#include "MoodboardFixture.h"
#include "ReferenceFiles.h"

#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/references/views/EditorialReferenceViewer.h"
#include "design/sheet/SheetHost.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

// Makes a real PDF in memory, one A4 page per count, each with its number as text. The buffer
// writes into bytes, which therefore has to outlive the painter and the writer.
QByteArray pdfOfPages(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // The painter starts on a first page that already exists, so a new one is asked for from
        // the second page on. Without the test the document would have a blank page too many.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 200), QStringLiteral("Page %1").arg(page));
    }
    // Ending the painter finishes the document. It has to happen before the return, or bytes would
    // lack the end of the PDF.
    painter.end();
    return bytes;
}


// A preview as the state would hold it, filled with just the fields set here. The ids are new on
// each call, so two previews do not pass for the same reference.
EditorialMoodboardState::Preview previewOf(const QString &name, const QString &type, QByteArray bytes)
{
    EditorialMoodboardState::Preview preview;
    preview.reference = QUuid::createUuid();
    preview.version.id = QUuid::createUuid();
    preview.version.originalName = name;
    preview.version.contentType = type;
    preview.bytes = std::move(bytes);
    return preview;
}

// Zoom steps ×1.25 and ×0.8 stop at 8 and 0.02; a fit leaves 12 points
// around the picture and never enlarges it.
TEST(ReferenceViewerArithmetic, ZoomStepsAndFit)
{
    using Scroll = EditorialReferenceImageScroll;
    EXPECT_DOUBLE_EQ(Scroll::zoomStep(1, true), 1.25);
    EXPECT_DOUBLE_EQ(Scroll::zoomStep(1.25, true), 1.5625);
    // 7 x 1.25 would be 8.75, so the upper stop gives 8.
    EXPECT_DOUBLE_EQ(Scroll::zoomStep(7, true), 8);
    EXPECT_DOUBLE_EQ(Scroll::zoomStep(1, false), 0.8);
    // 0.024 x 0.8 would be 0.0192, so the lower stop gives 0.02.
    EXPECT_DOUBLE_EQ(Scroll::zoomStep(0.024, false), 0.02);
    // The margin comes off both sides: 1000 x 700 leaves 976 x 676. The width would allow 976 /
    // 4000 = 0.244 and the height 676 / 3000 = 0.225; the smaller one wins, so the whole picture
    // shows.
    EXPECT_NEAR(Scroll::fitScale(QSizeF(1000, 700), QSizeF(4000, 3000)), 676.0 / 3000, 1e-9);
    // The area would allow a scale of 4.88 here, which is held at 1.
    EXPECT_DOUBLE_EQ(Scroll::fitScale(QSizeF(1000, 700), QSizeF(200, 100)), 1);
    // 30 less the margins leaves 6 points, a scale of 0.00006. A fit obeys the same lower stop as
    // a zoom step.
    EXPECT_DOUBLE_EQ(Scroll::fitScale(QSizeF(30, 30), QSizeF(100000, 100000)), 0.02);
}

// Page navigation for PDFs only: twelve pages open at 1 / 12 and step to the
// end; one page, or bytes that are no PDF, read 1 / 1 with both off; any
// content type but exactly "application/pdf" shows as an image.
TEST(ReferenceViewerPages, FollowTheDocument)
{
    // Sums up the page controls in one string, so that one comparison covers label and both
    // buttons: "2 / 12 prev next" means both are enabled. If any of the three widgets is absent it
    // says so instead.
    const auto pageState = [](EditorialReferenceViewer &viewer) {
        auto *previous = viewer.findChild<QToolButton *>(QStringLiteral("previousPage"));
        auto *next = viewer.findChild<QToolButton *>(QStringLiteral("nextPage"));
        auto *label = viewer.findChild<QLabel *>(QStringLiteral("pageLabel"));
        if (!previous || !next || !label)
            return QStringLiteral("no page controls");
        return label->text() + (previous->isEnabled() ? QStringLiteral(" prev") : QString())
               + (next->isEnabled() ? QStringLiteral(" next") : QString());
    };
    {
        EditorialReferenceViewer twelve(previewOf(QStringLiteral("Deck.pdf"), QStringLiteral("application/pdf"),
                                                  pdfOfPages(12)),
                                        {});
        twelve.resize(900, 700);
        twelve.show();
        // The page count is polled, as it may not be known yet when show returns. The checks below
        // rely on it, hence the ASSERT.
        ASSERT_TRUE(waitUntil([&] { return twelve.pageCount() == 12; }, std::chrono::seconds(5)));
        EXPECT_EQ(pageState(twelve), QStringLiteral("1 / 12 next"));
        twelve.nextPage();
        ASSERT_TRUE(waitUntil([&] { return twelve.page() == 2; }, std::chrono::seconds(5)));
        EXPECT_EQ(pageState(twelve), QStringLiteral("2 / 12 prev next"));
        // From page 2, ten steps reach page 12. The other two ask for a page past the end and must
        // change nothing.
        for (int n = 0; n < 12; ++n)
            twelve.nextPage();
        ASSERT_TRUE(waitUntil([&] { return twelve.page() == 12; }, std::chrono::seconds(5)));
        EXPECT_EQ(pageState(twelve), QStringLiteral("12 / 12 prev"));
    }
    struct Row
    {
        const char *type;
        QByteArray bytes;
        QString expected;
    };
    // Content type and bytes are varied apart from each other: broken bytes under the exact type
    // still get page controls, while a real three-page PDF under "application/PDF" gets none.
    for (const Row &row : {Row{"application/pdf", pdfOfPages(1), QStringLiteral("1 / 1")},
                           Row{"application/pdf", QByteArray("not a pdf"), QStringLiteral("1 / 1")},
                           Row{"application/PDF", pdfOfPages(3), QStringLiteral("no page controls")},
                           Row{"image/png", referencePng(20, 10, Qt::darkMagenta), QStringLiteral("no page controls")}}) {
        EditorialReferenceViewer viewer(previewOf(QStringLiteral("f"), QLatin1String(row.type), row.bytes), {});
        viewer.resize(900, 700);
        viewer.show();
        // These rows have no page change to wait for. The second pass delivers events that were
        // posted while the first one ran.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(pageState(viewer), row.expected) << row.type;
        // The choice between page and image follows the type alone, so it also holds for the row
        // whose bytes are no PDF.
        EXPECT_EQ(viewer.showsPdf(), QLatin1String(row.type) == QLatin1String("application/pdf")) << row.type;
    }
}

// An image fits once at the first real size; a resize keeps the zoom until
// [ FIT ]; a small picture is not enlarged; undecodable bytes leave the area
// empty and zoom and fit do no harm.
TEST(ReferenceViewerImage, FitsOnceAndKeepsTheZoom)
{
    EditorialReferenceViewer viewer(previewOf(QStringLiteral("Wide.png"), QStringLiteral("image/png"), referencePng(4000, 3000, Qt::darkMagenta)),
                                    {});
    viewer.resize(1000, 800);
    viewer.show();
    EditorialReferenceImageScroll *scroll = viewer.imageScroll();
    ASSERT_TRUE(scroll && scroll->hasImage());
    // A picture of 4000 x 3000 cannot fit this window at full size, so a scale below 1 shows that
    // the first fit has happened.
    ASSERT_TRUE(waitUntil([&] { return scroll->magnification() < 1; }, std::chrono::seconds(5)));
    const double fitted = scroll->magnification();
    // The fit is measured against the scroll area's viewport, not against the viewer's own size of
    // 1000 x 800.
    EXPECT_NEAR(fitted, EditorialReferenceImageScroll::fitScale(QSizeF(scroll->viewport()->size()), QSizeF(4000, 3000)),
                0.01);
    viewer.zoom(true);
    // Exact equality is possible because fitted is below 1: one step up stays far from the stop at
    // 8.
    EXPECT_DOUBLE_EQ(scroll->magnification(), fitted * 1.25);
    viewer.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(scroll->magnification(), fitted * 1.25) << "a resize keeps the zoom";
    viewer.findChild<QAbstractButton *>(QStringLiteral("fitReference"))->click();
    // The window is now 700 x 500, so a new fit must come out smaller than the first one. This
    // shows that the button measures again and does not bring back the old scale.
    EXPECT_LT(scroll->magnification(), fitted);

    EditorialReferenceViewer small(previewOf(QStringLiteral("Small.png"), QStringLiteral("image/png"), referencePng(200, 100, Qt::darkMagenta)),
                                   {});
    small.resize(1000, 800);
    small.show();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(small.imageScroll()->magnification(), 1);

    EditorialReferenceViewer broken(previewOf(QStringLiteral("Broken.png"), QStringLiteral("image/png"),
                                              QByteArray("\x89PNG broken")),
                                    {});
    broken.resize(600, 400);
    broken.show();
    EXPECT_FALSE(broken.imageScroll()->hasImage());
    // These two calls have no expectation after them; the test is that they return with no image
    // loaded.
    broken.fit();
    broken.zoom(true);
}

// Adds nothing to MoodboardTest; it gives the tests below a suite name of their own.
class ReferenceViewerFlowTest : public MoodboardTest
{
};

// A click on a tile fetches its file and shows the viewer in a sheet over the
// collection with the file's name, dark and light; [ CLOSE ] or Escape closes
// it and the store holds no preview. An opening asked for while one is on its
// way is ignored; one closed before its answer shows nothing.
TEST_F(ReferenceViewerFlowTest, OpensFromTheTileAndCloses)
{
    // Added before opened(), because first() below needs a list that is not empty.
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("Harbour at dusk & dawn.png"),
                         QStringLiteral("image/png"), referencePng(1600, 1000, Qt::darkMagenta));
    opened();
    const EditorialAssetReference reference = state->activeReferences().first();

    // Closed before the answer: nothing shows.
    QCoro::Task<void> opening = state->openPreview(reference, *reference.selectedVersion);
    ASSERT_TRUE(state->opening());
    // This call runs to its end while the first one is still pending. That opening() stays true
    // shows that it neither replaced nor ended the first.
    await(state->openPreview(reference, *reference.selectedVersion), kStandInFinishes);
    EXPECT_TRUE(state->opening()) << "a second opening is ignored";
    state->closePreview();
    // The first answer is let through only now, after the close, to prove that a late answer does
    // not bring the preview back. A Task can be moved but not copied, hence std::move.
    await(std::move(opening), kStandInFinishes);
    EXPECT_FALSE(state->preview());
    EXPECT_FALSE(state->opening());

    const QString dir = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/references"));
    saveThemeScreenshots(dir, QStringLiteral("viewer"), [&](QWidget &window) {
        auto *view = new EditorialMoodboardView(*state, &window);
        return view;
    }, QSize(1200, 900), [&](QWidget &window) -> QWidget * {
        auto *view = window.findChild<EditorialMoodboardView *>();
        auto *grid = window.findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        if (!view || !grid)
            return nullptr;
        // The state outlives the window built for a screenshot, so a preview may still be set when
        // this runs again. The view then shows it by itself and a click is not needed.
        if (!state->preview()) {
            QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(0).center());
            // EXPECT and not ASSERT, because this lambda returns a value and a fatal assertion
            // works only in a function returning void.
            EXPECT_TRUE(waitUntil([&] { return view->viewerSheet()->isShown(); }, kStandInFinishes));
        }
        auto *viewer = view->viewerSheet()->content();
        auto *name = viewer ? viewer->findChild<QLabel *>(QStringLiteral("referenceViewerName")) : nullptr;
        // The ampersand in the name is deliberate test data: a label that doubled it or dropped it
        // would not match.
        EXPECT_TRUE(name && name->text() == QStringLiteral("Harbour at dusk & dawn.png"));
        return viewer;
    });
    EditorialMoodboardView view(*state);
    view.resize(1200, 900);
    view.show();
    // This view shares the state with the screenshots above, so a preview left over from them
    // opens its sheet without a click.
    if (!state->preview()) {
        auto *grid = view.findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(0).center());
    }
    ASSERT_TRUE(waitUntil([&] { return view.viewerSheet()->isShown(); }, kStandInFinishes));
    view.viewerSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("closeReference"))->click();
    // The preview is gone as soon as the click returns, while the sheet may take longer to hide
    // and is waited for.
    EXPECT_FALSE(state->preview());
    ASSERT_TRUE(waitUntil([&] { return !view.viewerSheet()->isShown(); }, kStandInFinishes));

    // Escape closes it as well.
    auto *grid = view.findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(0).center());
    ASSERT_TRUE(waitUntil([&] { return view.viewerSheet()->isShown(); }, kStandInFinishes));
    // The key goes to the sheet's dialog and not to the view, since the dialog is what has to
    // react to Escape.
    QTest::keyClick(view.viewerSheet()->dialog(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !view.viewerSheet()->isShown(); }, kStandInFinishes));
    EXPECT_FALSE(state->preview());
}

// The chooser's failures: the operator's cancel says nothing; a file it could
// not hand over asks to choose it again.
TEST_F(ReferenceViewerFlowTest, ImportFailuresSayWhat)
{
    opened();
    // Cancel comes first, while no notice is set; after the unreadable file its silence could not
    // be told from a leftover notice.
    state->importFailed(EditorialMoodboardState::ImportFailure::cancelled);
    EXPECT_FALSE(state->notice());
    state->importFailed(EditorialMoodboardState::ImportFailure::unreadable);
    EXPECT_EQ(state->notice(), QStringLiteral("The file could not be opened. Please choose it again."));
}

} // namespace
} // namespace orvo::test
