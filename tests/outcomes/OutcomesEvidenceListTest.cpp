// The record's evidence list over the stand-in: as many rows as the read
// answers painted by one view, every row's actions reached by the keys, and
// a row's own buttons offering only what its item holds.
#include "OutcomesFixture.h"

#include "design/sheet/SheetHost.h"
#include "outcomes/OutcomesService.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesEvidenceList.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class OutcomesEvidenceListTest : public OutcomesTest
{
protected:
    OutcomeRecordView *openRecord(const EventRow &shown)
    {
        await(store->selectEvent(shown), kStandInFinishes);
        EXPECT_TRUE(store->summary());
        // One record at a time: a case of a table puts its own in the last one's place.
        auto *layout = window.layout() ? window.layout() : new QVBoxLayout(&window);
        auto *record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(900, 700);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return !store->isLoadingEvidence() && store->evidenceEventId() == shown.id; },
                              kStandInFinishes));
        QCoreApplication::processEvents();
        return record;
    }

    QWidget window;
};

TEST_F(OutcomesEvidenceListTest, AFullAnswerIsOneViewAndItsLastRowIsReachedByTheKeys)
{
    const EventRow event = eventWithGuests();
    for (qsizetype i = 0; i < OutcomesService::kAnswerRowCap; ++i)
        evidenceRow(event.id, QStringLiteral("Cutting #%1").arg(i, 4, 10, QLatin1Char('0')));
    OutcomeRecordView *record = openRecord(event);
    OutcomesEvidenceList *list = record->evidenceList();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->model()->rowCount() == OutcomesService::kAnswerRowCap; },
                          kStandInFinishes));
    // No widget per item: the section holds the same few whatever the count.
    EXPECT_LT(record->evidenceSection()->findChildren<QWidget *>().size(), 40);

    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_EQ(list->currentIndex().row(), OutcomesService::kAnswerRowCap - 1);
    // The page brought the row the keys went to into its view.
    const QRect last = list->visualRect(list->currentIndex());
    EXPECT_TRUE(waitUntil([&] { return list->viewport()->visibleRegion().intersects(last); }, kStandInFinishes))
        << "the page stands at " << record->verticalScrollBar()->value();

    const EvidenceItem lastItem = list->evidenceModel()->itemAt(OutcomesService::kAnswerRowCap - 1);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return list->rowMenu()->isVisible(); }, kStandInFinishes)) << "Return opens the menu";
    list->rowMenu()->close();
    list->editAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    ASSERT_TRUE(record->sheet());
    EXPECT_EQ(record->sheet()->kind, OutcomeRecordView::SheetKind::edit);
    EXPECT_EQ(record->sheet()->item.id, lastItem.id) << "the menu acts on the row the keys are on";
}

// A reload brings a full answer while the record is shown, and the
// operator's End is already waiting when the rows arrive: the page has
// grown to the rows and brings the last into view (it stopped at its old
// end, for good), whether the list was showing or the empty panel was.
TEST_F(OutcomesEvidenceListTest, AKeyWaitingAsAFullAnswerArrivesReachesItsLastRow)
{
    for (const bool listShown : {true, false}) {
        SCOPED_TRACE(listShown ? "the list showing" : "the empty panel showing");
        const EventRow event = eventWithGuests(listShown ? 0 : 1);
        if (listShown)
            evidenceRow(event.id, QStringLiteral("Cutting #0000"));
        OutcomeRecordView *record = openRecord(event);
        OutcomesEvidenceList *list = record->evidenceList();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible() == listShown; }, kStandInFinishes));
        for (qsizetype i = listShown ? 1 : 0; i < OutcomesService::kAnswerRowCap; ++i)
            evidenceRow(event.id, QStringLiteral("Cutting #%1").arg(i, 4, 10, QLatin1Char('0')));
        // Queued at the rows' arrival, the key comes before the layouts' own turns.
        const QMetaObject::Connection pressed = QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, [list] {
            if (list->model()->rowCount() != OutcomesService::kAnswerRowCap)
                return;
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentIndex(list->model()->index(0, 0));
            QTest::keyClick(list, Qt::Key_End);
        }, Qt::QueuedConnection);
        await(store->loadEvidence(event.id), kStandInFinishes);
        ASSERT_TRUE(waitUntil([&] { return list->currentIndex().row() == OutcomesService::kAnswerRowCap - 1; },
                              kStandInFinishes));
        QObject::disconnect(pressed);
        const QRect last = list->visualRect(list->currentIndex());
        EXPECT_TRUE(waitUntil([&] { return list->viewport()->visibleRegion().intersects(last); }, kStandInFinishes))
            << "the page stands at " << record->verticalScrollBar()->value() << " of "
            << record->verticalScrollBar()->maximum();
        delete record;
    }
}

TEST_F(OutcomesEvidenceListTest, ARowsButtonsAndMenuOfferOnlyWhatItsItemHolds)
{
    const struct
    {
        const char *name;
        QJsonObject fields;
        bool opens;
        bool downloads;
    } rows[] = {
        {"a web link", {{"evidence_type", "link"}, {"source_url", "https://press.example/review"}}, true, false},
        // A stored text that is no web address never starts another program.
        {"a link to a local file", {{"evidence_type", "link"}, {"source_url", "file:///etc/passwd"}}, false, false},
        {"a stored image", {{"evidence_type", "image"}, {"storage_path", "events/x/menu.png"}}, false, true},
        {"a note", {{"evidence_type", "note"}, {"note", "Seen at the door"}}, false, false},
    };
    const EventRow event = eventWithGuests();
    for (const auto &row : rows)
        evidenceRow(event.id, QString::fromLatin1(row.name), row.fields);
    OutcomeRecordView *record = openRecord(event);
    OutcomesEvidenceList *list = record->evidenceList();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->model()->rowCount() == int(std::size(rows)); },
                          kStandInFinishes));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int at = 0;
        while (at < list->model()->rowCount() && list->evidenceModel()->itemAt(at).title != QLatin1String(row.name))
            ++at;
        ASSERT_LT(at, list->model()->rowCount());
        const EvidenceItem &item = list->evidenceModel()->itemAt(at);
        const QRect rect = list->visualRect(list->model()->index(at, 0));
        EXPECT_EQ(!OutcomesEvidenceList::targetRect(rect, item, EvidenceRowTarget::open).isEmpty(), row.opens);
        EXPECT_EQ(!OutcomesEvidenceList::targetRect(rect, item, EvidenceRowTarget::download).isEmpty(), row.downloads);
        // Its menu button, clicked where it is painted, opens the same
        // choices for this row.
        const QRect menu = OutcomesEvidenceList::targetRect(rect, item, EvidenceRowTarget::menu);
        ASSERT_FALSE(menu.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, menu.center());
        ASSERT_TRUE(waitUntil([&] { return list->rowMenu()->isVisible(); }, kStandInFinishes));
        EXPECT_EQ(list->currentIndex().row(), at);
        EXPECT_EQ(list->openAction()->isVisible(), row.opens);
        EXPECT_EQ(list->downloadAction()->isVisible(), row.downloads);
        EXPECT_TRUE(list->editAction()->isVisible() && list->removeAction()->isVisible());
        list->rowMenu()->close();
        // The row's words are what assistive technology reads for it.
        EXPECT_TRUE(list->model()->index(at, 0).data(Qt::AccessibleTextRole).toString().contains(QLatin1String(row.name)));
    }
    // A download pressed where it is painted asks the service for the file's address.
    int at = 0;
    while (list->evidenceModel()->itemAt(at).title != QLatin1String("a stored image"))
        ++at;
    const QRect download = OutcomesEvidenceList::targetRect(list->visualRect(list->model()->index(at, 0)),
                                                            list->evidenceModel()->itemAt(at), EvidenceRowTarget::download);
    const qsizetype before = standIn.requests().size();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, download.center());
    EXPECT_TRUE(waitUntil([&] {
        const QList<localbackend::HttpRequest> requests = standIn.requests();
        for (qsizetype i = before; i < requests.size(); ++i)
            if (requests.at(i).path.contains(QLatin1String("events/x/menu.png")))
                return true;
        return false;
    }, kStandInFinishes));
}

TEST_F(OutcomesEvidenceListTest, AReloadKeepsTheKeysOnTheirItem)
{
    const EventRow event = eventWithGuests();
    evidenceRow(event.id, QStringLiteral("First"));
    evidenceRow(event.id, QStringLiteral("Second"));
    OutcomeRecordView *record = openRecord(event);
    OutcomesEvidenceList *list = record->evidenceList();
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 2; }, kStandInFinishes));
    int second = 0;
    while (list->evidenceModel()->itemAt(second).title != QLatin1String("Second"))
        ++second;
    list->setCurrentIndex(list->model()->index(second, 0));
    const QUuid kept = list->evidenceModel()->itemAt(second).id;
    // Another hand adds an item: the rows change, the keys stay on "Second".
    evidenceRow(event.id, QStringLiteral("Added elsewhere"));
    await(store->loadEvidence(event.id), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 3; }, kStandInFinishes));
    ASSERT_TRUE(list->currentItem());
    EXPECT_EQ(list->currentItem()->id, kept);
}

} // namespace
} // namespace orvo::test
