// The Samples areas with the world's text in every field they show: the
// inventory (brands, collections, pieces, units), the requests (a brief, the
// member, the message, the shoot's terms, the lines) and the loans (a brief,
// its incidents, its units) keep to their pane, cut with "…", start
// right-to-left text at the leading edge and keep their controls in view; so
// do the inventory's sheets (add an item, a collection's or brand's settings,
// an import's review, member access).
#include "samples/state/SamplesDeskFixture.h"

#include "samples/views/SamplesAccessSheet.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesRequestsView.h"
#include "support/HostileTextTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QJsonArray>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <vector>

namespace orvo::test {
namespace {

class SamplesHostileTextTest : public SamplesDeskFixture
{
protected:
    // The demo desk's records given the set's texts, each record its next
    // sample, every field the areas show.
    void giveTheWorldsText(const HostileTextSet &set)
    {
        const std::shared_ptr<localbackend::SamplesStandIn> samples =
            localbackend::SamplesStandIn::installedOn(standIn.backend());
        ASSERT_NE(samples, nullptr);
        int field = 0;
        const auto next = [&] { return hostileText(set, field++); };
        for (QJsonObject &brand : samples->brands)
            brand.insert(QStringLiteral("name"), next());
        for (QJsonObject &collection : samples->collections)
            collection.insert(QStringLiteral("name"), next());
        for (QJsonObject &piece : samples->pieces) {
            piece.insert(QStringLiteral("name"), next());
            piece.insert(QStringLiteral("description"), next());
        }
        for (QJsonObject &unit : samples->units) {
            unit.insert(QStringLiteral("condition"), next());
            unit.insert(QStringLiteral("label"), next());
        }
        for (QJsonObject &request : samples->requests) {
            for (const char *key : {"brief", "member_name", "message", "requested_delivery_note"})
                request.insert(QLatin1String(key), next());
            QJsonObject terms = request.value(QStringLiteral("terms")).toObject();
            terms.insert(QStringLiteral("photographer"), next());
            terms.insert(QStringLiteral("shoot_location"), next());
            request.insert(QStringLiteral("terms"), terms);
            QJsonArray lines = request.value(QStringLiteral("lines")).toArray();
            for (QJsonValueRef line : lines) {
                QJsonObject row = line.toObject();
                for (const char *key : {"requested_piece_name", "requested_brand_name", "requested_collection_name"})
                    row.insert(QLatin1String(key), next());
                line = row;
            }
            request.insert(QStringLiteral("lines"), lines);
        }
        for (QJsonObject &loan : samples->loans) {
            loan.insert(QStringLiteral("brief"), next());
            QJsonArray incidents = loan.value(QStringLiteral("incidents")).toArray();
            for (QJsonValueRef incident : incidents) {
                QJsonObject row = incident.toObject();
                row.insert(QStringLiteral("note"), next());
                incident = row;
            }
            loan.insert(QStringLiteral("incidents"), incidents);
        }
    }

    // A new desk over the set's records, loaded, and the area `make` builds
    // in `window`; `arrange` opens what the row looks at.
    QWidget *openArea(QWidget &window, const HostileTextSet &set,
                      const std::function<QWidget *(SamplesState &, QWidget &)> &make,
                      const std::function<bool()> &arrange)
    {
        giveTheWorldsText(set);
        remake();
        open();
        if (!waitUntil([&] { return desk->stock().value() && desk->requests().value() && desk->loans().value(); },
                       kStandInFinishes))
            return nullptr;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget *area = make(*desk, window);
        layout->addWidget(area);
        window.show();
        QCoreApplication::processEvents();
        if (arrange && !arrange())
            return nullptr;
        return area;
    }

    void runRow(const char *name, const std::function<QWidget *(SamplesState &, QWidget &)> &make,
                const std::function<bool()> &arrange = {}, std::optional<QSize> sheet = std::nullopt,
                std::vector<HostileKnownFault> knownFaults = {})
    {
        HostileTextRow row;
        row.name = name;
        row.knownFaults = std::move(knownFaults);
        // The module's pane beside the sidebar, in the smallest and the
        // default window; a sheet keeps its own size in either.
        row.smallest = sheet.value_or(QSize(720, 560));
        row.standard = sheet.value_or(QSize(1030, 760));
        row.open = [&](QWidget &window, const HostileTextSet &set) { return openArea(window, set, make, arrange); };
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
};

TEST_F(SamplesHostileTextTest, TheInventoryHoldsTheWorldsText)
{
    for (const SamplesPresentation mode : {SamplesPresentation::grid, SamplesPresentation::table}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        runRow(mode == SamplesPresentation::grid ? "SamplesInventoryGrid" : "SamplesInventoryTable",
               [mode](SamplesState &state, QWidget &window) -> QWidget * {
                   state.setPresentation(mode);
                   return new SamplesInventoryView(state, &window);
               });
    }
}

TEST_F(SamplesHostileTextTest, TheFrameHoldsTheWorldsText)
{
    // The module's frame as it opens, its area bar and notices around the
    // inventory.
    runRow("SamplesFrame", [](SamplesState &state, QWidget &window) -> QWidget * {
        return new SamplesFrame(state, nullptr, &window);
    });
}

TEST_F(SamplesHostileTextTest, TheRequestsHoldTheWorldsText)
{
    runRow(
        "SamplesRequests",
        [](SamplesState &state, QWidget &window) -> QWidget * { return new SamplesRequestsView(state, &window); },
        [this] {
            return waitUntil([&] { return desk->progress().value() && desk->context().isCurrent(); }, kStandInFinishes);
        },
        std::nullopt);
}

TEST_F(SamplesHostileTextTest, TheLoansHoldTheWorldsText)
{
    runRow(
        "SamplesLoans", [](SamplesState &state, QWidget &window) -> QWidget * { return new SamplesLoansView(state, &window); },
        [this] {
            // The loan with an incident open, its units ticked.
            for (const SamplesLoan &loan : *desk->loans().value()) {
                if (loan.incidents.isEmpty())
                    continue;
                tickUnits(loan.loanId, {});
                for (const SamplesLoanUnit &unit : loan.units)
                    desk->toggleLoanUnit(unit.unitId);
                QCoreApplication::processEvents();
                return true;
            }
            return false;
        });
}

TEST_F(SamplesHostileTextTest, TheItemSheetHoldsTheWorldsText)
{
    // The read view of the first unit: its piece, brand, collection, label
    // and condition.
    runRow(
        "SamplesItemSheet",
        [](SamplesState &state, QWidget &window) -> QWidget * { return new SamplesItemSheet(state, [] {}, &window); },
        [this] {
            // The unit that an agreed loan holds, with the loans read first:
            // the sheet lists that loan's brief beside [ OPEN LOAN ].
            await(desk->loadLoans(false), kStandInFinishes);
            if (!desk->loans().isCurrent())
                return false;
            QUuid unit = desk->stock().value()->first().unitId;
            for (const SamplesLoan &loan : desk->loans().value().value_or(QList<SamplesLoan>())) {
                if (!loan.units.isEmpty()) {
                    unit = loan.units.first().unitId;
                    break;
                }
            }
            return await(desk->loadDetail(unit, true), kStandInFinishes)
                && waitUntil([&] { return desk->detail().value().has_value(); }, kStandInFinishes);
        },
        QSize(760, 780));
}

TEST_F(SamplesHostileTextTest, TheOfferSheetHoldsTheWorldsText)
{
    // "Offer alternative…" on a pending line of a submitted request: the
    // request's member, brief and line, and the units to offer instead.
    runRow(
        "SamplesOfferSheet",
        [](SamplesState &state, QWidget &window) -> QWidget * {
            for (const SamplesRequestSummary &summary : QList<SamplesRequestSummary>(*state.requests().value())) {
                if (summary.status != u"submitted")
                    continue;
                await(state.openRequest(summary.requestId, std::nullopt), kStandInFinishes);
                const std::optional<SamplesRequestProgress> &progress = state.progress().value();
                if (!progress || progress->lines.isEmpty() || progress->lines.first().decision != u"pending")
                    continue;
                state.prepareDecision(QStringLiteral("offer"), progress->lines.first());
                if (!state.decision())
                    return nullptr;
                return new SamplesOfferSheet(state, [] {}, &window);
            }
            return nullptr;
        },
        {}, QSize(650, 560));
}

TEST_F(SamplesHostileTextTest, TheDecisionReviewHoldsTheWorldsText)
{
    // A pending line approved and the review opened over the requests area:
    // the request's brief and days, and the line's piece with its decision.
    HostileTextRow row;
    row.name = "SamplesDecisionReview";
    row.smallest = QSize(720, 560);
    row.standard = QSize(1030, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        QPointer<SamplesRequestsView> view;
        const auto make = [&view](SamplesState &state, QWidget &parent) -> QWidget * {
            view = new SamplesRequestsView(state, &parent);
            return view;
        };
        const auto arrange = [&] {
            return waitUntil([&] { return desk->progress().value() && desk->context().isCurrent(); }, kStandInFinishes);
        };
        if (!openArea(window, set, make, arrange) || !view)
            return nullptr;
        auto *picker = view->findChild<QComboBox *>(QStringLiteral("decisionPicker"));
        auto *review = view->findChild<QAbstractButton *>(QStringLiteral("reviewDecisions"));
        if (!picker || !review)
            return nullptr;
        picker->setCurrentIndex(picker->findData(QStringLiteral("approve")));
        emit picker->activated(picker->currentIndex());
        if (!waitUntil([&] { return review->isEnabled() && review->isVisible(); }, kStandInFinishes))
            return nullptr;
        review->click();
        if (!waitUntil([&] { return view->reviewSheet() && view->reviewSheet()->isVisible(); }, kStandInFinishes))
            return nullptr;
        return view->reviewSheet();
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

TEST_F(SamplesHostileTextTest, TheMovementReviewHoldsTheWorldsText)
{
    // The review of a loan's first movement, every unit ticked: the loan's
    // brief, the units that move and stay, their pieces and labels.
    runRow(
        "SamplesMovementReview",
        [](SamplesState &state, QWidget &window) -> QWidget * {
            for (const SamplesLoan &loan : QList<SamplesLoan>(*state.loans().value())) {
                state.selectLoan(loan.loanId);
                for (const SamplesLoanUnit &unit : loan.units)
                    state.toggleLoanUnit(unit.unitId);
                const SamplesState::MovementOptions options = state.movementOptions();
                if (!options.options.isEmpty() && state.beginMovement(options.options.first().kind)
                    && state.movement() && state.selectedLoanRecord())
                    return new SamplesMovementReview(state, *state.movement(), *state.selectedLoanRecord(), &window);
                for (const SamplesLoanUnit &unit : loan.units)
                    state.toggleLoanUnit(unit.unitId);
            }
            return nullptr;
        },
        {}, QSize(650, 640));
}

TEST_F(SamplesHostileTextTest, TheInventorySheetsHoldTheWorldsText)
{
    // Each sheet over the desk's records given the set's texts: "Add a
    // catalogue item" holding an import's next item as its draft (every
    // field), a collection's and a brand's settings of the first unit, and
    // member access (a row per collection).
    struct Sheet
    {
        const char *name;
        QSize size;
        std::function<QWidget *(SamplesState &, QWidget &, const HostileTextSet &)> make;
    };
    const auto detailOfFirst = [this] {
        return await(desk->loadDetail(desk->stock().value()->first().unitId, true), kStandInFinishes)
            && waitUntil([&] { return desk->detail().value().has_value(); }, kStandInFinishes);
    };
    const Sheet sheets[] = {
        {"SamplesCreateSheet", QSize(700, 620),
         [](SamplesState &state, QWidget &window, const HostileTextSet &set) -> QWidget * {
             SamplesCreateDraft draft;
             int field = 0;
             for (QString *text : {&draft.brand, &draft.collection, &draft.piece, &draft.size, &draft.description,
                                   &draft.reference, &draft.label})
                 *text = hostileText(set, field++);
             if (!state.adoptCreatorDraft(draft))
                 return nullptr;
             return new SamplesCreateSheet(state, [] {}, &window);
         }},
        {"SamplesCollectionSheet", QSize(640, 400),
         [&](SamplesState &state, QWidget &window, const HostileTextSet &) -> QWidget * {
             return detailOfFirst() ? new SamplesCollectionSheet(state, false, [] {}, &window) : nullptr;
         }},
        {"SamplesBrandSheet", QSize(640, 400),
         [&](SamplesState &state, QWidget &window, const HostileTextSet &) -> QWidget * {
             return detailOfFirst() ? new SamplesCollectionSheet(state, true, [] {}, &window) : nullptr;
         }},
        {"SamplesAccessSheet", QSize(650, 640),
         [](SamplesState &state, QWidget &window, const HostileTextSet &) -> QWidget * {
             return new SamplesAccessSheet(state, [] {}, &window);
         }},
    };
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        HostileTextRow row;
        row.name = sheet.name;
        row.smallest = row.standard = sheet.size;
        row.open = [&](QWidget &window, const HostileTextSet &set) {
            return openArea(
                window, set, [&](SamplesState &state, QWidget &parent) { return sheet.make(state, parent, set); }, {});
        };
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
}

TEST_F(SamplesHostileTextTest, TheImportReviewHoldsTheWorldsText)
{
    // A file whose every cell is one of the set's texts, reviewed: the file's
    // name and each row's reference, piece, size, brand, collection and result.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    HostileTextRow row;
    row.name = "SamplesImportSheet";
    row.smallest = row.standard = QSize(840, 650);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        QPointer<SamplesImportSheet> sheet;
        const auto make = [&sheet](SamplesState &state, QWidget &parent) -> QWidget * {
            sheet = new SamplesImportSheet(state, [] {}, &parent);
            return sheet;
        };
        if (!openArea(window, set, make, {}) || !sheet)
            return nullptr;
        const QString path = files.filePath(hostileText(set, 0).left(80) + QStringLiteral(".csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        QString csv = QStringLiteral("Sample ID,Piece,Brand,Collection,Size,Description,Label\n");
        int field = 0;
        for (int line = 0; line < 3; ++line) {
            QStringList cells;
            for (int cell = 0; cell < 7; ++cell)
                cells.append(u'"' + hostileText(set, field++) + u'"');
            csv += cells.join(u',') + u'\n';
        }
        file.write(csv.toUtf8());
        file.close();
        sheet->fileChosen(path);
        if (!waitUntil([&] { return !sheet->import().loading() && !sheet->import().rows().isEmpty(); },
                       kStandInFinishes))
            return nullptr;
        return sheet;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
