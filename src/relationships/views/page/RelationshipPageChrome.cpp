/*
 * Supplies the relationship page's shared pieces: labels, a plate, a divider, an outlined icon
 * button and the deferred removal of widgets. The plate puts a PlateContent inside an
 * EditorialPanel and hands its layout back to the caller, who fills it. PlateContent reports the
 * height its rows need at their current width and asks for a new layout when that changes.
 */
#include "relationships/views/page/RelationshipPageChrome.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialPanel.h"
#include "design/theme/Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A plate's content, as tall as its rows need at the width it has: the plate
// holds it by its hint, and rows that wrap where the column is narrow (an
// editor's menus) would otherwise squeeze the fields above them.
class PlateContent final : public QWidget
{
public:
    using QWidget::QWidget;

    // If the rows wrap to 140 at the current width while the plain hint says 90, the hint becomes
    // 140. Before the first layout, at width 0, the plain hint stands.
    QSize sizeHint() const override
    {
        QSize hint = QWidget::sizeHint();
        if (width() > 0 && hasHeightForWidth())
            hint.setHeight(heightForWidth(width()));
        return hint;
    }

protected:
    // A new width can change the wrapped height, which the parent layout learns of only through
    // updateGeometry(). Comparing with m_asked limits the request to real changes, so a resize
    // that leaves the height the same does not start another layout pass.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int needed = hasHeightForWidth() ? heightForWidth(width()) : 0;
        if (needed != m_asked) {
            m_asked = needed;
            updateGeometry();
        }
    }

private:
    int m_asked = 0;
};

} // namespace

QLabel *relationshipPageCaption(const QString &text, QWidget *parent, const QString &objectName)
{
    // Cut with "…" in a narrow column, leaving its row's buttons their room.
    return new ElidedLabel(text.toUpper(), withTracking(monoFont(10, FontWeight::Medium), 0.5), kc::textSecondary(),
                           Qt::ElideRight, parent, objectName);
}

QLabel *relationshipPageText(const QString &text, qreal size, QWidget *parent, DynamicColor color,
                             const QString &objectName)
{
    QLabel *label = themedLabel(text, interFont(size), color, parent, objectName);
    label->setWordWrap(true);
    return label;
}

QWidget *relationshipPagePlate(QWidget *parent, QVBoxLayout **column, int spacing)
{
    auto *plate = new EditorialPanel(parent);
    auto *content = new PlateContent;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    plate->setContent(content);
    if (column)
        *column = layout;
    return plate;
}

QWidget *relationshipPageDivider(QWidget *parent, int padding)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, padding, 0, padding);
    layout->addWidget(themedDivider(box));
    return box;
}

// Null is accepted. The caller's own pointers stay set until the event loop deletes the widget, so
// it must clear them itself.
void retireRelationshipPageWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// The icon takes half the side: a 28 button has a 14 icon.
RelationshipPageIconButton::RelationshipPageIconButton(const QString &symbol, int side, const QString &label,
                                                       bool outlined, QWidget *parent)
    : QToolButton(parent)
    , m_outlined(outlined)
{
    setAutoRaise(true);
    setFixedSize(side, side);
    setIconSize(QSize(side / 2, side / 2));
    setAccessibleName(label);
    setToolTip(plainToolTip(label));
    setSymbol(symbol);
}

void RelationshipPageIconButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    setIcon(tintedSymbolIcon(symbol, kc::textPrimary()));
}

// The outline is drawn after the base button, so it lies on top. The half-unit inset centres the
// one-unit pen inside the edge: at side 28 the line runs from 0.5 to 27.5 and its stroke fills 0
// to 28 without being clipped. The colour is read at each paint.
void RelationshipPageIconButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!m_outlined)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor outline = kc::strokeStrong().current();
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

} // namespace orvo
