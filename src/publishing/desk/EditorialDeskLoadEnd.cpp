// The desk load's closing step (the picks, the pending change and the held
// booking review read back from the journal), the discard of saved input that
// does not read, and what a failed read does to the desk.
#include "publishing/desk/EditorialDeskLoadContext.h"

#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "editorial/EditorialFailure.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"

#include <QJsonDocument>
#include <QPointer>

#include <typeinfo>

namespace orvo {

namespace {

// Procedure, status and code only: the rest of an error may carry personal data.
QString deskFailureSummary(const QString &procedure, const std::exception_ptr &error)
{
    QString status;
    QString code;
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &failure) {
        status = QString::number(failure.status());
        code = failure.code();
    } catch (const HttpError &failure) {
        status = QString::number(failure.status());
    } catch (const TransportError &failure) {
        code = QStringLiteral("transport %1").arg(int(failure.code()));
    } catch (const EditorialFailure &failure) {
        code = failure.code();
    } catch (const JsonError &failure) {
        // Where the answer broke its shape; never the values.
        code = QStringLiteral("unreadable at ") + failure.path();
    } catch (const std::exception &failure) {
        code = QString::fromLatin1(typeid(failure).name());
    } catch (...) {
        code = QStringLiteral("unreadable");
    }
    QString line = QStringLiteral("read failed: %1").arg(procedure);
    if (!status.isEmpty())
        line += QStringLiteral(" status %1").arg(status);
    if (!code.isEmpty())
        line += QStringLiteral(" code %1").arg(code);
    return line;
}

EditorialMutation deskJournalMutation(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw EditorialFailure(QStringLiteral("journal"),
                               QStringLiteral("Saved input could not be opened. Please try again."));
    return EditorialMutation::fromJson(document.object());
}

// The change a journal item holds; none when the item is not one (not JSON,
// the shape of another version, or a change of another workspace or
// operator under this desk's key: never sent from here).
std::optional<EditorialMutation> readableJournalMutation(const QByteArray &data, const std::optional<EditorialAccess> &access)
{
    try {
        EditorialMutation kept = deskJournalMutation(data);
        if (!access || kept.tenantId != access->tenantId || kept.actorId != access->actorId)
            return std::nullopt;
        return kept;
    } catch (const EditorialFailure &) {
        return std::nullopt;
    } catch (const JsonError &) {
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<void> EditorialDeskState::discardUnreadableInput()
{
    if (m_unreadableInput.isEmpty() || !m_scope)
        co_return;
    QPointer<EditorialDeskState> self(this);
    const qint64 epoch = m_epoch;
    const QString scope = *m_scope;
    const QStringList keys = m_unreadableInput;
    try {
        for (const QString &suffix : keys) {
            QCoro::Task<void> discarding = m_journal.discard(scope + suffix);
            co_await std::move(discarding);
        }
    } catch (...) {
        if (self && self->m_epoch == epoch)
            self->setNotice(QStringLiteral("The saved change could not be discarded. Please try again."));
        co_return;
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    self->m_unreadableInput.clear();
    if (keys.contains(QStringLiteral(":picks"))) {
        // Nothing of the unreadable queue is kept: picks start afresh.
        self->m_pickQueue.clear();
        self->m_picksLoaded = true;
    }
    self->m_journalRead = true;
    self->m_notice.reset();
    emit self->changed();
}

bool EditorialDeskState::isAccessLoss(const std::exception_ptr &error) const
{
    const bool hasSession = m_access && m_access->actorId;
    const TovelRequestDisposition disposition(TovelRequestFacts::fromError(error, hasSession));
    if (disposition.kind() == TovelRequestDisposition::Kind::accessDenied
        || disposition.kind() == TovelRequestDisposition::Kind::signInRequired)
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &failure) {
        return failure.code() == QLatin1String("42501") || failure.code() == QLatin1String("PGRST301")
               || failure.code() == QLatin1String("PGRST303");
    } catch (const EditorialFailure &failure) {
        return failure.code() == QLatin1String("42501");
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> EditorialDeskState::finishLoad(std::shared_ptr<LoadContext> context)
{
    QPointer<EditorialDeskState> self(this);
    if (stale(*context))
        co_return;
    const QString scope = context->scope;
    // Items that were read but are no change of this console (not JSON, an
    // older shape): offered for discarding, never a reason to stop reading.
    QStringList unreadable;
    if (!m_picksLoaded) {
        std::optional<QString> unopened;
        QList<EditorialMutation> queue;
        try {
            QCoro::Task<QList<EditorialMutation>> reading = m_journal.pending(scope + QStringLiteral(":picks"));
            queue = co_await std::move(reading);
        } catch (const JsonError &) {
            unreadable.append(QStringLiteral(":picks"));
        } catch (const EditorialFailure &failure) {
            unopened = failure.message();
        } catch (...) {
            unopened = QStringLiteral("Saved input could not be opened. Please try again.");
        }
        if (!self || stale(*context))
            co_return;
        if (unopened) {
            setListNotice(unopened);
        } else if (unreadable.isEmpty()) {
            publish(m_pickQueue, queue);
            m_picksLoaded = true;
        }
    }
    sendPicks();

    std::exception_ptr failure;
    try {
        if (!m_pending) {
            QCoro::Task<std::optional<QByteArray>> reading = m_journal.read(scope);
            const std::optional<QByteArray> data = co_await std::move(reading);
            if (!self || stale(*context))
                co_return;
            if (data) {
                if (std::optional<EditorialMutation> kept = readableJournalMutation(*data, m_access)) {
                    // Kept before its answer came, if it was sent at all.
                    if (!m_endedInput.contains(kept->id)) {
                        m_unclearId = kept->id;
                        publish(m_pending, std::move(kept));
                    }
                } else {
                    unreadable.append(QString());
                }
            }
        }
        if (!m_bookingReview) {
            QCoro::Task<std::optional<QByteArray>> reading = m_journal.read(scope + QStringLiteral(":booking-review"));
            const std::optional<QByteArray> data = co_await std::move(reading);
            if (!self || stale(*context))
                co_return;
            if (data) {
                if (std::optional<EditorialMutation> kept = readableJournalMutation(*data, m_access)) {
                    if (!m_endedInput.contains(kept->id))
                        publish(m_bookingReview, std::move(kept));
                } else
                    unreadable.append(QStringLiteral(":booking-review"));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        context->procedure = QStringLiteral("journal");
        handleReadFailure(*context, failure);
        co_return;
    }
    publish(m_unreadableInput, unreadable);
    if (!unreadable.isEmpty()) {
        // A write would replace the item unseen: nothing is written until
        // the operator has discarded it.
        setNotice(QString::fromLatin1(kUnreadableInputText));
        emit changed();
        co_return;
    }
    // The desk may write once its journal is read; a read again that found
    // what the desk holds announces nothing.
    const bool journalNowRead = !m_journalRead;
    m_journalRead = true;
    // Back from a failed read or a loss of access: what the desk said of it is
    // over (a change kept meanwhile asks to be checked instead).
    const bool cameBack = context->startPhase == EditorialLoad::failed || context->startPhase == EditorialLoad::denied;
    if (cameBack)
        setNotice(std::nullopt);
    if (m_pending && !m_notice)
        setNotice(QStringLiteral("A previous change needs checking. Your input is preserved."));
    if (journalNowRead)
        emit changed();
}

void EditorialDeskState::handleReadFailure(const LoadContext &context, std::exception_ptr error)
{
    if (stale(context))
        return;
    // A read the recovering session cut off says nothing about the desk.
    if (isEditorialCancellation(error) || readsPaused()) {
        if (!m_workspace)
            setPhase(EditorialLoad::idle);
        return;
    }
    m_mirrorPhase = CacheScopePhase::failed;
    // An outage fails every attempt alike: the log tells when the reads
    // start failing or fail otherwise, not each attempt.
    const QString failure = deskFailureSummary(context.procedure, error);
    if (m_readFailure != failure)
        diagnostic(u"Orvo Desk", failure);
    m_readFailure = failure;
    if (m_tenant && m_access && m_access->actorId && admitsActor && !admitsActor(*m_tenant, *m_access->actorId)) {
        denyAccess();
        return;
    }
    if (isAccessLoss(error)) {
        denyAccess();
        return;
    }
    if (const std::optional<EditorialDeskSnapshot> saved = localStore && m_committedFilter == currentMirrorFilter()
                                                               ? lastGoodSnapshot()
                                                               : std::nullopt) {
        applySnapshot(*saved, true);
        publish(m_mirrorNotice, std::optional<QString>(QStringLiteral("Showing the last saved Desk. Refresh to try again.")));
        return;
    }
    board().reset();
    m_storyData.reset();
    m_storyPhase = EditorialLoad::failed;
    m_workspace.reset();
    m_access.reset();
    ++m_identityEpoch;
    m_identities.clear();
    m_colleagues.clear();
    m_phase = EditorialLoad::failed;
    m_notice = QStringLiteral("The shortlist could not be refreshed. Your pending input is preserved. Try again.");
    emit changed();
}

} // namespace orvo
