/*
 * Lays out and paints the common frame of the launch screens. A derived screen passes its outer
 * layout to addCentredColumn and fills the column layout it gets back, with row for widgets that
 * sit side by side. The constructor ties repainting to theme changes, and paintEvent reads the
 * canvas colour anew on each paint.
 */
#include "app/launch/LaunchScreen.h"

#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QBoxLayout>
#include <QPainter>

namespace orvo {

namespace {

// A column that asks for its cap as its width, so an aligned layout item
// gives it min(window, cap).
class CappedColumn final : public QWidget
{
public:
    explicit CappedColumn(int cap)
        : m_cap(cap)
    {
    }
    // With a cap of 400, a 900 wide layout gives the column 400 and a 300 wide one gives it 300,
    // if the content can shrink that far.
    QSize sizeHint() const override { return QSize(m_cap, QWidget::sizeHint().height()); }

private:
    int m_cap;
};

} // namespace

LaunchScreen::LaunchScreen(QWidget *parent)
    : QWidget(parent)
{
    repaintOnThemeChange(this);
}

LaunchScreen::~LaunchScreen() = default;

QVBoxLayout *LaunchScreen::addCentredColumn(QBoxLayout *outer, int maxWidth, int spacing)
{
    QWidget *column = maxWidth > 0 ? new CappedColumn(maxWidth) : new QWidget;
    if (maxWidth > 0)
        column->setMaximumWidth(maxWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    outer->addStretch(1);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return layout;
}

QWidget *LaunchScreen::row(std::initializer_list<QWidget *> items, int spacing)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    return holder;
}

void LaunchScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::canvas());
}

} // namespace orvo
