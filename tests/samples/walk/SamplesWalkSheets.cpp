// The member access and inventory import sheets in the walk, through their
// own check boxes and buttons.
#include "samples/walk/SamplesWalkStore.h"

#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesAccessSheet.h"
#include "samples/views/SamplesImportSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>

namespace orvo::test {

using namespace samples_walk;

// Collections of the loaded stock turned shared or private: one plan,
// ticked in the access sheet and saved.
QCoro::Task<void> SamplesWalkStore::access(WalkRandom &r)
{
    const QList<SamplesStockUnit> collections = m_desk.collections();
    QList<bool> toggled;
    for (qsizetype i = 0; i < collections.size(); ++i)
        toggled.append(r.chance(40));
    const bool twice = r.chance(15);
    const int closeDraw = r.below(100);
    if (!m_screens.sheetAs<SamplesAccessSheet>()) {
        QCoro::Task<bool> leaving = leaveSheet();
        if (!co_await std::move(leaving))
            co_return;
        QCoro::Task<bool> going = m_screens.goTo(SamplesArea::inventory);
        if (!co_await std::move(going))
            co_return;
        QCoro::Task<bool> opening = m_screens.openSheetWith<SamplesAccessSheet>(QStringLiteral("memberAccess"));
        if (!co_await std::move(opening))
            co_return;
    }
    auto *sheet = m_screens.sheetAs<SamplesAccessSheet>();
    if (!sheet || m_desk.accessPlan())
        co_return;
    // A review whose plan was refused asks to be read again first.
    m_screens.press(m_screens.button(QStringLiteral("samplesAccessReload"), sheet));
    const QList<QCheckBox *> boxes = sheet->findChildren<QCheckBox *>(QStringLiteral("samplesAccessShare"));
    for (qsizetype i = 0; i < boxes.size() && i < toggled.size(); ++i) {
        if (toggled.at(i) && boxes.at(i)->isVisible() && boxes.at(i)->isEnabled())
            walkPress(boxes.at(i));
    }
    // The plan the sheet will send, as it reviews it.
    const QList<SamplesExposureReview> plan = sheet->changes();
    std::vector<Outcome> outcomes;
    for (const SamplesExposureReview &review : std::as_const(plan)) {
        const QString collection = lowerUuidText(review.collectionId);
        Outcome outcome = begin(QStringLiteral("member access of ") + review.name, {QStringLiteral("orvo_sample_set_exposure")});
        outcome.records = {collection};
        startOnce(outcome, QStringLiteral("exposure:") + collection);
        outcome.mine = [collection](const QJsonObject &body) {
            return body.value(QStringLiteral("p_collection")).toString() == collection;
        };
        const bool exposed = review.makeExposed;
        outcome.fields.append({QStringLiteral("exposure"),
                               [this, collection, exposed, since = step()] {
                                   // A later review of the operator's own wins the collection by right.
                                   const bool reviewedSince
                                       = std::any_of(m_reviews.cbegin(), m_reviews.cend(), [&](const Review &later) {
                                             return later.collection == collection && later.step > since;
                                         });
                                   return server().collections.value(collection).value(QStringLiteral("exposed")).toBool()
                                       == exposed
                                       || colleagueExposedSince(collection, since) || reviewedSince;
                               },
                               true});
        m_reviews.push_back({step(), collection, review.expected});
        outcomes.push_back(std::move(outcome));
    }
    (void)closeDraw;
    QCoro::Task<void> saving = runPlan(plan, twice, std::move(outcomes));
    co_await std::move(saving);
}

QCoro::Task<void> SamplesWalkStore::accessAgain()
{
    if (!m_desk.accessPlan())
        co_return;
    const QList<SamplesExposureReview> plan = *m_desk.accessPlan();
    std::vector<Outcome> outcomes;
    for (const SamplesExposureReview &review : plan) {
        const QString collection = lowerUuidText(review.collectionId);
        Outcome outcome
            = begin(QStringLiteral("member access again of ") + review.name, {QStringLiteral("orvo_sample_set_exposure")});
        outcome.records = {collection};
        outcome.mine = [collection](const QJsonObject &body) {
            return body.value(QStringLiteral("p_collection")).toString() == collection;
        };
        const bool exposed = review.makeExposed;
        outcome.fields.append({QStringLiteral("exposure"),
                               [this, collection, exposed, since = step()] {
                                   // A later review of the operator's own wins the collection by right.
                                   const bool reviewedSince
                                       = std::any_of(m_reviews.cbegin(), m_reviews.cend(), [&](const Review &later) {
                                             return later.collection == collection && later.step > since;
                                         });
                                   return server().collections.value(collection).value(QStringLiteral("exposed")).toBool()
                                       == exposed
                                       || colleagueExposedSince(collection, since) || reviewedSince;
                               },
                               true});
        outcomes.push_back(std::move(outcome));
    }
    QCoro::Task<void> saving = runPlan(plan, false, std::move(outcomes));
    co_await std::move(saving);
}

// Presses the sheet's save (or its "Retry the same changes") and tells each
// review's outcome as the sheet shows it: a plan that ended saved them all;
// one that waits leaves its reviews unclear (those that left it were
// confirmed); a refused one says no for the review it stopped at.
QCoro::Task<void> SamplesWalkStore::runPlan(QList<SamplesExposureReview> plan, bool twice, std::vector<Outcome> outcomes)
{
    const int from = step();
    auto lastSeen = std::make_shared<qsizetype>(plan.size());
    const QMetaObject::Connection watch = QObject::connect(&m_desk, &SamplesState::changed, &m_desk, [this, lastSeen] {
        if (m_desk.accessPlan())
            *lastSeen = m_desk.accessPlan()->size();
    });
    QAbstractButton *save = m_screens.button(QStringLiteral("samplesAccessSave"));
    bool pressed = false;
    if (save) {
        QCoro::Task<bool> saving = pressSend(save, twice, 100);
        pressed = co_await std::move(saving);
    } else if (m_desk.accessPlan()) {
        // The sheet is off screen (the session paused it): the settle's way back.
        QCoro::Task<void> saving = m_desk.applyAccessPlan(std::nullopt);
        co_await std::move(saving);
        pressed = true;
    }
    QObject::disconnect(watch);
    const std::optional<QList<SamplesExposureReview>> &left = m_desk.accessPlan();
    const bool refused = !left && m_desk.accessIssue() && m_desk.accessIssue()->startsWith(u"Some earlier");
    const qsizetype confirmed = left ? plan.size() - left->size() : refused ? plan.size() - *lastSeen : plan.size();
    for (qsizetype i = 0; i < qsizetype(outcomes.size()); ++i) {
        Outcome &outcome = outcomes.at(std::size_t(i));
        outcome.sentNothing = !pressed || !sentSince(outcome);
        if (i < confirmed)
            outcome.shown = ShownOutcome::success();
        else if (left)
            outcome.shown = ShownOutcome::unclear(m_desk.accessIssue().value_or(QString()));
        else if (i == confirmed)
            outcome.shown = ShownOutcome::failure(m_desk.accessIssue().value_or(QString()));
        else
            outcome.sentNothing = true;
        if (left)
            outcome.fields.first().kept = left->contains(plan.at(i));
        m_outcomes.push_back(std::move(outcome));
    }
    // A saved review is done with: DONE closes it (on its own step only: a
    // save held past it leaves the sheet to what the operator does since).
    if (step() == from && m_screens.sheetAs<SamplesAccessSheet>() && !m_desk.accessPlan() && !m_desk.accessIssue()) {
        QCoro::Task<bool> leaving = leaveSheet();
        co_await std::move(leaving);
    }
}

SamplesImport *SamplesWalkStore::shownImport() const
{
    auto *sheet = m_screens.sheetAs<SamplesImportSheet>();
    return sheet ? &sheet->import() : nullptr;
}

// An inventory file of a few rows into existing and new destinations, chosen
// in the import sheet, reviewed, then imported with its own button. Now and
// then the file is no good UTF-8: a byte no text has, or its last character
// cut in half.
QCoro::Task<void> SamplesWalkStore::importFile(WalkRandom &r)
{
    QList<SamplesStockUnit> destinations;
    for (const SamplesStockUnit &row : m_desk.collections()) {
        if (!row.exposed)
            destinations.append(row);
    }
    const int count = 1 + r.below(3);
    QStringList lines{QStringLiteral("Sample ID,Piece,Brand,Collection,Size,Description,Label")};
    QString newBrand;
    QString newCollection;
    for (int i = 0; i < count; ++i) {
        QString brand;
        QString collection;
        const int where = r.below(100);
        if (where < 35 && !destinations.isEmpty()) {
            const SamplesStockUnit &to = destinations.at(r.below(int(destinations.size())));
            brand = r.chance(25) ? to.brandName.toUpper() : to.brandName;
            collection = to.collectionName;
        } else if (where < 60 && !destinations.isEmpty()) {
            brand = destinations.at(r.below(int(destinations.size()))).brandName;
            collection = drawText(r, false);
        } else {
            if (newBrand.isEmpty() || r.chance(50)) {
                newBrand = drawText(r, false);
                newCollection = drawText(r, false);
            }
            brand = newBrand;
            collection = newCollection;
        }
        const QString reference = r.chance(8) ? QString() : drawText(r, false);
        const QString piece = r.chance(8) ? QString() : drawText(r, false);
        lines.append(QStringList{csvCell(reference), csvCell(piece), csvCell(brand), csvCell(collection),
                                 csvCell(drawText(r, true)), csvCell(drawText(r, true)), csvCell(drawText(r, true))}
                         .join(QLatin1Char(',')));
    }
    const int broken = r.below(100);
    // (Read before the sheet opens: the generator is the step's.)
    const bool twice = r.chance(15);
    QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8();
    if (broken < 14) {
        // The last label ends in "é", its second byte cut off (and no quote to close it).
        bytes.append(QByteArrayLiteral("\r\n\"X\",\"P\",\"B\",\"C\",\"\",\"\",Caf\xC3"));
    } else if (broken < 20) {
        bytes.insert(bytes.indexOf('\n') + 1, QByteArrayLiteral("\xFF"));
    }
    const QString text = QString::fromUtf8(bytes);
    const SamplesCsvParse parsed = parseSamplesInventoryCsv(text);
    if (parsed.invalid && broken >= 20)
        co_return;
    const QString path = m_files.filePath(QStringLiteral("inventory-%1.csv").arg(++m_serial));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
        co_return;
    file.close();
    if (broken < 20)
        m_brokenFiles.insert(path);
    const int from = step();
    if (!m_screens.sheetAs<SamplesImportSheet>()) {
        QCoro::Task<bool> leaving = leaveSheet();
        if (!co_await std::move(leaving))
            co_return;
        QCoro::Task<bool> going = m_screens.goTo(SamplesArea::inventory);
        if (!co_await std::move(going))
            co_return;
        QCoro::Task<bool> opening = m_screens.openSheetWith<SamplesImportSheet>(QStringLiteral("importInventory"));
        if (!co_await std::move(opening))
            co_return;
    }
    auto *sheet = m_screens.sheetAs<SamplesImportSheet>();
    if (!sheet)
        co_return;
    sheet->setFileChooser([path](QWidget *) { return path; });
    QAbstractButton *choose = m_screens.button(QStringLiteral("samplesImportChoose"), sheet);
    if (!choose)
        choose = m_screens.button(QStringLiteral("samplesImportChooseAnother"), sheet);
    if (!m_screens.press(choose))
        co_return;
    QCoro::Task<bool> reviewed = m_screens.until([this] { return shownImport() && !shownImport()->loading(); });
    co_await std::move(reviewed);
    SamplesImport *import = shownImport();
    // A review read past its step: the operator has moved on, and imports
    // nothing over what they do since.
    if (!import || step() != from)
        co_return;
    if (m_brokenFiles.contains(path) && !import->rows().isEmpty())
        m_screenFaults.push_back({WalkRule::shownIsTrue,
                                  QStringLiteral("the file of step %1 is no UTF-8 text, and the import sheet reviewed "
                                                 "%2 rows of it")
                                      .arg(step())
                                      .arg(import->rows().size())});
    if (import->rows().isEmpty() || m_brokenFiles.contains(path))
        co_return;
    ++m_importer;
    const QList<SamplesImportRow> &rows = import->rows();
    QSet<QString> knownBrands;
    QSet<QPair<QString, QString>> knownCollections;
    if (const std::optional<QList<SamplesStockUnit>> &stock = m_desk.stock().value()) {
        for (const SamplesStockUnit &row : *stock) {
            knownBrands.insert(lowerUuidText(row.brandId));
            knownCollections.insert({lowerUuidText(row.brandId), lowerUuidText(row.collectionId)});
        }
    }
    for (qsizetype i = 0; i < rows.size() && i < parsed.records.size(); ++i) {
        ImportTrack track;
        track.step = step();
        track.importer = m_importer;
        track.row = int(i);
        track.record = parsed.records.at(i);
        track.newBrand = !knownBrands.contains(lowerUuidText(rows.at(i).draft.brandId));
        track.newCollection = !knownCollections.contains(
            {lowerUuidText(rows.at(i).draft.brandId), lowerUuidText(rows.at(i).draft.collectionId)});
        track.outcome = rows.at(i).outcome;
        m_imports.push_back(track);
    }
    (void)twice;
    QCoro::Task<void> running = importAgain();
    co_await std::move(running);
}

QCoro::Task<void> SamplesWalkStore::importAgain()
{
    if (!shownImport())
        co_return;
    QCoro::Task<bool> running = pressSend(m_screens.button(QStringLiteral("samplesImportRun")), false, 100);
    co_await std::move(running);
    noteImportRows();
}

void SamplesWalkStore::noteImportRows()
{
    SamplesImport *import = shownImport();
    if (!import)
        return;
    for (ImportTrack &track : m_imports) {
        if (track.importer == m_importer && track.row < import->rows().size())
            track.outcome = import->rows().at(track.row).outcome;
    }
}

} // namespace orvo::test
