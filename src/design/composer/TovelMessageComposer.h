#pragma once

#include "design/composer/ComposerMentions.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QToolButton;

namespace orvo {

// The list of people offered for an open mention query, floating by the
// caret over the field's window: part of that window (a click on it is a
// click inside whatever hosts the field, and it paints with the window), and
// never taking focus: keys stay with the field, which moves the highlight.
class ComposerMentionPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit ComposerMentionPanel(QWidget *window);

    void setChoices(QList<MentionCandidate> choices, int highlighted);
    const QList<MentionCandidate> &choices() const noexcept { return m_choices; }
    int highlighted() const noexcept { return m_highlighted; }
    // The row at `point` (the panel's coordinates); -1 off the rows.
    int rowAt(const QPoint &point) const;
    QRect rowRect(int row) const;

signals:
    void chosen(int row);
    void hovered(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QList<MentionCandidate> m_choices;
    int m_highlighted = 0;
};

// The text field of a composer: plain text that grows with its content up
// to 108 points, then scrolls; Return submits, Shift+Return starts a new line.
// "@" and part of a name offer the candidates; a chosen one goes into the
// text as "@" + the name + " " and into the mentions, which keep each person
// while "@" + the name still stands in the text. Mentions are coloured on
// the plain text.
class ComposerTextField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int kMinHeight = 22;
    static constexpr int kMaxHeight = 108;

    explicit ComposerTextField(QWidget *parent = nullptr);
    ~ComposerTextField() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Who may be mentioned, in the order to offer them.
    void setMentionCandidates(QList<MentionCandidate> candidates);
    const QList<MentionCandidate> &mentionCandidates() const noexcept { return m_candidates; }
    const QList<MentionCandidate> &mentions() const noexcept { return m_mentions; }
    // The host's mentions (a saved input's), kept while they stand in the text.
    void setMentions(QList<MentionCandidate> mentions);
    // Puts a mention at the open query, else over the selection.
    void insertMention(const MentionCandidate &person);
    // Shows the host's text (a kept draft, an emptied field), the caret at
    // its end, without opening a list there: only the operator's own typing
    // or caret moves do.
    void showText(const QString &text);

    // The list offered now (empty: closed) and its highlighted row.
    const QList<MentionCandidate> &choices() const noexcept { return m_choices; }
    int choiceIndex() const noexcept { return m_choiceIndex; }
    ComposerMentionPanel *mentionPanel() const noexcept { return m_panel; }

signals:
    void submitted();
    void mentionsChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int heightFor(int lines) const;
    QString caretKey() const;
    std::optional<MentionQuery> query() const;
    void refreshChoices();
    void closeChoices(bool remember);
    void showChoices();
    void chooseChoice(int index);
    void textEdited();
    void restyle();

    QList<MentionCandidate> m_candidates;
    QList<MentionCandidate> m_mentions;
    QList<MentionCandidate> m_choices;
    int m_choiceIndex = 0;
    std::optional<QString> m_dismissedAt;
    bool m_selecting = false;
    QPointer<ComposerMentionPanel> m_panel;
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

protected:
    // A tooltip the host gives the composer (why it refuses to send) is the
    // send button's too: hovering the refused send says why.
    bool event(QEvent *event) override;

private:
    void refreshSend();

    ComposerTextField *m_field = nullptr;
    QHBoxLayout *m_row = nullptr;
    QToolButton *m_send = nullptr;
    QString m_sendLabel;
    bool m_disabled = false;
    bool m_showing = false;
};

} // namespace orvo
