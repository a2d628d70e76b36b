// The walk's checks after every step: once, shown is true, nothing lost,
// input kept, over the stand-in's records; and the screens: what they say
// against what the stand-in holds, a control that cannot act saying why,
// and what stays put through late answers.
#include "samples/walk/SamplesWalkStore.h"

#include "support/ReadOnlyTable.h"
#include "design/table/PaintedTable.h"
#include "samples/SamplesStockFilter.h"
#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

#include <limits>

namespace orvo::test {

namespace other = another_operator;
using namespace samples_walk;

void SamplesWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    checkOnce(checks);
    // Nothing lost: a colleague's name or size stays until the operator
    // edits that record from a read made after it.
    for (std::size_t index = 0; index < m_colleague.size(); ++index) {
        const ColleagueEdit &edit = m_colleague.at(index);
        const QJsonObject record = edit.piece ? server().pieces.value(edit.id) : server().units.value(edit.id);
        const QString now = record.value(edit.piece ? QStringLiteral("name") : QStringLiteral("size")).toString();
        // Two sources can excuse a changed value: an edit begun from a later read, and a write
        // that ended in a later step. Both comparisons are strict. For a colleague's edit at step
        // 7, an operator's edit begun at step 7 excuses nothing, while one begun at step 8 does.
        bool editedSince = false;
        for (const auto &[begun, records] : m_begun)
            editedSince = editedSince || (begun > edit.step && records.contains(edit.id));
        for (const Outcome &outcome : m_outcomes)
            editedSince = editedSince || (outcome.step > edit.step && outcome.records.contains(edit.id));
        // Their own later edit, in the same step too (a write's fault and
        // a colleague inside it both change the record).
        for (std::size_t after = index + 1; after < m_colleague.size(); ++after)
            editedSince = editedSince || m_colleague.at(after).id == edit.id;
        checks.expect(WalkRule::nothingLost, now == edit.value || editedSince,
                      QStringLiteral("the colleague's \"%1\" was overwritten with \"%2\" by a write that did not read it")
                          .arg(edit.value, now));
    }
    checkColleagueAccessAndImages(checks);
    // These conflicts were noted before this call. They are reported here and the list is then
    // emptied, so one conflict gives one failure and not one per remaining step.
    for (const QString &conflict : std::as_const(m_ownConflicts))
        checks.fail(WalkRule::shownIsTrue, conflict);
    m_ownConflicts.clear();
    checkImports(checks);
    for (Outcome &outcome : m_outcomes) {
        if (outcome.checked)
            continue;
        outcome.checked = true;
        checkOutcome(outcome, checks);
    }
    checkScreens(view, checks);
    checkListSearches(checks);
}

// Shown is true and input kept, for one write that ended.
void SamplesWalkStore::checkOutcome(const Outcome &outcome, WalkChecks &checks)
{
    const QString shown = QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
    bool applied = false;
    QSet<QString> appliedOperations;
    for (std::size_t i = outcome.ledgerFrom; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (outcome.paths.contains(a.path) && a.status >= 200 && a.status < 300 && (!outcome.mine || outcome.mine(a.body))) {
            applied = true;
            appliedOperations.insert(a.body.value(QStringLiteral("p_op")).toString());
        }
    }
    // A fault that refuses the resend of an operation the server already
    // made answers what no server would (it answers a made operation's
    // resend with its receipt): the refusal then says nothing of the write.
    int resent = 0;
    // Counts each sending of an applied operation, the first one included. One operation sent once
    // gives 1 against a set of 1 and goes on to the checks. Sent twice it gives 2 against 1, and a
    // shown failure is then not judged.
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        const QString op = request.jsonBody().toObject().value(QStringLiteral("p_op")).toString();
        if (outcome.paths.contains(request.path) && !op.isEmpty() && appliedOperations.contains(op))
            ++resent;
    }
    // A body without p_op put an empty string in the set, while the count above skips empty
    // operations. Left in, it would hide a resend: one real operation sent twice would compare 2
    // with 2 instead of 2 with 1.
    appliedOperations.remove(QString());
    if (resent > int(appliedOperations.size()) && outcome.shown.kind == ShownOutcome::Kind::failure)
        return;
    if (outcome.sentNothing) {
        // A press that sent nothing shows nothing new: the notice is the one of before.
        return;
    }
    if (outcome.shown.kind == ShownOutcome::Kind::success) {
        for (const Outcome::Field &field : outcome.fields) {
            checks.expect(WalkRule::shownIsTrue, field.held(),
                          QStringLiteral("%1 shown saved, and the stand-in does not hold its %2")
                              .arg(outcome.what, field.name));
        }
    } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
        // Starts false when the outcome lists no fields, since with nothing to compare a write
        // cannot be called applied in full.
        bool all = !outcome.fields.isEmpty();
        for (const Outcome::Field &field : outcome.fields)
            all = all && field.held();
        checks.expect(WalkRule::shownIsTrue, !all || !applied,
                      outcome.what + QStringLiteral(" applied in full, and shown ") + shown);
    }
    if (outcome.shown.kind != ShownOutcome::Kind::success) {
        for (const Outcome::Field &field : outcome.fields) {
            checks.expect(WalkRule::inputKept, field.kept || field.held(),
                          QStringLiteral("%1 not shown saved (%2), and its %3 as typed is gone")
                              .arg(outcome.what, shown, field.name));
        }
    }
}

// Once: a movement of a unit by a kind, an incident, a reply: each at most once.
void SamplesWalkStore::checkOnce(WalkChecks &checks)
{
    for (const QJsonObject &loan : std::as_const(server().loans)) {
        // Made anew for each loan, so the same unit may have a movement of the same kind on
        // another loan without counting as a repeat.
        QHash<QString, int> movements;
        for (const QJsonValue &m : loan.value(QStringLiteral("movements")).toArray()) {
            const QJsonObject movement = m.toObject();
            // Left out are the other operator's movements and those listed in m_before, as neither
            // came from a press in this walk.
            if (movement.value(QStringLiteral("actor_user_id")).toString() == other::kUser
                || m_before.contains(movement.value(QStringLiteral("movement_id")).toString()))
                continue;
            const QString key = movement.value(QStringLiteral("unit_id")).toString() + QLatin1Char(' ')
                + movement.value(QStringLiteral("kind")).toString();
            // A missing key starts at 0, so the first movement raises it to 1 and passes, and a
            // second raises it to 2 and fails. The key joins unit and kind, so one unit going
            // through different kinds on a loan is no repeat.
            checks.expect(WalkRule::once, ++movements[key] <= 1, QStringLiteral("movement recorded twice: ") + key);
        }
        // Keyed by the unit alone: within one loan, a second new incident for a unit fails
        // whatever else it says.
        QHash<QString, int> incidents;
        for (const QJsonValue &i : loan.value(QStringLiteral("incidents")).toArray()) {
            if (m_before.contains(i.toObject().value(QStringLiteral("incident_id")).toString()))
                continue;
            const QString unit = i.toObject().value(QStringLiteral("unit_id")).toString();
            checks.expect(WalkRule::once, ++incidents[unit] <= 1, QStringLiteral("incident recorded twice: ") + unit);
        }
    }
    for (const auto &[requestId, text] : m_replies)
        checks.expect(WalkRule::once, replies(requestId, text) <= 1, QStringLiteral("reply recorded twice: ") + text);
    // One operation id applied per change of a record, until the next change of it.
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        const Outcome &outcome = m_outcomes.at(i);
        // An outcome without a onceRecord names no record to follow, so the operations behind it
        // are not counted.
        if (outcome.onceRecord.isEmpty())
            continue;
        // Until the next change of the record began (it may still be running).
        std::size_t until = ledger().answered.size();
        // Looks for the next started change of the same record, beginning after this outcome's own
        // entry. Its second value is a position in the ledger and closes the window. With
        // ledgerFrom 4 and a next change at 9, entries 4 to 8 are read. With no next change, the
        // window runs to the ledger's end.
        for (std::size_t j = outcome.started + 1; j < m_started.size(); ++j) {
            if (m_started.at(j).first == outcome.onceRecord) {
                until = m_started.at(j).second;
                break;
            }
        }
        // A set, so a resend answered 2xx under the same operation id counts once. Two different
        // ids for one change mean that it was applied twice.
        QSet<QString> operations;
        for (std::size_t k = outcome.ledgerFrom; k < until && k < ledger().answered.size(); ++k) {
            const WalkLedger::Answered &a = ledger().answered.at(k);
            const QString op = a.body.value(QStringLiteral("p_op")).toString();
            // Here an outcome without a mine test counts nothing, unlike in checkOutcome, where a
            // missing test accepts each body on the path. Answers without an operation id are left
            // out as well, since they cannot be told apart.
            if (outcome.paths.contains(a.path) && a.status >= 200 && a.status < 300 && outcome.mine && outcome.mine(a.body)
                && !op.isEmpty())
                operations.insert(op);
        }
        checks.expect(WalkRule::once, operations.size() <= 1,
                      QStringLiteral("%1 of step %2 applied under %3 operations (%4)")
                          .arg(outcome.what)
                          .arg(outcome.step)
                          .arg(operations.size())
                          .arg(QStringList(operations.values()).join(u' ')));
    }
    // A stored image once per pick; an imported row's unit, piece and new brand once.
    for (const Pick &pick : m_picks) {
        // Counts files whose content hash equals the pick's and whose stored flag is set. A file
        // record that was begun and never stored does not add to it.
        int stored = 0;
        for (const QJsonObject &file : std::as_const(server().files))
            stored += file.value(QStringLiteral("stored")).toBool() && file.value(QStringLiteral("sha256")).toString() == pick.sha;
        checks.expect(WalkRule::once, stored <= 1, QStringLiteral("the image picked at step %1 stored %2 times").arg(pick.step).arg(stored));
    }
    for (const QString &reference : std::as_const(m_addedReferences)) {
        int n = 0;
        // A colleague's unit equal to the desk's is theirs, not a second of the desk's.
        for (const QJsonObject &unit : std::as_const(server().units))
            n += unit.value(QStringLiteral("reference")).toString() == reference
                 && !m_colleagueEqual.contains(unit.value(QStringLiteral("id")).toString());
        checks.expect(WalkRule::once, n <= 1, QStringLiteral("the added unit \"%1\" made twice").arg(reference));
    }
    for (const ImportTrack &track : m_imports) {
        // Counts the records whose text under key equals value, leaving out those noted as a
        // colleague's equal. It serves units, pieces and brands alike, since each keeps its own id
        // under the same key.
        const auto count = [this](const QHash<QString, QJsonObject> &records, const char *key, const QString &value) {
            int n = 0;
            for (const QJsonObject &record : records)
                n += record.value(QLatin1String(key)).toString() == value
                     && !m_colleagueEqual.contains(record.value(QStringLiteral("id")).toString());
            return n;
        };
        // An empty reference is skipped because a record without one also reads as an empty text,
        // and unrelated units would then be counted as copies of this row. The piece and brand
        // below are guarded for the same reason.
        if (!track.record.reference.isEmpty())
            checks.expect(WalkRule::once, count(server().units, "reference", track.record.reference) <= 1,
                          QStringLiteral("the row \"%1\" imported twice").arg(track.record.reference));
        if (!track.record.piece.isEmpty())
            checks.expect(WalkRule::once, count(server().pieces, "name", track.record.piece) <= 1,
                          QStringLiteral("the piece \"%1\" imported twice").arg(track.record.piece));
        // Asked just of a row that brought a new brand. A row that used a brand already there made
        // none, so there is nothing of its own to count.
        if (track.newBrand && !track.record.brand.isEmpty())
            checks.expect(WalkRule::once, count(server().brands, "name", track.record.brand) <= 1,
                          QStringLiteral("the brand \"%1\" imported twice").arg(track.record.brand));
    }
}

// A row shown imported holds every field the file gave it; one still to
// retry holds its draft; each row at most once.
void SamplesWalkStore::checkImports(WalkChecks &checks)
{
    noteImportRows();
    for (ImportTrack &track : m_imports) {
        // A row not yet shown as imported stays unchecked and is looked at again at the next step,
        // so a row that succeeds on a later try is still judged then.
        if (track.checked || track.outcome != u"imported")
            continue;
        // Set before the comparisons, so a row is judged once, close to when it was shown
        // imported, and later changes to its records are not held against it.
        track.checked = true;
        const SamplesCsvRecord &record = track.record;
        QJsonObject unit;
        // Finds the row's unit by its reference, since the track has no unit id to look up.
        // Whether the reference occurs twice is counted in checkOnce.
        for (const QJsonObject &candidate : std::as_const(server().units)) {
            if (candidate.value(QStringLiteral("reference")).toString() == record.reference)
                unit = candidate;
        }
        const QString what = QStringLiteral("the row \"%1\" shown imported").arg(record.reference);
        if (unit.isEmpty()) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(", and the stand-in holds no such unit"));
            continue;
        }
        // Follows the ids from unit to piece, to collection, to brand. A broken link gives an
        // empty object, so the comparisons below report the missing values by field name and need
        // no null checks.
        const QJsonObject piece = server().pieces.value(unit.value(QStringLiteral("piece_id")).toString());
        const QJsonObject collection = server().collections.value(piece.value(QStringLiteral("collection_id")).toString());
        const QJsonObject brand = server().brands.value(collection.value(QStringLiteral("brand_id")).toString());
        // Compares JSON values and not their texts, so the type counts: a field held as null
        // differs from one held as an empty string, and an absent field differs from both.
        const auto expect = [&](const char *field, const QJsonValue &held, const QJsonValue &sent) {
            checks.expect(WalkRule::shownIsTrue, held == sent,
                          QStringLiteral("%1, and the stand-in's %2 is \"%3\", not \"%4\"")
                              .arg(what, QLatin1String(field), held.toVariant().toString(), sent.toVariant().toString()));
        };
        // True when a colleague changed this record in the row's step or later. The same step is
        // included, because their edit may have come after the import within it, and the value
        // they left is then no fault of the import.
        const auto colleagueSince = [&](bool ofPiece, const QJsonObject &row) {
            return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueEdit &edit) {
                return edit.piece == ofPiece && edit.id == row.value(QStringLiteral("id")).toString()
                    && edit.step >= track.step;
            });
        };
        if (!colleagueSince(false, unit))
            expect("size", unit.value(QStringLiteral("size")), sentText(record.size));
        // Compared without asking about a colleague, whose tracked edits change a unit's size or a
        // piece's name and not its label. The description below is treated in the same way.
        expect("label", unit.value(QStringLiteral("label")), sentText(record.label));
        if (!colleagueSince(true, piece))
            expect("piece", piece.value(QStringLiteral("name")), record.piece);
        expect("description", piece.value(QStringLiteral("description")), sentText(record.description));
        // The name and sharing of a collection are checked when this row created it. One that was
        // there before may already be shared. A new one must start unshared, unless a colleague
        // shared it since.
        if (track.newCollection) {
            expect("collection", collection.value(QStringLiteral("name")), record.collection);
            if (!colleagueExposedSince(collection.value(QStringLiteral("id")).toString(), track.step))
                expect("exposure", collection.value(QStringLiteral("exposed")), false);
        }
        if (track.newBrand)
            expect("brand", brand.value(QStringLiteral("name")), record.brand);
    }
}

// Nothing lost: another operator's image stays the piece's, and their
// sharing choice stays the collection's, until the desk changes it from
// a read made after it.
void SamplesWalkStore::checkColleagueAccessAndImages(WalkChecks &checks)
{
    for (std::size_t i = 0; i < m_colleagueImages.size(); ++i) {
        const ColleagueImage &theirs = m_colleagueImages.at(i);
        // Once since is true, this image is no longer owed its place. That happens through
        // deskHeld, through a later colleague's image on the same piece, or through an operator's
        // pick for that piece in the same step or later. Of several colleague images on one piece,
        // just the last is compared.
        bool since = theirs.deskHeld;
        for (std::size_t j = i + 1; j < m_colleagueImages.size(); ++j)
            since = since || m_colleagueImages.at(j).piece == theirs.piece;
        for (const Pick &pick : m_picks)
            since = since || (pick.piece == theirs.piece && pick.step >= theirs.step);
        if (since)
            continue;
        const QJsonObject piece = server().pieces.value(theirs.piece);
        // Both the file id and the object key must still be theirs, so a change to one without the
        // other is caught too.
        checks.expect(WalkRule::nothingLost,
                      piece.value(QStringLiteral("image_file")).toString() == theirs.fileId
                          && piece.value(QStringLiteral("image")).toString() == theirs.objectKey,
                      QStringLiteral("the colleague's image of step %1 is no longer the piece's (\"%2\")")
                          .arg(theirs.step)
                          .arg(piece.value(QStringLiteral("image")).toString()));
    }
    for (std::size_t i = 0; i < m_colleagueExposures.size(); ++i) {
        const ColleagueExposure &theirs = m_colleagueExposures.at(i);
        bool since = false;
        for (std::size_t j = i + 1; j < m_colleagueExposures.size(); ++j)
            since = since || m_colleagueExposures.at(j).collection == theirs.collection;
        // The revision a review expected tells which read it was made from. If the colleague's
        // choice made revision 5, a review expecting 5 or more had seen it and may change it. One
        // expecting 4 had not, so it excuses nothing and a changed value is reported.
        for (const Review &review : m_reviews)
            since = since || (review.collection == theirs.collection && review.expected >= theirs.revision);
        if (since)
            continue;
        checks.expect(WalkRule::nothingLost,
                      server().collections.value(theirs.collection).value(QStringLiteral("exposed")).toBool()
                          == theirs.exposed,
                      QStringLiteral("the colleague's sharing of step %1 was overwritten by a plan that did not read it")
                          .arg(theirs.step));
    }
}

bool SamplesWalkStore::quiet(const WalkView &view) const
{
    return !view.inFlight && m_screens.idle();
}

void SamplesWalkStore::checkScreens(const WalkView &view, WalkChecks &checks)
{
    // Faults gathered before this call are reported ahead of the test for an open window, so
    // closing the window does not drop them. The list is then cleared so that each is reported
    // once.
    for (const WalkChecks::Failure &fault : m_screenFaults)
        checks.fail(fault.rule, fault.what);
    m_screenFaults.clear();
    if (!m_screens.isOpen())
        return;

    // Says why: a sidebar row held back by the desk's work says so on itself
    // (a session that asks for sign-in covers the window with its own).
    const bool deskHolds = m_desk.holdsWork() && m_app.sessionGate() == TovelSessionGate::open;
    for (QAbstractButton *row : m_screens.sidebarRows()) {
        // Just the rows that are off while the desk holds work are judged. A row that is off at
        // another time is passed over here.
        if (row->isEnabled() || !deskHolds)
            continue;
        const QString tip = shownToolTip(*row);
        // A tooltip that merely repeats the row's label gives no reason and does not count. An
        // accessible description is enough by itself.
        checks.expect(WalkRule::saysWhy, (!tip.isEmpty() && tip != row->text()) || !row->accessibleDescription().isEmpty(),
                      QStringLiteral("the sidebar's %1 is off without a word").arg(row->text()));
    }

    // Steady: the loan open is the one the operator last chose.
    if (m_loanChoice && m_desk.selectedLoan() && *m_desk.selectedLoan() != m_loanChoice->loanId)
        checks.fail(WalkRule::steady, QStringLiteral("the loans area shows loan %1, and the operator last chose %2 at step %3")
                                          .arg(uuidText(*m_desk.selectedLoan()).left(8),
                                               uuidText(m_loanChoice->loanId).left(8))
                                          .arg(m_loanChoice->step));

    // Says why: an offer the sheet should have refused before sending.
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        if (request.path != kRpc + QStringLiteral("orvo_sample_offer_alternative") || m_reportedOffers.contains(request.id))
            continue;
        const QJsonObject body = request.jsonBody().toObject();
        const QString collect = body.value(QStringLiteral("p_collect")).toString();
        const QString giveBack = body.value(QStringLiteral("p_return")).toString();
        // Both days must be calendar days, and the return may fall on the day of collection. The
        // days are compared as text, which follows date order for year-first, zero-padded days:
        // "2031-04-09" sorts before "2031-04-10".
        if (isCalendarDay(collect) && isCalendarDay(giveBack) && giveBack >= collect)
            continue;
        m_reportedOffers.insert(request.id);
        checks.fail(WalkRule::saysWhy, QStringLiteral("an alternative was sent to collect \"%1\" and return \"%2\"")
                                           .arg(collect, giveBack));
    }

    if (!quiet(view))
        return;
    // Shown is true: the request pane calls its request out of date only
    // over a copy its last read could not refresh, never over one just read.
    if (SamplesRequestsView *requests = m_screens.requests(); requests && requests->isVisible()) {
        const QLabel *stale = requests->findChild<QLabel *>(QStringLiteral("staleRequest"));
        checks.expect(WalkRule::shownIsTrue,
                      !(stale && stale->isVisible() && m_desk.progress().kind() == SamplesState::ProgressLoad::Case::loaded),
                      QStringLiteral("the request pane says \"%1\", and its request was just read").arg(stale ? stale->text() : QString()));
    }
    SamplesInventoryView *inventory = m_screens.inventory();
    const QString tenant = lowerUuidText(m_desk.tenantId());

    // Shown is true: "No pieces match" only where the workspace holds no such piece.
    if (inventory && m_desk.stock().kind() == SamplesState::StockLoad::Case::loaded) {
        const QWidget *none = inventory->findChild<QWidget *>(QStringLiteral("noMatch"));
        const QLabel *says = inventory->findChild<QLabel *>(QStringLiteral("noMatchTitle"));
        // The title is compared in full, so the same widget showing another message does not start
        // this search.
        if (none && none->isVisible() && says && says->text() == u"No pieces match") {
            QSet<QString> theirs = m_colleagueMoved;
            for (const ColleagueEdit &edit : m_colleague)
                theirs.insert(edit.id);
            SamplesStockFilter filter;
            filter.setQuery(m_desk.inventorySearch());
            QStringList held;
            for (const QJsonObject &row : server().orderedStock(tenant)) {
                const QString unit = row.value(QStringLiteral("unit_id")).toString().toLower();
                if (theirs.contains(unit) || theirs.contains(row.value(QStringLiteral("piece_id")).toString().toLower()))
                    continue;
                SamplesStockUnit shown;
                shown.pieceName = row.value(QStringLiteral("piece_name")).toString();
                shown.brandName = row.value(QStringLiteral("brand_name")).toString();
                shown.collectionName = row.value(QStringLiteral("collection_name")).toString();
                // A null reference or size stays an unset optional and is not turned into an empty
                // string, so that the filter sees the difference between none and blank.
                if (!row.value(QStringLiteral("agency_reference")).isNull())
                    shown.agencyReference = row.value(QStringLiteral("agency_reference")).toString();
                if (!row.value(QStringLiteral("size")).isNull())
                    shown.size = row.value(QStringLiteral("size")).toString();
                shown.custody = row.value(QStringLiteral("custody")).toString();
                shown.collectionId = QUuid::fromString(row.value(QStringLiteral("collection_id")).toString());
                // An index past the filter's own rows folds the row afresh.
                if (filter.passes(shown, std::numeric_limits<qsizetype>::max(), m_desk.collectionFilter(),
                                  m_desk.inventoryStatus()))
                    held.append(shown.pieceName);
            }
            // Those the desk has read, searched afresh.
            int loaded = 0;
            // This count decides nothing. It goes into the message, to tell a row the desk never
            // read from one it has read and does not show.
            if (const std::optional<QList<SamplesStockUnit>> &stock = m_desk.stock().value()) {
                for (const SamplesStockUnit &row : *stock)
                    loaded += filter.passes(row, std::numeric_limits<qsizetype>::max(), m_desk.collectionFilter(),
                                            m_desk.inventoryStatus());
            }
            checks.expect(WalkRule::shownIsTrue, held.isEmpty(),
                          QStringLiteral("the inventory says \"No pieces match\" for \"%1\", and the workspace holds %2 "
                                         "such units (\"%3\"), %4 of them in the loaded stock")
                              .arg(m_desk.inventorySearch())
                              .arg(held.size())
                              .arg(held.isEmpty() ? QString() : held.first())
                              .arg(loaded)
                              + QStringLiteral(" (%1 rows read, more %2, reading %3)")
                                    .arg(m_desk.stock().value() ? m_desk.stock().value()->size() : 0)
                                    .arg(m_desk.stockMore().has_value())
                                    .arg(m_desk.stockCompleting()));
        }
    }

    // Shown is true: an item the operator created is there, selected, once recorded.
    for (auto it = m_created.begin(); it != m_created.end(); ++it) {
        // Looked at just in the step that recorded the item, since the operator may select or
        // search for something else afterwards. An open sheet puts it off too, and the check is
        // not made up in a later step.
        if (it.value() != view.step || !inventory || m_screens.sheet())
            continue;
        // Parsed and written out again so that its letter case and form equal those of the ids in
        // the model and the table. The raw key might differ in text while naming the same unit.
        const QString id = uuidText(QUuid::fromString(it.key()));
        const bool listed = inventory->model()->rowOfId(id).has_value();
        const bool selected = inventory->table()->selectedId() == id;
        checks.expect(WalkRule::shownIsTrue, listed && selected,
                      QStringLiteral("the item created at step %1 is recorded, and the inventory %2")
                          .arg(it.value())
                          .arg(listed ? QStringLiteral("does not select it") : QStringLiteral("does not show it"))
                      + QStringLiteral(" (%1 rows read, more %2, reading %3, in the desk's stock %4, search \"%5\")")
                            .arg(m_desk.stock().value() ? m_desk.stock().value()->size() : 0)
                            .arg(m_desk.stockMore().has_value())
                            .arg(m_desk.stockCompleting())
                            .arg(m_desk.stock().value()
                                 && std::any_of(m_desk.stock().value()->cbegin(), m_desk.stock().value()->cend(),
                                                [&](const SamplesStockUnit &row) { return uuidText(row.unitId) == id; }))
                            .arg(m_desk.inventorySearch()));
    }

    // Shown is true: the import's summary accounts for every row.
    if (auto *sheet = m_screens.sheetAs<SamplesImportSheet>()) {
        const QLabel *summary = sheet->findChild<QLabel *>(QStringLiteral("samplesImportSummary"));
        if (summary && summary->isVisible() && !sheet->import().loading()) {
            // Separators are taken as part of a number and removed before it is read, so "1,204"
            // becomes 1204 and not 1 and 204. A comma or full stop right after a number is caught
            // as well and goes the same way.
            static const QRegularExpression numbers(QStringLiteral("[0-9][0-9,.]*"));
            QList<int> counts;
            for (const QRegularExpressionMatch &m : numbers.globalMatch(summary->text()))
                counts.append(QString(m.captured()).remove(QRegularExpression(QStringLiteral("[,.]"))).toInt());
            // The first number is the total and the rest must add up to it: 12, 9, 2 and 1 pass,
            // as 9 + 2 + 1 is 12. A lone number passes when it is 0, and a summary without numbers
            // fails.
            int named = 0;
            for (qsizetype i = 1; i < counts.size(); ++i)
                named += counts.at(i);
            checks.expect(WalkRule::shownIsTrue, !counts.isEmpty() && counts.first() == named,
                          QStringLiteral("the import reads \"%1\" over %2 rows")
                              .arg(summary->text())
                              .arg(sheet->import().rows().size()));
        }
    }

    // Shown is true: a unit the desk itself reads as out on a loan is not offered.
    if (auto *sheet = m_screens.sheetAs<SamplesOfferSheet>()) {
        // Built from the loans the desk itself has read, so the sheet is judged by what the desk
        // could know. Without loans read the set stays empty and no entry is questioned.
        QSet<QUuid> away;
        if (const std::optional<QList<SamplesLoan>> &loans = m_desk.loans().value()) {
            for (const SamplesLoan &loan : *loans)
                for (const SamplesLoanUnit &unit : loan.units)
                    if (unit.phase == u"out" || unit.phase == u"member_received" || unit.phase == u"return_handed")
                        away.insert(unit.unitId);
        }
        if (const auto *units = sheet->findChild<QComboBox *>(QStringLiteral("samplesOfferUnit"))) {
            for (int i = 0; i < units->count(); ++i) {
                const QUuid unit = units->itemData(i).toUuid();
                // An entry without a unit id is no unit on offer and is passed over.
                if (unit.isNull() || !away.contains(unit))
                    continue;
                const QString custody = server().units.value(lowerUuidText(unit)).value(QStringLiteral("custody")).toString();
                checks.expect(WalkRule::shownIsTrue, custody == u"in_stock",
                              QStringLiteral("the offer sheet offers \"%1\", which is out on a loan").arg(units->itemText(i)));
            }
        }
    }
}

// The text searched is what the operator typed in the list's field, and a
// record's words are the brief, the id and, for a loan, its units' pieces,
// brands, collections and sizes: any row shown without the text is a row the
// search should have hidden.
void SamplesWalkStore::checkListSearches(WalkChecks &checks)
{
    // In any letter case, an accent matching its bare letter as the lists' folding does.
    const auto bare = [](const QString &text) {
        // Compatibility decomposition splits an accented letter into its base and a combining
        // mark, and the mark is then dropped: "é" becomes "e" plus U+0301, and "e" remains. Both
        // the words and the search go through this, so either side may carry the accent.
        QString out;
        for (const QChar c : text.normalized(QString::NormalizationForm_KD))
            if (c.category() != QChar::Mark_NonSpacing)
                out.append(c);
        return out;
    };
    const auto holds = [&](const QStringList &words, const QString &search) {
        // The words are joined with a space before the search, so a typed text may run from the
        // end of one field into the start of the next and still count as held.
        return bare(words.join(QLatin1Char(' '))).contains(bare(search), Qt::CaseInsensitive);
    };
    const auto expectListed = [&](const char *list, const QString &search, const QString &id, bool held) {
        checks.expect(WalkRule::shownIsTrue, held,
                      QStringLiteral("the %1 list searched for \"%2\" shows %3, which holds no such text")
                          .arg(QLatin1String(list), search, id));
    };
    if (SamplesRequestsView *requests = m_screens.requests(); requests && requests->isVisible() && m_desk.requests().value()) {
        const QString search = m_screens.listSearch(SamplesArea::requests);
        for (const SamplesRequestSummary &request : *m_desk.requests().value()) {
            const QString id = uuidText(request.requestId);
            // One direction is tested: a row on show must hold the text. A record that holds it
            // and is not listed goes unreported here. An empty search hides nothing, so it is
            // skipped.
            if (!search.isEmpty() && requests->requestList()->rowOf(id))
                expectListed("requests", search, id, holds({request.brief.value_or(QString()), id}, search));
        }
    }
    if (SamplesInventoryView *inventory = m_screens.inventory(); inventory && inventory->isVisible() && m_desk.stock().value()) {
        // The text comes from the field and not from the desk's stored search, so a search that
        // never reached the list shows up as rows that should be gone.
        const QString search = m_screens.inventorySearchTyped();
        for (const SamplesStockUnit &unit : *m_desk.stock().value()) {
            const QString id = uuidText(unit.unitId);
            // The words for a unit leave out its id, which appears in the message just to tell
            // pieces of the same name apart.
            if (!search.isEmpty() && inventory->model()->rowOfId(id))
                expectListed("inventory", search, unit.pieceName + QStringLiteral(" (") + id + u')',
                             holds({unit.pieceName, unit.brandName, unit.collectionName,
                                    unit.agencyReference.value_or(QString()), unit.size.value_or(QString())},
                                   search));
        }
    }
    if (SamplesLoansView *loans = m_screens.loans(); loans && loans->isVisible() && m_desk.loans().value()) {
        const QString search = m_screens.listSearch(SamplesArea::loans);
        for (const SamplesLoan &loan : *m_desk.loans().value()) {
            const QString id = uuidText(loan.loanId);
            if (search.isEmpty() || !loans->loanList()->rowOf(id))
                continue;
            // Starts with the loan's own brief and id and then takes in each unit's words, so a
            // loan of several units may be listed for a match in any one of them. Unset values add
            // empty words, which match nothing by themselves.
            QStringList words{loan.brief.value_or(QString()), id};
            for (const SamplesLoanUnit &unit : loan.units)
                words << unit.pieceName.value_or(QString()) << unit.brandName.value_or(QString())
                      << unit.collectionName.value_or(QString()) << unit.size.value_or(QString());
            expectListed("loans", search, id, holds(words, search));
        }
    }
}

} // namespace orvo::test
