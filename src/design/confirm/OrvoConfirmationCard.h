#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace orvo {

// The card every confirmation is asked with: the title upper-cased, the
// message when there is one, then the cancel and confirm buttons at the right
// (stacked, cancel above confirm, when they do not fit side by side) and an
// optional third, destructive-looking button below them. 420 wide, as tall as
// its content. The cancel button takes keyboard focus when the card is shown;
// Escape dismisses; Return does not confirm. Without a cancel text the card is
// a notice: its one button, focused, answers.
class OrvoConfirmationCard : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString message;
        QString confirm;
        QString cancel;
        bool destructive = false;
        std::optional<QString> secondary;
    };

    static constexpr int cardWidth = 420;

    explicit OrvoConfirmationCard(const Texts &texts, QWidget *parent = nullptr);
    ~OrvoConfirmationCard() override;

    // "[ " + label upper-cased + " ]".
    static QString buttonText(const QString &label);

    const Texts &texts() const { return m_texts; }
    QLabel *titleLabel() const { return m_title; }
    // Null when the message is empty.
    QLabel *messageLabel() const { return m_message; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *confirmButton() const { return m_confirm; }
    // Null without a secondary label.
    QAbstractButton *secondaryButton() const { return m_secondary; }
    // Cancel and confirm did not fit side by side.
    bool buttonsStacked() const { return m_stacked; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Cancel button or Escape.
    void dismissTriggered();
    void confirmTriggered();
    void secondaryTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyTheme();

    Texts m_texts;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_confirm = nullptr;
    QAbstractButton *m_secondary = nullptr;
    bool m_stacked = false;
};

} // namespace orvo
