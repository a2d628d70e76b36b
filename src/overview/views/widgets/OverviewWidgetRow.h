#pragma once

#include <QWidget>

namespace orvo {

class ElidedLabel;

// One row of a list widget: a mark, the name over a second line, then empty
// space; a text longer than its room ends with "…". While not editing the whole row is a button (`opened` on a click);
// while editing clicks do nothing.
class OverviewWidgetRow : public QWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QWidget *mark = nullptr;
        QString name;
        QString line;
    };

    OverviewWidgetRow(Parts parts, bool isEditing, QWidget *parent);

    bool isEditing() const noexcept { return m_editing; }
    // The second line changed in place (a relative time that aged).
    void setLine(const QString &line);

signals:
    void opened();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ElidedLabel *m_line = nullptr;
    bool m_editing;
    bool m_pressed = false;
};

} // namespace orvo
