#pragma once

#include <QWidget>

class QHBoxLayout;

namespace orvo {

// The one field look of the record forms, as a box around any content (a
// text field, a search row, a choice row): 10 points of inset, the field fill
// in a rounded (radius 6) box with a one-point outline, Inter 13 for text that
// sets no font of its own. A focused field inside draws the outline two
// points wide in focusRing (the keyboard must see where it is); hover and
// disabled content look the same; the colours follow the theme. The content's own fields lose their frame:
// the box is their frame.
class EditorialFieldBox final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialFieldBox(QWidget *parent = nullptr);

    // Adds a widget to the box's row (stretch as in QBoxLayout).
    void addWidget(QWidget *widget, int stretch = 0);
    QHBoxLayout *row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A field in the box has the focus: the outline is drawn two points
    // wide in focusRing.
    bool fieldFocused() const;

    QHBoxLayout *m_row = nullptr;
};

} // namespace orvo
