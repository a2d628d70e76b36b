#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace orvo {

// The text field of a composer: plain text of one to five lines that grows
// with its content; Return submits, Shift+Return starts a new line.
class ComposerTextField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ComposerTextField(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int heightFor(int lines) const;
};

// The frame that edits one message: a text field, the caller's accessories
// and a send button. The text is the caller's: setText shows it without
// reporting an edit, and every keystroke is reported through textEdited.
// Send asks only when canSend.
class TovelMessageComposer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxCharacters = 2000;

    TovelMessageComposer(QString placeholder, QString sendLabel, QWidget *parent = nullptr);

    QString text() const;
    // Shows `text` without reporting an edit; the cursor stays where it was
    // when the text is unchanged.
    void setText(const QString &text);
    void setComposerDisabled(bool disabled);
    bool composerDisabled() const noexcept { return m_disabled; }
    // Not disabled, something other than blanks, at most 2000 characters.
    bool canSend() const;
    // Sends when canSend; otherwise nothing.
    void sendIfPossible();
    // Extra controls between the text and the send button.
    void addAccessory(QWidget *accessory);

    ComposerTextField *field() const noexcept { return m_field; }
    QToolButton *sendButton() const noexcept { return m_send; }

signals:
    void textEdited(const QString &text);
    void sendRequested();

private:
    void refreshSend();

    ComposerTextField *m_field = nullptr;
    QHBoxLayout *m_row = nullptr;
    QToolButton *m_send = nullptr;
    bool m_disabled = false;
    bool m_showing = false;
};

} // namespace orvo
