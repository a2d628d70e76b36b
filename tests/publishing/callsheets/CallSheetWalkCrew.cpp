// The call-sheet walk's crew rows edited, added and taken off (declared in
// CallSheetWalkStore.h): the live sheet (or the draft with a linked member)
// picked in the Documents page's list, its detail beside it on its delivery
// pane, a team row's [ EDIT ] or an open slot's [ ADD PERSON ] opening the
// crew sheet (typed into, saved with its own button), a row the operator
// added removed with its [ REMOVE ], and what is checked of each.
#include "publishing/callsheets/CallSheetWalkStore.h"

#include <algorithm>

namespace orvo::test::callsheet_walk {

QCoro::Task<CallSheetDetailView *> CallSheetWalkStore::shownDelivery(QUuid sheet)
{
    QCoro::Task<CallSheetDetailView *> showing = pageDetail(sheet);
    CallSheetDetailView *detail = co_await std::move(showing);
    if (!detail)
        co_return nullptr;
    // The pane bar's "Delivery" shows the team's rows and their crew actions.
    OrvoSegmentedControl *panes = detail->paneControl();
    if (!panes || panes->count() < 2 || (detail->pane() != CallSheetDetailView::Pane::delivery && !walkPress(panes->segment(1))))
        co_return nullptr;
    // The pane and its rows come up as their layouts run, nested ones a turn
    // of the loop after the one holding them.
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    if (!detail->deliveryPane() || !detail->deliveryPane()->isVisible()) {
        if (walkVerbose())
            std::cout << "      no delivery pane shown\n";
        co_return nullptr;
    }
    co_return detail;
}

QCoro::Task<bool> CallSheetWalkStore::paneShown(const CallSheetDetailView &detail)
{
    // The crew read the detail starts as it opens may rebuild rows, whose
    // buttons show a turn of the loop later: the press waits for them (a
    // read held back leaves the rows as they were).
    const QUuid id = detail.sheet()->id;
    const auto shown = [&] {
        const CallSheetDeliveryPane *pane = detail.deliveryPane();
        const QList<QStringList> rows = pane->slotTexts();
        for (int slot = 0; slot < rows.size(); ++slot) {
            for (const QString &text : rows.at(slot)) {
                QAbstractButton *button = text.startsWith(u'[') ? pane->slotButton(slot, text) : nullptr;
                if (button && (!button->isVisible() || button->height() == 0))
                    return false;
            }
        }
        return true;
    };
    for (int turn = 0; turn < 100 && !shown(); ++turn) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(pause);
    }
    // The detail column follows the selection: one moved meanwhile (a
    // create landing late selects its sheet) shows another sheet there now.
    co_return m_state.selectedCallSheetId == id && detail.sheet() && detail.sheet()->id == id;
}

QCoro::Task<bool> CallSheetWalkStore::sheetDelivery(QUuid sheet, CallSheetDetailView *&detail)
{
    QCoro::Task<CallSheetDetailView *> showing = shownDelivery(sheet);
    detail = co_await std::move(showing);
    if (!detail)
        co_return false;
    QCoro::Task<bool> waiting = paneShown(*detail);
    const bool shown = co_await std::move(waiting);
    co_return shown;
}

int CallSheetWalkStore::slotNaming(const CallSheetDeliveryPane &pane, const QString &name)
{
    const QList<QStringList> rows = pane.slotTexts();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).contains(name))
            return i;
    }
    return -1;
}

CallSheetCrewSheet *CallSheetWalkStore::crewSheetShown()
{
    const bool editing = m_state.showCrewEdit;
    if (!editing && !m_state.showCrewAdd) {
        m_crewSheet.reset();
        return nullptr;
    }
    if (m_crewSheet && m_crewSheet->isEditing() != editing)
        m_crewSheet.reset();
    if (!m_crewSheet) {
        m_crewSheet = std::make_unique<CallSheetCrewSheet>(editing, m_state, tenantContext(), m_state.appState());
        showOverPage(*m_crewSheet, QSize(560, 720));
    }
    return m_crewSheet.get();
}

QCoro::Task<bool> CallSheetWalkStore::openCrewEdit(std::optional<std::pair<QUuid, QUuid>> sheetAndRow)
{
    if (m_state.savingCrew)
        co_return false;
    const auto [sheetId, rowId] = sheetAndRow.value_or(std::pair{m_liveId, m_crewId});
    const int at = step();
    CallSheetDetailView *detail = nullptr;
    QCoro::Task<bool> showing = sheetDelivery(sheetId, detail);
    // Shown past its step (a read held back): the operator has moved on.
    if (!co_await std::move(showing) || step() != at)
        co_return false;
    // The name the crew row's team row shows.
    std::optional<QString> name;
    for (const CallSheetRecipientRead &c : m_state.crew) {
        if (c.id == rowId)
            name = c.fullName.value_or(QString());
    }
    if (!name)
        co_return false;
    const int slot = slotNaming(*detail->deliveryPane(), *name);
    if (!walkPress(detail->deliveryPane()->slotButton(slot, QStringLiteral("[ EDIT ]"))) || !m_state.showCrewEdit
        || m_state.editingCrewId != rowId)
        co_return false;
    m_crewSheet.reset();
    co_return crewSheetShown() != nullptr;
}

std::optional<QString> CallSheetWalkStore::typeIntoCrew(const QString &label, const QString &text)
{
    CallSheetCrewSheet *sheet = crewSheetShown();
    LORLabeledField *field = sheet ? sheet->field(label) : nullptr;
    QLineEdit *line = field ? field->field() : nullptr;
    if (!line || !line->isVisible() || !line->isEnabled() || line->isReadOnly())
        return std::nullopt;
    walkTypeInto(line, text);
    return line->text();
}

QCoro::Task<void> CallSheetWalkStore::crewSaveEnds()
{
    QCoreApplication::processEvents();
    while (m_state.savingCrew) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
    crewSheetShown();
}

QCoro::Task<void> CallSheetWalkStore::addCrew(WalkRandom &r, QUuid sheet)
{
    const int at = step();
    CallSheetDetailView *detail = nullptr;
    QCoro::Task<bool> showing = sheetDelivery(sheet, detail);
    // Shown past its step, as a crew edit's.
    if (!co_await std::move(showing) || step() != at)
        co_return;
    // The slots the team row offers a person for (none on a crew not read).
    QList<QAbstractButton *> adds;
    for (int slot = 0; slot < detail->deliveryPane()->slotTexts().size(); ++slot) {
        if (QAbstractButton *add = detail->deliveryPane()->slotButton(slot, QStringLiteral("[ ADD PERSON ]")))
            adds.append(add);
    }
    if (adds.isEmpty() || !walkPress(adds.at(r.below(int(adds.size())))) || !m_state.showCrewAdd)
        co_return;
    m_crewAddSheet = sheet;
    m_crewSheet.reset();
    if (!crewSheetShown())
        co_return;
    // A name never blank (the sheet asks for one before it sends anything),
    // and each add's own, to tell its rows apart.
    typeIntoCrew(QStringLiteral("Name"), QStringLiteral("Crew %1 ").arg(++m_crewAdds) + walk_values::name(r));
    typeIntoCrew(QStringLiteral("Phone"), walk_values::phone(r));
    QCoro::Task<void> adding = pressCrewAdd();
    co_await std::move(adding);
}

QCoro::Task<void> CallSheetWalkStore::pressCrewAdd()
{
    if (!m_state.showCrewAdd)
        co_return;
    CallSheetCrewSheet *sheet = crewSheetShown();
    if (!sheet)
        co_return;
    CrewChange change;
    change.step = step();
    change.sheet = m_crewAddSheet;
    change.role = m_state.crewDraft.roleKey + u':' + QString::number(m_state.crewDraft.slotIndex);
    change.name = m_state.crewDraft.fullName;
    change.ledgerFrom = ledger().answered.size();
    // A press the button refuses has no outcome.
    if (!walkPress(sheet->confirmButton()))
        co_return;
    QCoro::Task<void> saving = crewSaveEnds();
    co_await std::move(saving);
    // Held past its step: a later step (the row's removal) may have moved
    // on from it, so it is judged by what the stand-in holds alone.
    if (step() != change.step) {
        change.ledgerTo = ledger().answered.size();
        m_crewChanges.push_back(change);
        co_return;
    }
    // As for an edit, the add sheet closes only once the row is saved: what
    // it says after that is about the delivery into the members' Orvo IDs.
    const bool delivery = !m_state.showCrewAdd && m_state.crewError
        && (m_state.crewError->startsWith(QString::fromLatin1(CallSheetState::kCrewHoldingFailedText).section(u':', 0, 0))
            || *m_state.crewError == QLatin1String(WriteOutcome::kUnclearText));
    if (!m_state.showCrewAdd && (!m_state.crewError || delivery))
        change.shown = ShownOutcome::success();
    else if (m_state.crewError)
        change.shown = shownOfCrewSave(m_state.crewError);
    change.ledgerTo = ledger().answered.size();
    m_crewChanges.push_back(change);
}

QList<QUuid> CallSheetWalkStore::addedCrewShown() const
{
    QList<QUuid> added;
    if (m_state.selectedCallSheetId != m_liveId)
        return added;
    for (const CallSheetRecipientRead &row : m_state.crew) {
        if (!m_activeCrew.contains(lower(row.id)))
            added.append(row.id);
    }
    return added;
}

QCoro::Task<void> CallSheetWalkStore::removeAddedCrew(WalkRandom &r)
{
    const QList<QUuid> added = addedCrewShown();
    if (added.isEmpty())
        co_return;
    QCoro::Task<void> removing = pressCrewRemove(added.at(r.below(int(added.size()))));
    co_await std::move(removing);
}

QCoro::Task<void> CallSheetWalkStore::pressCrewRemove(QUuid row)
{
    if (m_state.savingCrew)
        co_return;
    const int at = step();
    CallSheetDetailView *detail = nullptr;
    QCoro::Task<bool> showing = sheetDelivery(m_liveId, detail);
    if (!co_await std::move(showing) || step() != at)
        co_return;
    const auto shownRow = std::find_if(m_state.crew.cbegin(), m_state.crew.cend(),
                                       [&](const CallSheetRecipientRead &shown) { return shown.id == row; });
    if (shownRow == m_state.crew.cend())
        co_return;
    const QString name = shownRow->fullName.value_or(QString());
    // The row's [ REMOVE ] asks first; its own [ REMOVE ] then removes it.
    const int slot = slotNaming(*detail->deliveryPane(), name);
    if (!walkPress(detail->deliveryPane()->slotButton(slot, QStringLiteral("[ REMOVE ]"))))
        co_return;
    QCoro::Task<bool> asked = paneShown(*detail);
    if (!co_await std::move(asked) || step() != at)
        co_return;
    const int asking = slotNaming(*detail->deliveryPane(), name);
    CrewChange change;
    change.remove = true;
    change.sheet = m_liveId;
    change.step = step();
    change.row = row;
    change.ledgerFrom = ledger().answered.size();
    if (!walkPress(detail->deliveryPane()->slotButton(asking, QStringLiteral("[ REMOVE ]"))))
        co_return;
    m_removeOpen = row;
    QCoro::Task<void> removing = crewSaveEnds();
    co_await std::move(removing);
    const bool listed = std::any_of(m_state.crew.cbegin(), m_state.crew.cend(),
                                    [&](const CallSheetRecipientRead &shown) { return shown.id == row; });
    // Ended once another sheet was selected (held past its step): the crew
    // shown is that sheet's, and the removal's own word waits for its sheet,
    // so it is judged by what the stand-in holds alone.
    const bool onItsSheet = m_state.selectedCallSheetId == change.sheet;
    if (onItsSheet && m_state.crewError) {
        change.shown = shownFromErrorText(m_state.crewError);
    } else if (onItsSheet && !listed) {
        // The sheet no longer lists it: the press says it is gone.
        change.shown = ShownOutcome::success();
        m_removeOpen.reset();
    }
    change.ledgerTo = ledger().answered.size();
    m_crewChanges.push_back(change);
}

void CallSheetWalkStore::checkCrewChanges(WalkChecks &checks)
{
    // Once: an add, pressed once or again with what it holds, makes one row
    // (another slot's free, or a slot the sheet's crew list did not show as
    // taken, is another add: the service keeps one row per e-mail, not per slot).
    QSet<std::pair<QUuid, QString>> names;
    for (const CrewChange &change : m_crewChanges) {
        if (!change.remove)
            names.insert({change.sheet, change.name});
    }
    for (const auto &[sheet, name] : names) {
        int rows = 0;
        for (const QJsonObject &row : m_documents->recipients) {
            rows += row.value("call_sheet_id").toString().toLower() == lower(sheet)
                    && row.value("status").toString() == QLatin1String("active")
                    && holdsText(row.value("full_name"), name);
        }
        checks.expect(WalkRule::once, rows <= 1,
                      QStringLiteral("%1 active crew rows named \"%2\" on sheet %3").arg(rows).arg(name, lower(sheet)));
    }

    for (CrewChange &change : m_crewChanges) {
        if (change.checked)
            continue;
        change.checked = true;
        const QString what = (change.remove ? QStringLiteral("crew removal") : QStringLiteral("crew add"))
                             + QStringLiteral(" of step %1").arg(change.step);
        // What this press made at the stand-in.
        bool made = false;
        for (std::size_t i = change.ledgerFrom; i < change.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.status >= 200 && a.status < 300 && a.path == (change.remove ? kCrewRemove : kCrewAdd))
                made = true;
        }
        const QJsonObject *held = nullptr;
        for (const QJsonObject &row : m_documents->recipients) {
            const bool same = change.remove
                ? row.value("id").toString().toLower() == lower(change.row)
                : row.value("call_sheet_id").toString().toLower() == lower(change.sheet)
                      && row.value("role_key").toString() + u':' + QString::number(row.value("slot_index").toInt())
                             == change.role
                      && holdsText(row.value("full_name"), change.name);
            if (same && row.value("status").toString() == QLatin1String("active"))
                held = &row;
        }
        if (change.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, change.remove ? held == nullptr : held != nullptr,
                          what + (change.remove ? QStringLiteral(" shown saved, and the row is still on the sheet")
                                                : QStringLiteral(" shown saved, and the stand-in holds no such row")));
        } else if (change.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !made,
                          what + QStringLiteral(" applied, and shown failure: ") + change.shown.text);
        }
    }
}

} // namespace orvo::test::callsheet_walk
