#pragma once

#include "design/confirm/ConfirmationFrame.h"

#include <QString>

#include <optional>

namespace orvo {

// A confirmation over one part of a window only: put that part into it as
// content. Setting presented shows the card (with an optional third,
// destructive-looking action) and disables the content; each answer sets
// presented back to false first, then emits its signal.
class OrvoConfirmation : public ConfirmationFrame
{
    Q_OBJECT

public:
    explicit OrvoConfirmation(QWidget *parent = nullptr);
    ~OrvoConfirmation() override;

    // The texts take effect the next time the card is shown.
    void setTitle(const QString &title) { m_title = title; }
    void setMessage(const QString &message) { m_message = message; }
    void setConfirmLabel(const QString &label) { m_confirm = label; }
    void setCancelLabel(const QString &label) { m_cancel = label; }
    void setDestructive(bool destructive) { m_destructive = destructive; }
    void setSecondaryLabel(const std::optional<QString> &label) { m_secondary = label; }

    bool isPresented() const { return m_presented; }
    // True shows the card, false takes it away without an answer.
    void setPresented(bool presented);

signals:
    void presentedChanged(bool presented);
    void cancelled();
    void confirmed();
    void secondaryAction();

private:
    void answer(void (OrvoConfirmation::*signal)());

    QString m_title;
    QString m_message;
    QString m_confirm;
    QString m_cancel;
    bool m_destructive = false;
    std::optional<QString> m_secondary;
    bool m_presented = false;
};

} // namespace orvo
