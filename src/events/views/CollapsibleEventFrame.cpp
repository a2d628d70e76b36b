#include "events/views/CollapsibleEventFrame.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvo {

namespace ec = events_colors;

EventsPlainButton::EventsPlainButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // It draws no chrome, so no focus either: the keyboard's focus rings it.
    attachFocusRing(this, {4, 2});
    // Labels inside take the window text role, the one their colour is set on.
    setForegroundRole(QPalette::WindowText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
}

QHBoxLayout *EventsPlainButton::row() const
{
    return static_cast<QHBoxLayout *>(layout());
}

QSize EventsPlainButton::sizeHint() const
{
    return layout()->sizeHint();
}

void eventsLabelsKeepTheirInk(QWidget *button)
{
    for (QLabel *label : button->findChildren<QLabel *>())
        label->setForegroundRole(QPalette::WindowText);
}

CollapsibleEventFrame::CollapsibleEventFrame(QString title, DynamicColor accent, DynamicColor border, bool expanded,
                                             Builder summary, Builder content, std::function<void(bool)> setExpanded,
                                             QWidget *parent)
    : QWidget(parent)
    , m_expanded(expanded)
    , m_border(std::move(border))
{
    setObjectName(QStringLiteral("collapsibleFrame"));
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *header = new EventsPlainButton(this);
    header->setObjectName(QStringLiteral("frameHeader"));
    // Read by the part it opens or closes, and whether it is open.
    header->setAccessibleName(nameFromCaption(title));
    header->setAccessibleDescription(expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    header->row()->setSpacing(8);
    // A symbol, not a text triangle: the mono face draws those as a dot.
    auto *chevron = new QLabel(header);
    chevron->setObjectName(QStringLiteral("frameChevron"));
    setTintedSymbol(chevron, expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 10, accent);
    header->row()->addWidget(chevron);
    header->row()->addWidget(themedLabel(QStringLiteral("// ") + title,
                                            withTracking(monoFont(10, FontWeight::Bold), 0.2), accent, header,
                                            QStringLiteral("frameTitle")));
    if (!expanded && summary) {
        header->row()->addSpacing(8);
        header->row()->addWidget(summary(header));
    }
    header->row()->addStretch(1);
    m_header = header;
    eventsLabelsKeepTheirInk(header);
    column->addWidget(header);
    if (expanded && content)
        column->addWidget(content(this));
    connect(header, &QAbstractButton::clicked, this, [setExpanded = std::move(setExpanded), expanded] {
        if (setExpanded)
            setExpanded(!expanded);
    });
}

void CollapsibleEventFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(path, ec::surface().current());
    painter.setPen(QPen(m_border.current(), 1));
    painter.drawPath(path);
}

} // namespace orvo
