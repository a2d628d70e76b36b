/*
 * Draws the review block of a change the desk holds and starts the operator's answer to it. The
 * desk's changed() signal leads to a full redraw: the column is emptied and built again from a
 * fresh EditorialPendingReview, so no button has to be kept in step by hand. A click runs one of
 * the desk's coroutines, and its outcome comes back to the form as completed() or keptCurrent().
 * Between redraws the view remembers whether a change was held and the notice that ended it.
 */
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/EditorialPendingReview.h"

#include <QHBoxLayout>
#include "publishing/shared/views/EditorialFormParts.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orvo {

namespace {

using PendingRun = QCoro::Task<EditorialPendingOutcome> (*)(EditorialDeskState &);

// The view is a QPointer because the form can close while the desk still waits for its answer. The
// desk is a plain pointer, since it outlives the view.
QCoro::Task<void> pendingActionRun(QPointer<EditorialPendingActionsView> view, EditorialDeskState *desk,
                                   PendingRun run)
{
    const EditorialPendingOutcome outcome = co_await run(*desk);
    // The owner may be gone; its answer then goes nowhere.
    if (!view)
        co_return;
    // Other outcomes emit nothing, so the form hears only of a change that went through or was
    // given up.
    if (outcome == EditorialPendingOutcome::completed)
        emit view->completed();
    else if (outcome == EditorialPendingOutcome::keptCurrent)
        emit view->keptCurrent();
}

QLabel *pendingGreyText(const QString &text, QWidget *parent)
{
    QLabel *label = themedLabel(text, interFont(12), palette::entry(palette::Name::textSecondary), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

EditorialPendingActionsView::EditorialPendingActionsView(EditorialDeskState &desk, bool showsSaving, QWidget *parent)
    : QWidget(parent), m_desk(&desk), m_showsSaving(showsSaving)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    // The signal tells of later changes only, so the constructor also builds the block once for
    // the state it finds.
    connect(&desk, &EditorialDeskState::changed, this, &EditorialPendingActionsView::rebuild);
    rebuild();
}

void EditorialPendingActionsView::setShowsSaving(bool showsSaving)
{
    if (showsSaving == m_showsSaving)
        return;
    m_showsSaving = showsSaving;
    rebuild();
}

void EditorialPendingActionsView::rebuild()
{
    const EditorialPendingReview review = EditorialPendingReview::of(*m_desk, m_showsSaving);
    clearEditorialLayout(m_column);
    // A refusal drops the change with its reason as the desk's notice: the
    // block would hide and leave the reason to the page under the sheet.
    const std::optional<QString> &notice = m_desk->notice();
    // A new change in flight makes the old ending obsolete. Writing alone does not set
    // m_sawChange, it only keeps it; a held change sets it.
    if (m_desk->pending() || m_desk->writing()) {
        m_ended.reset();
        m_sawChange = m_sawChange || m_desk->pending();
    } else {
        // Example: a change was held and the desk drops it with notice A, so m_ended becomes A.
        // The next redraw with A still up keeps it, and one with notice B or none clears it. A
        // notice that followed no held change is never taken over.
        if (m_sawChange && notice)
            m_ended = notice;
        else if (notice != m_ended)
            m_ended.reset();
        m_sawChange = false;
    }
    // The ended change has no actions left, so its reason stands alone without buttons.
    if (!review.visible && m_ended) {
        setVisible(true);
        m_column->addWidget(pendingGreyText(*m_ended, this));
        return;
    }
    setVisible(review.visible);
    if (!review.visible)
        return;
    m_column->addWidget(pendingGreyText(review.notice, this));
    if (!review.checkChange)
        return;
    const auto button = [this](const QString &caption, PendingRun run, bool enabled, const QString &reason = {}) {
        auto *b = new OrvoSecondaryButton(caption, this);
        b->setEnabled(enabled);
        // Off, it says why on itself.
        b->setToolTip(reason);
        QPointer<EditorialPendingActionsView> self(this);
        // The returned task is not kept: a QCoro task starts at once and runs on without its
        // handle. That is why pendingActionRun checks the view after its wait.
        connect(b, &QAbstractButton::clicked, this, [self, run, desk = m_desk] { pendingActionRun(self, desk, run); });
        return b;
    };
    auto *row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("[ CHECK CHANGE ]"), &checkPendingChange, true));
    if (review.reviewLatest)
        row->addWidget(button(QStringLiteral("[ REVIEW LATEST ]"), &reviewPendingLatest, true));
    if (review.retry)
        row->addWidget(button(QStringLiteral("[ RETRY ]"), &retryPendingChange, review.retryEnabled, review.retryReason));
    row->addStretch();
    m_column->addLayout(row);
    if (review.currentLine)
        m_column->addWidget(pendingGreyText(*review.currentLine, this));
    // At most one tail stands between the current line and the keep button: a text that explains,
    // or the button to apply.
    switch (review.tail) {
    case EditorialPendingReview::Tail::none:
        break;
    case EditorialPendingReview::Tail::decisionText:
        m_column->addWidget(pendingGreyText(QString::fromUtf8(kPendingDecisionText), this));
        break;
    case EditorialPendingReview::Tail::boardText:
        m_column->addWidget(pendingGreyText(QString::fromUtf8(kPendingBoardText), this));
        break;
    case EditorialPendingReview::Tail::applyButton: {
        auto *apply = new QHBoxLayout;
        apply->addWidget(button(QStringLiteral("[ APPLY MY CHANGES ]"), &applyPendingChange, review.applyEnabled,
                                   review.applyReason));
        apply->addStretch();
        m_column->addLayout(apply);
        break;
    }
    }
    // Giving the change up is offered with any tail, and stays enabled even when retry or apply is
    // off.
    auto *keep = new QHBoxLayout;
    keep->addWidget(button(QStringLiteral("[ KEEP CURRENT VERSION ]"), &keepCurrentVersion, true));
    keep->addStretch();
    m_column->addLayout(keep);
}

} // namespace orvo
