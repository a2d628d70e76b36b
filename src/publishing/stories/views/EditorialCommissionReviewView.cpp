/*
 * Shows one commission decision about a Story and sends it once the person agrees. The review
 * object holds the reason, the discard question and the commit, while the view passes edits,
 * clicks and keys to it and reads the result back in sync(). A change in the review or in the desk
 * runs sync(), so the decision button follows both. Closing is asked of the review, whose
 * closeRequested is passed on to the presenter; a pending action that is completed or kept as it
 * is closes the sheet directly.
 */
#include "publishing/stories/views/EditorialCommissionReviewView.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/kit/WriteControl.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/stories/EditorialCommissionReview.h"
#include "publishing/stories/views/EditorialStoryReviewParts.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace orvo {

// The intent is moved into the review, so the code below reads the Story back through
// m_review->intent() and never from the parameter.
EditorialCommissionReviewView::EditorialCommissionReviewView(EditorialDeskState &desk, EditorialCommissionIntent intent,
                                                             QWidget *parent)
    : QWidget(parent), m_desk(desk), m_review(new EditorialCommissionReview(desk, std::move(intent), this))
{
    setObjectName(QStringLiteral("commissionReview"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_confirmation = new OrvoConfirmation(this);
    m_confirmation->setTitle(QStringLiteral("Discard this review?"));
    m_confirmation->setMessage(QStringLiteral("The reason you entered will not be saved."));
    m_confirmation->setConfirmLabel(QStringLiteral("Discard review"));
    m_confirmation->setCancelLabel(QStringLiteral("Keep reviewing"));
    m_confirmation->setDestructive(true);
    outer->addWidget(m_confirmation);

    QVBoxLayout *column = nullptr;
    // The pane hands its layout back through column, which is null until this call, so the pane
    // has to exist before the first row is added.
    QWidget *content = storyReviewPane(560, m_review->title(), QStringLiteral("Close commission review"),
                                       [this] { requestClose(); }, column);
    QLabel *title = themedLabel(m_review->intent().story.title, interFont(18, FontWeight::Bold),
                                palette::entry(palette::Name::textPrimary), content, QStringLiteral("storyTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(storyReviewMuted(m_review->explanation(), 14, content, QStringLiteral("explanation")));
    // Without a reason to ask for, m_reason stays null, and reasonField() then returns null.
    if (m_review->showsReason()) {
        m_reason = storyReviewReasonField(QStringLiteral("Reason for reversing"), QStringLiteral("Commission reversal reason"),
                                          QStringLiteral("commissionReason"), content);
        column->addWidget(m_reason);
        // textEdited fires for typing only, so text set from code would not reach the review.
        connect(m_reason, &QLineEdit::textEdited, m_review, &EditorialCommissionReview::setReason);
    }
    auto *pending = new EditorialPendingActionsView(desk, true, content);
    column->addWidget(pending);
    const StoryReviewFooter footer =
        storyReviewFooter(column, QStringLiteral("[ CANCEL ]"), m_review->primaryCaption(), content);
    QAbstractButton *cancel = footer.leave;
    m_decide = footer.decide;
    column->addStretch();
    m_confirmation->setContent(content);

    connect(cancel, &QAbstractButton::clicked, this, &EditorialCommissionReviewView::requestClose);
    connect(m_decide, &QAbstractButton::clicked, this, &EditorialCommissionReviewView::commit);
    storyReviewKeys(this, m_confirmation, [this] { requestClose(); }, [this] { commit(); });
    connect(m_confirmation, &OrvoConfirmation::confirmed, m_review, &EditorialDraftSheet::confirmDiscard);
    connect(m_confirmation, &OrvoConfirmation::cancelled, m_review, &EditorialDraftSheet::keepEditing);
    connect(m_review, &EditorialDraftSheet::closeRequested, this, &EditorialCommissionReviewView::closeRequested);
    connect(pending, &EditorialPendingActionsView::completed, this, &EditorialCommissionReviewView::closeRequested);
    connect(pending, &EditorialPendingActionsView::keptCurrent, this, &EditorialCommissionReviewView::closeRequested);
    // Whether the commit is allowed depends on the review and on the desk, so both signals lead to
    // the same sync().
    connect(m_review, &EditorialDraftSheet::stateChanged, this, &EditorialCommissionReviewView::sync);
    connect(&desk, &WorkspaceStore::changed, this, &EditorialCommissionReviewView::sync);
    sync();
}

void EditorialCommissionReviewView::requestClose()
{
    m_review->requestClose();
}

void EditorialCommissionReviewView::commit()
{
    // Return and the button alike: nothing unless the decision is allowed now.
    if (!m_decide->isEnabled() || !m_review->canCommit())
        return;
    // The result is ignored here because the sheet closes through closeRequested and not through
    // this callback.
    QCoro::connect(m_review->commit(), this, [](bool) {});
}

void EditorialCommissionReviewView::sync()
{
    // Off while the console refuses changes, saying why on the button itself.
    setWriteControlState(*m_decide, m_review->canCommit(), m_desk.writeRefusal());
    // The review decides whether the question is asked and the confirmation only follows, so it is
    // touched only when the two differ.
    if (m_confirmation->isPresented() != m_review->discardAsked())
        m_confirmation->setPresented(m_review->discardAsked());
}

bool EditorialCommissionReviewView::holdsInput() const
{
    return m_review->refusesDismissal();
}

bool EditorialCommissionReviewView::refusesClose() const
{
    // A running write or a pending action keeps the sheet open even when no reason was typed;
    // holdsInput() answers separately for the review's own input.
    return m_desk.writing() || m_desk.pending().has_value();
}

} // namespace orvo
