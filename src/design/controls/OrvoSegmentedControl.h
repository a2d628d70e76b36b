#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QVariant>
#include <QWidget>

class QHBoxLayout;
class QPainter;

namespace orvo {

class OrvoTransition;

// One segment: the title (or, with a symbol, only the icon with the title as
// tooltip and accessible name) in the monospaced face, 11 regular; selected
// on a selectionFill pill with a faint outline, hovered on hoverWash.
// Read as a radio button of its control's group, checked while selected; the
// control sets that state, a click alone does not change it. The arrow keys,
// Home and End move the selection to a neighbour.
class OrvoSegmentButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OrvoSegmentButton(const QString &title, const QIcon &symbol = {}, QWidget *parent = nullptr);
    ~OrvoSegmentButton() override;

    QString title() const { return text(); }
    QIcon symbol() const { return icon(); }
    bool hasSymbol() const { return !icon().isNull(); }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);
    bool fillsWidth() const { return m_fillsWidth; }
    void setFillsWidth(bool fills);
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override;

private:
    void setHovered(bool hovered);
    void paintSegment(QPainter &painter) const;

    bool m_fillsWidth = false;
    bool m_hovered = false;
    OrvoTransition *m_hover = nullptr;
    OrvoTransition *m_selected = nullptr;
};

struct OrvoSegmentItem
{
    QVariant value;
    QString title;
    QIcon symbol; // shown instead of the title when set
};

// Picks one value out of a short list. The selection is a property: clicking
// a segment writes its value there (selectionChanged when it differs). A
// selection that matches no item leaves every segment unselected.
// The keyboard meets it as one stop: Tab reaches the selected segment (the
// first while none is), the arrows move the selection and the focus with
// it, and a ring runs round the whole control. Assistive technology reads a
// group (its accessible name, else its items') with its selected item.
class OrvoSegmentedControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    explicit OrvoSegmentedControl(QWidget *parent = nullptr);
    ~OrvoSegmentedControl() override;

    void setItems(const QList<OrvoSegmentItem> &items);
    const QList<OrvoSegmentItem> &items() const { return m_items; }

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);

    bool fillsWidth() const { return m_fillsWidth; }
    void setFillsWidth(bool fills);

    int count() const { return int(m_segments.size()); }
    OrvoSegmentButton *segment(int index) const;
    // The segment `delta` places after `from` (or the first or last, for
    // Home and End) is selected and takes the focus; a disabled one is
    // passed over, and nothing moves past either end.
    void step(OrvoSegmentButton *from, int delta);
    void stepToEnd(bool last);

signals:
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncSelection();
    void selectAndFocus(int index);

    QList<OrvoSegmentItem> m_items;
    QList<OrvoSegmentButton *> m_segments;
    QVariant m_selection;
    bool m_fillsWidth = false;
    QHBoxLayout *m_layout = nullptr;
};

} // namespace orvo
