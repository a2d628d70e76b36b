/*
 * Connects the shared link editor to one candidate of the desk. comeOnScreen() has to run first:
 * it takes the revisions that link() builds its write on, and until then link() throws and
 * editorInputs() offers no link. The editor then drives the rest through the callbacks from
 * editorInputs(): persist sends the write, saved refreshes the relationships and asks to close.
 * Those callbacks hold a QPointer, so one that fires after the review is gone does nothing or
 * answers with a refusal.
 */
#include "publishing/stories/EditorialRepresentativeReview.h"

#include "editorial/EditorialFailure.h"
#include "publishing/desk/EditorialDeskState.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>

namespace orvo {

EditorialRepresentativeReview::EditorialRepresentativeReview(EditorialDeskState &desk, EditorialCandidate candidate,
                                                             QObject *parent)
    : QObject(parent), m_desk(&desk), m_candidate(std::move(candidate))
{
}

QCoro::Task<void> EditorialRepresentativeReview::refreshRelationships()
{
    TovelRelationshipState *relationships = m_desk->relationships();
    if (!relationships)
        co_return;
    // A receipt read that already exists is waited for, so no second read starts beside it.
    if (relationships->hasReceiptRead())
        co_await relationships->waitForReceiptRead();
    else
        co_await relationships->refresh();
}

QCoro::Task<void> EditorialRepresentativeReview::comeOnScreen()
{
    // Taken before the wait below, so a desk change during the refresh cannot alter the revisions
    // this review is based on.
    m_frozen = m_desk->bookingRevisions(m_candidate);
    co_await refreshRelationships();
}

QCoro::Task<void> EditorialRepresentativeReview::link(EditorialJSON::Object editorPayload)
{
    const auto person = editorPayload.constFind(QStringLiteral("person"));
    if (!m_frozen || person == editorPayload.constEnd())
        throw EditorialFailure(QStringLiteral("reference_revision"),
                               QStringLiteral("Reopen the Story to refresh this candidate."));
    // Works on a copy: m_frozen stays as it was, and a second try starts from the same revisions.
    EditorialJSON::Object body = *m_frozen;
    body.insert(QStringLiteral("identity"), *person);
    // A key the editor left out is also taken out of the copy, so only values from the editor
    // travel under these names.
    for (const char *key : {"capacity", "scope", "provenance"}) {
        const QString name = QString::fromLatin1(key);
        if (const auto given = editorPayload.constFind(name); given != editorPayload.constEnd())
            body.insert(name, *given);
        else
            body.remove(name);
    }
    QPointer<EditorialRepresentativeReview> self(this);
    const bool applied = co_await m_desk->mutate(QStringLiteral("candidate_representative_add"), std::move(body));
    if (!applied) {
        const std::optional<QString> notice = self ? m_desk->notice() : std::nullopt;
        throw EditorialFailure(QStringLiteral("representative_link"),
                               notice.value_or(QStringLiteral("Check the pending change before trying again.")));
    }
}

QCoro::Task<void> EditorialRepresentativeReview::completed()
{
    QPointer<EditorialRepresentativeReview> self(this);
    co_await refreshRelationships();
    if (self)
        emit self->closeRequested();
}

RepresentationLinkEditorModel::Inputs
EditorialRepresentativeReview::editorInputs(std::function<QWidget *(QWidget *parent)> recovery)
{
    QPointer<EditorialRepresentativeReview> self(this);
    RepresentationLinkEditorModel::Inputs in;
    in.subjectName = m_candidate.identity.name;
    if (TovelRelationshipState *relationships = m_desk->relationships())
        in.client = relationships->client();
    in.storyRecovery = std::move(recovery);
    in.canCreate = false;
    in.canLink = m_frozen.has_value() && m_desk->canWrite();
    in.hasPendingChange = m_desk->pending().has_value();
    in.close = [self] {
        if (self)
            self->dismiss();
    };
    in.saved = [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->completed();
    };
    in.persist = [self](QUuid, EditorialJSON::Object payload) -> QCoro::Task<WriteOutcome> {
        if (!self)
            co_return WriteOutcome::refused(QString());
        // Only EditorialFailure becomes a refusal with its message and code; another exception
        // passes on to the editor.
        try {
            co_await self->link(std::move(payload));
        } catch (const EditorialFailure &failure) {
            co_return WriteOutcome::refused(failure.message(), failure.code());
        }
        co_return WriteOutcome::applied();
    };
    return in;
}

void EditorialRepresentativeReview::dismiss()
{
    if (!m_desk->writing())
        emit closeRequested();
}

} // namespace orvo
