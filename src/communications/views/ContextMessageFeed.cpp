#include "communications/views/ContextMessageFeed.h"

#include "communications/views/ContextFeedPosition.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/PaintedItemsAccessible.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "design/time/RecordDate.h"
#include "platform/json/UuidText.h"
#include "platform/text/TextLength.h"

#include <QAccessible>
#include <QEvent>
#include <QGridLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

const QStringList &contextReactionChoices()
{
    static const QStringList choices{
        QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("😂"), QStringLiteral("🎉"), QStringLiteral("😮"),
        QStringLiteral("😢"), QStringLiteral("🙏"), QStringLiteral("🔥"), QStringLiteral("✅"), QStringLiteral("❌")};
    return choices;
}

QString reactionToolTip(const ContextReaction &reaction)
{
    return reaction.mine ? QStringLiteral("Remove your ") + reaction.emoji + QStringLiteral(" reaction")
                         : QStringLiteral("React with ") + reaction.emoji;
}

QString reactionAccessibleName(const ContextReaction &reaction)
{
    return reaction.emoji + QStringLiteral(", ") + QString::number(reaction.count) + QStringLiteral(" reactions")
           + (reaction.mine ? QStringLiteral(", including yours") : QString());
}

QString discussionDayLabel(const QString &createdAt, const QDate &today)
{
    const std::optional<QDateTime> parsed = parseRecordDate(createdAt);
    if (!parsed)
        return createdAt.left(10);
    const QDate day = parsed->toLocalTime().date();
    if (day == today)
        return QStringLiteral("TODAY");
    if (day == today.addDays(-1))
        return QStringLiteral("YESTERDAY");
    return QLocale().toString(day, QLocale::ShortFormat).toUpper();
}

QString discussionTimeText(const ContextMessage &message)
{
    const std::optional<QDateTime> parsed = parseRecordDate(message.createdAt);
    QString text = parsed ? shortTimeText(parsed->toLocalTime().time()) : message.createdAt.right(8).left(5);
    if (message.editedAt)
        text += QStringLiteral(" · edited");
    return text;
}

namespace {

constexpr int kAuthorLine = 24;
constexpr int kChipHeight = 22;
constexpr int kChipWidth = 56;
constexpr int kHeadingGap = 6;

QString authorName(const ContextMessage &message)
{
    if (message.actorName)
        return *message.actorName;
    return message.actorKind == QLatin1String("member") ? QStringLiteral("Member") : QStringLiteral("Former colleague");
}

QString initials(const QString &name)
{
    QString out;
    for (const QString &part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        out += part.at(0).toUpper();
        if (out.size() == 2)
            break;
    }
    return out;
}

QString quoteText(const ContextReference &reference)
{
    if (!reference.available)
        return QStringLiteral("Original message unavailable");
    return reference.author.value_or(QStringLiteral("Colleague")) + QStringLiteral(": ")
           + reference.excerpt.value_or(QString());
}

// Lays out `text` at `width`, at most `maxLines` lines (0: all).
std::shared_ptr<QTextLayout> laidOut(const QString &text, const QFont &font, int width,
                                     const QList<QTextLayout::FormatRange> &formats = {}, int maxLines = 0)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setFormats(formats);
    layout->beginLayout();
    qreal y = 0;
    for (int lines = 0; maxLines == 0 || lines < maxLines; ++lines) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

int layoutHeight(const QTextLayout &layout)
{
    return layout.lineCount() == 0 ? 0 : int(std::ceil(layout.boundingRect().height()));
}

// Where each mention written in the text stands: "@" + label, every occurrence.
QList<QTextLayout::FormatRange> mentionRanges(const ContextMessage &message, const QString &text)
{
    QList<QTextLayout::FormatRange> ranges;
    if (!message.mentions)
        return ranges;
    for (const ContextMention &mention : *message.mentions) {
        const QString needle = QLatin1Char('@') + mention.label;
        for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.size())) {
            QTextLayout::FormatRange range;
            range.start = int(at);
            range.length = int(needle.size());
            range.format.setFont(interFont(13, FontWeight::Medium));
            ranges.append(range);
        }
    }
    return ranges;
}

QString mentionLine(const ContextMessage &message)
{
    if (message.removedAt || !message.mentions)
        return {};
    QStringList listed;
    for (const ContextMention &mention : *message.mentions)
        if (mention.isInline == false)
            listed.append(QLatin1Char('@') + mention.label);
    return listed.join(QLatin1Char(' '));
}

} // namespace

// The painted content of the feed: the entries' measures and their paint.
class ContextFeedCanvas final : public QWidget
{
public:
    struct Geometry
    {
        int height = 0; // the row's card, heading excluded
        int headingHeight = 0;
        QString heading;
        QString day;
        int portrait = 28;
        QRect name, time, quote, body, mentions, editor;
        QList<QRect> chips;
        std::shared_ptr<QTextLayout> bodyText, quoteText;
        QList<QTextLayout::FormatRange> mentionRanges;
    };

    explicit ContextFeedCanvas(ContextMessageFeed *feed)
        : QWidget(feed)
        , m_feed(feed)
    {
        setObjectName(QStringLiteral("discussion-feed-rows"));
        setMouseTracking(true);
        connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { update(); });
    }

    ContextFeedContent content;
    std::vector<std::optional<Geometry>> geometry;
    std::vector<int> tops; // entry tops, heading included; one past the last: the note
    int noteHeight = 0;
    int total = 2 * ContextMessageFeed::kPadding;
    int width = -1;
    int layouts = 0;
    QList<int> painted;
    std::optional<int> hovered;
    std::optional<QUuid> noteShown;
    bool sendingShown = false;

    int entryCount() const { return int(content.rows.size()); }
    ContextMessageFeed *feed() const { return m_feed; }

    QRect rowRect(int index) const
    {
        const Geometry &g = *geometry.at(size_t(index));
        return QRect(0, tops.at(size_t(index)) + g.headingHeight, width, g.height);
    }

    // Takes new content: rows equal to those shown keep their measures.
    void setContent(ContextFeedContent next)
    {
        std::vector<std::optional<Geometry>> kept(size_t(next.rows.size()));
        const bool sameFrame = next.cardPadding == content.cardPadding && next.dayHeadings == content.dayHeadings;
        // Rows usually stay where they were (a message appended, one changed);
        // a row found elsewhere (earlier messages read in) is looked up.
        QHash<QUuid, int> previous;
        const auto previousIndex = [&](int i) -> int {
            const QUuid &id = next.rows.at(i).message.id;
            if (i < content.rows.size() && content.rows.at(i).message.id == id)
                return i;
            if (previous.isEmpty())
                for (int p = 0; p < content.rows.size(); ++p)
                    previous.insert(content.rows.at(p).message.id, p);
            return previous.value(id, -1);
        };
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
                    if (noteShown == id) {
                        sendingShown = true;
                        update();
                    }
                });
        }
        relayout();
    }

    void relayout()
    {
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
                if (i == 0 || day != lastDay)
                    heading = day;
                lastDay = day;
            }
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

    int columnLeft(bool compact) const { return content.cardPadding + (compact ? 20 : 28) + 9; }
    int bodyWidth(bool compact) const { return width - columnLeft(compact) - content.cardPadding; }

    Geometry measure(const ContextMessageRowValue &row, const QString &heading)
    {
        ++layouts;
        Geometry g;
        const ContextMessage &m = row.message;
        g.heading = heading;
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
            y = g.chips.last().bottom() + 1;
        }
        g.height = std::max(y, p + 2 + g.portrait) + p;
        return g;
    }

    // The entry whose rows hold `y`, if any.
    std::optional<int> rowAt(int y) const
    {
        const auto begin = tops.begin();
        const auto end = begin + entryCount();
        auto it = std::upper_bound(begin, end, y);
        if (it == begin)
            return std::nullopt;
        const int index = int(std::distance(begin, it)) - 1;
        return rowRect(index).contains(QPoint(0, y)) ? std::optional<int>(index) : std::nullopt;
    }

    int firstFrom(int y) const
    {
        auto it = std::upper_bound(tops.begin(), tops.begin() + entryCount(), y);
        return std::max(0, int(std::distance(tops.begin(), it)) - 1);
    }

protected:
    void paintEvent(QPaintEvent *event) override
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

    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_feed->hoverRow(rowAt(event->position().toPoint().y()));
        const bool clickable = clickableAt(event->position().toPoint());
        setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void leaveEvent(QEvent *) override { m_feed->hoverRow(std::nullopt); }

    void mouseReleaseEvent(QMouseEvent *event) override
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
        if (g.quote.contains(local) && row.message.reply && row.message.reply->available) {
            emit m_feed->referenceOpened(*row.message.reply);
            return;
        }
        for (int c = 0; c < g.chips.size(); ++c)
            if (g.chips.at(c).contains(local) && row.canWrite) {
                emit m_feed->reacted(row.message, row.message.reactions->at(c).emoji);
                return;
            }
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            if (const std::optional<QString> tip = toolTipAt(help->pos())) {
                setToolTip(*tip);
            } else {
                setToolTip(QString());
            }
        }
        return QWidget::event(event);
    }

private:
    bool clickableAt(const QPoint &point) const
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

    std::optional<QString> toolTipAt(const QPoint &point) const
    {
        const std::optional<int> index = rowAt(point.y());
        if (!index)
            return std::nullopt;
        const Geometry &g = *geometry.at(size_t(*index));
        const QPoint local = point - rowRect(*index).topLeft();
        const ContextMessage &m = content.rows.at(*index).message;
        for (int c = 0; c < g.chips.size(); ++c)
            if (g.chips.at(c).contains(local))
                return reactionToolTip(m.reactions->at(c));
        if (g.time.contains(local))
            return plainToolTip(m.createdAt);
        return std::nullopt;
    }

    void paintCard(QPainter &painter, const QRect &rect) const
    {
        if (content.cardPadding == 0)
            return;
        const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(kc::strokeStrong().current(), 1));
        painter.setBrush(kc::surface().current());
        painter.drawRoundedRect(card, 9, 9);
    }

    void paintPortrait(QPainter &painter, const QRect &rect, const std::optional<QUuid> &id, const QString &name) const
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

    void paintEntry(QPainter &painter, int index) const
    {
        const ContextMessageRowValue &row = content.rows.at(index);
        const Geometry &g = *geometry.at(size_t(index));
        const ContextMessage &m = row.message;
        if (!g.heading.isEmpty()) {
            painter.setFont(monoFont(9));
            painter.setPen(kc::textSecondary().current());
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

    void paintNote(QPainter &painter) const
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
        laidOut(content.note->text, interFont(13), bodyWidth(false))->draw(&painter, QPointF(x, name.bottom() + 6));
    }

    ContextMessageFeed *m_feed;
    QDate m_today;
    // Painting asks for photos; the follower repaints when they arrive.
    mutable OperatorPortraitFollower m_portraits{this};
};

namespace {

// What assistive technology reads of one painted row: the author, the time
// and the text, its reactions; the quote is pressed through it.
class FeedRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    FeedRowAccessible(ContextFeedCanvas *canvas, int index, QAccessibleInterface *parent)
        : m_canvas(canvas), m_index(index), m_parent(parent)
    {
    }

    bool isValid() const override { return m_canvas && m_index < m_canvas->entryCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        const ContextMessage &m = m_canvas->content.rows.at(m_index).message;
        QStringList parts{authorName(m) + QStringLiteral(", ") + discussionTimeText(m)};
        if (m.reply)
            parts.append(QStringLiteral("Reply to ") + quoteText(*m.reply));
        parts.append(m.removedAt ? QStringLiteral("Message removed") : m.body.value_or(QString()));
        if (!m.removedAt && m.reactions)
            for (const ContextReaction &reaction : *m.reactions)
                parts.append(reactionAccessibleName(reaction));
        return parts.join(QStringLiteral(". "));
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_canvas->rowRect(m_index);
        return QRect(m_canvas->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override { return {}; }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        const ContextMessage &m = m_canvas->content.rows.at(m_index).message;
        return m.reply && m.reply->available ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (!isValid() || name != pressAction())
            return;
        const ContextMessage &m = m_canvas->content.rows.at(m_index).message;
        if (m.reply && m.reply->available)
            emit m_canvas->feed()->referenceOpened(*m.reply);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<ContextFeedCanvas> m_canvas;
    int m_index;
    QAccessibleInterface *m_parent;
};

// The rows as items, then the real controls over them (the strip, the editor).
class FeedCanvasAccessible final : public PaintedItemsAccessible
{
public:
    explicit FeedCanvasAccessible(ContextFeedCanvas *canvas)
        : PaintedItemsAccessible(canvas, QAccessible::List)
    {
    }
    int childCount() const override { return rows() + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return index < rows() ? PaintedItemsAccessible::child(index) : QAccessibleWidget::child(index - rows());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int painted = PaintedItemsAccessible::indexOfChild(child);
        if (painted >= 0)
            return painted;
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget >= 0 ? rows() + widget : -1;
    }

protected:
    QAccessibleInterface *makeChild(int index) const override
    {
        return new FeedRowAccessible(static_cast<ContextFeedCanvas *>(widget()), index,
                                     const_cast<FeedCanvasAccessible *>(this));
    }

private:
    int rows() const { return static_cast<ContextFeedCanvas *>(widget())->entryCount(); }
};

QToolButton *iconControl(const QString &symbol, const QString &label, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(tintedSymbolIcon(symbol, kc::textSecondary()));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(24, 24);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

ContextMessageFeed::ContextMessageFeed(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);

    // The editor of the row being edited: the text, "Editing", Cancel, Save.
    m_editorForm = new QWidget(this);
    auto *form = new QVBoxLayout(m_editorForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(5);
    m_editor = new ComposerTextField(m_editorForm);
    m_editor->setObjectName(QStringLiteral("message-editor"));
    m_editor->setPlaceholderText(QStringLiteral("Edit message…"));
    form->addWidget(m_editor);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(themedLabel(QStringLiteral("Editing"), monoFont(9), kc::textSecondary(), m_editorForm));
    buttons->addStretch(1);
    m_cancel = new OrvoCompactButton(QStringLiteral("Cancel"), OrvoCompactButton::Kind::secondary, m_editorForm);
    m_save = new OrvoCompactButton(QStringLiteral("Save"), OrvoCompactButton::Kind::secondary, m_editorForm);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    form->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, &ContextMessageFeed::editCancelled);
    connect(m_save, &QAbstractButton::clicked, this, &ContextMessageFeed::editSaved);
    connect(m_editor, &ComposerTextField::submitted, this, [this] {
        if (m_save->isEnabled())
            emit editSaved();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_editor->toPlainText();
        const QString trimmed = text.trimmed();
        m_save->setEnabled(!trimmed.isEmpty() && graphemeCount(text) <= TovelMessageComposer::kMaxCharacters);
        if (!m_editor->property("orvo-showing").toBool())
            emit editTextEdited(text);
    });
    // A mention chosen in the editor is an edit of its own.
    connect(m_editor, &ComposerTextField::mentionsChanged, this, [this] {
        if (!m_editor->property("orvo-showing").toBool())
            emit editTextEdited(m_editor->toPlainText());
    });

    static const bool accessible = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *canvas = dynamic_cast<ContextFeedCanvas *>(object);
            return canvas ? new FeedCanvasAccessible(canvas) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(accessible);
    m_canvas = new ContextFeedCanvas(this);
    setWidget(m_canvas);
    m_editorForm->setParent(m_canvas);
    m_editorForm->hide();

    // The controls strip: react, reply, edit, remove, over the row in question.
    m_strip = new QWidget(m_canvas);
    m_strip->setObjectName(QStringLiteral("message-controls"));
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    m_react = iconControl(QStringLiteral("face.smiling"), QStringLiteral("React to message"), m_strip);
    m_reply = iconControl(QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("Reply to message"), m_strip);
    m_edit = iconControl(QStringLiteral("square.and.pencil"), QStringLiteral("Edit message"), m_strip);
    m_remove = iconControl(QStringLiteral("trash"), QStringLiteral("Remove message"), m_strip);
    for (QToolButton *b : {m_react, m_reply, m_edit, m_remove}) {
        strip->addWidget(b);
        b->installEventFilter(this);
    }
    auto *replyMenu = new QMenu(m_reply);
    replyMenu->addAction(QStringLiteral("Reply here"), this, [this] {
        if (m_stripRow >= 0)
            emit replyRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    replyMenu->addAction(QStringLiteral("Reply privately"), this, [this] {
        if (m_stripRow >= 0)
            emit privateReplyRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    m_reply->setProperty("orvo-reply-menu", QVariant::fromValue<QObject *>(replyMenu));
    connect(m_react, &QToolButton::clicked, this, [this] {
        if (m_picker)
            m_picker->close();
        else
            openPicker();
    });
    connect(m_reply, &QToolButton::clicked, this, [this] {
        if (m_stripRow >= 0 && !m_reply->menu())
            emit replyRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (m_stripRow >= 0)
            emit editRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_stripRow >= 0)
            emit removeRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    m_strip->hide();

    m_viewport = new ContextFeedViewport(
        verticalScrollBar(), [this] { return viewport()->height(); }, [this] { return m_canvas->total; }, this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ContextMessageFeed::scheduleReachedCheck);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ContextMessageFeed::scheduleReachedCheck);
}

ContextMessageFeed::~ContextMessageFeed() = default;

void ContextMessageFeed::setContent(ContextFeedContent next, const ContextFeedAnchor &anchor)
{
    const auto editingId = [](const ContextFeedContent &c) -> std::optional<QUuid> {
        for (const ContextMessageRowValue &row : c.rows)
            if (row.editing)
                return row.message.id;
        return std::nullopt;
    };
    const std::optional<QUuid> wasEditing = editingId(m_canvas->content);
    const std::optional<QUuid> nowEditing = editingId(next);
    if (next.readScope != m_canvas->content.readScope)
        m_reported.clear();
    m_canvas->setContent(std::move(next));
    placeControls();
    const int height = contentHeight();
    emit contentHeightChanged(height);
    m_viewport->update(anchor, [this](const QUuid &id) { scrollToMessage(id); });
    if (nowEditing && nowEditing != wasEditing) {
        m_editor->setFocus(Qt::OtherFocusReason);
    } else if (!nowEditing && wasEditing) {
        for (int i = 0; i < rowCount(); ++i)
            if (m_canvas->content.rows.at(i).message.id == *wasEditing) {
                hoverRow(i);
                if (m_edit->isVisible())
                    m_edit->setFocus(Qt::OtherFocusReason);
            }
    }
    scheduleReachedCheck();
}

const ContextFeedContent &ContextMessageFeed::content() const noexcept
{
    return m_canvas->content;
}

void ContextMessageFeed::setEditText(const QString &text)
{
    if (m_editor->toPlainText() == text)
        return;
    m_editor->setProperty("orvo-showing", true);
    m_editor->setPlainText(text);
    m_editor->moveCursor(QTextCursor::End);
    m_editor->setProperty("orvo-showing", false);
}

int ContextMessageFeed::contentHeight() const
{
    return m_canvas->total;
}

int ContextMessageFeed::rowCount() const
{
    return m_canvas->entryCount();
}

QRect ContextMessageFeed::rowRect(int index) const
{
    return m_canvas->rowRect(index);
}

int ContextMessageFeed::layouts() const
{
    return m_canvas->layouts;
}

const QList<int> &ContextMessageFeed::paintedRows() const
{
    return m_canvas->painted;
}

std::optional<int> ContextMessageFeed::hoveredRow() const
{
    return m_canvas->hovered;
}

void ContextMessageFeed::hoverRow(std::optional<int> index)
{
    if (m_canvas->hovered == index)
        return;
    m_canvas->hovered = index;
    placeControls();
}

QToolButton *ContextMessageFeed::control(Control control) const
{
    switch (control) {
    case Control::reaction:
        return m_react;
    case Control::reply:
        return m_reply;
    case Control::edit:
        return m_edit;
    case Control::remove:
        return m_remove;
    }
    return nullptr;
}

ComposerTextField *ContextMessageFeed::editor() const
{
    return m_editor;
}

OrvoCompactButton *ContextMessageFeed::saveButton() const
{
    return m_save;
}

OrvoCompactButton *ContextMessageFeed::cancelButton() const
{
    return m_cancel;
}

bool ContextMessageFeed::sendingShown() const
{
    return m_canvas->sendingShown;
}

QWidget *ContextMessageFeed::reactionPicker() const
{
    return m_picker;
}

QRect ContextMessageFeed::quoteRect(int index) const
{
    const QRect quote = m_canvas->geometry.at(size_t(index))->quote;
    return quote.isEmpty() ? QRect() : quote.translated(rowRect(index).topLeft());
}

QList<QRect> ContextMessageFeed::chipRects(int index) const
{
    QList<QRect> chips = m_canvas->geometry.at(size_t(index))->chips;
    for (QRect &chip : chips)
        chip.translate(rowRect(index).topLeft());
    return chips;
}

ContextFeedViewport &ContextMessageFeed::scrollKeeper() const
{
    return *m_viewport;
}

void ContextMessageFeed::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_canvas->width != viewport()->width()) {
        m_canvas->relayout();
        placeControls();
        emit contentHeightChanged(contentHeight());
    }
    m_viewport->schedulePlacement();
    scheduleReachedCheck();
}

bool ContextMessageFeed::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        auto *button = qobject_cast<QToolButton *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Space run the focused control once, and go no further:
        // no shortcut and no other handler sees them.
        if (button && !button->menu() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            event->accept();
            if (type == QEvent::ShortcutOverride)
                return false; // accepted: delivered to the control as a key press
            if (type == QEvent::KeyPress && button->isEnabled())
                button->click();
            return true;
        }
    }
    if (watched == window() && event->type() == QEvent::WindowActivate)
        scheduleReachedCheck();
    if ((event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) && qobject_cast<QToolButton *>(watched))
        QMetaObject::invokeMethod(this, [this] { placeControls(); }, Qt::QueuedConnection);
    return QScrollArea::eventFilter(watched, event);
}

void ContextMessageFeed::placeControls()
{
    // The strip sits on the row under the pointer, else the one whose control
    // has the focus or whose picker is open, else the one being edited.
    std::optional<int> row = m_canvas->hovered;
    const bool held = m_strip->isVisible() && (m_strip->isAncestorOf(QApplication::focusWidget()) || m_picker);
    if (!row && held && m_stripRow >= 0 && m_stripRow < rowCount())
        row = m_stripRow;
    if (!row)
        for (int i = 0; i < rowCount(); ++i)
            if (m_canvas->content.rows.at(i).editing)
                row = i;
    const int previous = m_stripRow;
    if (!row || *row >= rowCount()) {
        m_stripRow = -1;
        m_strip->hide();
    } else {
        m_stripRow = *row;
        const ContextMessageRowValue &value = m_canvas->content.rows.at(*row);
        const ContextMessage &m = value.message;
        const bool live = !m.removedAt;
        const bool own = m.actorId && *m.actorId == value.actor;
        m_react->setVisible(live && m.reactions.has_value());
        m_reply->setVisible(live);
        m_edit->setVisible(live && own && !value.editing);
        m_remove->setVisible(live && own && !value.editing);
        auto *menu = qobject_cast<QMenu *>(m_reply->property("orvo-reply-menu").value<QObject *>());
        m_reply->setMenu(value.canPrivateReply ? menu : nullptr);
        m_reply->setPopupMode(value.canPrivateReply ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
        m_strip->setEnabled(value.canWrite);
        m_strip->adjustSize();
        const QRect rect = rowRect(*row);
        const int p = m_canvas->content.cardPadding;
        m_strip->move(rect.right() + 1 - p - m_strip->width(), rect.top() + p);
        const bool any = m_react->isVisibleTo(m_strip) || m_reply->isVisibleTo(m_strip);
        m_strip->setVisible(any);
        m_strip->raise();
    }
    // The editor form in the row being edited.
    std::optional<int> editing;
    for (int i = 0; i < rowCount(); ++i)
        if (m_canvas->content.rows.at(i).editing)
            editing = i;
    if (editing) {
        const QRect form = m_canvas->geometry.at(size_t(*editing))->editor.translated(rowRect(*editing).topLeft());
        m_editorForm->setGeometry(form);
        m_editorForm->setEnabled(m_canvas->content.rows.at(*editing).canWrite);
        m_editorForm->show();
    } else {
        m_editorForm->hide();
    }
    if (previous != m_stripRow) {
        if (previous >= 0 && previous < rowCount())
            m_canvas->update(rowRect(previous));
        if (m_stripRow >= 0)
            m_canvas->update(rowRect(m_stripRow));
    }
}

void ContextMessageFeed::openPicker()
{
    if (m_stripRow < 0)
        return;
    const ContextMessage message = m_canvas->content.rows.at(m_stripRow).message;
    auto *picker = new QFrame(this, Qt::Popup);
    picker->setObjectName(QStringLiteral("reaction-picker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout(picker);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(0);
    const QStringList &choices = contextReactionChoices();
    for (int i = 0; i < choices.size(); ++i) {
        auto *choice = new QToolButton(picker);
        choice->setAutoRaise(true);
        choice->setText(choices.at(i));
        choice->setFont(interFont(19));
        choice->setFixedSize(30, 30);
        choice->setToolTip(QStringLiteral("React with ") + choices.at(i));
        choice->setAccessibleName(QStringLiteral("React with ") + choices.at(i));
        connect(choice, &QToolButton::clicked, this, [this, picker, message, emoji = choices.at(i)] {
            // The picker closes before the reaction leaves.
            picker->close();
            emit reacted(message, emoji);
        });
        grid->addWidget(choice, i / 5, i % 5);
    }
    m_picker = picker;
    connect(picker, &QObject::destroyed, this, [this] { placeControls(); });
    picker->adjustSize();
    picker->move(m_react->mapToGlobal(QPoint(0, m_react->height())));
    picker->show();
}

void ContextMessageFeed::scrollToMessage(const QUuid &id)
{
    for (int i = 0; i < rowCount(); ++i)
        if (m_canvas->content.rows.at(i).message.id == id) {
            const QRect rect = rowRect(i);
            verticalScrollBar()->setValue(rect.center().y() - viewport()->height() / 2);
            return;
        }
}

void ContextMessageFeed::scheduleReachedCheck()
{
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    if (window() != this)
        window()->installEventFilter(this);
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkScheduled = false;
            checkReached();
        },
        Qt::QueuedConnection);
}

void ContextMessageFeed::checkReached()
{
    // Seen only while the application and the feed's window are in front.
    if (!isVisible() || !window()->isActiveWindow() || window()->isMinimized()
        || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    const int top = verticalScrollBar()->value();
    const QRect shown(0, top, viewport()->width(), viewport()->height());
    for (int i = m_canvas->firstFrom(top); i < rowCount() && m_canvas->tops.at(size_t(i)) <= shown.bottom(); ++i) {
        const QRect row = rowRect(i);
        const QRect visible = row.intersected(shown);
        if (row.height() <= 0 || visible.width() <= 0 || visible.height() < std::min(row.height() / 2, 16))
            continue;
        const ContextMessage &m = m_canvas->content.rows.at(i).message;
        const QString identity = m_canvas->content.readScope + QLatin1Char(':') + uuidText(m.id);
        if (m_reported.contains(identity))
            continue;
        m_reported.insert(identity);
        emit reached(m.sequence);
    }
}

} // namespace orvo
