// The letter detail on the Documents page read again: a row of the refresh
// table with its Actions menu open, the stored PDF's late answer for a letter
// left, and the scroll through what the detail says anew.
#include "publishing/letters/LettersPageFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/LORPDFPreview.h"
#include "localbackend/Fault.h"
#include "support/Await.h"
#include "support/ScreenRefresh.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonValue>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace orvo::test {
namespace {

// A row of the refresh table: the letter detail with its Actions menu open on
// an item, through a read that changes nothing, another letter's new title
// and the operator's own rebuild of this letter's PDF.
TEST_F(LettersPageTest, TheDetailWithItsActionsMenuOpenIsARowOfTheRefreshTable)
{
    const QUuid id = addRendered({{"project_title", "Linen"}, {"bearer_email", "ana@example.org"}});
    const QUuid other = addRendered({{"project_title", "Wool"}});
    runScreenRefreshRow({
        "Letter detail with its actions",
        [&]() -> QWidget * {
            makePage();
            QApplication::setActiveWindow(page.get());
            return page.get();
        },
        [&](QWidget &) {
            select(id);
            EXPECT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
            QMenu *menu = openMenuOnItem(*detail().actionsMenu(), *detail().actionsButton(), 0);
            EXPECT_NE(menu->activeAction(), nullptr) << "on an item";
            return ScreenWork{nullptr, menu, nullptr, {}};
        },
        [&] { run(store->loadLetters(context())); },
        [&] {
            for (QJsonObject &row : documents->letters)
                if (QUuid::fromString(row.value(QStringLiteral("id")).toString()) == other)
                    row.insert(QStringLiteral("project_title"), QStringLiteral("Wool & silk"));
            publish();
            run(store->loadLetters(context()));
        },
        [&] {
            run(store->renderDocument(id, context()));
            EXPECT_TRUE(waitUntil([&] { return !store->composer().rendering; }, kStandInFinishes));
        },
        [&](QWidget &) { return titles().contains(QStringLiteral("Wool & silk")) && detail().titleText() == QStringLiteral("Linen"); },
        [&](QWidget &) { return store->composer().pdfEpoch > 0 && detail().titleText() == QStringLiteral("Linen"); },
    });
}

TEST_F(LettersPageTest, TheCanvasShowsTheStoredPdfAndDropsALateAnswerForALetterLeft)
{
    const QUuid a = addRendered({{"project_title", "First"}});
    const QUuid b = addRendered({{"project_title", "Second"}});
    makePage();
    select(a);
    ASSERT_TRUE(waitUntil([&] { return detail().canvas()->hasDocument(); }, kStandInFinishes));
    EXPECT_EQ(detail().documentStatusText(), QStringLiteral("Ready \u00b7 Name only"));
    EXPECT_GE(detail().canvas()->preview()->pageCount(), 1);
    const int loads = detail().canvas()->preview()->loads();

    // The stored PDF of the second letter is slow; the operator goes back
    // first, and its answer comes once the first letter's is shown.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/sign/"), QStringLiteral("GET")),
                     localbackend::Fault::suspend());
    select(b);
    ASSERT_TRUE(standIn.waitForSuspended());
    const quint64 slow = standIn.suspendedRequests().first().id;
    select(a);
    ASSERT_TRUE(waitUntil([&] { return canvasSettled() && detail().canvas()->preview()->loads() > loads; },
                          kStandInFinishes));
    const int shownFirst = detail().canvas()->preview()->loads();
    standIn.releaseSuspended();
    ASSERT_TRUE(standIn.waitForAnswered(slow));
    // A later read over the same client comes back after the late answer.
    run(store->loadLetters(context()));
    ASSERT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
    EXPECT_EQ(detail().canvas()->preview()->loads(), shownFirst) << "the second letter's late PDF is dropped";
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(a));
    EXPECT_EQ(detail().titleText(), QStringLiteral("First"));
    EXPECT_TRUE(detail().canvas()->hasDocument());
    EXPECT_GT(detail().canvas()->preview()->loads(), loads) << "the first letter's PDF was read again";
}

// The operator reading a letter near the end of its detail: what the detail
// says anew (another operator's change of the letter or of the letterhead,
// read again; a read that fails, said over the document and gone once a read
// is answered) leaves the detail where it was, or at the end of a detail grown
// shorter, though a block it rebuilds (in the scrolled column, or the status
// lines under the header over it) is laid out short for a moment.
TEST_F(LettersPageTest, WhatTheDetailSaysAnewKeepsItsScroll)
{
    const auto editLetter = [this](const QUuid &id, const char *column, const QJsonValue &value) {
        for (QJsonObject &row : documents->letters) {
            if (QUuid::fromString(row.value(QStringLiteral("id")).toString()) == id) {
                row.insert(QString::fromLatin1(column), value);
                row.insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            }
        }
        publish();
    };
    // Sent, then withdrawn: its detail says so in a notice over the
    // document and in status lines under its header.
    const QUuid id = addRendered({{"project_title", "Linen"}, {"talent_name", "Ana"}, {"body_text", QString(1200, QLatin1Char('x'))},
                                  {"status", "revoked"}, {"public_state", "revoked"}, {"revoked_at", "2026-12-02T10:00:00.000Z"},
                                  {"send_block_reason", "withdrawn"}, {"bearer_email", "ana@x.org"},
                                  {"delivered_at", "2026-12-01T09:00:00.000Z"}});
    addRendered({{"project_title", "Wool"}, {"status", "revoked"}, {"public_state", "revoked"}});
    makePage();
    // Withdrawn, it is listed under Past.
    store->setSegment(LettersSegment::past);
    select(id);
    ASSERT_TRUE(waitUntil([&] { return canvasSettled() && detail().canvas()->hasDocument(); }, kStandInFinishes));
    auto *area = detail().findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200) << "the detail scrolls";
    // A layout pass may come before the queued show of widgets a rebuild
    // added: one runs as each change is shown.
    QObject::connect(store.get(), &PublishingState::changed, bar,
                     [] {
                         // Each pass lays out one level up the column.
                         for (int level = 0; level < 8; ++level)
                             QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                     });
    quint64 failing = 0;
    const struct
    {
        const char *name;
        std::function<void()> make;
    } changes[] = {
        {"a fact of the letter", [&] { editLetter(id, "talent_name", QStringLiteral("Colleague Mara")); }},
        {"the letter's title", [&] { editLetter(id, "project_title", QStringLiteral("Linen & wool, a colleague's")); }},
        {"the bearer's e-mail", [&] { editLetter(id, "bearer_email", QStringLiteral("mara@x.org")); }},
        {"the letterhead",
         [&] {
             documents->stationery.insert(QStringLiteral("verify_letterhead_footer"), QStringLiteral("Colleague"));
             publish();
         }},
        {"a read that fails",
         [&] {
             failing = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                                        localbackend::Fault::status(500, R"({"message":"Letters are resting."})").persistent());
         }},
        // The failure goes as the next read begins (the column shorter while
        // it is out) and that read's answer says something of its own there.
        {"a read answered again with a notice of the letter's",
         [&] {
             standIn.removeFault(failing);
             editLetter(id, "document_is_stale", true);
         }},
        {"a read failing again",
         [&] {
             failing = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                                        localbackend::Fault::status(500, R"({"message":"Letters are resting."})").persistent());
         }},
        {"a read answered again", [&] { standIn.removeFault(failing); }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        bar->setValue(bar->maximum() - 5);
        const int at = bar->value();
        change.make();
        load();
        ASSERT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        // Where it was, or the end of a detail grown shorter.
        const int kept = std::min(at, bar->maximum());
        EXPECT_EQ(bar->value(), kept);
    }
    // The column has stayed shorter since (the bar at its new end): laid out
    // longer again, it keeps the place shown, not the one before.
    const int shown = bar->value();
    ASSERT_EQ(shown, bar->maximum());
    failing = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                               localbackend::Fault::status(500, R"({"message":"Letters are resting."})").persistent());
    load();
    ASSERT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_GT(bar->maximum(), shown);
    EXPECT_EQ(bar->value(), shown);
    standIn.removeFault(failing);
}

// A read's answer shows the detail shorter than the operator's place, the
// bar clamped to its end; the column laid out a little longer afterwards (the
// window narrowed: the text wraps again) goes back towards the operator's
// place, to its new end, not to the clamp the answer showed.
TEST_F(LettersPageTest, AColumnLaidOutLongerAfterAReadGoesBackTowardsTheOperatorsPlace)
{
    QScrollBar *bar = openLongRevokedLetter();
    ASSERT_NE(bar, nullptr);
    // A read that fails says so over the document; the operator reads near the end of it.
    const quint64 failing =
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                         localbackend::Fault::status(500, R"({"message":"Letters are resting."})").persistent());
    load();
    ASSERT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum() - 5);
    const int place = bar->value();
    // Answered: the notice goes, the column is shorter than the place.
    standIn.removeFault(failing);
    load();
    ASSERT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    ASSERT_EQ(bar->value(), bar->maximum());
    const int clamped = bar->value();
    ASSERT_LT(clamped, place);
    // Narrowed a little at a time until the text wraps onto one line more.
    for (int width = page->width() - 10; width > 600 && bar->maximum() <= clamped; width -= 10) {
        page->resize(width, page->height());
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    ASSERT_GT(bar->maximum(), clamped);
    ASSERT_LT(bar->maximum(), place) << "the narrower column is still shorter than the place";
    EXPECT_EQ(bar->value(), bar->maximum());
}

// The bar clamped by a read's answer follows a column laid out longer
// towards the operator's place; then laid out short for a moment as the next
// read begins: the place shown before that moment is the one kept, so the
// column laid out longer again goes back to it.
TEST_F(LettersPageTest, AClampOfTheMomentAsAReadBeginsIsNotTakenForThePlace)
{
    QScrollBar *bar = openLongRevokedLetter();
    ASSERT_NE(bar, nullptr);
    const auto relayout = [&](int width) {
        page->resize(width, page->height());
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    const auto read = [&] {
        load();
        ASSERT_TRUE(waitUntil([&] { return canvasSettled(); }, kStandInFinishes));
        QCoreApplication::processEvents();
    };
    // A failed read's notice over the document; the operator reads near its end.
    const quint64 failing =
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                         localbackend::Fault::status(500, R"({"message":"Letters are resting."})").persistent());
    read();
    bar->setValue(bar->maximum() - 5);
    const int place = bar->value();
    // Answered: the notice goes, the bar clamped at the shorter column's end.
    standIn.removeFault(failing);
    read();
    const int wide = page->width();
    const int clamped = bar->value();
    ASSERT_EQ(clamped, bar->maximum());
    ASSERT_LT(clamped, place);
    // Narrowed until the text wraps onto one line more: the bar follows.
    int narrow = wide;
    while (narrow > 600 && bar->maximum() <= clamped)
        relayout(narrow -= 10);
    const int followed = bar->maximum();
    ASSERT_GT(followed, clamped);
    ASSERT_LT(followed, place) << "the narrower column is still shorter than the place";
    ASSERT_EQ(bar->value(), followed);
    // Wide again for a moment as the next read begins, narrow once it is answered.
    relayout(wide);
    ASSERT_EQ(bar->value(), clamped);
    read();
    relayout(narrow);
    EXPECT_EQ(bar->value(), followed);
}

} // namespace
} // namespace orvo::test
