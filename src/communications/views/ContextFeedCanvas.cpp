/*
 * Lays out, paints and hit-tests a feed of messages in one widget. setContent() carries over the
 * measurements of unchanged rows and calls relayout(), which measures the rest, stacks the rows
 * into tops and resizes the widget. Painting, pointer handling and tooltips read the same tops and
 * geometry, so relayout() must come first. tops holds each row's upper edge, day heading included,
 * plus a last entry for the note; rectangles inside a Geometry are relative to the card's top left
 * corner. Hovering and arrow keys are handed to the feed, and clicks leave as its signals.
 */
#include "communications/views/ContextFeedCanvas.h"

#include "communications/views/ContextFeedText.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QHash>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;
using namespace feed_text;

namespace {

constexpr int kAuthorLine = 24;
constexpr int kChipHeight = 22;
constexpr int kChipWidth = 56;
constexpr int kHeadingGap = 6;

} // namespace

ContextFeedCanvas::ContextFeedCanvas(ContextMessageFeed *feed)
    : QWidget(feed)
    , m_feed(feed)
{
    setObjectName(QStringLiteral("discussion-feed-rows"));
    setMouseTracking(true);
    // The messages are one Tab stop (a click leaves the focus where it is):
    // Up and Down move along them, Tab goes on to the message's controls.
    setFocusPolicy(Qt::TabFocus);
    m_lastPointer = QCursor::pos();
    setAccessibleName(QStringLiteral("Messages"));
    attachFocusRing(this, {4, -2}, feed);
    // Repainting is enough on a theme change, since the theme's colours are looked up while
    // painting.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { update(); });
}

void ContextFeedCanvas::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys can carry the keypad modifier, on macOS for instance, so it is masked out; with
    // Shift, Ctrl or Alt the key goes to QWidget.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        m_feed->stepRow(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ContextFeedCanvas::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Arriving by the keyboard: on the row shown, else the newest.
    if (!hovered && entryCount() > 0)
        m_feed->showRow(entryCount() - 1);
    else if (hovered)
        m_feed->showRow(*hovered);
}

QRect ContextFeedCanvas::rowRect(int index) const
{
    // The index must be below entryCount() and the row already measured. The rectangle starts
    // below the day heading: a top of 100 with a heading of 20 gives a card at 120.
    const Geometry &g = *geometry.at(size_t(index));
    return QRect(0, tops.at(size_t(index)) + g.headingHeight, width, g.height);
}

void ContextFeedCanvas::setContent(ContextFeedContent next)
{
    std::vector<std::optional<Geometry>> kept(size_t(next.rows.size()));
    // Both values shape the geometry: the padding shifts the rectangles, and a row measured
    // without day headings has no day stored, so a change of either drops all measurements.
    const bool sameFrame = next.cardPadding == content.cardPadding && next.dayHeadings == content.dayHeadings;
    // Rows usually stay where they were (a message appended, one changed);
    // a row found elsewhere (earlier messages read in) is looked up.
    QHash<QUuid, int> previous;
    const auto previousIndex = [&](int i) -> int {
        const QUuid &id = next.rows.at(i).message.id;
        if (i < content.rows.size() && content.rows.at(i).message.id == id)
            return i;
        // The hash is filled only when a row is not in its old place, so changing one message in
        // place costs no lookup table.
        if (previous.isEmpty())
            for (int p = 0; p < content.rows.size(); ++p)
                previous.insert(content.rows.at(p).message.id, p);
        return previous.value(id, -1);
    };
    // content is still the old list here, matching geometry index by index. It must be compared
    // before both are replaced below.
    for (int i = 0; sameFrame && i < next.rows.size(); ++i) {
        const int at = previousIndex(i);
        if (at >= 0 && geometry.at(size_t(at)) && content.rows.at(at) == next.rows.at(i))
            kept[size_t(i)] = std::move(geometry[size_t(at)]);
    }
    content = std::move(next);
    geometry = std::move(kept);
    // "Sending…" waits half a second: a note confirmed quickly never shows it.
    const std::optional<QUuid> note = content.note ? std::optional<QUuid>(content.note->id) : std::nullopt;
    if (note != noteShown) {
        noteShown = note;
        sendingShown = false;
        if (note)
            QTimer::singleShot(500, this, [this, id = *note] {
                // The timer can outlast its note: if another note or none is shown by now, the ids
                // differ and nothing happens.
                if (noteShown == id) {
                    sendingShown = true;
                    update();
                }
            });
    }
    relayout();
}

void ContextFeedCanvas::relayout()
{
    // At least 1, because rowAt() tests a point at x 0, which a rectangle of no width would not
    // contain.
    const int w = std::max(1, m_feed->viewport()->width());
    if (w != width) {
        width = w;
        for (auto &g : geometry)
            g.reset();
    }
    const QDate today = QDate::currentDate();
    if (today != m_today) {
        // "TODAY" and "YESTERDAY" moved on: every heading is worked out again.
        m_today = today;
        for (auto &g : geometry)
            g.reset();
    }
    QString lastDay;
    tops.assign(geometry.size() + 1, 0);
    int y = ContextMessageFeed::kPadding;
    for (int i = 0; i < entryCount(); ++i) {
        const ContextMessageRowValue &row = content.rows.at(i);
        std::optional<Geometry> &g = geometry[size_t(i)];
        QString heading;
        if (content.dayHeadings) {
            // A measured row knows its day; only new rows parse their date.
            const QString day = g ? g->day : discussionDayLabel(row.message.createdAt, today);
            // Only the first row of a run of equal days has a heading: days A, A, B give A, none,
            // B.
            if (i == 0 || day != lastDay)
                heading = day;
            lastDay = day;
        }
        // A kept row is measured again if its heading came or went, for example when an earlier
        // message of the same day is put in front of it.
        if (!g || g->heading != heading) {
            g = measure(row, heading);
            if (content.dayHeadings)
                g->day = lastDay;
        }
        if (i > 0)
            y += ContextMessageFeed::kSpacing;
        tops[size_t(i)] = y;
        y += g->headingHeight + g->height;
    }
    tops[geometry.size()] = y;
    noteHeight = 0;
    if (content.note) {
        if (entryCount() > 0)
            y += ContextMessageFeed::kSpacing;
        tops[geometry.size()] = y;
        noteHeight = 2 * content.cardPadding + kAuthorLine + 5
                     + layoutHeight(*laidOut(content.note->text, interFont(13), bodyWidth(false)));
        y += noteHeight;
    }
    total = y + ContextMessageFeed::kPadding;
    resize(width, total);
    update();
}

// Works down the card with y and stores rectangles relative to the card's corner, so a row that
// only moves needs no new measurement. The heading lies above the card and adds to headingHeight,
// not to height.
ContextFeedCanvas::Geometry ContextFeedCanvas::measure(const ContextMessageRowValue &row, const QString &heading)
{
    ++layouts;
    Geometry g;
    const ContextMessage &m = row.message;
    g.heading = heading;
    // 4 above the text and kHeadingGap below it; paintEntry() takes both off again to find the
    // text's box.
    g.headingHeight = heading.isEmpty() ? 0 : 4 + QFontMetrics(monoFont(9)).height() + kHeadingGap;
    g.portrait = row.compactCard ? 20 : 28;
    const int p = content.cardPadding;
    const int x = columnLeft(row.compactCard);
    const int w = bodyWidth(row.compactCard);
    int y = p;
    const QFontMetrics nameMetrics(interFont(12, FontWeight::Semibold));
    const int nameWidth = std::min(w, nameMetrics.horizontalAdvance(authorName(m)) + 1);
    g.name = QRect(x, y, nameWidth, kAuthorLine);
    const QFontMetrics timeMetrics(monoFont(9));
    const int timeWidth = timeMetrics.horizontalAdvance(discussionTimeText(m)) + 1;
    g.time = row.compactCard ? QRect(x + w - timeWidth, y, timeWidth, kAuthorLine)
                             : QRect(x + nameWidth + 8, y, timeWidth, kAuthorLine);
    y += kAuthorLine;
    // The editor is a real widget, so this only reserves its place; quote, body and mentions are
    // left unset and are neither painted nor clickable meanwhile.
    if (row.editing) {
        y += 5;
        const int h = m_feed->m_editorForm->sizeHint().height();
        g.editor = QRect(x, y, w, h);
        y += h;
    } else {
        if (m.reply) {
            y += 5;
            g.quoteText = laidOut(quoteText(*m.reply), interFont(11), w - 20, {}, 2);
            g.quote = QRect(x, y, w, layoutHeight(*g.quoteText) + 8);
            y += g.quote.height();
        }
        y += 5;
        const QString body = m.removedAt ? QStringLiteral("Message removed") : m.body.value_or(QString());
        g.mentionRanges = m.removedAt ? QList<QTextLayout::FormatRange>() : mentionRanges(m, body);
        // The ranges take part in the layout because a format can change text widths; the accent
        // colour is added in paintEntry().
        g.bodyText = laidOut(body, interFont(13), w, g.mentionRanges);
        g.body = QRect(x, y, w, layoutHeight(*g.bodyText));
        y += g.body.height();
        if (!mentionLine(m).isEmpty()) {
            y += 5;
            g.mentions = QRect(x, y, w, QFontMetrics(interFont(11, FontWeight::Medium)).height());
            y += g.mentions.height();
        }
    }
    if (!m.removedAt && m.reactions && !m.reactions->isEmpty()) {
        y += 5;
        const int perRow = std::max(1, (w + 5) / (kChipWidth + 5));
        for (int i = 0; i < m.reactions->size(); ++i)
            g.chips.append(QRect(x + (i % perRow) * (kChipWidth + 5), y + (i / perRow) * (kChipHeight + 5),
                                 kChipWidth, kChipHeight));
        // bottom() is the last pixel inside the rectangle, so 1 more is the first free y.
        y = g.chips.last().bottom() + 1;
    }
    // The portrait sets a minimum: with padding 12 and a portrait of 28 the card is at least 12 +
    // 2 + 28 + 12 = 54 high.
    g.height = std::max(y, p + 2 + g.portrait) + p;
    return g;
}

std::optional<int> ContextFeedCanvas::rowAt(int y) const
{
    const auto begin = tops.begin();
    const auto end = begin + entryCount();
    // Finds the last row whose top is at or above y: for tops 10 and 60, y 59 gives row 0 and y 60
    // gives row 1. The note's entry is left out of the search.
    auto it = std::upper_bound(begin, end, y);
    if (it == begin)
        return std::nullopt;
    const int index = int(std::distance(begin, it)) - 1;
    // Headings and the gaps between rows belong to no row, so the card itself has the last word.
    return rowRect(index).contains(QPoint(0, y)) ? std::optional<int>(index) : std::nullopt;
}

int ContextFeedCanvas::firstFrom(int y) const
{
    // Unlike rowAt() this always yields an index, 0 above the first row, and counts the heading as
    // part of the row, so a partly exposed heading is still painted.
    auto it = std::upper_bound(tops.begin(), tops.begin() + entryCount(), y);
    return std::max(0, int(std::distance(tops.begin(), it)) - 1);
}

void ContextFeedCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painted.clear();
    const QRect exposed = event->rect();
    for (int i = firstFrom(exposed.top()); i < entryCount() && tops.at(size_t(i)) <= exposed.bottom(); ++i) {
        painted.append(i);
        paintEntry(painter, i);
    }
    if (content.note && tops.back() <= exposed.bottom())
        paintNote(painter);
}

void ContextFeedCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pointer = event->globalPosition().toPoint();
    const bool moved = pointer != m_lastPointer;
    m_lastPointer = pointer;
    // A move at an unchanged screen position means the rows moved under a still pointer; while the
    // canvas has focus, that must not take the highlight from the row the keys chose.
    if (moved || !hasFocus())
        m_feed->hoverRow(rowAt(event->position().toPoint().y()));
    const bool clickable = clickableAt(event->position().toPoint());
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ContextFeedCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const std::optional<int> index = rowAt(point.y());
    if (!index)
        return;
    const ContextMessageRowValue &row = content.rows.at(*index);
    const Geometry &g = *geometry.at(size_t(*index));
    const QPoint local = point - rowRect(*index).topLeft();
    // A row without a reply has an empty quote rectangle, which contains no point.
    if (g.quote.contains(local) && row.message.reply && row.message.reply->available) {
        emit m_feed->referenceOpened(*row.message.reply);
        return;
    }
    for (int c = 0; c < g.chips.size(); ++c)
        if (g.chips.at(c).contains(local) && row.canWrite) {
            // Chips were measured one per reaction in the same order, so the index serves both
            // lists.
            emit m_feed->reacted(row.message, row.message.reactions->at(c).emoji);
            return;
        }
}

bool ContextFeedCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The text is set before QWidget::event() reads it to show the tip; setting it empty keeps
        // the previous spot's tip from appearing here.
        if (const std::optional<QString> tip = toolTipAt(help->pos())) {
            setToolTip(*tip);
        } else {
            setToolTip(QString());
        }
    }
    return QWidget::event(event);
}

// Answers for the cursor shape and has to follow the conditions in mouseReleaseEvent(), or the
// hand would promise a click that does nothing.
bool ContextFeedCanvas::clickableAt(const QPoint &point) const
{
    const std::optional<int> index = rowAt(point.y());
    if (!index)
        return false;
    const Geometry &g = *geometry.at(size_t(*index));
    const QPoint local = point - rowRect(*index).topLeft();
    const ContextMessageRowValue &row = content.rows.at(*index);
    if (g.quote.contains(local))
        return row.message.reply && row.message.reply->available;
    return row.canWrite && std::any_of(g.chips.begin(), g.chips.end(), [&](const QRect &r) { return r.contains(local); });
}

std::optional<QString> ContextFeedCanvas::toolTipAt(const QPoint &point) const
{
    const std::optional<int> index = rowAt(point.y());
    if (!index)
        return std::nullopt;
    const Geometry &g = *geometry.at(size_t(*index));
    const QPoint local = point - rowRect(*index).topLeft();
    const ContextMessage &m = content.rows.at(*index).message;
    // Someone who may not write gets the reason for it, if there is one, in place of the
    // reaction's own tip.
    for (int c = 0; c < g.chips.size(); ++c)
        if (g.chips.at(c).contains(local))
            return !content.rows.at(*index).canWrite && content.refusal ? *content.refusal
                                                                        : reactionToolTip(m.reactions->at(c));
    if (g.time.contains(local))
        return plainToolTip(m.createdAt);
    return std::nullopt;
}

void ContextFeedCanvas::paintCard(QPainter &painter, const QRect &rect) const
{
    if (content.cardPadding == 0)
        return;
    // Half a pixel inwards puts the 1 pixel outline on whole pixels: an edge at 0.5 covers 0 to 1.
    const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(kc::strokeStrong().current(), 1));
    painter.setBrush(kc::surface().current());
    painter.drawRoundedRect(card, 9, 9);
}

void ContextFeedCanvas::paintPortrait(QPainter &painter, const QRect &rect, const std::optional<QUuid> &id, const QString &name) const
{
    // The colleague's photo from the workspace's source; initials until it is there.
    if (paintOperatorPhoto(painter, QRectF(rect), m_portraits.source(), id))
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kc::fill().current());
    painter.drawEllipse(rect);
    painter.setPen(kc::textSecondary().current());
    painter.setFont(interFont(rect.height() < 24 ? 8 : 11, FontWeight::Semibold));
    painter.drawText(rect, Qt::AlignCenter, initials(name));
}

void ContextFeedCanvas::paintEntry(QPainter &painter, int index) const
{
    const ContextMessageRowValue &row = content.rows.at(index);
    const Geometry &g = *geometry.at(size_t(index));
    const ContextMessage &m = row.message;
    if (!g.heading.isEmpty()) {
        painter.setFont(monoFont(9));
        painter.setPen(kc::textSecondary().current());
        // The heading is drawn before the painter is moved, in canvas coordinates, because it lies
        // above the card.
        painter.drawText(QRect(0, tops.at(size_t(index)) + 4, width, g.headingHeight - 4 - kHeadingGap),
                         Qt::AlignLeft | Qt::AlignVCenter, g.heading);
    }
    const QRect rect = rowRect(index);
    paintCard(painter, rect);
    painter.save();
    painter.translate(rect.topLeft());
    const int p = content.cardPadding;
    paintPortrait(painter, QRect(p, p + 2, g.portrait, g.portrait), m.actorId,
                  m.actorName.value_or(QStringLiteral("Former colleague")));
    painter.setFont(interFont(12, FontWeight::Semibold));
    painter.setPen(kc::textPrimary().current());
    painter.drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(painter.font()).elidedText(authorName(m), Qt::ElideRight, g.name.width()));
    // In a compact card the controls take the time's place while shown.
    const bool controlsHere = m_feed->m_stripRow == index && m_feed->m_strip->isVisible();
    if (!(row.compactCard && controlsHere && !m.removedAt)) {
        painter.setFont(monoFont(9));
        painter.setPen(kc::textSecondary().current());
        painter.drawText(g.time, Qt::AlignLeft | Qt::AlignVCenter, discussionTimeText(m));
    }
    if (g.quoteText) {
        painter.setPen(kc::textSecondary().current());
        painter.setFont(interFont(11));
        painter.drawText(QRect(g.quote.left(), g.quote.top() + 4, 16, 14), Qt::AlignCenter, QStringLiteral("↩"));
        g.quoteText->draw(&painter, QPointF(g.quote.left() + 20, g.quote.top() + 4));
    }
    if (g.bodyText) {
        painter.setPen(m.removedAt ? kc::textSecondary().current() : kc::textPrimary().current());
        // The accent goes into a copy, so that a theme change shows at the next paint without
        // measuring again.
        QList<QTextLayout::FormatRange> accents = g.mentionRanges;
        for (QTextLayout::FormatRange &range : accents)
            range.format.setForeground(kc::green().current());
        g.bodyText->draw(&painter, g.body.topLeft(), accents);
    }
    if (!g.mentions.isEmpty()) {
        painter.setFont(interFont(11, FontWeight::Medium));
        painter.setPen(kc::green().current());
        painter.drawText(g.mentions, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(painter.font()).elidedText(mentionLine(m), Qt::ElideRight, g.mentions.width()));
    }
    for (int c = 0; c < g.chips.size(); ++c) {
        const ContextReaction &reaction = m.reactions->at(c);
        const QRectF chip = QRectF(g.chips.at(c)).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor accent = kc::green().current();
        painter.setPen(QPen(reaction.mine ? atOpacity(accent, 0.5) : kc::strokeStrong().current(), 1));
        painter.setBrush(reaction.mine ? atOpacity(accent, 0.12) : kc::surfaceRaised().current());
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.setPen(kc::textPrimary().current());
        painter.setFont(interFont(12));
        const QRect inner = g.chips.at(c).adjusted(7, 0, -7, 0);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, reaction.emoji);
        painter.setFont(monoFont(9));
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, QString::number(reaction.count));
    }
    painter.restore();
}

void ContextFeedCanvas::paintNote(QPainter &painter) const
{
    const QRect rect(0, tops.back(), width, noteHeight);
    paintCard(painter, rect);
    const int p = content.cardPadding;
    const int x = columnLeft(false);
    paintPortrait(painter, QRect(p, rect.top() + p + 2, 28, 28), content.noteAuthorId, content.noteAuthor);
    painter.setFont(interFont(12, FontWeight::Semibold));
    painter.setPen(kc::textPrimary().current());
    const QRect name(x, rect.top() + p, bodyWidth(false), kAuthorLine);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, content.noteAuthor);
    if (sendingShown) {
        painter.setFont(monoFont(9));
        painter.setPen(kc::textSecondary().current());
        painter.drawText(name, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Sending…"));
    }
    painter.setPen(kc::textSecondary().current());
    // Font and width must match those in relayout(), or the text would outgrow noteHeight.
    // name.bottom() + 6 is 24 - 1 + 6 = 29 below the padding, the author line and the gap of 5
    // counted there.
    laidOut(content.note->text, interFont(13), bodyWidth(false))->draw(&painter, QPointF(x, name.bottom() + 6));
}

} // namespace orvo
