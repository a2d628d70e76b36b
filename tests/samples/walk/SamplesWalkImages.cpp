// The pieces' images in the walk: picked through the item sheet (a good file
// or one the sheet refuses), replaced from the edit form while the name is
// typed, and a held one sent again.
#include "samples/walk/SamplesWalkStore.h"

#include "samples/SamplesOperationKeys.h"
#include "samples/views/SamplesItemSheet.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>

namespace orvo::test {

using namespace samples_walk;

// A unit's piece given an image file through the item sheet: a good one of
// two kinds, or a file the sheet refuses before sending (empty, no image).
QCoro::Task<void> SamplesWalkStore::pickImage(WalkRandom &r)
{
    const std::optional<QUuid> unitId = drawUnit(r);
    const bool asTable = r.chance(50);
    const int kind = r.below(100);
    const bool twice = r.chance(15);
    const int serial = ++m_serial;
    QByteArray bytes;
    if (kind < 50)
        bytes = pickedImage("PNG", serial);
    else if (kind < 85)
        bytes = pickedImage("JPEG", serial);
    else if (kind < 93)
        bytes.clear();
    else
        bytes = QByteArrayLiteral("Not an image at all, though named like one.");
    QCoro::Task<bool> opening = showUnit(unitId, asTable);
    if (!co_await std::move(opening))
        co_return;
    QCoro::Task<void> picking = pickOn(bytes, twice);
    co_await std::move(picking);
}

// The piece's name typed, a new image picked for it, then the name saved:
// the desk's own image is no change of someone else's.
QCoro::Task<void> SamplesWalkStore::imageInEdit(WalkRandom &r)
{
    const std::optional<QUuid> unitId = drawUnit(r);
    const QString name = drawText(r, false);
    const QByteArray bytes = pickedImage("PNG", ++m_serial);
    if (m_desk.inventoryPending())
        co_return;
    QCoro::Task<bool> opening = showUnit(unitId, true);
    if (!co_await std::move(opening) || m_desk.inventoryPending())
        co_return;
    auto *sheet = m_screens.sheetAs<SamplesItemSheet>();
    if (!sheet)
        co_return;
    if (!sheet->editing())
        m_screens.press(m_screens.button(QStringLiteral("samplesItemEdit"), sheet));
    if (!sheet->editing())
        co_return;
    const SamplesUnitDetail shown = *m_desk.detail().value();
    const int from = step();
    if (!m_screens.type(itemField(*sheet, SamplesEditField::pieceName), name)
        || m_desk.editFields().pieceName != name)
        co_return;
    QCoro::Task<void> picking = pickOn(bytes, false);
    co_await std::move(picking);
    sheet = m_screens.sheetAs<SamplesItemSheet>();
    // The pick held past its step: the name stays typed, unsaved, for the
    // operator's later steps.
    if (!sheet || step() != from || m_desk.inventoryPending() || !m_desk.detail().value() || m_desk.detail().value()->unitId != shown.unitId)
        co_return;
    Outcome outcome = begin(QStringLiteral("unit edit after its image"), {QStringLiteral("orvo_sample_upsert_piece")});
    outcome.records = {lowerUuidText(shown.pieceId)};
    // The unit's fields typed at an earlier step and still unsaved go with this press too.
    QList<std::pair<SamplesEditField, QString>> unitTyped;
    if (m_desk.isDirty(SamplesEditGroup::unit)) {
        for (const SamplesEditField field : {SamplesEditField::unitSize, SamplesEditField::unitCondition,
                                             SamplesEditField::unitReference, SamplesEditField::unitLabel})
            unitTyped.append({field, m_desk.editFields().text(field)});
        outcome.paths.append(kRpc + QStringLiteral("orvo_sample_update_unit_metadata"));
        outcome.records.append(lowerUuidText(shown.unitId));
    }
    m_begun.push_back({outcome.step, outcome.records});
    PressEnd end;
    QCoro::Task<bool> saving = pressSend(m_screens.button(QStringLiteral("samplesItemSave"), sheet), false, 100, &end);
    co_await std::move(saving);
    outcome.sentNothing = !sentSince(outcome);
    outcome.shown = noticeShown({samplesOperationKey(samples_key::piece, shown.pieceId),
                                 samplesOperationKey(samples_key::unit, shown.unitId)},
                                end);
    outcome.fields.append(madeFieldOf(shown, SamplesEditField::pieceName, name, outcome.ledgerFrom));
    for (const auto &[field, text] : unitTyped)
        outcome.fields.append(madeFieldOf(shown, field, text, outcome.ledgerFrom));
    // Refused as changed elsewhere, while only the desk changed the piece.
    const QString piece = lowerUuidText(shown.pieceId);
    // (A unit left unsaved earlier may meet a change of theirs from any step.)
    const QString unit = unitTyped.isEmpty() ? QString() : lowerUuidText(shown.unitId);
    const bool theirs = std::any_of(m_colleague.cbegin(), m_colleague.cend(),
                                    [&](const ColleagueEdit &e) {
                                        return (e.id == piece && e.step >= from) || (!unit.isEmpty() && e.id == unit);
                                    })
        || std::any_of(m_colleagueImages.cbegin(), m_colleagueImages.cend(),
                       [&](const ColleagueImage &c) { return c.piece == piece && c.step >= from; });
    if (!outcome.sentNothing && !theirs && m_desk.notice() && m_desk.notice()->code == u"revision_conflict")
        m_ownConflicts.append(QStringLiteral("the piece's name saved after its own image at step %1 was refused as "
                                             "changed elsewhere, and only the desk had changed it")
                                  .arg(step()));
    m_outcomes.push_back(std::move(outcome));
}

// A new image for the piece on display, picked once or twice with the
// edit form's REPLACE IMAGE… (the file dialog answers the walk's file).
QCoro::Task<void> SamplesWalkStore::pickOn(QByteArray bytes, bool twice)
{
    auto *sheet = m_screens.sheetAs<SamplesItemSheet>();
    if (!sheet || !m_desk.detail().value())
        co_return;
    if (!sheet->editing())
        m_screens.press(m_screens.button(QStringLiteral("samplesItemEdit"), sheet));
    QAbstractButton *replace = m_screens.button(QStringLiteral("samplesItemReplaceImage"), sheet);
    const QUuid pieceId = m_desk.detail().value()->pieceId;
    const QString piece = lowerUuidText(pieceId);
    const QString key = samplesOperationKey(samples_key::prepareImage, pieceId);
    const QString path = m_files.filePath(QStringLiteral("picked-%1.img").arg(++m_serial));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
        co_return;
    file.close();
    sheet->setImageChooser([path](QWidget *) { return path; });
    // The pick's own step: an answer held back may end it steps later.
    const int from = step();
    Outcome outcome = begin(QStringLiteral("image"), {QStringLiteral("orvo_sample_prepare_catalogue_image")});
    outcome.paths.append(kFilesUpload);
    outcome.records = {piece};
    startOnce(outcome, QStringLiteral("image:") + piece);
    outcome.mine = [piece](const QJsonObject &body) {
        return body.isEmpty() || body.value(QStringLiteral("p_piece")).toString() == piece;
    };
    const bool wasHeld = m_desk.imageFreezes().contains(pieceId);
    const QString sha = sha256(bytes);
    // The pick counts while it runs: a step may end with its upload made
    // and its reads still out, and the checks of that step see it.
    const int pickId = ++m_pickIds;
    m_picks.push_back({from, piece, sha, pickId});
    PressEnd end;
    QCoro::Task<bool> picking = pressSend(replace, twice, 100, &end);
    const bool pressed = co_await std::move(picking);
    outcome.sentNothing = !pressed || !sentSince(outcome) || wasHeld;
    const bool held = m_desk.imageFreezes().contains(pieceId) && m_desk.imageFreezes().value(pieceId).bytes == bytes;
    const std::optional<SamplesNotice> notice = noticeAt(end);
    outcome.shown = held || operationAt(end, key) ? ShownOutcome::unclear(notice ? notice->title : QString())
                                                  : noticeShown({}, end);
    // A refused file goes: the operator picks it again from the disk.
    const bool kept = held || outcome.shown.kind == ShownOutcome::Kind::failure;
    // Another operator's image of the piece since is theirs to have put there.
    outcome.fields.append({QStringLiteral("image"),
                           [this, piece, sha, from] {
                               return pieceImageIs(piece, sha)
                                   || std::any_of(m_colleagueImages.cbegin(), m_colleagueImages.cend(),
                                                  [&](const ColleagueImage &c) { return c.piece == piece && c.step >= from; });
                           },
                           kept});
    // A pick the desk holds unsent (the guard kept it back) goes at its
    // retry: it is the operator's change from this step all the same.
    if (outcome.sentNothing && !(held && !wasHeld))
        std::erase_if(m_picks, [pickId](const Pick &pick) { return pick.id == pickId; });
    m_outcomes.push_back(std::move(outcome));
}

// A held image sent again: the desk's upload of what it holds.
QCoro::Task<void> SamplesWalkStore::imageAgain()
{
    QCoro::Task<void> uploading = m_desk.uploadCatalogueImage();
    co_await std::move(uploading);
}

} // namespace orvo::test
