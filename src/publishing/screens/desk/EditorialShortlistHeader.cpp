/*
 * Draws the shortlist's column titles and reports which one was clicked. A click does not change a
 * label: the header emits sortRequested with the column's key, and the owner answers through
 * setSort, which marks the active label. Labels are placed by relayout with the same
 * ShortlistRowGeometry as the rows, so titles and cells line up.
 */
#include "publishing/screens/desk/EditorialShortlistHeader.h"

#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "design/kit/ThemedWidgets.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialShortlistRows.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orvo {

namespace {

QFont shortlistSortFont()
{
    return withTracking(monoFont(9, FontWeight::Bold), 0.5);
}

} // namespace

EditorialSortLabel::EditorialSortLabel(const QString &key, Qt::Alignment alignment, QWidget *parent)
    : QAbstractButton(parent)
    , m_key(key)
    , m_alignment(alignment)
{
    setObjectName(QStringLiteral("sort:") + key);
    setCursor(Qt::PointingHandCursor);
    // The keyboard sorts too.
    setFocusPolicy(Qt::TabFocus);
    attachFocusRing(this, {3, 2});
    // The button's text and accessible name are the bare key; what is painted comes from
    // shownText.
    setText(key);
    setAccessibleName(key);
    repaintOnThemeChange(this);
}

void EditorialSortLabel::setSort(bool active, bool ascending)
{
    if (active == m_active && ascending == m_ascending)
        return;
    m_active = active;
    m_ascending = ascending;
    update();
}

QString EditorialSortLabel::shownText() const
{
    // For the key "Team" this gives "TEAM ↕" when inactive, and when active "TEAM ↑" ascending or
    // "TEAM ↓" descending.
    const QString arrow = !m_active ? QStringLiteral("\u2195") : m_ascending ? QStringLiteral("\u2191")
                                                                             : QStringLiteral("\u2193");
    return m_key.toUpper() + QLatin1Char(' ') + arrow;
}

QSize EditorialSortLabel::sizeHint() const
{
    const QFontMetricsF metrics(shortlistSortFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(shownText()))), int(std::ceil(metrics.height())) + 4);
}

void EditorialSortLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(shortlistSortFont());
    painter.setPen(m_active ? palette::textPrimary() : palette::textSecondary());
    const QFontMetricsF metrics(painter.font());
    // The header sets the label's width from its column rather than from sizeHint, so a long title
    // may have to be cut.
    painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                     metrics.elidedText(shownText(), Qt::ElideRight, width()));
}

EditorialShortlistHeader::EditorialShortlistHeader(std::function<int()> rowWidth, QWidget *parent)
    : QWidget(parent)
    , m_rowWidth(std::move(rowWidth))
{
    setObjectName(QStringLiteral("shortlistHeader"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    setFixedHeight(34);
    for (const QString &key : shortlistColumns()) {
        auto *label = new EditorialSortLabel(
            key, key == QLatin1String("My Pick") ? Qt::AlignHCenter : Qt::AlignLeft, this);
        // The key is copied into the handler, which runs long after the loop.
        connect(label, &QAbstractButton::clicked, this, [this, key] { emit sortRequested(key); });
        m_labels.append(label);
    }
}

void EditorialShortlistHeader::setSort(const QString &column, bool ascending)
{
    // The direction goes to each label, though it shows only on the active one. A column that
    // matches no key leaves them all inactive.
    for (EditorialSortLabel *label : std::as_const(m_labels))
        label->setSort(label->key() == column, ascending);
}

EditorialSortLabel *EditorialShortlistHeader::label(const QString &key) const
{
    for (EditorialSortLabel *label : m_labels) {
        if (label->key() == key)
            return label;
    }
    // Null when no column has this key.
    return nullptr;
}

void EditorialShortlistHeader::relayout()
{
    // A scroll bar beside the rows makes them narrower than the header, so their width is asked
    // for; the header's own serves when no function was given.
    const int width = m_rowWidth ? m_rowWidth() : this->width();
    const ShortlistRowGeometry g = ShortlistRowGeometry::of(QRectF(0, 0, width, height()), width);
    // The frames must stand in the order of shortlistColumns(), and there must be one for each
    // label, as the loop is bounded by the labels.
    const QRectF frames[] = {g.contributor, g.discipline, g.location, g.team, g.pick};
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setGeometry(frames[i].toAlignedRect());
}

void EditorialShortlistHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

} // namespace orvo
