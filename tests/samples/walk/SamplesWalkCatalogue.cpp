// The catalogue's screens in the walk: the item sheet (edits, one more
// unit), the collection sheet (renames), the create sheet and the
// inventory's search (the pieces' images in SamplesWalkImages.cpp).
#include "samples/walk/SamplesWalkStore.h"

#include "design/controls/OrvoSegmentedControl.h"
#include "design/table/PaintedTable.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>

namespace orvo::test {

using namespace samples_walk;

QLineEdit *samples_walk::itemField(const QWidget &sheet, SamplesEditField field)
{
    return sheet.findChild<QLineEdit *>(QStringLiteral("samplesItemField_%1").arg(int(field)));
}

// Every piece and unit field typed into the item sheet (or one group's), then saved.
QCoro::Task<void> SamplesWalkStore::editUnit(WalkRandom &r, bool twice)
{
    // Everything drawn before the first wait: the generator is the step's.
    const std::optional<QUuid> unitId = drawUnit(r);
    // chance takes a percentage: here half the steps take each way to the unit.
    const bool asTable = r.chance(50);
    static const QStringList conditions{QStringLiteral("pristine"), QStringLiteral("good"), QStringLiteral("worn")};
    // The order counts: the first three entries are the piece's fields and the last four the
    // unit's, and the erasing below cuts at that border. One piece name in twenty is only spaces.
    QList<std::pair<SamplesEditField, QString>> typed{
        {SamplesEditField::pieceName, r.chance(5) ? QStringLiteral("   ") : drawText(r, false)},
        {SamplesEditField::pieceDescription, drawText(r, true)},
        {SamplesEditField::pieceNotes, drawText(r, true)},
        {SamplesEditField::unitSize, drawText(r, true)},
        {SamplesEditField::unitCondition, conditions.at(r.below(3))},
        {SamplesEditField::unitReference, drawText(r, true)},
        {SamplesEditField::unitLabel, drawText(r, true)}};
    // Four draws for three cases: 0 and 3 keep all seven fields, 1 leaves the unit's four, 2
    // leaves the piece's three.
    const int groups = r.below(4);
    if (groups == 1)
        typed.erase(typed.begin(), typed.begin() + 3);
    else if (groups == 2)
        typed.erase(typed.begin() + 3, typed.end());
    const int closeDraw = r.below(100);
    QCoro::Task<bool> opening = showUnit(unitId, asTable);
    if (!co_await std::move(opening))
        co_return;
    // Looked up only now, as the sheet on screen and the desk's detail may have changed while the
    // opening was awaited.
    auto *sheet = m_screens.sheetAs<SamplesItemSheet>();
    if (!sheet || !m_desk.detail().value())
        co_return;
    // An earlier step may have left the sheet in editing, so Edit is pressed only when it is not.
    // If the press does not take, the step ends without an outcome.
    if (!sheet->editing())
        m_screens.press(m_screens.button(QStringLiteral("samplesItemEdit"), sheet));
    if (!sheet->editing())
        co_return;
    // A copy of the unit as it was before the save, since the desk's own detail can be replaced
    // while the save runs.
    const SamplesUnitDetail shown = *m_desk.detail().value();
    bool accepted = true;
    for (const auto &[field, text] : typed) {
        // In both branches the call stands to the left of accepted, so every field is still tried
        // after one was refused.
        if (field == SamplesEditField::unitCondition)
            accepted = m_screens.choose(sheet->findChild<QComboBox *>(QStringLiteral("samplesItemCondition")), text)
                       && accepted;
        else
            accepted = m_screens.type(itemField(*sheet, field), text) && accepted;
        // Read back from the desk: a field counts as typed only if the draft now holds exactly
        // this text.
        accepted = accepted && m_desk.editFields().text(field) == text;
    }
    // A group typed at an earlier step and still unsaved goes with this press too.
    static const std::vector<std::pair<SamplesEditGroup, QList<SamplesEditField>>> groupFields{
        {SamplesEditGroup::piece, {SamplesEditField::pieceName, SamplesEditField::pieceDescription, SamplesEditField::pieceNotes}},
        {SamplesEditGroup::unit,
         {SamplesEditField::unitSize, SamplesEditField::unitCondition, SamplesEditField::unitReference,
          SamplesEditField::unitLabel}}};
    // Runs after the typing, so what it adds is judged but not typed again. When only the unit's
    // four fields were typed and the piece group is still dirty, the piece's three are added with
    // the desk's texts, and all seven are judged.
    for (const auto &entry : groupFields) {
        const SamplesEditGroup group = entry.first;
        const QList<SamplesEditField> &fields = entry.second;
        const bool typedNow
            = std::any_of(typed.cbegin(), typed.cend(), [&fields](const auto &t) { return fields.contains(t.first); });
        if (!typedNow && m_desk.isDirty(group))
            for (const SamplesEditField field : fields)
                typed.append({field, m_desk.editFields().text(field)});
    }
    // Begun before the press: the outcome carries the point in the ledger from which its calls are
    // looked for.
    Outcome outcome = begin(QStringLiteral("unit edit"),
                            {QStringLiteral("orvo_sample_upsert_piece"), QStringLiteral("orvo_sample_update_unit_metadata")});
    // One Save can carry two operations, the piece's and the unit's, and a notice about either
    // belongs to this outcome.
    const QStringList keys{samplesOperationKey(samples_key::piece, shown.pieceId),
                           samplesOperationKey(samples_key::unit, shown.unitId)};
    outcome.records = {lowerUuidText(shown.pieceId), lowerUuidText(shown.unitId)};
    // Its writes may be answered while its reads are still out at the step's checks.
    m_begun.push_back({outcome.step, outcome.records});
    // Filled in through the pointer given to pressSend. It lives in this coroutine's frame, so the
    // press has to be awaited before it is read or goes away.
    PressEnd end;
    QCoro::Task<bool> saving = pressSend(m_screens.button(QStringLiteral("samplesItemSave"), sheet), twice, closeDraw, &end);
    co_await std::move(saving);
    outcome.sentNothing = !sentSince(outcome);
    outcome.shown = noticeShown(keys, end);
    if (walkVerbose())
        std::cout << "      unit edit shows " << shownKindName(outcome.shown.kind) << ": "
                  << outcome.shown.text.toStdString() << (outcome.sentNothing ? " (sent nothing)" : "") << '\n';
    // One refused field leaves the outcome without any field checks, as the save then carried
    // something other than the texts listed here.
    if (accepted) {
        for (const auto &[field, text] : typed)
            outcome.fields.append(madeFieldOf(shown, field, text, outcome.ledgerFrom));
    }
    m_outcomes.push_back(std::move(outcome));
}

// fieldOf with one allowance: for a piece name or a unit size, a colleague's later change
// satisfies the check as well as the stored text does. The other fields come back from fieldOf
// unchanged.
SamplesWalkStore::Outcome::Field SamplesWalkStore::madeFieldOf(const SamplesUnitDetail &shown, SamplesEditField field,
                                                               const QString &text, std::size_t from)
{
    Outcome::Field held = fieldOf(shown, field, text);
    // A name or size another operator gave the record once the desk's write
    // of it was made (its answer still on the way) is theirs: the receipt
    // stands beside it.
    const bool ofPiece = field == SamplesEditField::pieceName;
    if (ofPiece || field == SamplesEditField::unitSize) {
        const QString id = lowerUuidText(ofPiece ? shown.pieceId : shown.unitId);
        const QString procedure
            = ofPiece ? QStringLiteral("orvo_sample_upsert_piece") : QStringLiteral("orvo_sample_update_unit_metadata");
        // The old check is copied into the capture before held.held is replaced, so the new
        // function calls the stored comparison and not itself.
        held.held = [this, stored = held.held, ofPiece, id, procedure, from] {
            return stored() || colleagueChangedAfterMade(ofPiece, id, procedure, from);
        };
    }
    return held;
}

// Finds the last successful answer to this procedure for this id, from the given ledger position
// on, and asks whether a colleague changed the same record after it. With the write at position
// 12, an edit at 13 counts, one at 11 does not, and one at 12 only if it is marked afterMade.
// Without a successful write the result is false. The id must be in lower case, as p_id is lowered
// before the comparison.
bool SamplesWalkStore::colleagueChangedAfterMade(bool piece, const QString &id, const QString &procedure,
                                                 std::size_t from) const
{
    std::optional<std::size_t> made;
    for (std::size_t i = from; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.path == kRpc + procedure && a.status >= 200 && a.status < 300
            && a.body.value(QStringLiteral("p_id")).toString().toLower() == id)
            made = i;
    }
    return made && std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueEdit &edit) {
               return edit.piece == piece && edit.id == id
                   && (edit.ledgerAt > *made || (edit.afterMade && edit.ledgerAt == *made));
           });
}

SamplesWalkStore::Outcome::Field SamplesWalkStore::fieldOf(const SamplesUnitDetail &shown, SamplesEditField field,
                                                           const QString &text)
{
    const QString piece = lowerUuidText(shown.pieceId);
    const QString unit = lowerUuidText(shown.unitId);
    // The key is captured as a bare pointer, so only string literals may be passed. A record or
    // key that is absent reads as Undefined, which equals neither a string nor null, so the check
    // fails.
    const auto pieceHolds = [this, piece](const char *key, QJsonValue value) {
        return [this, piece, key, value] { return server().pieces.value(piece).value(QLatin1String(key)) == value; };
    };
    const auto unitHolds = [this, unit](const char *key, QJsonValue value) {
        return [this, unit, key, value] { return server().units.value(unit).value(QLatin1String(key)) == value; };
    };
    std::function<bool()> held;
    QString name;
    // Names are compared trimmed, so " Coat " must be stored as "Coat". The other free texts go
    // through sentText, and the condition is compared as it stands, being picked from a fixed
    // list.
    switch (field) {
    case SamplesEditField::pieceName: name = QStringLiteral("piece name"); held = pieceHolds("name", text.trimmed()); break;
    case SamplesEditField::pieceDescription:
        name = QStringLiteral("description");
        held = pieceHolds("description", sentText(text));
        break;
    case SamplesEditField::pieceNotes: name = QStringLiteral("notes"); held = pieceHolds("notes", sentText(text)); break;
    case SamplesEditField::unitSize: name = QStringLiteral("size"); held = unitHolds("size", sentText(text)); break;
    case SamplesEditField::unitCondition: name = QStringLiteral("condition"); held = unitHolds("condition", text); break;
    case SamplesEditField::unitReference:
        name = QStringLiteral("reference");
        held = unitHolds("reference", sentText(text));
        break;
    case SamplesEditField::unitLabel: name = QStringLiteral("label"); held = unitHolds("label", sentText(text)); break;
    case SamplesEditField::brandName:
        name = QStringLiteral("brand name");
        // The id is worked out here and captured by value, as shown belongs to the caller and may
        // be gone when the check runs.
        held = [this, id = lowerUuidText(shown.brandId), text] {
            return server().brands.value(id).value(QStringLiteral("name")) == QJsonValue(text.trimmed());
        };
        break;
    case SamplesEditField::collectionName:
        name = QStringLiteral("collection name");
        held = [this, id = lowerUuidText(shown.collectionId), text] {
            return server().collections.value(id).value(QStringLiteral("name")) == QJsonValue(text.trimmed());
        };
        break;
    }
    return {name, held, m_desk.editFields().text(field) == text};
}

// A collection's settings or its brand's name, from the collections panel's menu.
QCoro::Task<void> SamplesWalkStore::rename(WalkRandom &r, bool brand)
{
    const QList<SamplesStockUnit> collections = m_desk.collections();
    // An empty list gives no id and makes no draw, as there is no index to draw from.
    const std::optional<QUuid> collectionId = collections.isEmpty()
        ? std::nullopt
        : std::optional<QUuid>(collections.at(r.below(int(collections.size()))).collectionId);
    // One name in twenty is empty, to try a save with nothing typed.
    const QString text = r.chance(5) ? QString() : drawText(r, false);
    const bool twice = r.chance(25);
    const int closeDraw = r.below(100);
    // A rename still waiting for its retry keeps its sheet: the operator goes on there.
    if (!m_screens.sheetAs<SamplesCollectionSheet>()) {
        // Checked only when a sheet has to be opened: without a collection there is nothing to
        // open, and while inventory work is pending the step gives up.
        if (!collectionId || m_desk.inventoryPending())
            co_return;
        QCoro::Task<bool> leaving = leaveSheet();
        if (!co_await std::move(leaving))
            co_return;
        QCoro::Task<bool> opening = m_screens.openCollectionSheet(*collectionId, brand);
        if (!co_await std::move(opening))
            co_return;
    }
    // Either the sheet opened above or one left by an earlier step. For the latter the drawn
    // collection and the brand argument no longer matter: what is on screen decides.
    auto *sheet = m_screens.sheetAs<SamplesCollectionSheet>();
    if (!sheet || !m_desk.detail().value())
        co_return;
    const SamplesUnitDetail shown = *m_desk.detail().value();
    // The brand's sheet asks only its name; the collection's also its letter.
    const bool brandSheet = !sheet->findChild<QCheckBox *>(QStringLiteral("samplesCollectionLor"));
    const SamplesEditField field = brandSheet ? SamplesEditField::brandName : SamplesEditField::collectionName;
    // findChild looks in the sheet just fetched, and the text must have reached the desk's draft
    // before the name is judged.
    const bool accepted = m_screens.type(sheet->findChild<QLineEdit *>(QStringLiteral("samplesCollectionName")), text)
                          && m_desk.editFields().text(field) == text;
    Outcome outcome = begin(brandSheet ? QStringLiteral("brand rename") : QStringLiteral("collection rename"),
                            {brandSheet ? QStringLiteral("orvo_sample_upsert_brand")
                                        : QStringLiteral("orvo_sample_upsert_collection")});
    // Built from the copied detail, so it names the record that was on display before the save.
    const QString key = brandSheet ? samplesOperationKey(samples_key::brand, shown.brandId)
                                   : samplesOperationKey(samples_key::collection, shown.collectionId);
    PressEnd end;
    QCoro::Task<bool> saving = pressSend(m_screens.button(QStringLiteral("samplesCollectionSave"), sheet), twice, closeDraw, &end);
    co_await std::move(saving);
    outcome.sentNothing = !sentSince(outcome);
    outcome.shown = noticeShown({key}, end);
    // Uses fieldOf directly: a brand or collection name has no allowance for a colleague's change.
    if (accepted)
        outcome.fields.append(fieldOf(shown, field, text));
    m_outcomes.push_back(std::move(outcome));
}

// One more unit of the piece on display, every field typed into the item sheet.
QCoro::Task<void> SamplesWalkStore::addUnit(WalkRandom &r)
{
    const std::optional<QUuid> unitId = drawUnit(r);
    const QString size = drawText(r, true);
    const QString reference = drawText(r, true);
    const QString label = drawText(r, true);
    // The last draw is made among this call's arguments, so it too comes before the first wait.
    QCoro::Task<bool> opening = showUnit(unitId, r.chance(50));
    if (!co_await std::move(opening))
        co_return;
    auto *sheet = m_screens.sheetAs<SamplesItemSheet>();
    if (!sheet)
        co_return;
    if (!sheet->editing())
        m_screens.press(m_screens.button(QStringLiteral("samplesItemEdit"), sheet));
    // The button is a toggle, and an earlier step may have left it on, so it is pressed only while
    // unchecked.
    if (auto *more = m_screens.button(QStringLiteral("samplesItemMoreUnits"), sheet); more && !more->isChecked())
        m_screens.press(more);
    m_screens.press(m_screens.button(QStringLiteral("samplesItemAddUnit"), sheet));
    // The desk's draft, not the press, tells whether there is a unit to fill in.
    if (!m_desk.extraUnit())
        co_return;
    // The chain stops at the first field that cannot be typed. The step then ends without a save,
    // and the draft stays on the desk.
    const bool typed = m_screens.type(sheet->findChild<QLineEdit *>(QStringLiteral("samplesExtraSize")), size)
                       && m_screens.type(sheet->findChild<QLineEdit *>(QStringLiteral("samplesExtraSamplereference")), reference)
                       && m_screens.type(sheet->findChild<QLineEdit *>(QStringLiteral("samplesExtraUnitlabel")), label);
    if (!typed)
        co_return;
    // Saving and judging are shared with the resend of a pending unit, so an added unit is
    // recorded in one place.
    QCoro::Task<void> adding = addUnitAgain();
    co_await std::move(adding);
}

// Saves the extra unit the desk holds, be it just typed or left pending by an earlier step, and
// judges the unit by the draft and not by anything drawn.
QCoro::Task<void> SamplesWalkStore::addUnitAgain()
{
    if (!m_desk.extraUnit())
        co_return;
    // Copied, as the desk may let go of its draft once the unit is recorded, while the id and
    // texts are needed to the end.
    const SamplesExtraUnit draft = *m_desk.extraUnit();
    const QString unit = lowerUuidText(draft.id);
    // A resend of a pending add is the same operation: it was made from
    // the attempt that opened it, and the unit has existed since.
    if (!m_desk.hasOperation(samplesOperationKey(samples_key::addUnit, draft.id)) || !m_addUnitSince.contains(unit))
        m_addUnitSince.insert(unit, step());
    const int since = m_addUnitSince.value(unit);
    Outcome outcome = begin(QStringLiteral("added unit"), {QStringLiteral("orvo_sample_upsert_unit")});
    outcome.records = {unit};
    // Narrows the calls to this unit's id, as another unit may be sent through the same procedure.
    outcome.mine = [unit](const QJsonObject &body) { return body.value(QStringLiteral("p_id")).toString() == unit; };
    PressEnd end;
    if (QAbstractButton *save = m_screens.button(QStringLiteral("samplesItemSaveUnit"))) {
        // Drawn values run from 0 to 99, so 100 is one that no draw gives.
        QCoro::Task<bool> adding = pressSend(save, false, 100, &end);
        co_await std::move(adding);
    } else {
        // The sheet is off screen (the session paused it): the settle's way back.
        QCoro::Task<void> adding = m_desk.addExtraUnit();
        co_await std::move(adding);
    }
    outcome.sentNothing = !sentSince(outcome);
    const QString key = samplesOperationKey(samples_key::addUnit, draft.id);
    const std::optional<SamplesNotice> notice = noticeAt(end);
    // An operation still pending at the end of the press makes the result unclear, whatever the
    // notice says; its title is only kept as the text shown.
    outcome.shown = operationAt(end, key) ? ShownOutcome::unclear(notice ? notice->title : QString())
                                          : noticeShown({}, end);
    // Compares the whole draft, so it is true only while the desk still holds this unit with each
    // text as it was before the press.
    const bool kept = m_desk.extraUnit() && *m_desk.extraUnit() == draft;
    const auto holds = [this, unit](const char *key, QJsonValue value) {
        return [this, unit, key, value] {
            // Asks for the unit itself first, so a unit that was never stored fails whatever value
            // is expected.
            return server().units.contains(unit) && server().units.value(unit).value(QLatin1String(key)) == value;
        };
    };
    // A colleague may resize the unit once that operation made it; the
    // receipt of a resend then stands beside their size.
    const auto resizedSince = [this, unit, since] {
        // Goes by steps and not by ledger positions: any colleague's edit of this unit since the
        // step that began the add is enough.
        return std::any_of(m_colleague.cbegin(), m_colleague.cend(),
                           [&](const ColleagueEdit &edit) { return !edit.piece && edit.id == unit && edit.step >= since; });
    };
    outcome.fields.append({QStringLiteral("size"),
                           [sized = holds("size", sentText(draft.size)), resizedSince] { return sized() || resizedSince(); },
                           kept});
    outcome.fields.append({QStringLiteral("reference"), holds("reference", sentText(draft.reference)), kept});
    outcome.fields.append({QStringLiteral("label"), holds("label", sentText(draft.label)), kept});
    // Only a reference that was sent and is not blank is remembered, in the trimmed form.
    if (!outcome.sentNothing && !draft.reference.trimmed().isEmpty())
        m_addedReferences.append(draft.reference.trimmed());
    m_outcomes.push_back(std::move(outcome));
}

// A new catalogue item through "+ ADD ITEM": into a loaded collection, a
// new collection of a loaded brand, or a new brand; every field typed.
QCoro::Task<void> SamplesWalkStore::createItem(WalkRandom &r)
{
    // One draw picks the target: 0 to 39 a loaded collection, 40 to 69 a new collection of a
    // loaded brand, 70 to 99 a new brand. An empty list falls through to the new brand: with 25
    // and no collections, into is empty, and so is ofBrand, as it needs at least 40.
    const int where = r.below(100);
    const QList<SamplesStockUnit> collections = m_desk.collections();
    const QList<SamplesStockUnit> brands = m_desk.brands();
    const std::optional<SamplesStockUnit> into = collections.isEmpty() || where >= 40
        ? std::nullopt
        : std::optional<SamplesStockUnit>(collections.at(r.below(int(collections.size()))));
    const std::optional<SamplesStockUnit> ofBrand = brands.isEmpty() || where < 40 || where >= 70
        ? std::nullopt
        : std::optional<SamplesStockUnit>(brands.at(r.below(int(brands.size()))));
    const QString brand = drawText(r, false);
    const QString collection = drawText(r, false);
    // One piece name in twenty is empty, to try the sheet with a required text left out.
    const QString piece = r.chance(5) ? QString() : drawText(r, false);
    const QString description = drawText(r, true);
    const QString size = drawText(r, true);
    const QString reference = drawText(r, true);
    const QString label = drawText(r, true);
    const bool twice = r.chance(20);
    const int closeDraw = r.below(100);
    // A create sheet still open is used as it is; otherwise the way leads out of the present
    // sheet, to the inventory, and through its add button.
    if (!m_screens.sheetAs<SamplesCreateSheet>()) {
        QCoro::Task<bool> leaving = leaveSheet();
        if (!co_await std::move(leaving))
            co_return;
        QCoro::Task<bool> going = m_screens.goTo(SamplesArea::inventory);
        if (!co_await std::move(going))
            co_return;
        QCoro::Task<bool> opening = m_screens.openSheetWith<SamplesCreateSheet>(QStringLiteral("addItem"));
        if (!co_await std::move(opening))
            co_return;
    }
    auto *sheet = m_screens.sheetAs<SamplesCreateSheet>();
    if (!sheet || !m_desk.creator())
        co_return;
    const auto field = [sheet](const char *name) {
        return sheet->findChild<QLineEdit *>(QStringLiteral("samplesCreate_") + QLatin1String(name));
    };
    // A draft already started keeps its texts and its target, and this step only presses the
    // button for it. What was drawn above is then dropped.
    if (!m_desk.creator()->started) {
        if (into)
            m_screens.choose(sheet->findChild<QComboBox *>(QStringLiteral("samplesCreateCollection")),
                             into->collectionId.toString(QUuid::WithoutBraces));
        else if (ofBrand)
            m_screens.choose(sheet->findChild<QComboBox *>(QStringLiteral("samplesCreateBrand")),
                             ofBrand->brandId.toString(QUuid::WithoutBraces));
        // A new brand needs both names, a new collection of a loaded brand only its own, and a
        // loaded collection neither.
        if (!into && !ofBrand)
            m_screens.type(field("Newbrandname"), brand);
        if (!into)
            m_screens.type(field("Newcollection"), collection);
        m_screens.type(field("Piecename"), piece);
        m_screens.type(field("Description"), description);
        m_screens.type(field("Size"), size);
        m_screens.type(field("Samplereference"), reference);
        m_screens.type(field("Unitlabel(optional)"), label);
    }
    // Read from the desk after the typing. The checks below use this copy, so they hold for a
    // resumed draft and for a field that refused its text.
    const SamplesCreateDraft draft = *m_desk.creator();
    // A step can end before its create does (a held answer): the operator's
    // later steps may then move on before it is recorded (a create begun
    // after it, another unit opened), and the mark goes with them; such a
    // create is judged only while the desk still marks it.
    const int order = ++m_createsBegun;
    const int begunAt = step();
    Outcome outcome = begin(QStringLiteral("new item"),
                            {QStringLiteral("orvo_sample_upsert_brand"), QStringLiteral("orvo_sample_upsert_collection"),
                             QStringLiteral("orvo_sample_upsert_piece"), QStringLiteral("orvo_sample_upsert_unit")});
    const QString unit = lowerUuidText(draft.unitId);
    const QString pieceId = lowerUuidText(draft.pieceId);
    outcome.records = {unit, pieceId};
    // One create may write a brand, a collection, a piece and a unit, so a call is this step's own
    // if its p_id is any of the four ids.
    const QStringList ids{lowerUuidText(draft.brandId), lowerUuidText(draft.collectionId), pieceId, unit};
    outcome.mine = [ids](const QJsonObject &body) { return ids.contains(body.value(QStringLiteral("p_id")).toString()); };
    PressEnd end;
    QCoro::Task<bool> creating = pressSend(m_screens.button(QStringLiteral("samplesCreateMain"), sheet), twice, closeDraw, &end);
    co_await std::move(creating);
    outcome.sentNothing = !sentSince(outcome);
    const std::optional<SamplesNotice> notice = noticeAt(end);
    // Recorded takes both: the draft is gone and the notice says so. If the press has ended, the
    // state kept in end is used, as the desk may since hold a newer draft; otherwise the desk is
    // asked directly.
    const bool recorded = !(end.ended ? end.creator : m_desk.creator().has_value()) && notice && notice->code == u"recorded";
    const QStringList keys{QStringLiteral("create-brand:") + uuidText(draft.brandId),
                           QStringLiteral("create-collection:") + uuidText(draft.collectionId),
                           QStringLiteral("create-piece:") + uuidText(draft.pieceId),
                           QStringLiteral("create-unit:") + uuidText(draft.unitId)};
    // All four keys are passed, as the create can halt at any of its writes and the notice then
    // concerns that one.
    outcome.shown = recorded ? ShownOutcome::success() : noticeShown(keys, end);
    const auto pieceHolds = [this, pieceId](const char *key, QJsonValue value) {
        return [this, pieceId, key, value] { return server().pieces.value(pieceId).value(QLatin1String(key)) == value; };
    };
    const auto unitHolds = [this, unit](const char *key, QJsonValue value) {
        return [this, unit, key, value] { return server().units.value(unit).value(QLatin1String(key)) == value; };
    };
    // A name or size another operator gave the new record once the desk's
    // write of it was made is theirs: the receipt stands beside it.
    const auto orTheirs = [this, from = outcome.ledgerFrom](std::function<bool()> stored, bool piece, const QString &id,
                                                             const QString &procedure) {
        return [this, stored = std::move(stored), piece, id, procedure, from] {
            return stored() || colleagueChangedAfterMade(piece, id, procedure, from);
        };
    };
    // A draft that is gone counts as kept, since a finished create clears it; one still there must
    // carry the same piece name.
    const bool kept = !m_desk.creator() || m_desk.creator()->piece == draft.piece;
    // Only the piece name and the size go through orTheirs; the description, reference and label
    // must be stored just as the draft had them.
    outcome.fields.append({QStringLiteral("piece name"),
                           orTheirs(pieceHolds("name", draft.piece.trimmed()), true, pieceId,
                                    QStringLiteral("orvo_sample_upsert_piece")),
                           kept});
    outcome.fields.append({QStringLiteral("description"), pieceHolds("description", sentText(draft.description)), kept});
    outcome.fields.append({QStringLiteral("size"),
                           orTheirs(unitHolds("size", sentText(draft.size)), false, unit,
                                    QStringLiteral("orvo_sample_upsert_unit")),
                           kept});
    outcome.fields.append({QStringLiteral("reference"), unitHolds("reference", sentText(draft.reference)), kept});
    outcome.fields.append({QStringLiteral("label"), unitHolds("label", sentText(draft.label)), kept});
    // Within the step that began it, only a newer create takes the mark away. Once the step has
    // changed, another revealed unit or a changed search does so too.
    const bool movedOn = order != m_createsBegun
        || (step() != begunAt && (m_desk.revealedUnit() != std::optional<QUuid>(draft.unitId) || searchedSince(end)));
    // Marked with the step at which the create was seen to be recorded, which can be later than
    // begunAt.
    if (recorded && !movedOn)
        m_created.insert(unit, step());
    m_outcomes.push_back(std::move(outcome));
}

// A create held past its step by an answer elsewhere ends revealed, and the
// operator may have searched since at a later step: what that search hides
// is hidden by right.
bool SamplesWalkStore::searchedSince(const PressEnd &end) const
{
    // Compares with the search kept when the press ended. A press that has not ended has none to
    // compare with, so the answer is false.
    return end.ended && m_desk.inventorySearch() != end.search;
}

// The create sheet's "Retry the same item" (or CREATE ITEM on the draft an import left).
QCoro::Task<void> SamplesWalkStore::createAgain()
{
    // The sheet may have been left since the draft was made; the draft is the desk's, so opening
    // the sheet again brings it back.
    if (!m_screens.sheetAs<SamplesCreateSheet>()) {
        QCoro::Task<bool> leaving = leaveSheet();
        if (!co_await std::move(leaving))
            co_return;
        QCoro::Task<bool> going = m_screens.goTo(SamplesArea::inventory);
        if (!co_await std::move(going))
            co_return;
        QCoro::Task<bool> opening = m_screens.openSheetWith<SamplesCreateSheet>(QStringLiteral("addItem"));
        if (!co_await std::move(opening))
            co_return;
    }
    // Read before the press, as a create that succeeds clears the draft and its unit id would be
    // lost. It may be empty, in which case nothing is marked.
    const std::optional<SamplesCreateDraft> draft = m_desk.creator();
    const int order = ++m_createsBegun;
    const int begunAt = step();
    PressEnd end;
    QCoro::Task<bool> creating = pressSend(m_screens.button(QStringLiteral("samplesCreateMain")), false, 100, &end);
    co_await std::move(creating);
    // The unit is marked only if this is still the latest create, the draft is gone and the notice
    // says recorded. If the step changed meanwhile, the search must also be the one the press
    // ended with.
    if (draft && order == m_createsBegun && (step() == begunAt || !searchedSince(end)) && !m_desk.creator()
        && m_desk.notice() && m_desk.notice()->code == u"recorded")
        m_created.insert(lowerUuidText(draft->unitId), step());
}

// The inventory's search: a piece of the workspace by part of its name (one
// the operator made, or any the stand-in holds), a reference, nonsense, or
// cleared.
QCoro::Task<void> SamplesWalkStore::search(WalkRandom &r)
{
    // Below 55 part of a piece's name, below 70 nonsense, below 80 two spaces, and from 80 on the
    // empty text that clears the search. With no pieces the first range falls to the nonsense.
    const int kind = r.below(100);
    QString text;
    QStringList names;
    // Sorted, so that the same draw picks the same piece whatever order the container hands out
    // its keys.
    for (const QString &id : sortedKeys(server().pieces))
        names.append(server().pieces.value(id).value(QStringLiteral("name")).toString());
    if (kind < 55 && !names.isEmpty()) {
        const QString name = names.at(r.below(int(names.size())));
        // For "Wool coat", nine letters, the start is 0 to 3 and the length 4, so a start of 2
        // searches for "ol c". Names of up to four letters start at 0 and give at most three
        // letters.
        const qsizetype from = name.size() > 4 ? r.below(int(name.size() / 2)) : 0;
        text = name.mid(from, std::max<qsizetype>(3, name.size() / 2));
        if (r.chance(30))
            text = text.toUpper();
    } else if (kind < 70) {
        // The serial makes each nonsense text new, so it differs from the search typed before it.
        text = QStringLiteral("no such piece %1").arg(++m_serial);
    } else if (kind < 80) {
        text = QStringLiteral("  ");
    }
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return;
    QCoro::Task<bool> going = m_screens.goTo(SamplesArea::inventory);
    if (!co_await std::move(going))
        co_return;
    m_screens.typeSearch(text);
    // The step ends only after the screens have settled, so that what follows does not meet a
    // search still under way.
    QCoro::Task<void> settling = m_screens.settle();
    co_await std::move(settling);
}

} // namespace orvo::test
