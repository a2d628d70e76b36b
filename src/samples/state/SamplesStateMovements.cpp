// Loan movements: the draft the loans view reviews, its steps (a manifest
// opened, each unit staged, the manifest confirmed; or one call per unit),
// the progress kept on the draft so a resend continues where it stopped,
// and the reload and one notice that end every send.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/records/SamplesLabels.h"
#include "samples/SamplesDeskCall.h"
#include "samples/transport/SamplesTransport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

// An unknown kind gets the general title, so the success notice still has a heading.
QString movementTitle(const QString &kind)
{
    static const QHash<QString, QString> titles{{QStringLiteral("dispatch"), QStringLiteral("Dispatch recorded")},
                                                {QStringLiteral("return"), QStringLiteral("Return recorded")},
                                                {QStringLiteral("agency"), QStringLiteral("Return received")},
                                                {QStringLiteral("release"), QStringLiteral("Released to stock")},
                                                {QStringLiteral("hold"), QStringLiteral("Hold recorded")},
                                                {QStringLiteral("loss"), QStringLiteral("Loss recorded")}};
    return titles.value(kind, QStringLiteral("Movement recorded"));
}

// These two kinds gather their units on a manifest and are confirmed once at the end.
// writeMovement sends the other kinds it knows as one call per unit.
bool isManifestKind(const QString &kind)
{
    return kind == u"dispatch" || kind == u"return";
}

// Takes the transport by value, so the coroutine holds its own share while the read is out. It
// uses nothing of SamplesState, which lets loanMoved call it without depending on that object's
// lifetime.
QCoro::Task<SamplesLoan> readLoanFrom(std::shared_ptr<SamplesTransport> transport, QUuid loanId)
{
    QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_loan"),
                                                  samplesRequestBody({{QStringLiteral("p_loan"), lowerUuidText(loanId)}}));
    auto readAnswer = co_await std::move(read);
    co_return decodeSamplesLoan(readAnswer);
}

// The result points into the loan passed in, so the caller must keep that loan alive while using
// it. Null means either that no id was given or that the loan does not list that manifest.
const SamplesManifest *manifestOf(const SamplesLoan &loan, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    const auto found = std::find_if(loan.manifests.cbegin(), loan.manifests.cend(),
                                    [&](const SamplesManifest &m) { return m.manifestId == *id; });
    return found == loan.manifests.cend() ? nullptr : &*found;
}

// Returned as a set so that writeMovement can compare membership without regard to the order in
// which the server lists the units.
QSet<QUuid> manifestUnits(const SamplesManifest &manifest)
{
    QSet<QUuid> ids;
    for (const SamplesManifestUnit &unit : manifest.units)
        ids.insert(unit.unitId);
    return ids;
}

// A lost step's check. Every step moves the loan's revision: a loan still
// at the revision the saved step expected did not take it; a loan that moved
// on may have moved by another hand, so only the same request can say.
QCoro::Task<SamplesFound> loanMoved(std::shared_ptr<SamplesTransport> transport, QUuid loanId, QByteArray body)
{
    // The expected revision comes from the saved request itself, not from the draft, which may
    // have moved on. With 7 in the body, a loan read at 7 gives absent and a loan read at 8 gives
    // unproven. A body without the field yields -1, which matches no ordinary revision and so ends
    // as unproven.
    const qint64 expected = QJsonDocument::fromJson(body).object().value(QStringLiteral("p_loan_revision")).toInteger(-1);
    const SamplesLoan loan = co_await readLoanFrom(transport, loanId);
    co_return loan.revision == expected ? SamplesFound::absent : SamplesFound::unproven;
}

// The two cases in which callers here take a list or record out of value(). A stale load still
// carries its last content, so check this before dereferencing.
template <typename Load>
bool showsList(const Load &load)
{
    return load.kind() == Load::Case::loaded || load.kind() == Load::Case::stale;
}

// Counts only ticks that belong to this loan: ticked ids that match none of its units do not make
// a movement possible.
bool anyTicked(const SamplesLoan &loan, const QSet<QUuid> &ticked)
{
    return std::any_of(loan.units.cbegin(), loan.units.cend(),
                       [&](const SamplesLoanUnit &u) { return ticked.contains(u.unitId); });
}

} // namespace

// Returns the first reason that stands in the way, or nothing when the movement may begin. The
// order matters: the later checks need a selected loan, and the phase check comes last because it
// judges the ticked units against the kind.
std::optional<QString> SamplesState::movementBlocker(const QString &kind) const
{
    if (!loansEditable())
        return QStringLiteral("Loans are not editable until the list is current.");
    const std::optional<SamplesLoan> loan = selectedLoanRecord();
    if (!loan)
        return QStringLiteral("Select a loan.");
    // Only a sent draft blocks. One that is still in review may be replaced by beginning another
    // movement.
    if (m_movement && m_movement->sent)
        return QStringLiteral("A movement is still unfinished.");
    if (!anyTicked(*loan, m_selectedLoanUnits))
        return QStringLiteral("Select the units that should move.");
    return samplesPhaseRefusal(*loan, m_selectedLoanUnits, kind);
}

SamplesState::MovementOptions SamplesState::movementOptions() const
{
    const std::optional<SamplesLoan> loan = selectedLoanRecord();
    // Each condition here is also one of the first three checks in movementBlocker, so the empty
    // kind gets its reason there and does not reach the phase check.
    if (!loansEditable() || !loan || (m_movement && m_movement->sent))
        return {{}, movementBlocker(QString())};
    const QList<SamplesLoanAction> offered = samplesLoanActions(*loan);
    if (offered.isEmpty())
        return {{}, QStringLiteral("Nothing on this loan can move.")};
    // Here both halves are filled: the loan's actions are listed although none can start yet, and
    // the reason tells the operator what is missing.
    if (!anyTicked(*loan, m_selectedLoanUnits))
        return {offered, QStringLiteral("Select the units that should move.")};
    QList<SamplesLoanAction> kept;
    // An action stays only if movementBlocker accepts it for the whole selection. If units in
    // different phases are ticked, each action may be refused for some of them, and the list ends
    // up empty.
    for (const SamplesLoanAction &option : offered) {
        if (!movementBlocker(option.kind))
            kept.append(option);
    }
    if (kept.isEmpty())
        return {{}, QStringLiteral("The selected units do not share one movement.")};
    return {kept, std::nullopt};
}

// Identity comes before kind: the signed-in actor reads as "You" whatever the kind says. If either
// id is unknown the comparison is skipped and the kind decides.
QString SamplesState::movementActorLabel(const QString &actorKind, const std::optional<QUuid> &actorUserId) const
{
    const std::optional<QUuid> self = m_transport->actorId();
    if (actorUserId && self && *actorUserId == *self)
        return QStringLiteral("You");
    if (actorKind == u"operator")
        return QStringLiteral("An operator");
    if (actorKind == u"member")
        return QStringLiteral("The member");
    return samplesStatusLabel(actorKind);
}

// Builds the draft from the selected loan and the ticked units and puts it in review; nothing is
// sent yet. A false result leaves any existing draft as it was.
bool SamplesState::beginMovement(const QString &kind)
{
    const std::optional<SamplesLoan> loan = selectedLoanRecord();
    if (movementBlocker(kind) || !loan)
        return false;
    std::optional<SamplesMovementDraft> draft = samplesPrepareMovement(*loan, kind, m_selectedLoanUnits);
    if (!draft)
        return false;
    m_movement = std::move(draft);
    emit changed();
    return true;
}

void SamplesState::cancelMovement()
{
    // Once sent, a draft may have steps the server already took, and it holds the progress a
    // resend needs, so it can no longer be dropped here.
    if (!m_movement || m_movement->sent || loansPending())
        return;
    m_movement.reset();
    emit changed();
}

bool SamplesState::setMovementNote(const QString &note)
{
    // The note is frozen once sending starts. writeMovement works on its own copy and writes it
    // back over m_movement, so an edit made meanwhile would be lost.
    if (!m_movement || m_movement->sent)
        return false;
    m_movement->note = note;
    emit changed();
    return true;
}

bool SamplesState::setMovementHoldKind(const QString &kind)
{
    // The values accepted for the hold's p_kind parameter. Any other text is refused and the draft
    // keeps its earlier choice.
    static const QStringList kinds{QStringLiteral("damage"), QStringLiteral("discrepancy"), QStringLiteral("loss")};
    if (!m_movement || m_movement->sent || !kinds.contains(kind))
        return false;
    m_movement->holdKind = kind;
    emit changed();
    return true;
}

// Not a coroutine itself: it hands on the task of readLoanFrom, which carries its own share of the
// transport.
QCoro::Task<SamplesLoan> SamplesState::readLoan(QUuid loanId)
{
    return readLoanFrom(m_transport, loanId);
}

QCoro::Task<void> SamplesState::loadLoan(QUuid loanId)
{
    // Ticked units or a movement in review stay; the opening is refused.
    if (!acceptsOutsideOpen())
        co_return;
    QPointer<SamplesState> self(this);
    // Taken before the read and compared after it, to tell whether the list was walked again in
    // the meantime.
    const quint64 walk = m_loansWalk;
    // A loan the operator opened while this read was out (the one open
    // again too) stays chosen.
    const quint64 choices = m_loanChoices;
    std::optional<SamplesLoan> loan;
    std::optional<SamplesFailure> failure;
    try {
        loan = co_await readLoanFrom(m_transport, loanId);
    } catch (...) {
        // Only recorded here; it is applied after the check that this object still exists, since
        // the read may end after the object is gone.
        failure = samplesFailureOf(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        applyFailure(*failure, SamplesRetry::loans);
        co_return;
    }
    QList<SamplesLoan> listed = showsList(m_loans) ? *m_loans.value() : QList<SamplesLoan>{};
    const auto same = [&](const SamplesLoan &l) { return l.loanId == loanId; };
    // A walk that ran meanwhile read this loan later than this read did.
    const bool newer = m_loansWalk != walk && std::any_of(listed.cbegin(), listed.cend(), same);
    if (!newer) {
        // Removing the old entry before appending keeps one entry per loan id.
        listed.removeIf(same);
        listed.append(*loan);
        m_loans = LoansLoad::loaded(std::move(listed));
        emit changed();
    }
    if (m_loanChoices == choices)
        selectLoan(loanId);
}

QCoro::Task<void> SamplesState::sendMovement()
{
    // One send per draft at a time: a second press while the first runs
    // would send its steps again beside it.
    if (!m_movement || m_busy)
        co_return;
    QPointer<SamplesState> self(this);
    // No stamp means this is the first send, and only then is the shown revision compared with the
    // draft's. The movement's own steps raise the revision: a draft made at 7 may find the loan at
    // 9 after two steps, and a resend must not take that for someone else's change.
    if (!m_movement->observedAt) {
        if (!loansEditable())
            co_return;
        const std::optional<SamplesLoan> shown = selectedLoanRecord();
        if (shown && shown->loanId == m_movement->loanId && shown->revision != m_movement->loanRevision
            && !m_movement->sent) {
            // Nothing of this draft has been sent, so it can be dropped whole. The ticked units
            // stay, and the operator can begin again from the reloaded loan.
            m_movement.reset();
            setBusy(true);
            co_await markMovementPendingAndReload();
            if (!self)
                co_return;
            announceMovementOutcome(std::nullopt, SamplesFailure(QStringLiteral("revision_conflict"), false), false);
            setBusy(false);
            co_return;
        }
        // Stamped once: every resend of this draft says the same moment.
        m_movement->observedAt = samplesObservedStamp(QDateTime::currentDateTimeUtc());
    }
    // Set before the first request goes out. From here on the note, hold kind and cancel are
    // refused and no other movement can begin.
    m_movement->sent = true;
    // A copy, because m_movement may be reset before the loan id and kind are needed for the
    // selection and the title below.
    const SamplesMovementDraft draft = *m_movement;
    setBusy(true);
    std::optional<SamplesFailure> failure;
    try {
        co_await writeMovement();
    } catch (...) {
        failure = samplesFailureOf(std::current_exception(), true);
    }
    if (!self)
        co_return;
    // On success or a final refusal the draft and the ticks go. When the failure keeps the
    // operation, the draft stays with its stamp, manifest id and finished units, and the next call
    // to sendMovement continues from them.
    if (!failure || !failure->keepsOperation()) {
        m_movement.reset();
        m_selectedLoanUnits.clear();
    }
    // The reload has to come before the notice, because announceMovementOutcome words it by
    // whether loans, stock and detail are current.
    co_await markMovementPendingAndReload();
    if (!self)
        co_return;
    if (!failure) {
        if (showsList(m_loans)) {
            const QList<SamplesLoan> &listed = *m_loans.value();
            // The moved loan is chosen again only if the reloaded list still holds it, so the
            // selection does not point at a loan that is not shown.
            if (std::any_of(listed.cbegin(), listed.cend(), [&](const SamplesLoan &l) { return l.loanId == draft.loanId; }))
                m_selectedLoan = draft.loanId;
        }
        announceMovementOutcome(movementTitle(draft.kind), std::nullopt, false);
    } else {
        announceMovementOutcome(std::nullopt, failure, failure->keepsOperation());
    }
    setBusy(false);
}

// Runs the steps still open on the draft and throws on the first one that fails; sendMovement
// turns that into the notice. Progress is published after each step, so what was reached before a
// throw remains on m_movement. It does nothing before sendMovement has stamped the draft.
QCoro::Task<void> SamplesState::writeMovement()
{
    if (!m_movement || !m_movement->observedAt)
        co_return;
    QPointer<SamplesState> self(this);
    SamplesMovementDraft draft = *m_movement;
    const QString loan = lowerUuidText(draft.loanId);
    const QString loanKey = uuidText(draft.loanId);
    // Replaces the whole stored draft with the local one. It touches this object, so after a wait
    // it may be called only once self has been checked.
    const auto publish = [&] {
        m_movement = draft;
        emit changed();
    };
    const auto refreshRevision = [&]() -> QCoro::Task<void> {
        const SamplesLoan fresh = co_await readLoan(draft.loanId);
        draft.loanRevision = fresh.revision;
    };
    // Captures the transport and loan id by value and not this object, so the check for a lost
    // step does not depend on either this object or the coroutine's locals.
    const Confirm moved = [transport = m_transport, loanId = draft.loanId](QByteArray body) {
        return loanMoved(transport, loanId, std::move(body));
    };
    const auto step = [&](QString key, QString procedure, QJsonObject parameters) -> QCoro::Task<DeskWriteEnd> {
        return sendWrite(&m_movementSlot, std::move(key), std::move(procedure), std::move(parameters), moved);
    };
    // Finds the first unit not yet finished, in draft order. With units A, B and C and A finished
    // it returns B, both within one send and after a resend.
    const auto nextUnit = [&]() -> const SamplesMovementUnit * {
        const auto open = std::find_if(draft.units.cbegin(), draft.units.cend(),
                                       [&](const SamplesMovementUnit &u) { return !draft.finished.contains(u.id); });
        return open == draft.units.cend() ? nullptr : &*open;
    };
    // A step whose request is saved is resent as it was; a later step of a
    // started draft first reads the loan's revision.
    const auto beforeStep = [&](const QString &key) -> QCoro::Task<void> {
        // Say A is finished and B's answer was lost. On the resend B's key is pending, so no
        // revision is read and the saved request goes again; C has no saved request, so the loan
        // is read first and C carries the revision B left behind.
        if (!isOperationPending(key) && !draft.finished.isEmpty()) {
            co_await refreshRevision();
            if (self)
                publish();
        }
    };

    if (isManifestKind(draft.kind)) {
        if (!draft.manifestId) {
            // Keys are built from the step, loan, kind and, where there is one, the unit, with
            // nothing random in them. A resend therefore arrives at the same key and finds its
            // saved request.
            const QString key = QStringLiteral("open:") + loanKey + QLatin1Char(':') + draft.kind;
            QCoro::Task<DeskWriteEnd> opening
                = step(key, QStringLiteral("orvo_sample_open_manifest_revised"),
                       {{QStringLiteral("p_loan"), loan},
                        {QStringLiteral("p_kind"), draft.kind},
                        {QStringLiteral("p_loan_revision"), draft.loanRevision}});
            const DeskWriteEnd end = co_await std::move(opening);
            if (!self)
                co_return;
            if (end.failure)
                throw *end.failure;
            std::optional<QUuid> manifest;
            if (!end.answer.isEmpty())
                manifest = decodeSamplesWriteResult(end.answer).manifestId;
            // Kept before the read: a failed read must not open a second manifest.
            if (manifest) {
                draft.manifestId = manifest;
                publish();
            }
            // Opening the manifest moved the loan's revision, so the stages need the number read
            // here rather than the one the draft was made with.
            const SamplesLoan fresh = co_await readLoan(draft.loanId);
            if (!self)
                co_return;
            // Only the answer names the desk's own manifest: an open one on the
            // loan may be another operator's.
            if (!manifest)
                throw SamplesFailure(QStringLiteral("response_unreadable"), true);
            draft.manifestId = manifest;
            draft.loanRevision = fresh.revision;
            publish();
        }
        const QJsonValue manifest = lowerUuidText(*draft.manifestId);
        while (const SamplesMovementUnit *unit = nextUnit()) {
            const SamplesMovementUnit staged = *unit;
            const QString key = QStringLiteral("stage:") + loanKey + QLatin1Char(':') + draft.kind + QLatin1Char(':')
                + uuidText(staged.id);
            co_await beforeStep(key);
            if (!self)
                co_return;
            QCoro::Task<DeskWriteEnd> staging
                = step(key, QStringLiteral("orvo_sample_stage_revised"),
                       {{QStringLiteral("p_manifest"), manifest},
                        {QStringLiteral("p_unit"), lowerUuidText(staged.id)},
                        {QStringLiteral("p_loan_revision"), draft.loanRevision},
                        {QStringLiteral("p_unit_revision"), staged.revision},
                        {QStringLiteral("p_observed_at"), *draft.observedAt},
                        {QStringLiteral("p_device_token"), QJsonValue(QJsonValue::Null)}});
            const DeskWriteEnd end = co_await std::move(staging);
            if (!self)
                co_return;
            if (end.failure)
                throw *end.failure;
            // Marked only after the step came back without failure. This is also what ends the
            // loop: nextUnit would otherwise return the same unit again.
            draft.finished.insert(staged.id);
            publish();
        }
        const bool returning = draft.kind == u"return";
        const QString key = QStringLiteral("confirm:") + loanKey + QLatin1Char(':') + draft.kind;
        // A saved confirm is resent without a new read or comparison, since it may already have
        // been taken.
        if (!isOperationPending(key)) {
            const SamplesLoan fresh = co_await readLoan(draft.loanId);
            if (!self)
                co_return;
            QSet<QUuid> moving;
            for (const SamplesMovementUnit &unit : std::as_const(draft.units))
                moving.insert(unit.id);
            const SamplesManifest *open = manifestOf(fresh, draft.manifestId);
            // The manifest must hold exactly the units of the draft. If A and B were chosen and
            // the manifest holds A, B and C, or only A, the confirm is not sent.
            if (!open || manifestUnits(*open) != moving)
                throw SamplesFailure(QStringLiteral("selection_mismatch"), false);
            draft.loanRevision = fresh.revision;
            publish();
        }
        // The server reads the manifest's units in one order: sorted, lower case.
        QList<SamplesMovementUnit> sorted = draft.units;
        std::sort(sorted.begin(), sorted.end(), [](const SamplesMovementUnit &a, const SamplesMovementUnit &b) {
            return lowerUuidText(a.id) < lowerUuidText(b.id);
        });
        // Filled in one loop so that each revision sits at the same index as its unit id; sorting
        // or filtering one array alone would break the pairing.
        QJsonArray ids, revisions;
        for (const SamplesMovementUnit &unit : std::as_const(sorted)) {
            ids.append(lowerUuidText(unit.id));
            revisions.append(unit.revision);
        }
        QCoro::Task<DeskWriteEnd> confirming
            = step(key,
                   returning ? QStringLiteral("orvo_sample_confirm_return_revised")
                             : QStringLiteral("orvo_sample_confirm_dispatch_revised"),
                   {{QStringLiteral("p_manifest"), manifest},
                    {QStringLiteral("p_loan_revision"), draft.loanRevision},
                    {QStringLiteral("p_units"), ids},
                    {QStringLiteral("p_unit_revisions"), revisions},
                    {QStringLiteral("p_observed_at"), *draft.observedAt},
                    {QStringLiteral("p_device_token"), QJsonValue(QJsonValue::Null)}});
        const DeskWriteEnd end = co_await std::move(confirming);
        // Success needs no entry in the draft, because this is the last step and sendMovement
        // drops the draft afterwards.
        if (self && end.failure)
            throw *end.failure;
        co_return;
    }

    // Kinds without a manifest: each maps to one procedure, called once per unit with the loan's
    // and the unit's revision.
    static const QHash<QString, QString> procedures{
        {QStringLiteral("agency"), QStringLiteral("orvo_sample_agency_receipt_revised")},
        {QStringLiteral("release"), QStringLiteral("orvo_sample_inspect_release_revised")},
        {QStringLiteral("hold"), QStringLiteral("orvo_sample_inspect_hold_revised")},
        {QStringLiteral("loss"), QStringLiteral("orvo_sample_record_loss_revised")}};
    const QString procedure = procedures.value(draft.kind);
    if (procedure.isEmpty())
        co_return;
    while (const SamplesMovementUnit *unit = nextUnit()) {
        const SamplesMovementUnit moving = *unit;
        const QString key = draft.kind + QLatin1Char(':') + loanKey + QLatin1Char(':') + uuidText(moving.id);
        co_await beforeStep(key);
        if (!self)
            co_return;
        QJsonObject parameters{{QStringLiteral("p_loan"), loan},
                               {QStringLiteral("p_unit"), lowerUuidText(moving.id)},
                               {QStringLiteral("p_loan_revision"), draft.loanRevision},
                               {QStringLiteral("p_unit_revision"), moving.revision},
                               {QStringLiteral("p_observed_at"), *draft.observedAt},
                               {QStringLiteral("p_device_token"), QJsonValue(QJsonValue::Null)}};
        // Only a hold carries a kind and a note, and a loss carries a note alone. The agency and
        // release calls go out with the common parameters.
        if (draft.kind == u"hold") {
            parameters.insert(QStringLiteral("p_kind"), draft.holdKind);
            parameters.insert(QStringLiteral("p_note"), samplesTextOrNull(draft.note));
        } else if (draft.kind == u"loss") {
            parameters.insert(QStringLiteral("p_note"), samplesTextOrNull(draft.note));
        }
        QCoro::Task<DeskWriteEnd> sending = step(key, procedure, parameters);
        const DeskWriteEnd end = co_await std::move(sending);
        if (!self)
            co_return;
        if (end.failure)
            throw *end.failure;
        draft.finished.insert(moving.id);
        publish();
    }
}

QCoro::Task<void> SamplesState::markMovementPendingAndReload()
{
    QPointer<SamplesState> self(this);
    const QString pending = QStringLiteral("movement_pending");
    // A movement can change stock, so the old rows stay visible but are marked stale until the
    // reload replaces them. An empty stock has no rows to keep and becomes failed instead, so that
    // it does not pass for a current empty list.
    if (showsList(m_stock))
        setStock(StockLoad::stale(*m_stock.value(), pending), m_stock.value()->size());
    else if (m_stock.kind() == StockLoad::Case::empty)
        setStock(StockLoad::failed(pending), 0);
    // Only a detail that belongs to the selected unit is marked.
    if (m_selectedUnit && showsList(m_detail) && m_detail.value()->unitId == *m_selectedUnit)
        m_detail = DetailLoad::stale(*m_detail.value(), pending);
    emit changed();
    // The reads run one after another, loans first, and self is checked between them because the
    // object may go away during any wait.
    co_await loadLoans(false);
    if (!self)
        co_return;
    co_await loadStock(true, false);
    if (!self)
        co_return;
    co_await reloadSelectedDetail();
}

// Chooses one of four notices: still pending, refused, recorded and reloaded, or recorded with a
// failed reload. It reads the load states as they stand, so call it after the reload has ended.
void SamplesState::announceMovementOutcome(std::optional<QString> title, std::optional<SamplesFailure> failure,
                                           bool pending)
{
    const std::optional<QString> code = failure ? std::optional(failure->code()) : std::nullopt;
    const QString console = failure ? failure->consoleText() : QString();
    // Without a selected unit there is no detail to be out of date, so it does not count against
    // the desk.
    const bool detailCurrent = !m_selectedUnit || m_detail.isCurrent();
    const bool current = m_loans.isCurrent() && m_stock.isCurrent() && detailCurrent;
    const auto carried = [](const auto &load) {
        using Load = std::decay_t<decltype(load)>;
        return load.kind() == Load::Case::failed || load.kind() == Load::Case::stale;
    };
    // Names the cause of a desk that is not current: loans first, then stock, then the selected
    // detail. If none of them is failed or stale, the fallback is used.
    const auto reason = [&](const QString &fallback) {
        if (carried(m_loans))
            return m_loans.failureCode();
        if (carried(m_stock))
            return m_stock.failureCode();
        if (m_selectedUnit && carried(m_detail))
            return m_detail.failureCode();
        return fallback;
    };
    // Points the retry at the list that needs it. If loans are current and only stock failed, it
    // is stock; if loans are not current, it is loans, even when stock failed too.
    const SamplesRetry listRetry = m_loans.isCurrent() ? SamplesRetry::stock : SamplesRetry::loans;
    if (pending) {
        const QString failed = code.value_or(QStringLiteral("unreachable"));
        const SamplesFailureText text = samplesFailureText(failed);
        QString detail = current ? text.detail
                                 : QStringLiteral("The same movement is still pending. The desk is not a current read.");
        // The retry here is the movement itself, which sends the kept draft again. Console text,
        // where the failure has it, takes the place of the detail.
        m_notice = SamplesNotice{text.title, console.isEmpty() ? detail : console, failed, SamplesRetry::movement};
    } else if (code) {
        const SamplesFailureText text = samplesFailureText(*code);
        // A refusal on a current desk offers no retry, as the movement is over and the lists are
        // fresh. If the reload failed as well, the title still tells of the refusal, while the
        // code and the retry concern the reload.
        m_notice = current ? SamplesNotice{text.title, text.detail, *code, std::nullopt}
                           : SamplesNotice{text.title, QStringLiteral("The desk did not reload. It is not current."),
                                           reason(*code), listRetry};
        if (!console.isEmpty())
            m_notice->detail = console;
    } else if (current && title) {
        m_notice = SamplesNotice{*title, QStringLiteral("The server recorded it and the desk reloaded."),
                                 QStringLiteral("recorded"), std::nullopt};
    } else {
        // The movement was recorded and only the reload failed, so the retry reloads a list and
        // does not send the movement again.
        m_notice = SamplesNotice{QStringLiteral("Recorded, then the reload failed"),
                                 QStringLiteral("The desk does not show a current read. Reload before relying on it."),
                                 reason(QStringLiteral("unreachable")), listRetry};
    }
    emit changed();
}

} // namespace orvo
