#pragma once

#include "design/theme/Palette.h"
#include "publishing/records/SharedShootRecords.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace orvo {

class OrvoCompactButton;

// The cards of a Story's shoots, painted in one widget: each shoot's title,
// organiser, details, day blocks (each day's schedule as the work calendar
// shows it, then its crew note or participants), and its history behind a
// closed "Shoot history" disclosure (the first twenty entries). A
// Story of many shoots and days costs a few measured lines, not hundreds of
// labels and buttons. Only a note is a real label (to be selected), made
// when the pointer first comes to it. The card
// buttons ("[ EDIT ]", "[ + PERSON ]", a participant's removal, "[ UPDATE
// STORY TEAM ]", the history's disclosure) are painted with their controls'
// looks and reached with Tab, Space and Enter as buttons are; pressing one is
// reported, not acted on, except the disclosure, which opens in place. While
// the console refuses changes (`refusal`), every button but the disclosure is
// off and its tooltip says why, as a real write control's would.
class SharedShootCards final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { edit, addPerson, removePerson, reconcile, history };
    // Entries a card's history lists at most.
    static constexpr int kHistoryShown = 20;

    // One painted button: its card's shoot and, for day buttons, its day and
    // participant (positions in the workspace's lists).
    struct Target
    {
        Kind kind = Kind::edit;
        QString text;
        QString accessibleName;
        QString toolTip;
        bool enabled = true;
        int shoot = -1;
        int day = -1;
        int person = -1;
        QRect rect;
    };
    // One painted line of text, as shown.
    struct Line
    {
        QString text;
        QFont font;
        DynamicColor color;
        QRect rect;
        bool selectable = false; // a real label once the pointer comes to it
        QIcon symbol;            // drawn before the text (a day's Call Sheet)
    };

    SharedShootCards(const SharedShootWorkspace &workspace, bool canEdit, std::optional<QString> refusal, QIcon removeIcon,
                     QWidget *parent = nullptr);

    const SharedShootWorkspace &workspace() const { return m_workspace; }
    // Shows another answer in place: the widget stays, and the keyboard stays
    // on the same button while it is still there. The same answer changes nothing.
    void setWorkspace(const SharedShootWorkspace &workspace, bool canEdit, const std::optional<QString> &refusal);
    int cardCount() const { return int(m_cards.size()); }
    QRect cardRect(int card) const;
    // Every line's text, cards in order (what a reader sees).
    QStringList texts() const;
    const QList<Line> &lines() const { return m_lines; }
    const QList<Target> &targets() const { return m_targets; }
    // The targets of a kind, in order.
    QList<int> targetsOf(Kind kind) const;
    QRect targetRect(int target) const;
    // Presses the target (nothing while it is disabled).
    void activate(int target);
    // The button the keyboard is on (shown while the cards have the focus).
    std::optional<int> focusedTarget() const;
    void focusTarget(int target, Qt::FocusReason reason = Qt::OtherFocusReason);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // "[ EDIT ]": the shoot menu opens under `anchor` (global).
    void editRequested(int shoot, const QPoint &anchor);
    void addPersonRequested(int shoot, int day);
    void removePersonRequested(int shoot, int day, int person);
    void reconcileRequested(int shoot, int day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    // One row of a card's column, with the space above it.
    struct Row
    {
        enum class Shape { line, title, strip, divider, button } shape = Shape::line;
        int gap = 0;
        QList<int> lines; // into m_lines: line one; title two stacked; strip side by side
        int target = -1;  // into m_targets
    };
    struct Card
    {
        QList<Row> rows;
        QRect rect;
    };

    void build(bool canEdit);
    // Builds the cards again from the answer held, the keyboard kept on the
    // same button while it is still there.
    void rebuild();
    void addHistory(Card &card, int shoot);
    // What a target stands for, across answers: its kind and its records' ids.
    QString targetKey(int target) const;
    void addCard(int shoot, bool canEdit);
    void addDay(Card &card, int shoot, int day, bool canEdit);
    int addLine(const QString &text, const QFont &font, DynamicColor color, bool selectable = false,
                QIcon symbol = {});
    int addTarget(Target target);
    // A button that changes something: off, saying the refusal, while changes are refused.
    int addWriteTarget(Target target);
    // Lays the cards out at `width` (rects of cards, lines and targets); the height.
    int arrange(int width);
    void ensureArranged();
    QSize targetSize(const Target &target) const;
    QSize textSize(const QString &text, const QFont &font, int width) const;
    int advanceOf(const QString &text, const QFont &font) const;
    // How much taller a selectable label is than a plain one, per font.
    int selectableExtra(const QFont &font) const;
    // The real label of a selectable line, made on first use.
    QLabel *labelFor(int line);
    std::optional<int> targetAt(const QPoint &point) const;
    std::optional<int> stepFocus(std::optional<int> from, bool next) const;
    void setHovered(std::optional<int> target);
    void paintTarget(QPainter &painter, int index) const;

    SharedShootWorkspace m_workspace;
    bool m_canEdit = false;
    std::optional<QString> m_refusal;
    QIcon m_removeIcon;
    QList<Card> m_cards;
    QList<Line> m_lines;
    QList<Target> m_targets;
    QList<QRect> m_dividers;
    QList<QPointer<QLabel>> m_labels; // per line: the real label of a selectable one
    // Real controls never shown: they measure the painted ones as the design style sizes them.
    QToolButton *m_editMeasure = nullptr;
    QToolButton *m_iconMeasure = nullptr;
    OrvoCompactButton *m_compactMeasure = nullptr;
    QLabel *m_textMeasure = nullptr;
    // Keyed by the font itself: its text key (QFont::key) is formatted anew on
    // every call, and an arrangement asks thousands of times.
    mutable QHash<QFont, int> m_lineHeights; // one line's height per font
    mutable QHash<QFont, QHash<QString, int>> m_advances; // per font, per text
    mutable QHash<QFont, int> m_selectableExtra;
    int m_arrangedWidth = -1;
    int m_arrangedHeight = 0;
    int m_labelsWidth = -1;
    QHash<int, int> m_heights;
    std::optional<int> m_hovered;
    std::optional<int> m_pressed;
    int m_focus = -1;
    bool m_keyboardFocus = false;
    QSet<QUuid> m_historyOpen; // shoots whose history is open, across answers
};

} // namespace orvo
