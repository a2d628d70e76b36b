#include "relationships/views/page/RelationshipHistoryPlates.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/PaintedItemsAccessible.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStaticText>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvo {

namespace kc = kit_colors;

void installHistoryPlatesAccessibility();

namespace {

constexpr int kHistoryPlatePadding = 15;
constexpr int kHistoryPlateGap = 9;
constexpr int kHistoryIconSide = 24;
constexpr int kHistoryPortraitSide = 20;
// A plate not measured yet: one title line, two lines of text and the footer.
constexpr int kHistoryPlatesMeasuredAhead = 8;
constexpr int kHistoryPlateEstimate = 2 * kHistoryPlatePadding + 20 + kHistoryPlateGap + 36 + kHistoryPlateGap
                                      + kHistoryIconSide;

DynamicColor historyPlatesMuted()
{
    return kc::textSecondary();
}

QFont historyPlateTitleFont()
{
    return interFont(15, FontWeight::Bold);
}

QFont historyPlateDetailFont()
{
    return interFont(13);
}

// Plain text as a text layout reads it: its own line breaks become line
// separators (a layout would otherwise run the lines together).
QString historyPlatesLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Lays plain text out in lines of `width`, breaking between words and, for a
// word longer than a line, inside it; the height of the lines and the widest.
std::pair<int, qreal> historyPlatesLayOut(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {int(std::ceil(y)), widest};
}

// A text laid out once, when its plate is measured, and drawn from that.
std::shared_ptr<QTextLayout> historyPlatesText(const QString &text, const QFont &font, qreal width,
                                               std::pair<int, qreal> &measured)
{
    auto layout = std::make_shared<QTextLayout>(historyPlatesLines(text), font);
    layout->setCacheEnabled(true);
    measured = historyPlatesLayOut(*layout, width);
    return layout;
}

// The one-line captions of a plate (tag, date, byline) repeat from plate to
// plate: each is shaped once per face and kept, drawn from the kept glyphs.
enum class HistoryCaption { tag, date, byline };

QFont historyCaptionFont(HistoryCaption kind)
{
    return monoFont(kind == HistoryCaption::tag ? 9 : 10);
}

const QStaticText &historyCaption(HistoryCaption kind, const QString &text)
{
    static QHash<QString, QStaticText> kept[3];
    QHash<QString, QStaticText> &cache = kept[int(kind)];
    if (const auto found = cache.constFind(text); found != cache.constEnd())
        return *found;
    if (cache.size() > 512)
        cache.clear();
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    shaped.prepare(QTransform(), historyCaptionFont(kind));
    return *cache.insert(text, shaped);
}

// A kept caption in `box`, centred on its height, at the box's left or right.
void historyPlatesDrawCaption(QPainter &painter, HistoryCaption kind, const QString &text, const QRectF &box,
                              Qt::Alignment side)
{
    const QStaticText &shaped = historyCaption(kind, text);
    const QSizeF size = shaped.size();
    const qreal x = side == Qt::AlignRight ? box.right() - size.width() : box.left();
    painter.setFont(historyCaptionFont(kind));
    painter.drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2), shaped);
}

const QIcon &historyPlateIcon(const QString &symbol)
{
    static const QIcon pencil = tintedSymbolIcon(QStringLiteral("pencil"), historyPlatesMuted());
    static const QIcon trash = tintedSymbolIcon(QStringLiteral("trash"), historyPlatesMuted());
    static const QIcon check = tintedSymbolIcon(QStringLiteral("checkmark.circle.fill"), kc::green());
    static const QIcon person = tintedSymbolIcon(QStringLiteral("person"), kc::textSecondary());
    if (symbol == QLatin1String("pencil"))
        return pencil;
    if (symbol == QLatin1String("trash"))
        return trash;
    if (symbol == QLatin1String("check"))
        return check;
    return person;
}

} // namespace

RelationshipHistoryPlates::RelationshipHistoryPlates(QWidget *parent) : QWidget(parent)
{
    installHistoryPlatesAccessibility();
    setObjectName(QStringLiteral("relationshipHistoryPlates"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    repaintOnThemeChange(this);
}

RelationshipHistoryPlates::~RelationshipHistoryPlates() = default;

void RelationshipHistoryPlates::setEntries(QList<TovelRelationshipEvent> entries, Describe describe)
{
    const std::optional<QUuid> focusedId =
        m_focus.index >= 0 && m_focus.index < count() ? std::optional(m_entries.at(m_focus.index).id) : std::nullopt;
    m_entries = std::move(entries);
    m_describe = std::move(describe);
    // Only what is described or measured is kept: a long history costs
    // nothing for its plates out of view.
    m_plates.clear();
    m_geometry.clear();
    m_tops.clear();
    m_measured = 0;
    m_tried.clear();
    m_hovered.reset();
    m_pressed.reset();
    // The focus stays on the same entry while it is listed.
    const Target target = m_focus.target;
    m_focus = {};
    if (focusedId) {
        for (int n = 0; n < count(); ++n) {
            if (m_entries.at(n).id == *focusedId) {
                m_focus = {n, target};
                break;
            }
        }
    }
    setFocusPolicy(m_entries.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    placeEditor();
    updateGeometry();
    update();
}

void RelationshipHistoryPlates::setEditor(std::optional<QUuid> id, QWidget *editor)
{
    if (m_editor && m_editor != editor) {
        m_editor->removeEventFilter(this);
        if (m_editor->parentWidget() == this)
            m_editor->hide();
    }
    m_editorId = editor ? id : std::nullopt;
    m_editor = editor;
    if (editor) {
        editor->setParent(this);
        editor->installEventFilter(this);
    }
    m_tried.clear();
    for (int n = 0; n < count(); ++n)
        if (m_entries.at(n).id == id)
            invalidateFrom(n);
    placeEditor();
    updateGeometry();
    update();
}

const RelationshipHistoryPlate &RelationshipHistoryPlates::plate(int index) const
{
    if (size_t(index) >= m_plates.size())
        m_plates.resize(size_t(index) + 1);
    std::optional<RelationshipHistoryPlate> &slot = m_plates[size_t(index)];
    if (!slot)
        slot = m_describe ? m_describe(m_entries.at(index)) : RelationshipHistoryPlate{};
    return *slot;
}

void RelationshipHistoryPlates::resetMeasures(int width) const
{
    if (width == m_measureWidth)
        return;
    // The first screen at the old width is kept for a layout trying it again.
    const int ahead = std::min(m_measured, kHistoryPlatesMeasuredAhead);
    if (m_measureWidth >= 0 && ahead > 0 && !m_tried.contains(m_measureWidth))
        m_tried.insert(m_measureWidth, std::vector<Geometry>(m_geometry.begin(), m_geometry.begin() + ahead));
    m_measureWidth = width;
    m_measured = 0;
    const auto tried = m_tried.constFind(width);
    if (tried == m_tried.constEnd())
        return;
    m_geometry.assign(tried->begin(), tried->end());
    m_tops.resize(m_geometry.size());
    for (size_t n = 0; n < m_geometry.size(); ++n)
        m_tops[n] = n == 0 ? 0 : m_tops[n - 1] + m_geometry[n - 1].height + kPlateSpacing;
    m_measured = int(m_geometry.size());
}

void RelationshipHistoryPlates::invalidateFrom(int index) const
{
    m_measured = std::min(m_measured, index);
    m_tried.clear();
}

RelationshipHistoryPlates::Geometry RelationshipHistoryPlates::layoutPlate(const RelationshipHistoryPlate &plate,
                                                                           int width, int editorHeight) const
{
    Geometry g;
    const int pad = kHistoryPlatePadding;
    const qreal inner = std::max(width - 2 * pad, 80);
    const QFontMetrics tagMetrics(historyCaptionFont(HistoryCaption::tag));
    const QFontMetrics dateMetrics(historyCaptionFont(HistoryCaption::date));
    const QFontMetrics titleMetrics(historyPlateTitleFont());
    const QSizeF tagSize(historyCaption(HistoryCaption::tag, plate.tag.toUpper()).size().width() + 12,
                         tagMetrics.height() + 6);
    const qreal dateWidth = std::ceil(historyCaption(HistoryCaption::date, plate.date).size().width());
    const qreal firstLine = std::max<qreal>(titleMetrics.height(), tagSize.height());

    qreal x = pad;
    g.tag = QRectF(QPointF(x, pad + (firstLine - tagSize.height()) / 2), tagSize);
    x = g.tag.right() + 8;
    if (plate.completed) {
        g.check = QRectF(x, pad + (firstLine - 14) / 2, 14, 14);
        x = g.check.right() + 8;
    }
    g.date = QRectF(pad + inner - dateWidth, pad + (firstLine - dateMetrics.height()) / 2, dateWidth,
                    dateMetrics.height());
    qreal header = firstLine;
    if (plate.titleShown && !plate.title.isEmpty()) {
        const qreal room = std::max<qreal>(g.date.left() - 12 - x, 40);
        std::pair<int, qreal> measured;
        g.titleText = historyPlatesText(plate.title, historyPlateTitleFont(), room, measured);
        g.title = QRectF(x, pad, std::min(room, std::ceil(measured.second)), measured.first);
        header = std::max<qreal>(header, measured.first);
    }
    qreal y = pad + header;
    if (editorHeight > 0) {
        y += kHistoryPlateGap;
        g.body = QRectF(pad, y, inner, editorHeight);
        y += editorHeight;
    } else if (!plate.detail.isEmpty()) {
        std::pair<int, qreal> measured;
        g.detailText = historyPlatesText(plate.detail, historyPlateDetailFont(), inner, measured);
        const int height = measured.first;
        y += kHistoryPlateGap;
        g.body = QRectF(pad, y, inner, height);
        y += height;
    }
    y += kHistoryPlateGap;
    g.portrait = QRectF(pad, y + (kHistoryIconSide - kHistoryPortraitSide) / 2.0, kHistoryPortraitSide,
                        kHistoryPortraitSide);
    qreal bylineEnd = pad + inner;
    if (plate.buttons) {
        g.remove = QRectF(pad + inner - kHistoryIconSide, y, kHistoryIconSide, kHistoryIconSide);
        g.edit = QRectF(g.remove.left() - 2 - kHistoryIconSide, y, kHistoryIconSide, kHistoryIconSide);
        bylineEnd = g.edit.left() - 6;
    }
    g.byline = QRectF(g.portrait.right() + 6, y, std::max<qreal>(bylineEnd - g.portrait.right() - 6, 0), kHistoryIconSide);
    g.height = int(std::ceil(y + kHistoryIconSide + pad));
    return g;
}

int RelationshipHistoryPlates::editorHeightAt(int index, int width) const
{
    if (!m_editor || m_editorId != m_entries.at(index).id)
        return 0;
    const int inner = std::max(width - 2 * kHistoryPlatePadding, 80);
    return m_editor->hasHeightForWidth() ? m_editor->heightForWidth(inner) : m_editor->sizeHint().height();
}

void RelationshipHistoryPlates::measureThrough(int index) const
{
    if (index >= count())
        index = count() - 1;
    for (; m_measured <= index; ++m_measured) {
        const int n = m_measured;
        if (size_t(n) >= m_geometry.size()) {
            m_geometry.resize(size_t(n) + 1);
            m_tops.resize(size_t(n) + 1);
        }
        m_geometry[n] = layoutPlate(plate(n), std::max(m_measureWidth, 120), editorHeightAt(n, m_measureWidth));
        m_tops[n] = n == 0 ? 0 : m_tops[n - 1] + m_geometry[n - 1].height + kPlateSpacing;
    }
}

void RelationshipHistoryPlates::measureDownTo(int y) const
{
    while (m_measured < count() && (m_measured == 0 || plateTop(m_measured - 1) + m_geometry[m_measured - 1].height <= y))
        measureThrough(m_measured);
}

int RelationshipHistoryPlates::plateTop(int index) const
{
    if (index < m_measured)
        return m_tops[index];
    const int measuredEnd = m_measured == 0 ? 0 : m_tops[m_measured - 1] + m_geometry[m_measured - 1].height + kPlateSpacing;
    return measuredEnd + (index - m_measured) * (kHistoryPlateEstimate + kPlateSpacing);
}

const RelationshipHistoryPlates::Geometry &RelationshipHistoryPlates::geometry(int index) const
{
    resetMeasures(width());
    measureThrough(index);
    return m_geometry[index];
}

int RelationshipHistoryPlates::totalHeight() const
{
    if (m_entries.isEmpty())
        return 0;
    const int last = count() - 1;
    return plateTop(last) + (last < m_measured ? m_geometry[last].height : kHistoryPlateEstimate);
}

int RelationshipHistoryPlates::heightForWidth(int width) const
{
    // At the width the plates have, what is measured counts; a layout trying
    // another width gets the first screen measured at that width, kept (until
    // the entries change) for when the plates take that width. So a short
    // history is laid out at its true height from the first frame, and trying
    // widths measures each plate once per width.
    if (m_measured == 0)
        resetMeasures(width); // nothing measured yet: this width is as good as any
    const int ahead = std::min(count(), kHistoryPlatesMeasuredAhead);
    if (width == m_measureWidth) {
        measureThrough(ahead - 1);
        return totalHeight();
    }
    std::vector<Geometry> &prefix = m_tried[width];
    while (int(prefix.size()) < ahead) {
        const int n = int(prefix.size());
        prefix.push_back(layoutPlate(plate(n), std::max(width, 120), editorHeightAt(n, width)));
    }
    int height = (count() - ahead) * (kHistoryPlateEstimate + kPlateSpacing);
    for (const Geometry &g : prefix)
        height += g.height + kPlateSpacing;
    return std::max(height - kPlateSpacing, 0);
}

QSize RelationshipHistoryPlates::sizeHint() const
{
    return {320, m_measureWidth > 0 ? heightForWidth(m_measureWidth) : totalHeight()};
}

QSize RelationshipHistoryPlates::minimumSizeHint() const
{
    return {160, 0};
}

QRect RelationshipHistoryPlates::plateRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Geometry &g = geometry(index);
    return QRect(0, plateTop(index), width(), g.height);
}

QRect RelationshipHistoryPlates::targetRect(int index, Target target) const
{
    if (index < 0 || index >= count())
        return {};
    const Geometry &g = geometry(index);
    const QRectF part = target == Target::title ? g.title : target == Target::edit ? g.edit : g.remove;
    if (part.isEmpty())
        return {};
    return part.translated(0, plateTop(index)).toAlignedRect();
}

bool RelationshipHistoryPlates::targetEnabled(int index, Target target) const
{
    if (index < 0 || index >= count() || !isEnabled())
        return false;
    const RelationshipHistoryPlate &p = plate(index);
    switch (target) {
    case Target::title:
        return p.titleShown && !p.title.isEmpty();
    case Target::edit:
        return p.buttons && p.editEnabled;
    case Target::remove:
        return p.buttons && p.deleteEnabled;
    }
    return false;
}

void RelationshipHistoryPlates::activate(int index, Target target)
{
    if (!targetEnabled(index, target))
        return;
    const QUuid id = m_entries.at(index).id;
    switch (target) {
    case Target::title:
        emit titleActivated(id);
        break;
    case Target::edit:
        emit editRequested(id);
        break;
    case Target::remove:
        emit deleteRequested(id);
        break;
    }
}

std::optional<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::focused() const
{
    if (!hasFocus() || m_focus.index < 0 || m_focus.index >= count())
        return std::nullopt;
    return m_focus;
}

QList<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::targetsOf(int index) const
{
    QList<Focus> targets;
    for (const Target target : {Target::title, Target::edit, Target::remove})
        if (targetEnabled(index, target))
            targets.append({index, target});
    return targets;
}

std::optional<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::stepFocus(bool next) const
{
    if (count() == 0)
        return std::nullopt;
    int index = m_focus.index;
    if (index < 0 || index >= count())
        index = next ? -1 : count();
    else {
        const QList<Focus> own = targetsOf(index);
        const qsizetype at = own.indexOf(m_focus);
        if (at >= 0 && next && at + 1 < own.size())
            return own.at(at + 1);
        if (at > 0 && !next)
            return own.at(at - 1);
    }
    for (int n = next ? index + 1 : index - 1; n >= 0 && n < count(); n += next ? 1 : -1) {
        const QList<Focus> targets = targetsOf(n);
        if (!targets.isEmpty())
            return next ? targets.first() : targets.last();
    }
    return std::nullopt;
}

void RelationshipHistoryPlates::focusTarget(Focus focus, Qt::FocusReason reason)
{
    if (!targetEnabled(focus.index, focus.target))
        return;
    m_focus = focus;
    if (!hasFocus())
        setFocus(reason);
    if (reason != Qt::MouseFocusReason)
        bringIntoView(plateRect(focus.index));
    announcePaintedItemFocus(this, focus.index);
    update();
}

void RelationshipHistoryPlates::bringIntoView(const QRect &rect)
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QPoint centre = mapTo(area->widget(), rect.center());
        area->ensureVisible(centre.x(), centre.y(), rect.width() / 2 + 8, std::min(rect.height() / 2 + 8, 200));
        return;
    }
}

std::optional<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::targetAt(const QPoint &point) const
{
    resetMeasures(width());
    measureDownTo(point.y());
    for (int n = 0; n < m_measured; ++n) {
        const int top = m_tops[n];
        if (point.y() < top)
            break;
        if (point.y() >= top + m_geometry[n].height)
            continue;
        for (const Target target : {Target::title, Target::edit, Target::remove})
            if (targetRect(n, target).contains(point) && targetEnabled(n, target))
                return Focus{n, target};
        return std::nullopt;
    }
    return std::nullopt;
}

void RelationshipHistoryPlates::placeEditor()
{
    if (!m_editor)
        return;
    for (int n = 0; n < count(); ++n) {
        if (m_entries.at(n).id != m_editorId)
            continue;
        const Geometry &g = geometry(n);
        m_editor->setGeometry(g.body.translated(0, plateTop(n)).toAlignedRect());
        m_editor->show();
        return;
    }
    m_editor->hide();
}

void RelationshipHistoryPlates::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resetMeasures(width());
    placeEditor();
}

void RelationshipHistoryPlates::paintEvent(QPaintEvent *event)
{
    resetMeasures(width());
    const QRect exposed = event->rect();
    measureDownTo(exposed.bottom());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < m_measured; ++n) {
        const int top = m_tops[n];
        if (top > exposed.bottom())
            break;
        if (top + m_geometry[n].height < exposed.top())
            continue;
        painter.save();
        painter.translate(0, top);
        paintPlate(painter, n);
        painter.restore();
    }
    // What was measured may differ from the estimate it replaced.
    const int height = totalHeight();
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
    }
}

void RelationshipHistoryPlates::paintPlate(QPainter &painter, int index) const
{
    const RelationshipHistoryPlate &p = plate(index);
    const Geometry &g = m_geometry[index];
    painter.setPen(QPen(kc::strokeStrong().current(), 1));
    painter.setBrush(kc::surfaceRaised().current());
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, g.height - 1), 10, 10);

    // The tag, as a lead's tag reads.
    QColor wash = p.tone.current();
    wash.setAlphaF(0.09);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(g.tag, 4, 4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(p.tone.current());
    historyPlatesDrawCaption(painter, HistoryCaption::tag, p.tag.toUpper(), g.tag.adjusted(6, 0, -6, 0), Qt::AlignLeft);

    if (p.completed)
        historyPlateIcon(QStringLiteral("check")).paint(&painter, g.check.toAlignedRect());

    const std::optional<Focus> focus = focused();
    const bool enabled = isEnabled();
    if (g.titleText) {
        painter.setPen(enabled ? kc::textPrimary().current() : atOpacity(kc::textPrimary().current(), 0.5));
        QList<QTextLayout::FormatRange> hover;
        if (m_hovered == Focus{index, Target::title}) {
            QTextCharFormat underline;
            underline.setFontUnderline(true);
            hover.append({0, int(g.titleText->text().size()), underline});
        }
        g.titleText->draw(&painter, g.title.topLeft(), hover);
    }
    painter.setPen(historyPlatesMuted().current());
    historyPlatesDrawCaption(painter, HistoryCaption::date, p.date, g.date, Qt::AlignRight);

    if (g.detailText) {
        painter.setPen(kc::textPrimary().current());
        g.detailText->draw(&painter, g.body.topLeft());
    }

    if (!p.actorName.isEmpty())
        paintInitialsAvatar(painter, g.portrait, p.actorName);
    else
        historyPlateIcon(QStringLiteral("person")).paint(&painter, g.portrait.adjusted(2, 2, -2, -2).toAlignedRect());
    painter.setPen(historyPlatesMuted().current());
    const QString byline = (QStringLiteral("Logged by ") + p.actorName).toUpper();
    const QStaticText &shaped = historyCaption(HistoryCaption::byline, byline);
    if (shaped.size().width() <= g.byline.width()) {
        historyPlatesDrawCaption(painter, HistoryCaption::byline, byline, g.byline, Qt::AlignLeft);
    } else {
        painter.setFont(historyCaptionFont(HistoryCaption::byline));
        painter.drawText(g.byline, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(painter.font()).elidedText(byline, Qt::ElideRight, int(g.byline.width())));
    }

    if (p.buttons) {
        for (const Target target : {Target::edit, Target::remove}) {
            const QRectF box = target == Target::edit ? g.edit : g.remove;
            const bool on = targetEnabled(index, target);
            if (on && (m_hovered == Focus{index, target} || m_pressed == Focus{index, target})) {
                QPainterPath wash;
                wash.addRoundedRect(box, 5, 5);
                painter.fillPath(wash, kc::textPrimaryWash().current());
            }
            const QIcon &icon = historyPlateIcon(target == Target::edit ? QStringLiteral("pencil") : QStringLiteral("trash"));
            const QRect glyph(int(box.center().x()) - 6, int(box.center().y()) - 6, 12, 12);
            icon.paint(&painter, glyph, Qt::AlignCenter, on ? QIcon::Normal : QIcon::Disabled);
        }
    }

    if (focus && focus->index == index) {
        const QRectF part = focus->target == Target::title ? g.title : focus->target == Target::edit ? g.edit : g.remove;
        QPainterPath ring;
        ring.addRoundedRect(part.adjusted(-3, -2, 3, 2), 4, 4);
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
}

void RelationshipHistoryPlates::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<Focus> hovered = targetAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void RelationshipHistoryPlates::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = targetAt(event->position().toPoint());
    if (m_pressed)
        focusTarget(*m_pressed, Qt::MouseFocusReason);
    update();
}

void RelationshipHistoryPlates::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const std::optional<Focus> pressed = std::exchange(m_pressed, std::nullopt);
    update();
    if (pressed && pressed == targetAt(event->position().toPoint()))
        activate(pressed->index, pressed->target);
}

void RelationshipHistoryPlates::leaveEvent(QEvent *event)
{
    if (m_hovered) {
        m_hovered.reset();
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(event);
}

void RelationshipHistoryPlates::keyPressEvent(QKeyEvent *event)
{
    const std::optional<Focus> focus = focused();
    if (focus && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        activate(focus->index, focus->target);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RelationshipHistoryPlates::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || !targetEnabled(m_focus.index, m_focus.target)) {
        m_focus = {};
        if (const std::optional<Focus> first = stepFocus(event->reason() != Qt::BacktabFocusReason))
            m_focus = *first;
    }
    if (m_focus.index >= 0 && event->reason() != Qt::MouseFocusReason)
        bringIntoView(plateRect(m_focus.index));
    announcePaintedItemFocus(this, m_focus.index);
    update();
}

void RelationshipHistoryPlates::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool RelationshipHistoryPlates::focusNextPrevChild(bool next)
{
    if (hasFocus()) {
        if (const std::optional<Focus> step = stepFocus(next)) {
            focusTarget(*step, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

bool RelationshipHistoryPlates::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<Focus> at = targetAt(help->pos());
        if (at && at->target != Target::title)
            QToolTip::showText(help->globalPos(), at->target == Target::edit ? QStringLiteral("Edit update")
                                                                              : QStringLiteral("Delete update"),
                               this, targetRect(at->index, at->target));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

bool RelationshipHistoryPlates::eventFilter(QObject *watched, QEvent *event)
{
    // The form grows with its text: the plate follows.
    if (watched == m_editor && event->type() == QEvent::LayoutRequest) {
        for (int n = 0; n < count(); ++n)
            if (m_entries.at(n).id == m_editorId)
                invalidateFrom(n);
        placeEditor();
        updateGeometry();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
