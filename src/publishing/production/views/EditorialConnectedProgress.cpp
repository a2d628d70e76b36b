/*
 * Shows production groups as a row of button cells joined by lines. setGroups() builds the cells,
 * which read selection, compactness and dormancy back from the strip when they paint. A click
 * reaches pressed(): an active strip runs its callback, while a dormant one sets the commission
 * hint, and showExplanation() opens a popup under that cell. When the popup hides, eventFilter()
 * clears the hint.
 */
#include "publishing/production/views/EditorialConnectedProgress.h"

#include "design/surfaces/FocusRing.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "publishing/production/ProductionStripLayout.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Tooltips guess rich text from their start; a shoot's title is the
// server's text, so the lines are escaped and shown as written.
QString stripPlainToolTip(const QString &text)
{
    // Empty text stays empty, so that no tooltip appears; the wrapped form would never be empty.
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

// One cell: the group's symbol, its status mark and its name, painted.
class ProductionStripCell final : public QAbstractButton
{
public:
    ProductionStripCell(EditorialConnectedProgress *strip, EditorialProductionGroup group)
        : QAbstractButton(strip), m_strip(strip), m_group(std::move(group))
    {
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The underline marks the focus in the strip; the ring shows it from afar.
        attachFocusRing(this, {4, -1});
        connect(this, &QAbstractButton::clicked, this, [this] { m_strip->pressed(m_group); });
        refreshTexts();
    }

    const EditorialProductionGroup &group() const noexcept { return m_group; }

    // Texts and height both depend on the strip's state, so setCompact() and setDormant() must
    // call this on each cell. updateGeometry() makes the row ask for the new size hint.
    void refreshTexts()
    {
        const bool dormant = m_strip->dormant();
        setToolTip(stripPlainToolTip(productionStripTooltip(m_group, dormant, m_strip->dormantMessage())));
        setAccessibleName(productionStripAccessibleName(m_group, dormant, m_strip->dormantMessage()));
        setAccessibleDescription(productionStripAccessibleValue(m_group, dormant, m_strip->dormantMessage()));
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const ProductionStripForm form = ProductionStripForm::of(m_strip->compact(), m_strip->dormant());
        int height = form.symbolFrameHeight;
        // The 5 is the gap between symbol frame and name, and paintEvent() uses the same one;
        // change both together. A dormant cell has no name, so its 24-high frame gives way to the
        // minimum of 30.
        if (form.showsNames())
            height += 5 + QFontMetrics(interFont(form.nameSize)).height();
        return {form.symbolFrameWidth, std::max(height, form.cellMinimumHeight)};
    }
    // Zero width lets the row squeeze cells below their hint, while the height stays fixed.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ProductionStripForm form = ProductionStripForm::of(m_strip->compact(), m_strip->dormant());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = m_strip->selected() == m_group.id;
        const bool focused = hasFocus();
        int contentHeight = form.symbolFrameHeight;
        const QFont nameFont = interFont(form.nameSize);
        if (form.showsNames())
            contentHeight += 5 + QFontMetrics(nameFont).height();
        // Centres symbol and name as one block. A cell shorter than its content starts at the top
        // edge, so the overflow falls at the bottom.
        const int top = std::max(0, (height() - contentHeight) / 2);
        const QRect frame((width() - form.symbolFrameWidth) / 2, top, form.symbolFrameWidth, form.symbolFrameHeight);

        // A dormant cell keeps the secondary colour even when selected.
        const DynamicColor ink = palette::entry(!form.showsNames() || !selected ? palette::Name::textSecondary
                                                                                : palette::Name::accent);
        const QIcon icon = tintedSymbolIcon(m_group.symbol, ink);
        // QRect::center() rounds down for even sizes, and the added 1 makes up for it: a 38-wide
        // frame at 0 has its centre at 18, so a 22-wide symbol starts at 18 - 11 + 1 = 8, leaving
        // 8 on both sides.
        const QRect symbol(frame.center().x() - form.symbolSize / 2 + 1, frame.center().y() - form.symbolSize / 2 + 1,
                           form.symbolSize, form.symbolSize);
        icon.paint(&painter, symbol);

        if (form.showsMarks()) {
            // A tiny mark over the frame's top-right corner.
            const QRectF mark(frame.right() - 7, frame.top() + 1, 6, 6);
            const QString kind = productionStripMark(m_group);
            painter.setPen(QPen(palette::textSecondary(), 1));
            painter.setBrush(kind == QLatin1String("circle.fill") ? QBrush(palette::textSecondary()) : Qt::NoBrush);
            // The pen straddles the outline, so the half-point inset keeps its stroke within the 6
            // by 6 mark.
            painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
            if (kind == QLatin1String("minus.circle"))
                painter.drawLine(QPointF(mark.left() + 1.5, mark.center().y()), QPointF(mark.right() - 1.5, mark.center().y()));
        }
        // Without a name there is nothing to underline, so a dormant cell shows focus as a line
        // along the bottom of the symbol frame.
        if (!form.showsNames()) {
            if (focused)
                painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), palette::focusRing());
            return;
        }
        QFont font = nameFont;
        font.setUnderline(selected || focused);
        painter.setFont(font);
        painter.setPen(selected ? palette::textPrimary() : palette::textSecondary());
        // QRect::bottom() is the last row inside the frame, hence the 1 before the gap of 5.
        const QRect name(0, frame.bottom() + 1 + 5, width(), QFontMetrics(font).height());
        painter.drawText(name, Qt::AlignHCenter | Qt::AlignTop, m_group.id);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusOutEvent(event);
        update();
    }

private:
    // The strip is also the cell's parent and deletes it, so this pointer stays valid while the
    // cell lives.
    EditorialConnectedProgress *m_strip;
    EditorialProductionGroup m_group;
};

EditorialConnectedProgress::EditorialConnectedProgress(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("editorialConnectedProgress"));
    // No margins and no spacing: productionStripConnectors() divides the full width equally, and
    // the lines would miss the cells otherwise.
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->setAlignment(Qt::AlignTop);
    repaintOnThemeChange(this);
}

EditorialConnectedProgress::~EditorialConnectedProgress() = default;

void EditorialConnectedProgress::setGroups(const QList<EditorialProductionGroup> &groups)
{
    // Equal groups keep the existing cells, and with them the keyboard focus; a rebuild would
    // destroy both.
    if (groups == m_groups)
        return;
    m_groups = groups;
    rebuild();
}

void EditorialConnectedProgress::setSelected(const std::optional<QString> &groupId)
{
    // An id that no group has simply leaves every cell unselected.
    m_selected = groupId;
    for (ProductionStripCell *cell : std::as_const(m_cells))
        cell->update();
}

void EditorialConnectedProgress::setCompact(bool compact)
{
    m_compact = compact;
    for (ProductionStripCell *cell : std::as_const(m_cells))
        cell->refreshTexts();
    updateGeometry();
    update();
}

void EditorialConnectedProgress::setDormant(bool dormant, const QString &message)
{
    const bool changed = dormant != m_dormant;
    // State and message are stored before the hint is dropped, because showExplanation() and the
    // cells read them from here.
    m_dormant = dormant;
    m_message = message;
    if (changed)
        setCommissionHint(std::nullopt);
    for (ProductionStripCell *cell : std::as_const(m_cells))
        cell->refreshTexts();
    updateGeometry();
    update();
}

void EditorialConnectedProgress::setCommissionHint(const std::optional<QString> &groupId)
{
    if (groupId == m_hint)
        return;
    // Stored before showExplanation(): when the hint is cleared, hiding the popup makes
    // eventFilter() run, which then finds no hint and doesn't signal a second time.
    m_hint = groupId;
    showExplanation();
    emit commissionHintChanged();
}

std::optional<QString> EditorialConnectedProgress::focusedGroup() const
{
    for (const ProductionStripCell *cell : m_cells) {
        if (cell->hasFocus())
            return cell->group().id;
    }
    return std::nullopt;
}

QSize EditorialConnectedProgress::sizeHint() const
{
    const ProductionStripForm form = ProductionStripForm::of(m_compact, m_dormant);
    // The first cell stands for the rest, since they share one form and font. Four groups ask for
    // a width of 256.
    const int height = m_cells.isEmpty() ? form.cellMinimumHeight : m_cells.first()->sizeHint().height();
    return {int(m_groups.size()) * 64, height};
}

QSize EditorialConnectedProgress::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void EditorialConnectedProgress::rebuild()
{
    // A hint survives only if its group is still in the new list. An unchanged hint returns early
    // from setCommissionHint() and emits nothing.
    setCommissionHint(m_hint && std::any_of(m_groups.begin(), m_groups.end(),
                                            [&](const EditorialProductionGroup &g) { return g.id == *m_hint; })
                          ? m_hint
                          : std::nullopt);
    // Deleting a widget also takes it out of its layout, so m_row needs no cleanup, but m_cells
    // would keep dangling pointers without the clear().
    qDeleteAll(m_cells);
    m_cells.clear();
    for (const EditorialProductionGroup &group : std::as_const(m_groups)) {
        auto *cell = new ProductionStripCell(this, group);
        m_cells.append(cell);
        // Equal stretch gives the cells the equal widths that the connector lines count on.
        m_row->addWidget(cell, 1, Qt::AlignTop);
    }
    updateGeometry();
    update();
}

void EditorialConnectedProgress::pressed(const EditorialProductionGroup &group)
{
    // While dormant the callback isn't run. Pressing the same cell after closing its popup works
    // again, because closing has cleared the hint.
    if (m_dormant) {
        setCommissionHint(group.id);
        return;
    }
    if (m_activate)
        m_activate(group);
}

void EditorialConnectedProgress::showExplanation()
{
    ProductionStripCell *anchor = nullptr;
    for (ProductionStripCell *cell : std::as_const(m_cells)) {
        if (m_dormant && m_hint && cell->group().id == *m_hint)
            anchor = cell;
    }
    // A strip not yet on screen has no place to point at; it shows the
    // explanation once it is shown.
    if (!anchor || !anchor->isVisible()) {
        if (m_explanation)
            m_explanation->hide();
        return;
    }
    // Built on first use and then reused. As a child of the strip it is deleted with it, and the
    // event filter is how its closing becomes known.
    if (!m_explanation) {
        m_explanation = new QFrame(this, Qt::Popup);
        m_explanation->setObjectName(QStringLiteral("productionStripExplanation"));
        auto *layout = new QVBoxLayout(m_explanation);
        layout->setContentsMargins(16, 16, 16, 16);
        auto *label = new QLabel(m_explanation);
        label->setObjectName(QStringLiteral("productionStripExplanationText"));
        label->setFont(interFont(12));
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        m_explanation->installEventFilter(this);
    }
    auto *label = m_explanation->findChild<QLabel *>(QStringLiteral("productionStripExplanationText"));
    // Text and colour are set at each opening, so a popup built earlier picks up the current
    // message and theme.
    label->setText(m_message);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, palette::textSecondary());
    label->setPalette(colours);
    // Has to come before the move, which centres by width: an anchor centre at x 400 and a popup
    // 200 wide give a left edge at 300.
    m_explanation->adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    m_explanation->move(below.x() - m_explanation->width() / 2, below.y());
    m_explanation->show();
}

bool EditorialConnectedProgress::eventFilter(QObject *watched, QEvent *event)
{
    // Escape or a click elsewhere closes the explanation.
    if (watched == m_explanation && event->type() == QEvent::Hide && m_hint) {
        // Reset directly, since setCommissionHint() would go back into showExplanation() for a
        // popup that is already hiding. The event itself is passed on.
        m_hint.reset();
        emit commissionHintChanged();
    }
    return QWidget::eventFilter(watched, event);
}

// Picks up a hint that was set while the strip was hidden. The timer is bound to the strip, so the
// call is dropped if the strip is destroyed first.
void EditorialConnectedProgress::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the layout has given the cells their places.
    if (m_hint)
        QTimer::singleShot(0, this, [this] { showExplanation(); });
}

void EditorialConnectedProgress::paintEvent(QPaintEvent *)
{
    // A widget paints before its children, so the connectors lie beneath the cells.
    QPainter painter(this);
    const ProductionStripForm form = ProductionStripForm::of(m_compact, m_dormant);
    for (const QRectF &line : productionStripConnectors(width(), int(m_groups.size()), form))
        painter.fillRect(line, palette::border());
}

} // namespace orvo
