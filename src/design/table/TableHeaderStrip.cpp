/*
 * Wraps a header's content in a themed strip of fixed height, makes the content the strip's child
 * and returns the strip.
 */
#include "design/table/TableHeaderStrip.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"

#include <QHBoxLayout>
#include <QWidget>

namespace orvo {

namespace {
constexpr int kTableHeaderStripHeight = 34;
constexpr int kTableHeaderStripInset = 12;
} // namespace

QWidget *tableHeaderStrip(QWidget *content, QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("tableHeaderStrip"));
    strip->setFixedHeight(kTableHeaderStripHeight);
    setThemedBackground(strip, kit_colors::surface());
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(kTableHeaderStripInset, 0, kTableHeaderStripInset, 0);
    layout->setSpacing(0);
    // A taller content is clipped by the strip rather than growing it.
    content->setParent(strip);
    content->setMinimumHeight(0);
    // Stretch 1 gives the content all the width between the insets, 276 in a strip of 300, while
    // its height is centred: 20 high leaves 7 above and below.
    layout->addWidget(content, 1, Qt::AlignVCenter);
    return strip;
}

} // namespace orvo
