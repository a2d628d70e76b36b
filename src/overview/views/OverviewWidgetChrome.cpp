#include "overview/views/OverviewWidgetChrome.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "design/theme/Fonts.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/edit/OverviewEditSession.h"

#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

OverviewWidgetChrome::OverviewWidgetChrome(OverviewWidgetInstance instance, bool isEditing, OverviewEditSession &session,
                                           const OverviewWidgetBodies &bodies, std::function<double()> paneWidth,
                                           QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_session(session)
    , m_paneWidth(std::move(paneWidth))
{
    setObjectName(QStringLiteral("widget-") + m_instance.typeID);
    overviewWidgetPlate(this, true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (QWidget *body = bodies.make({m_instance, isEditing}, this))
        column->addWidget(body);
    if (isEditing) {
        setCursor(Qt::OpenHandCursor);
        auto *remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("removeWidget"));
        remove->setAutoRaise(true);
        remove->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
        remove->setToolTip(QStringLiteral("Remove widget"));
        remove->setAccessibleName(QStringLiteral("Remove widget"));
        m_remove = remove;
        std::optional<OverviewEditSession::PickerKind> picker;
        if (m_instance.typeID == QStringLiteral("events.rsvp") || m_instance.typeID == QStringLiteral("events.activity"))
            picker = OverviewEditSession::PickerKind::event;
        else if (m_instance.typeID == QStringLiteral("publishing.callSheet"))
            picker = OverviewEditSession::PickerKind::callSheet;
        else if (m_instance.typeID == QStringLiteral("publishing.lor"))
            picker = OverviewEditSession::PickerKind::lor;
        if (picker) {
            auto *settings = new QToolButton(this);
            settings->setObjectName(QStringLiteral("widgetTarget"));
            settings->setAutoRaise(true);
            settings->setIcon(tintedSymbolIcon(QStringLiteral("slider.horizontal.3"), kc::textSecondary()));
            settings->setToolTip(QStringLiteral("Choose what this widget shows"));
            settings->setAccessibleName(QStringLiteral("Choose what this widget shows"));
            connect(settings, &QToolButton::clicked, this,
                    [this, kind = *picker] { m_session.presentPicker(m_instance.instanceID, kind); });
            m_settings = settings;
        }
        connect(remove, &QToolButton::clicked, this, [this] { m_session.removeWidget(m_instance.instanceID); });
    }
}

void OverviewWidgetChrome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The remove button sits in the top right corner, clear of the title.
    int right = width() - 8;
    for (QWidget *corner : {m_remove, m_settings}) {
        if (!corner)
            continue;
        corner->resize(corner->sizeHint());
        right -= corner->width();
        corner->move(right, 8);
        corner->raise();
        right -= 4;
    }
}

void OverviewWidgetChrome::mousePressEvent(QMouseEvent *event)
{
    if (!m_editing || event->button() != Qt::LeftButton || m_session.isSaving()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressAt = event->position();
    m_origin = QPointF(pos());
    m_dragging = false;
}

void OverviewWidgetChrome::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF moved = event->position() + QPointF(pos()) - m_origin - *m_pressAt;
    if (!m_dragging) {
        if (QLineF(QPointF(), moved).length() < kDragThreshold)
            return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        m_session.beginDrag({m_instance.instanceID, QSizeF(size()), m_origin, QSizeF(0, 0), m_origin + *m_pressAt});
    }
    m_session.updateDrag(QSizeF(moved.x(), moved.y()), m_origin + *m_pressAt + moved);
}

void OverviewWidgetChrome::mouseReleaseEvent(QMouseEvent *event)
{
    const bool dragged = m_dragging;
    m_pressAt.reset();
    m_dragging = false;
    if (!dragged) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setCursor(Qt::OpenHandCursor);
    m_session.finishDrag(m_paneWidth());
}

QWidget *overviewPlaceholderBody(const QString &typeID, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("placeholderBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    const OverviewWidgetDefinition *definition = overviewWidgetDefinition(typeID);
    column->addWidget(themedLabel(definition ? definition->title.toUpper() : typeID, withTracking(monoFont(10, FontWeight::Bold), 0.7),
                                  kc::textSecondary(), body, QStringLiteral("widgetTitle")));
    column->addStretch(1);
    return body;
}

} // namespace orvo
