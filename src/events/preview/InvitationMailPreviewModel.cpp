#include "events/preview/InvitationMailPreviewModel.h"

#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"

#include <utility>

namespace orvo {

InvitationMailPreviewModel::InvitationMailPreviewModel(EventsService service, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
{
}

InvitationMailPreviewModel::~InvitationMailPreviewModel() = default;

QString InvitationMailPreviewModel::notRenderedMessage()
{
    return QStringLiteral("The email preview did not render.");
}

QString InvitationMailPreviewModel::mismatchMessage()
{
    return QStringLiteral("The email preview did not match this draft.");
}

QString InvitationMailPreviewModel::untitledTitle()
{
    return QStringLiteral("Untitled Event");
}

InvitationMailDraft InvitationMailPreviewModel::prepared(InvitationMailDraft draft)
{
    if (draft.title.trimmed().isEmpty())
        draft.title = untitledTitle();
    return draft;
}

void InvitationMailPreviewModel::schedule(const InvitationMailDraft &input)
{
    InvitationMailDraft draft = prepared(input);
    m_task.cancel();
    const QString context = draft.previewContext();
    forgetOtherContext(context);
    const QString revision = draft.previewRevision();
    if (m_phase.value == PhaseCase::ready && m_htmlRevision == revision && m_lastGoodContext == context
        && !m_showingPrevious)
        return; // the preview on show is already this draft's
    start(std::move(draft), revision, true);
}

void InvitationMailPreviewModel::refreshNow(const InvitationMailDraft &input)
{
    InvitationMailDraft draft = prepared(input);
    m_task.cancel();
    forgetOtherContext(draft.previewContext());
    const QString revision = draft.previewRevision();
    start(std::move(draft), revision, false);
}

void InvitationMailPreviewModel::start(InvitationMailDraft draft, QString revision, bool debounced)
{
    m_fetchId = QUuid::createUuid();
    m_phase = Phase{PhaseCase::loading, {}};
    showPreviousOrClear(revision, draft.previewContext());
    emit changed();
    const QUuid fetchId = m_fetchId;
    m_task.start([this, draft = std::move(draft), fetchId, revision, debounced](CancelToken token) {
        return fetch(draft, fetchId, revision, debounced, std::move(token));
    });
}

void InvitationMailPreviewModel::forgetOtherContext(const QString &context)
{
    if (m_lastGoodContext == context)
        return;
    m_lastGoodContext = context;
    m_lastGoodHtml.reset();
    m_lastGoodRevision.reset();
    m_lastGoodArtwork.reset();
    m_html.reset();
    m_htmlRevision.reset();
    m_artwork.reset();
    m_showingPrevious = false;
}

void InvitationMailPreviewModel::showPreviousOrClear(const QString &revision, const QString &context)
{
    if (m_lastGoodContext == context && m_lastGoodHtml && m_lastGoodRevision != revision) {
        m_html = m_lastGoodHtml;
        m_htmlRevision = m_lastGoodRevision;
        m_artwork = m_lastGoodArtwork;
        m_showingPrevious = true;
    } else if (m_htmlRevision && *m_htmlRevision == revision && m_lastGoodContext == context) {
        m_showingPrevious = false;
    } else {
        m_html.reset();
        m_htmlRevision.reset();
        m_artwork.reset();
        m_showingPrevious = false;
    }
}

QCoro::Task<void> InvitationMailPreviewModel::fetch(InvitationMailDraft draft, QUuid fetchId, QString revision,
                                                    bool debounced, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    if (debounced) {
        try {
            co_await sleepFor(kDebounce, token);
        } catch (const CancelledError &) {
        }
        if (!guard || token.isCancelled())
            co_return;
    }
    if (!guard)
        co_return;

    const QString context = draft.previewContext();
    std::optional<QByteArray> body;
    std::exception_ptr error;
    try {
        QCoro::Task<QByteArray> call =
            m_service.previewEventMail(invitationMailPreviewBody(draft, revision), token);
        body = co_await std::move(call);
    } catch (...) {
        error = std::current_exception();
    }
    // A newer refresh has started: this answer (or error) changes nothing.
    if (!guard || m_fetchId != fetchId)
        co_return;

    if (error) {
        fail(failureMessage(error), revision, context);
        co_return;
    }
    InvitationMailPreviewResponse answer;
    try {
        answer = InvitationMailPreviewResponse::decode(*body);
    } catch (...) {
        fail(notRenderedMessage(), revision, context);
        co_return;
    }
    if (!answer.revision || *answer.revision != revision)
        fail(mismatchMessage(), revision, context);
    else if (answer.ok == true && answer.html && !answer.html->isEmpty())
        succeed(answer, revision, context);
    else
        fail(notRenderedMessage(), revision, context);
}

void InvitationMailPreviewModel::succeed(const InvitationMailPreviewResponse &answer, const QString &revision,
                                         const QString &context)
{
    m_html = answer.html;
    m_htmlRevision = revision;
    m_artwork = answer.artwork;
    m_lastGoodHtml = m_html;
    m_lastGoodRevision = m_htmlRevision;
    m_lastGoodArtwork = m_artwork;
    m_lastGoodContext = context;
    m_showingPrevious = false;
    m_phase = Phase{PhaseCase::ready, {}};
    emit changed();
}

void InvitationMailPreviewModel::fail(const QString &message, const QString &revision, const QString &context)
{
    m_phase = Phase{PhaseCase::failed, message};
    showPreviousOrClear(revision, context);
    emit changed();
}

QString InvitationMailPreviewModel::failureMessage(std::exception_ptr error)
{
    const auto fromBody = [](const QByteArray &body) -> std::optional<QString> {
        try {
            const InvitationMailPreviewResponse answer = InvitationMailPreviewResponse::decode(body);
            if (answer.error && !answer.error->isEmpty()
                && answer.error->toUcs4().size() <= kMaxErrorTextLength)
                return answer.error;
        } catch (...) {
        }
        return std::nullopt;
    };
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const GuardRefusalError &e) {
        // The paused session's refusal comes back from the network layer as a
        // plain guard refusal of its domain.
        if (e.domain() == TovelSessionPausedError::errorDomain())
            return TovelSessionPausedError::errorDescription();
    } catch (const FunctionsHttpError &e) {
        if (std::optional<QString> text = fromBody(e.body()))
            return *text;
    } catch (const FunctionsRelayError &e) {
        if (std::optional<QString> text = fromBody(e.body()))
            return *text;
    } catch (...) {
    }
    return notRenderedMessage();
}

} // namespace orvo
