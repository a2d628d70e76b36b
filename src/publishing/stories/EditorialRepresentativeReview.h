#pragma once

#include "publishing/records/EditorialStoryRecords.h"
#include "representation/RepresentationLinkEditorModel.h"

#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialDeskState;

// The representative review's link: the shared representation editor's
// result turned into "candidate_representative_add" on the revisions frozen
// when the review came on screen. Only the person, capacity, scope and
// provenance travel; anything else the editor gives (an agency) does not.
class EditorialRepresentativeReview final : public QObject
{
    Q_OBJECT

public:
    EditorialRepresentativeReview(EditorialDeskState &desk, EditorialCandidate candidate, QObject *parent = nullptr);

    const std::optional<EditorialJSON::Object> &frozen() const noexcept { return m_frozen; }

    // On screen: freezes the revisions, then brings the relationship store
    // up to date.
    QCoro::Task<void> comeOnScreen();
    // The editor's persist: throws EditorialFailure ("reference_revision",
    // "representative_link") when nothing was confirmed.
    QCoro::Task<void> link(EditorialJSON::Object editorPayload);
    // The editor's saved: the relationship store again, then close.
    QCoro::Task<void> completed();
    // The editor's close: nothing while the desk writes.
    void dismiss();
    // The shared link editor's configuration for this candidate: no new
    // person, the link only while the revisions are frozen and the desk can
    // write (as it stands now), persist is link() (its failure the editor's
    // message), saved is completed(), close is dismiss(). `recovery` is the
    // view of the desk's pending change.
    RepresentationLinkEditorModel::Inputs editorInputs(std::function<QWidget *(QWidget *parent)> recovery);

signals:
    void closeRequested();

private:
    QCoro::Task<void> refreshRelationships();

    EditorialDeskState *m_desk; // outlives the review
    EditorialCandidate m_candidate;
    std::optional<EditorialJSON::Object> m_frozen;
};

} // namespace orvo
