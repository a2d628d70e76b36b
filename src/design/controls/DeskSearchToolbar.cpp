#include "design/controls/DeskSearchToolbar.h"

#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvo {

namespace kc = kit_colors;

namespace {

QFont deskChipFont()
{
    return withTracking(monoFont(9, FontWeight::Medium), 0.3);
}

// Half the chip's height: its ends are round.
qreal capsuleRadius()
{
    return (QFontMetricsF(deskChipFont()).height() + 10) / 2;
}

} // namespace

DeskFilterChip::DeskFilterChip(const QString &title, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("chip:") + title);
    setText(title.toUpper());
    setAccessibleName(title);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Read as a button that is selected or not; the keyboard's focus rings it.
    setAccessibleControl(this);
    setAccessibleSelected(this, selected);
    // Inside the capsule: the filters' sideways scroll is only as tall as the chips.
    attachFocusRing(this, {capsuleRadius(), -1});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

void DeskFilterChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setAccessibleSelected(this, selected);
    update();
}

QSize DeskFilterChip::sizeHint() const
{
    const QFontMetricsF metrics(deskChipFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 18, int(std::ceil(metrics.height())) + 10);
}

void DeskFilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const QPainterPath capsule = capsulePath(r);
    painter.fillPath(capsule, (m_selected ? kc::greenWashStrong() : kc::fill()).current());
    if (m_selected) {
        QPen outline(kc::green().atOpacity(0.35).current(), 1);
        painter.strokePath(capsulePath(r.adjusted(0.5, 0.5, -0.5, -0.5)), outline);
    }
    painter.setFont(deskChipFont());
    painter.setPen((m_selected ? kc::textPrimary() : kc::textSecondary()).current());
    painter.drawText(r, Qt::AlignCenter, text());
}

DeskSearchToolbar::DeskSearchToolbar(const QString &placeholder, QWidget *filters, QWidget *parent)
    : QWidget(parent)
    , m_filters(filters)
{
    setObjectName(QStringLiteral("searchToolbar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(44);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    // The glass and the field share a box, bare unless the page asks for the rounded look.
    m_searchBox = new QWidget(bar);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    auto *box = new QHBoxLayout(m_searchBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto *glass = new QLabel(m_searchBox);
    glass->setObjectName(QStringLiteral("magnifyingglass"));
    setTintedSymbol(glass, QStringLiteral("magnifyingglass"), 12, palette::entry(palette::Name::textMuted));
    box->addWidget(glass);
    m_field = new QLineEdit(m_searchBox);
    m_field->setObjectName(QStringLiteral("search"));
    m_field->setPlaceholderText(placeholder);
    // Read by its prompt ("Search contacts"); the glass beside it is a
    // decoration, and the keyboard's focus rings the glass and field together.
    m_field->setAccessibleName(placeholder.isEmpty() ? QStringLiteral("Search") : placeholder);
    markFocusShownByHost(m_field);
    attachFocusRing(m_field, {5, 2}, m_searchBox);
    m_searchBox->setFocusProxy(m_field);
    m_field->setFrame(false);
    m_field->setFont(interFont(12));
    m_field->setMinimumWidth(120);
    auto ink = [this] {
        QPalette p = m_field->palette();
        p.setColor(QPalette::Text, kc::textPrimary().current());
        p.setColor(QPalette::PlaceholderText, kc::textMuted().current());
        m_field->setPalette(p);
    };
    ink();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, m_field, ink);
    box->addWidget(m_field, 1);
    row->addWidget(m_searchBox, 1);
    m_filterScroll = new QScrollArea(bar);
    m_filterScroll->setObjectName(QStringLiteral("filterScroll"));
    m_filterScroll->setFrameShape(QFrame::NoFrame);
    m_filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filterScroll->setWidgetResizable(false);
    // The strip shows what the bar stands on: a page's bar on a surface
    // gets no box of the canvas round its filters.
    m_filterScroll->setAutoFillBackground(false);
    m_filterScroll->viewport()->setAutoFillBackground(false);
    if (m_filters) {
        m_filters->adjustSize();
        m_filterScroll->setWidget(m_filters);
        // After setWidget, which turns the filling on.
        m_filters->setAutoFillBackground(false);
    }
    row->addWidget(m_filterScroll, 0);
    column->addWidget(bar);
    column->addWidget(themedDivider(this));
    connect(m_field, &QLineEdit::textEdited, this, &DeskSearchToolbar::queryEdited);
    if (m_filters)
        followFieldInTabOrder();
    fitFilters();
}

void DeskSearchToolbar::showClearButton()
{
    if (m_clear)
        return;
    auto *clear = new QToolButton(m_searchBox);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFocusPolicy(Qt::TabFocus);
    clear->setIcon(tintedSymbolIcon(QStringLiteral("xmark.circle.fill"), palette::entry(palette::Name::textMuted)));
    clear->setIconSize(QSize(13, 13));
    clear->setToolTip(QStringLiteral("Clear search"));
    clear->setAccessibleName(QStringLiteral("Clear search"));
    attachFocusRing(clear, {8, 1});
    static_cast<QHBoxLayout *>(m_searchBox->layout())->addWidget(clear);
    m_clear = clear;
    clear->setVisible(!m_field->text().isEmpty());
    connect(m_field, &QLineEdit::textChanged, clear, [clear](const QString &text) { clear->setVisible(!text.isEmpty()); });
    connect(clear, &QAbstractButton::clicked, this, [this] {
        const bool had = !m_field->text().isEmpty();
        // Back to the field before the button hides under the focus.
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->clear();
        if (had)
            emit queryEdited(QString());
    });
    QWidget::setTabOrder(m_field, clear);
    if (m_filters)
        followFieldInTabOrder();
}

void DeskSearchToolbar::followFieldInTabOrder()
{
    // The page may have made its filters before the bar: Tab still goes
    // from the field (and its clear button) to them, in the order they had
    // among themselves.
    QList<QWidget *> stops;
    if (m_filters->focusPolicy() & Qt::TabFocus)
        stops.append(m_filters);
    for (QWidget *next = m_filters->nextInFocusChain(); next && next != m_filters; next = next->nextInFocusChain()) {
        if (m_filters->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && !stops.contains(next))
            stops.append(next);
    }
    QWidget *previous = m_clear ? static_cast<QWidget *>(m_clear) : m_field;
    for (QWidget *stop : std::as_const(stops)) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

void DeskSearchToolbar::setQuery(const QString &query)
{
    if (m_field->text() != query)
        m_field->setText(query);
}

void DeskSearchToolbar::setRoundedField()
{
    if (m_rounded)
        return;
    m_rounded = true;
    setThemedPlate(m_searchBox, ThemedPlate{kc::fill(), std::nullopt, 5});
    m_searchBox->layout()->setContentsMargins(8, 0, 8, 0);
    m_searchBox->setMinimumSize(80, 27);
    m_searchBox->setMaximumWidth(260);
    m_field->setMinimumWidth(0);
    // The box keeps to its width; the filters take their place after the room left.
    auto *row = static_cast<QHBoxLayout *>(m_searchBox->parentWidget()->layout());
    row->setAlignment(m_searchBox, Qt::AlignVCenter);
    row->insertStretch(row->indexOf(m_searchBox) + 1, 1);
}

QSize DeskSearchToolbar::minimumSizeHint() const
{
    return QSize(32 + 12 + 8 + 120, 45);
}

QSize DeskSearchToolbar::filtersSize() const
{
    // A filter given a width of its own (a fixed one, say) is that wide,
    // whatever its text asks.
    return m_filters->sizeHint().expandedTo(m_filters->minimumSize()).boundedTo(m_filters->maximumSize());
}

bool DeskSearchToolbar::filtersScroll() const
{
    return m_filters && m_filterScroll->width() < filtersSize().width();
}

void DeskSearchToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitFilters();
}

void DeskSearchToolbar::fitFilters()
{
    if (!m_filters)
        return;
    // The filters get their natural width when it fits beside a 120-point
    // field; what does not fit scrolls sideways inside the filters area.
    const QSize filters = filtersSize();
    const int natural = filters.width();
    const int room = std::max(0, width() - 32 - 12 - 8 - 8 - 120);
    const int shown = std::min(natural, room);
    m_filterScroll->setFixedWidth(shown);
    m_filterScroll->setFixedHeight(filters.height());
    m_filters->resize(filters);
    m_filterScroll->setHorizontalScrollBarPolicy(shown < natural ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

} // namespace orvo
