#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvo {

class OrvoCompactButton;
class OrvoWindowConfirmation;
class TovelRelationshipState;

// The one place the relationship store speaks to the operator: its message
// and, while a preserved edit waits for a decision, the edit's detail line
// and the buttons that settle it. It holds no state of its own and takes no
// space while the store has nothing to say.
class TovelRelationshipFeedback final : public QWidget
{
    Q_OBJECT

public:
    // Made in its parent: it shows itself as the store speaks, and one with
    // no parent yet opens as a window of its own.
    explicit TovelRelationshipFeedback(TovelRelationshipState &state, QWidget *parent = nullptr);

    QLabel *message() const noexcept { return m_message; }
    QLabel *detail() const noexcept { return m_detail; }
    OrvoCompactButton *checkButton() const noexcept { return m_check; }
    OrvoCompactButton *retryButton() const noexcept { return m_retry; }
    OrvoCompactButton *keepButton() const noexcept { return m_keep; }
    OrvoCompactButton *applyButton() const noexcept { return m_apply; }
    OrvoCompactButton *discardButton() const noexcept { return m_discard; }
    // Reads a journal the keychain did not give again (a refresh of the store).
    OrvoCompactButton *readAgainButton() const noexcept { return m_readAgain; }
    OrvoWindowConfirmation *discardConfirmation() const noexcept { return m_discardConfirmation; }

    // What the block says about `state` (none: it is hidden). A change that
    // may have been made keeps its own words while it waits for a decision,
    // over a read that failed since; otherwise a failed read comes first.
    static std::optional<QString> messageOf(const TovelRelationshipState &state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<TovelRelationshipState> m_state;
    QLabel *m_message;
    QLabel *m_detail;
    QWidget *m_actions;
    OrvoCompactButton *m_check;
    OrvoCompactButton *m_retry;
    OrvoCompactButton *m_keep;
    OrvoCompactButton *m_apply;
    OrvoCompactButton *m_discard;
    OrvoCompactButton *m_readAgain;
    OrvoWindowConfirmation *m_discardConfirmation;
};

} // namespace orvo
