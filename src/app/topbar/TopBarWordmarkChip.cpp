/*
 * Paints a capsule behind a child wordmark widget, which draws the brand text itself. The chip
 * takes its width from the wordmark and centres it again on every resize.
 */
#include "app/topbar/TopBarWordmarkChip.h"

#include "design/brand/OrvoNetworkWordmark.h"
#include "design/theme/Drawing.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QPainter>

namespace orvo {

namespace {

constexpr int kHeight = 32;

} // namespace

TopBarWordmarkChip::TopBarWordmarkChip(bool isLive, QWidget *parent)
    : QWidget(parent)
    , m_live(isLive)
    , m_wordmark(new OrvoNetworkWordmark(QStringLiteral("Orvo"), 16, isLive, this))
{
    setObjectName(QStringLiteral("wordmarkChip"));
    // Tied to the chip's own fill: the wordmark stands on the capsule, not on the toolbar behind
    // it.
    m_wordmark->setOnDarkSurface(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

TopBarWordmarkChip::~TopBarWordmarkChip() = default;

QSize TopBarWordmarkChip::sizeHint() const
{
    // The height is fixed, while the width follows the wordmark with no padding added.
    return {m_wordmark->sizeHint().width(), kHeight};
}

void TopBarWordmarkChip::resizeEvent(QResizeEvent *)
{
    const QSize mark = m_wordmark->sizeHint();
    // Centres by integer division: a wordmark 20 high in a chip of 32 starts at y = 6.
    m_wordmark->setGeometry((width() - mark.width()) / 2, (height() - mark.height()) / 2, mark.width(),
                            mark.height());
}

void TopBarWordmarkChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsulePath(QRectF(rect())), palette::wordmarkChipFill());
}

} // namespace orvo
