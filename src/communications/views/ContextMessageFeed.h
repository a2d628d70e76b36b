#pragma once

#include "communications/discussion/ContextDiscussionState.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTextLayout;
class QToolButton;

namespace orvo {

class ComposerTextField;
class ContextFeedViewport;
class OrvoCompactButton;
struct ContextFeedAnchor;

// Everything one message row shows and may do. Two rows that compare equal
// look the same, so the feed keeps a row's measure and paint when the view
// hands it an equal row again.
struct ContextMessageRowValue
{
    bool compactCard = false;
    ContextMessage message;
    QUuid actor;
    bool canWrite = false;
    bool editing = false;
    std::optional<QString> editSnapshot;
    std::optional<QList<ContextMention>> editTokenSnapshot;
    QString authority;
    QList<ContextPerson> people;
    bool canPrivateReply = false;

    friend bool operator==(const ContextMessageRowValue &, const ContextMessageRowValue &) = default;
};

// The ten reactions offered by the picker, in order.
const QStringList &contextReactionChoices();
// "Remove your 👍 reaction" / "React with 👍", and what assistive technology reads.
QString reactionToolTip(const ContextReaction &reaction);
QString reactionAccessibleName(const ContextReaction &reaction);
// The day heading of a timestamp: "TODAY", "YESTERDAY", the short date in
// capitals, or the text's first ten characters when it is no date.
QString discussionDayLabel(const QString &createdAt, const QDate &today);
// The author line's time: the short local time, else the text's characters
// 1–5 of its last eight; " · edited" for an edited message.
QString discussionTimeText(const ContextMessage &message);

// What the feed shows: the rows in page order and the note being sent.
struct ContextFeedContent
{
    QList<ContextMessageRowValue> rows;
    std::optional<ContextDiscussionState::SendingNote> note;
    QString noteAuthor;
    std::optional<QUuid> noteAuthorId;
    bool dayHeadings = true;
    int cardPadding = 0; // 0: plain rows, else the card's inner padding
    // Read marks: what ties a seen row to this operator, workspace and thread.
    QString readScope;
    // Why the rows' controls are off when they are (the workspace is
    // read-only, a private reply is being written), said on each of them.
    std::optional<QString> refusal;
};

class ContextFeedCanvas;

// The messages of a discussion, oldest first, with a day heading wherever the
// day changes and the note on its way at the end. Rows are measured and
// painted, never widgets: only the rows in view are drawn, and a row is laid
// out again only when its value changed. The row controls are one strip of
// buttons over the row under the pointer (or the one being edited), the
// in-place editor one form in the row being edited. Each row counts as seen
// once half of it (at most 16 points) has been in view while the window was
// in front.
class ContextMessageFeed final : public QScrollArea
{
    Q_OBJECT

public:
    enum class Control { reaction, reply, edit, remove };

    explicit ContextMessageFeed(QWidget *parent = nullptr);
    ~ContextMessageFeed() override;

    void setContent(ContextFeedContent content, const ContextFeedAnchor &anchor);
    const ContextFeedContent &content() const noexcept;
    // The edit text shown in the editor (not reported as an edit).
    void setEditText(const QString &text);

    // The height of everything in the feed, padding included.
    int contentHeight() const;
    int rowCount() const;
    // Where a row sits in the feed's content (measured on demand).
    QRect rowRect(int index) const;
    // How often rows have been laid out since the feed was made.
    int layouts() const;
    // The rows painted by the last paint.
    const QList<int> &paintedRows() const;
    std::optional<int> hoveredRow() const;
    void hoverRow(std::optional<int> index);
    // The keyboard's message: shown with its controls, scrolled into view and
    // told to assistive technology. `stepRow` moves it by `delta`, within the
    // rows (from none: the newest going up, the oldest going down).
    void showRow(int index);
    void stepRow(int delta);
    QToolButton *control(Control control) const;
    ComposerTextField *editor() const;
    OrvoCompactButton *saveButton() const;
    OrvoCompactButton *cancelButton() const;
    // Whether the note on its way says "Sending…" (after its first half second).
    bool sendingShown() const;
    // The reaction picker while it is open.
    QWidget *reactionPicker() const;
    // The quote and reaction chips of a row, in feed coordinates.
    QRect quoteRect(int index) const;
    QList<QRect> chipRects(int index) const;
    ContextFeedViewport &scrollKeeper() const;
    // Runs the read check now (it also runs on every scroll, layout and activation).
    void checkReached();

    static constexpr int kSpacing = 14;
    static constexpr int kPadding = 4;

signals:
    void editRequested(const ContextMessage &message);
    void editCancelled();
    void editSaved();
    void editTextEdited(const QString &text);
    void replyRequested(const ContextMessage &message);
    void privateReplyRequested(const ContextMessage &message);
    void referenceOpened(const ContextReference &reference);
    void removeRequested(const ContextMessage &message);
    void reacted(const ContextMessage &message, const QString &emoji);
    void reached(qint64 sequence);
    void contentHeightChanged(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ContextFeedCanvas;
    void placeControls();
    void scheduleReachedCheck();
    void openPicker();
    void scrollToMessage(const QUuid &id);

    ContextFeedCanvas *m_canvas = nullptr;
    ContextFeedViewport *m_viewport = nullptr;
    QWidget *m_strip = nullptr;
    QToolButton *m_react = nullptr;
    QToolButton *m_reply = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_remove = nullptr;
    QPointer<QWidget> m_picker;
    QWidget *m_editorForm = nullptr;
    ComposerTextField *m_editor = nullptr;
    OrvoCompactButton *m_cancel = nullptr;
    OrvoCompactButton *m_save = nullptr;
    bool m_editValid = false;
    bool m_editWritable = true;
    QSet<QString> m_reported;
    bool m_checkScheduled = false;
    int m_stripRow = -1;
};

} // namespace orvo
