#pragma once

#include "design/theme/Palette.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;

// Small pieces the seating editor's guest panels share: a clickable line of
// text, the cards and the scrim they sit on (badges are the guest detail
// kit's `GuestBadge`).
namespace orvo {

// One line of plain text in a palette colour, cut with an ellipsis when
// narrower than the text; with onClick set it reports a single click, and
// is a Tab stop named by its text that Return, Enter or Space presses.
class SeatingGuestText final : public QWidget
{
public:
    SeatingGuestText(const QString &text, const QFont &font, DynamicColor ink, QWidget *parent,
                     const QString &objectName = {});

    QString text() const { return m_text; }
    void setOnClick(std::function<void()> onClick);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_text;
    bool m_readAsButton = false;
    DynamicColor m_ink;
    std::function<void()> m_onClick;
};

// A rounded ground: a fill and, when given, a one-point outline; colours
// follow the appearance.
class SeatingGuestPlate : public QWidget
{
public:
    SeatingGuestPlate(DynamicColor fill, std::optional<DynamicColor> outline, qreal radius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_fill;
    std::optional<DynamicColor> m_outline;
    qreal m_radius;
};

// A card over the scrim: an outlined plate with a soft shadow below.
SeatingGuestPlate *seatingGuestCard(DynamicColor fill, qreal radius, qreal shadowOpacity);

// A row whose whole rectangle answers a single click; without onClick it
// leaves clicks to its parent.
class SeatingGuestRow final : public QWidget
{
public:
    SeatingGuestRow(QWidget *parent, std::function<void()> onClick);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
};

// Covers its parent with black at an opacity and centres one card on the
// part of it the window shows (its parent may run past a scrolled page or
// the window's foot): the card is never wider or taller than that part, so
// its buttons stay in view, and it follows as the page scrolls or the window
// is resized; shown where that part is too short for the card, the page
// scrolls the covered area into view. A click beside the card (pressed and
// released there) calls onDismiss; a click on the card's own ground does
// nothing. The card's width follows the shown part through `cardWidth`, and
// `onArea` tells the card the room it has there before it is measured (a
// card whose body scrolls sizes it to that room). While shown it holds the keys as a sheet does:
// the focus moves into the card, Tab and Shift+Tab go round inside it and
// never reach what it covers, and when it hides the focus goes back to
// where it was before it showed.
class SeatingGuestScrim final : public QWidget
{
public:
    SeatingGuestScrim(qreal opacity, QWidget *parent);

    void setCard(QWidget *card);
    QWidget *card() const { return m_card; }
    std::function<void()> onDismiss;
    std::function<int(QSize area)> cardWidth;
    std::function<void(QSize area)> onArea;
    // Lays the card out again (after its content changed).
    void placeCard();
    // The part of the scrim the window shows, in the scrim's coordinates.
    QRect shownArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool outsideCard(QPoint at) const;
    // Scrolls the page the scrim lies in so that the card has room.
    void bringIntoView();
    int wantedCardHeight(int width) const;
    // Under this scrim's ground: in its parent, neither in the card nor in
    // a scrim shown above this one.
    bool covers(const QWidget *widget) const;
    // The card's first (or last) control Tab stops at.
    QWidget *cardStop(bool first) const;
    void rememberFocus();
    void giveFocusBack();

    qreal m_opacity;
    QWidget *m_card = nullptr;
    bool m_pressOutside = false;
    QPointer<QWidget> m_returnTo;
};

// A frameless, vertically scrolling area on its parent's ground.
QScrollArea *seatingGuestScrollArea(QWidget *parent, const QString &objectName);
// Gives an area made elsewhere (a subclass) the same shape.
void shapeSeatingGuestScrollArea(QScrollArea &area, const QString &objectName);

// The content of a guest list's scroll area: entries whose widgets are built
// only while they are in or near view, so a long list costs only its visible
// rows. Entries of one kind share one height, measured on the first built.
class SeatingLazyColumn final : public QWidget
{
public:
    using Build = std::function<QWidget *(QWidget *parent)>;

    explicit SeatingLazyColumn(QScrollArea *area);

    void add(int kind, Build build);
    // Lays the entries out and builds those in view; call after the adds.
    void finish();
    int builtCount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Entry
    {
        int kind = 0;
        Build build;
        QWidget *widget = nullptr;
    };
    QWidget *buildEntry(Entry &entry);
    void fill();

    QScrollArea *m_area = nullptr;
    QList<Entry> m_entries;
    QList<int> m_tops; // each entry's top, then the total height
};
// Puts a newly built list into the area, keeping the scroll position, and
// deletes the one it replaces later (a click inside it may be running).
void seatingGuestReplaceList(QScrollArea *area, QWidget *list);

// A borderless search field on its own painted ground: monospaced 11,
// primary text and a muted placeholder that follow the appearance.
QLineEdit *seatingGuestSearchField(QWidget *parent, const QString &objectName);

} // namespace orvo
