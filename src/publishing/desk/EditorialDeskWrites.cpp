// Desk writes as server operations: journalled before they are sent, sent
// through the store base's write path, confirmed by receipt and shown after
// a reload before the input is dropped; failures classified on the backend's
// code (and the rule word a procedure raises as its message), never on the
// rest of the error's text.
#include "publishing/desk/EditorialDeskState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialService.h"
#include "platform/backend/BackendError.h"
#include "platform/json/UuidText.h"
#include "publishing/records/EditorialCityChoices.h"
#include "workspace/WorkspaceWrites.h"
#include "workspace/WriteOutcome.h"

#include <iterator>

#include <QPointer>

#include <array>

namespace orvo {

namespace {

struct DeskFailureRow
{
    const char *code;
    const char *message;
};

constexpr auto kDeskFailureRows = std::to_array<DeskFailureRow>({
    {"SOVEREIGN_DATA_LOCK",
     "This address is member-owned. Use the existing member identity and its currently permitted professional route."},
    {"release_booking_before_changing_person_or_role",
     "Release this booking before changing the person, role or selection."},
    {"reverse_commission_and_release_bookings_before_archiving",
     "Reverse the commission and release existing bookings before archiving this Story."},
    {"professional_route_unavailable",
     "This professional route is no longer available. Review the current contact or representative."},
    {"select_candidate_before_booking", "Select this person for the team before booking them."},
    {"commission_active_story_before_booking", "Commission this active Story before booking a contributor."},
    {"active_story_and_owner_required",
     "Resume this Story and choose an available accountable owner before commissioning."},
    {"independent_manual_directory_save_required",
     "Only an independently known manual person can be saved through this Directory flow."},
    {"confirm_professional_route", "Confirm the current professional route before booking."},
    {"story_already_commissioned", "This Story is already commissioned."},
    {"commission_not_active", "This Story has no active commission to reverse."},
    {"booking_not_active", "This person has no active booking to release."},
    {"reason_required", "Add a reason for this decision."},
});

// The code a write failure carries and the message it was raised with: the
// desk's rule words arrive as either (a plain RAISE gives its word as the
// message), never inside details, hints or other text.
struct DeskWriteReason
{
    QString code;
    QString message;

    static DeskWriteReason of(const std::exception_ptr &failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const PostgrestError &error) {
            return {error.code(), error.message()};
        } catch (const EditorialFailure &error) {
            return {error.code(), error.message()};
        } catch (...) {
            return {};
        }
    }

    // The word is the code, or the message is the word (alone or before a colon).
    bool names(QLatin1String word) const
    {
        if (code == word)
            return true;
        const QString text = message.trimmed();
        return text == word || (text.startsWith(word) && text.mid(word.size()).startsWith(QLatin1Char(':')));
    }
};

} // namespace

EditorialJSON::Object EditorialDeskState::operationParams(const EditorialMutation &operation)
{
    return {
        {QStringLiteral("p_operation_id"), EditorialJSON::string(uuidText(operation.id).toLower())},
        {QStringLiteral("p_action"), EditorialJSON::string(operation.action)},
        {QStringLiteral("p_payload"), EditorialJSON::object(operation.payload)},
    };
}

QCoro::Task<EditorialReceipt> EditorialDeskState::sendOperation(std::shared_ptr<EditorialClient> client,
                                                                EditorialJSON::Object params,
                                                                std::shared_ptr<std::exception_ptr> failure,
                                                                CancelToken token)
{
    try {
        QCoro::Task<QByteArray> calling = client->rpcData(QString::fromLatin1(kMutateProcedure), params, token);
        const QByteArray body = co_await std::move(calling);
        co_return EditorialReceipt::decode(body);
    } catch (...) {
        *failure = std::current_exception();
        throw;
    }
}

QCoro::Task<std::optional<QString>> EditorialDeskState::protect(EditorialMutation operation, QString key)
{
    try {
        QCoro::Task<void> writing = m_journal.write(std::move(operation), std::move(key));
        co_await std::move(writing);
    } catch (const EditorialFailure &failure) {
        if (failure.code() != QLatin1String("journal"))
            co_return failure.message();
        co_return QStringLiteral("Your input could not be protected. Please try again.");
    } catch (...) {
        co_return QStringLiteral("Your input could not be protected. Please try again.");
    }
    co_return std::nullopt;
}

std::optional<QString> EditorialDeskState::failureMessages(const QString &text)
{
    const DeskWriteReason reason{text, text};
    for (const DeskFailureRow &row : kDeskFailureRows) {
        if (reason.names(QLatin1String(row.code)))
            return QString::fromUtf8(row.message);
    }
    return std::nullopt;
}

bool EditorialDeskState::canWrite() const
{
    return m_phase == EditorialLoad::loaded && !m_usingSavedCopy && m_access && m_access->canWrite && !m_writing
           && !m_pending && m_journalRead && !guardRefusal();
}

std::optional<QString> EditorialDeskState::guardRefusal() const
{
    const std::optional<WriteGuard> guard = writeGuard ? writeGuard() : std::nullopt;
    if (!guard)
        return std::nullopt;
    // The sentences every area's write controls give for the same refusal.
    return workspaceWriteRefusalText(*guard == WriteGuard::readOnly ? WorkspaceWriteRefusal::readOnly
                                                                    : WorkspaceWriteRefusal::sessionPaused);
}

std::optional<QString> EditorialDeskState::writeRefusal() const
{
    if (std::optional<QString> guard = guardRefusal())
        return guard;
    if (m_access && !m_access->canWrite)
        return QString::fromLatin1(kRightRefusalText);
    return std::nullopt;
}

std::optional<QString> EditorialDeskState::guardRefusalNotice() const
{
    const std::optional<WriteGuard> guard = writeGuard ? writeGuard() : std::nullopt;
    if (!guard)
        return std::nullopt;
    return workspaceGuardRefusalText(*guard == WriteGuard::readOnly ? WorkspaceWriteRefusal::readOnly
                                                                    : WorkspaceWriteRefusal::sessionPaused);
}

bool EditorialDeskState::refuseWhileGuarded()
{
    std::optional<QString> refusal = guardRefusalNotice();
    if (!refusal)
        return false;
    // As definite as the server's refusal: nothing becomes pending, the
    // caller keeps what was typed.
    setNotice(std::move(refusal));
    return true;
}

QCoro::Task<bool> EditorialDeskState::mutate(QString action, EditorialJSON::Object payload)
{
    // Asked before the journal, which would keep a change that is never sent.
    if (refuseWhileGuarded())
        co_return false;
    if (!canWrite())
        co_return false;
    if (!m_access->tenantId || !m_access->actorId || !m_scope)
        co_return false;
    QPointer<EditorialDeskState> self(this);
    const qint64 epoch = m_epoch;
    const EditorialMutation operation =
        EditorialMutation::create(*m_access->tenantId, *m_access->actorId, std::move(action), std::move(payload));
    const QString scope = *m_scope;
    // Held as writing while the journal writes, so nothing else starts meanwhile.
    m_writing = true;
    emit changed();
    QCoro::Task<std::optional<QString>> protecting = protect(operation, scope);
    const std::optional<QString> unprotected = co_await std::move(protecting);
    if (!self || self->m_epoch != epoch)
        co_return false;
    self->m_writing = false;
    if (unprotected) {
        self->setNotice(unprotected);
        emit self->changed();
        co_return false;
    }
    self->m_pending = operation;
    QCoro::Task<bool> sending = self->send();
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

QCoro::Task<bool> EditorialDeskState::send()
{
    if (m_usingSavedCopy || m_writing || !m_pending || !m_scope)
        co_return false;
    QPointer<EditorialDeskState> self(this);
    if (m_unclearId == m_pending->id) {
        // It may have been made: a refusal of the resend would end a change
        // the server holds, so the server is asked first.
        const QUuid asked = m_pending->id;
        QCoro::Task<std::optional<bool>> checking = checkPending();
        const std::optional<bool> held = co_await std::move(checking);
        if (!self || !held)
            co_return false;
        if (*held)
            co_return true;
        if (!self->m_pending || self->m_pending->id != asked)
            co_return false;
        if (self->m_usingSavedCopy || self->m_writing || !self->m_scope)
            co_return false;
    }
    const qint64 epoch = m_epoch;
    const EditorialMutation sent = *m_pending;
    m_writing = true;
    m_conflict = false;
    m_conflictReviewed = false;
    m_saved = false;
    m_duplicatePerson = false;
    m_notice = QStringLiteral("Saving\u2026");
    emit changed();

    auto failure = std::make_shared<std::exception_ptr>();
    Write<EditorialReceipt> write;
    write.call = [client = m_client, params = operationParams(sent), failure](CancelToken token) {
        return sendOperation(client, params, failure, std::move(token));
    };
    write.ticket = [self, epoch] { return self && self->m_epoch == epoch; };
    QCoro::Task<WriteResult<EditorialReceipt>> running = runWrite(m_writeSlot, std::move(write));
    const WriteResult<EditorialReceipt> result = co_await std::move(running);
    if (!self || self->m_epoch != epoch)
        co_return false;
    if (!result.answer) {
        std::exception_ptr cause = *failure;
        if (!cause)
            cause = std::make_exception_ptr(EditorialFailure(QStringLiteral("unconfirmed"), result.outcome.message()));
        QCoro::Task<void> classifying = self->classifyWriteFailure(cause, sent, epoch);
        co_await std::move(classifying);
        co_return false;
    }
    const EditorialReceipt receipt = *result.answer;
    if (!self->m_pending || self->m_pending->id != sent.id) {
        self->m_writing = false;
        emit self->changed();
        co_return false;
    }
    self->m_saved = true;
    emit self->changed();
    QCoro::Task<void> following = self->afterSave(receipt, sent);
    co_await std::move(following);
    if (!self || self->m_epoch != epoch)
        co_return false;
    QCoro::Task<void> loading = self->load(true, sent.action == QLatin1String("board_cover"), false);
    co_await std::move(loading);
    if (!self || self->m_epoch != epoch)
        co_return false;
    const bool shown = self->m_phase == EditorialLoad::loaded
                       && (!receipt.storyId || self->m_storyPhase == EditorialLoad::loaded)
                       && self->boardReadyAfterWrite(sent.action);
    if (shown) {
        self->revealAddedEntry(sent);
        QCoro::Task<void> dropping = self->dropPendingInput();
        co_await std::move(dropping);
        if (!self || self->m_epoch != epoch)
            co_return true;
        self->m_notice.reset();
        self->m_saved = false;
        self->m_writing = false;
        emit self->changed();
        co_return true;
    }
    // Committed: the receipt stands; the operation is settled by a check, never sent again.
    self->m_notice = QString::fromLatin1(kSavedNotRefreshedText);
    self->m_writing = false;
    emit self->changed();
    co_return false;
}

QCoro::Task<void> EditorialDeskState::dropPendingInput()
{
    // Cleared here first: a load meanwhile reads the journal after the
    // discard (calls on one key run in order), so the change never returns.
    if (m_pending)
        m_endedInput.insert(m_pending->id);
    m_pending.reset();
    emit changed();
    if (!m_scope)
        co_return;
    QCoro::Task<void> discarding = m_journal.discard(*m_scope);
    co_await std::move(discarding);
}

QCoro::Task<void> EditorialDeskState::classifyWriteFailure(std::exception_ptr failure, EditorialMutation sent,
                                                           qint64 epoch)
{
    QPointer<EditorialDeskState> self(this);
    if (m_epoch != epoch)
        co_return;
    const auto finish = [&] {
        if (self && self->m_epoch == epoch) {
            self->m_writing = false;
            emit self->changed();
        }
    };
    if (isAccessLoss(failure)) {
        // Refused for the right to write (not for an ended sign-in, which the
        // session settles): as definite as any refusal.
        const bool hasSession = m_access && m_access->actorId;
        const bool signInEnded = TovelRequestDisposition(TovelRequestFacts::fromError(failure, hasSession)).kind()
                                 == TovelRequestDisposition::Kind::signInRequired;
        QCoro::Task<void> loading = load(true, false, false);
        co_await std::move(loading);
        if (!self || self->m_epoch != epoch) {
            finish();
            co_return;
        }
        if (self->m_phase != EditorialLoad::denied) {
            self->setNotice(QStringLiteral("Your current access does not permit saving. Check the change before repeating it."));
            if (!signInEnded && self->m_phase == EditorialLoad::loaded) {
                QCoro::Task<void> dropping = self->dropPendingInput();
                co_await std::move(dropping);
            }
        }
        finish();
        co_return;
    }
    const DeskWriteReason reason = DeskWriteReason::of(failure);
    bool drop = false;
    bool reload = false;
    m_conflict = reason.names(QLatin1String("stale_revision")) || reason.names(QLatin1String("PT409"))
                 || reason.names(QLatin1String("40001"));
    if (reason.names(QLatin1String("professional_route_changed"))) {
        m_conflict = true;
        m_notice = QStringLiteral(
            "The professional route changed. Keep the current version and review the route again before booking.");
    } else if (m_conflict) {
        m_notice = QStringLiteral("Someone changed this record. Review the latest version before applying your changes.");
    } else if (sent.action == QLatin1String("story_format_save") && reason.names(QLatin1String("23505"))) {
        drop = true;
        m_notice = QStringLiteral("That format name already exists. Choose the existing format or use another name.");
    } else if (reason.names(QLatin1String("directory_duplicate"))) {
        drop = sent.action == QLatin1String("candidate_save_directory");
        m_notice = QStringLiteral("This contact already exists. Choose the existing Directory contact.");
    } else if (reason.names(QLatin1String("undo_unavailable"))) {
        // The server no longer offers that undo: nothing is left to send, and
        // the board read again shows the arrangement as it stands.
        drop = true;
        reload = true;
        m_notice = QStringLiteral("This undo is no longer available. The Issue shows its current arrangement.");
    } else if (reason.names(QLatin1String("shortlist_duplicate"))) {
        drop = true;
        reload = true;
        m_duplicatePerson = true;
        m_notice = QStringLiteral("This person is already on the shortlist.");
    } else if (std::optional<QString> message = failureMessages(reason.code); message && !reason.code.isEmpty()) {
        drop = true;
        m_notice = *message;
    } else if (std::optional<QString> said = failureMessages(reason.message); said && !reason.message.isEmpty()) {
        drop = true;
        m_notice = *said;
    } else if (const WriteOutcome outcome = WriteOutcome::ofFailure(failure); outcome.kind() == WriteOutcome::Kind::refused) {
        if (guardRefusalText(failure)) {
            // The console kept it back itself (the session paused as it went
            // out): the change waits, protected, for the session to resume.
            m_notice = outcome.message() + QStringLiteral(" Your input is preserved.");
        } else {
            // Certainly not applied, for a reason the desk has no sentence of
            // its own for: the change ends with the code's sentence or the
            // console's, and what was typed stays in the form that sent it.
            drop = true;
            m_notice = outcome.message();
        }
    } else {
        m_unclearId = sent.id;
        m_notice = QStringLiteral("The save could not be confirmed. Your input is preserved. Check the change or retry safely.");
    }
    emit changed();
    if (drop) {
        QCoro::Task<void> dropping = dropPendingInput();
        co_await std::move(dropping);
        if (!self || self->m_epoch != epoch)
            co_return;
    }
    if (reload) {
        QCoro::Task<void> loading = load(true, false, false);
        co_await std::move(loading);
    }
    finish();
}

bool EditorialDeskState::boardReadyAfterWrite(const QString &action)
{
    if (!action.startsWith(QLatin1String("board_")) || m_deskPage != QLatin1String("By Issue"))
        return true;
    return board().phase() == EditorialLoad::loaded;
}

void EditorialDeskState::revealAddedEntry(const EditorialMutation &mutation)
{
    if (mutation.action != QLatin1String("add_entry"))
        return;
    const std::optional<EditorialEntry> entry = selectedEntryRecord();
    if (!entry || matchesShortlistFilters(*entry))
        return;
    m_filters.shortlistQuery.clear();
    m_filters.shortlistDiscipline = QStringLiteral("All disciplines");
    m_filters.shortlistCity = QStringLiteral("All cities");
    m_listNotice = QStringLiteral("Added ") + entry->identity.name + QStringLiteral(". Filters cleared to show this person.");
    emit changed();
}

bool EditorialDeskState::matchesShortlistFilters(const EditorialEntry &entry) const
{
    const EditorialIdentity &identity = entry.identity;
    // The name, role line, city, suggested name and agency, one space apart;
    // a keystroke tests every entry, so the text is made only for a query.
    if (!m_filters.shortlistQuery.isEmpty()) {
        const QString role = identity.roleLine();
        const QString *parts[] = {&identity.name, &role, identity.city ? &*identity.city : nullptr,
                                  entry.suggestedName != identity.name ? &entry.suggestedName : nullptr,
                                  entry.agencyLabel ? &*entry.agencyLabel : nullptr};
        QString text;
        text.reserve(identity.name.size() + role.size() + 64);
        for (size_t i = 0; i < std::size(parts); ++i) {
            if (i > 0)
                text += QLatin1Char(' ');
            if (parts[i])
                text += *parts[i];
        }
        if (!text.contains(m_filters.shortlistQuery, Qt::CaseInsensitive))
            return false;
    }
    if (m_filters.shortlistDiscipline != QLatin1String("All disciplines")
        && !identity.disciplineKeys().contains(m_filters.shortlistDiscipline))
        return false;
    return m_filters.shortlistCity == QLatin1String(kAllCitiesFilter)
           || identityMatchesCityChoice(identity, m_filters.shortlistCity, m_cities);
}

} // namespace orvo
