/*
 * Builds one row of a list from an optional mark and two elided text lines, and makes the row
 * itself a button unless it is being edited. The editing choice is fixed at construction: it
 * decides whether the row gets a hand cursor, a focus stop and an accessible name, and the mouse
 * and key handlers check it again before emitting `opened`. A click is carried from press to
 * release in a flag.
 */
#include "overview/views/widgets/OverviewWidgetRow.h"

#include "design/surfaces/FocusRing.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/kit/ElidedLabel.h"

#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

OverviewWidgetRow::OverviewWidgetRow(Parts parts, bool isEditing, QWidget *parent)
    : QWidget(parent)
    , m_editing(isEditing)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    // The row takes the mark over as its child, so Qt deletes it with the row; with a null mark
    // the texts start at the left margin.
    if (parts.mark) {
        parts.mark->setParent(this);
        row->addWidget(parts.mark, 0, Qt::AlignVCenter);
    }
    // The two lines stay together, centred in the row's height.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    auto *name = new ElidedLabel(parts.name, interFont(13, FontWeight::Semibold), kc::textPrimary(), Qt::ElideRight,
                                 this, QStringLiteral("rowName"));
    auto *line = m_line = new ElidedLabel(parts.line, withTracking(monoFont(10, FontWeight::Bold), 0.2), kc::textMuted(),
                                 Qt::ElideRight, this, QStringLiteral("rowLine"));
    texts->addWidget(name);
    texts->addWidget(line);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    if (!m_editing) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(parts.name);
        // The keyboard opens it as a click does.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleControl(this);
        attachFocusRing(this, {4, -2});
    }
}

void OverviewWidgetRow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (!m_editing && event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit opened();
        return;
    }
    // Other keys go to the base class, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}

void OverviewWidgetRow::setLine(const QString &line)
{
    m_line->setFullText(line);
}

void OverviewWidgetRow::mousePressEvent(QMouseEvent *event)
{
    if (m_editing || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // The widget that accepts the press also gets the release, even when the pointer has left it
    // by then.
    event->accept();
}

void OverviewWidgetRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool pressed = std::exchange(m_pressed, false);
    if (!pressed || m_editing) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // A release outside the row, say at x = -3, cancels the click.
    if (rect().contains(event->position().toPoint()))
        emit opened();
}

} // namespace orvo
