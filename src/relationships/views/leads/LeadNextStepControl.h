#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/views/leads/LeadStepFinish.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class OrvoCompactButton;
class TovelRelationshipState;

// The control's one-click completion: the check mark and the step's text,
// the whole row clickable.
class LeadCompleteButton final : public QAbstractButton
{
    Q_OBJECT

public:
    LeadCompleteButton(const QString &step, bool finishing, bool dissolving, QWidget *parent = nullptr);

    QLabel *stepText() const { return m_text; }
    QLabel *mark() const { return m_mark; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintMark();

    QLabel *m_mark = nullptr;
    QLabel *m_text = nullptr;
    bool m_finishing = false;
};

// A lead's next step: "Complete next step" with the step's text, a short
// completion (the step held, then faded), then "Step completed" with
// "[ UNDO ]". Both writes are quiet edits through the store; the control
// redraws from the lead the store publishes. Compact in the inspector, a card
// with the step's owner and due date on the relationship page.
class LeadNextStepControl final : public QWidget
{
    Q_OBJECT

public:
    // `finish` keeps the completion across a rebuild of the caller's view;
    // without one the control keeps its own.
    LeadNextStepControl(TovelRelationshipState &state, TovelOpportunity opportunity, bool fullCard,
                        std::optional<QString> owner, LeadStepFinish *finish, QWidget *parent = nullptr);

    enum class Shown { nothing, step, completed };
    Shown shown() const noexcept { return m_shown; }
    const TovelOpportunity &opportunity() const noexcept { return m_opportunity; }
    LeadCompleteButton *completeButton() const { return m_complete; }
    OrvoCompactButton *undoButton() const { return m_undo; }
    LeadStepFinish *finish() const { return m_finish; }

    // The quiet edit of `next_step_completed`; true when the store took it.
    bool setStepCompleted(bool completed);
    // The complete button's action: the write, then the completion plays.
    void complete(const QString &step);

private:
    void storeChanged();
    void redraw();

    QPointer<TovelRelationshipState> m_state;
    TovelOpportunity m_opportunity;
    bool m_fullCard = false;
    std::optional<QString> m_owner;
    QPointer<LeadStepFinish> m_finish;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    Shown m_shown = Shown::nothing;
    bool m_hidden = false;
    // What the body was built from, so a publish that changes none of it keeps it.
    QString m_builtKey;
    LeadCompleteButton *m_complete = nullptr;
    OrvoCompactButton *m_undo = nullptr;
};

} // namespace orvo
