/*
 * Turns message, reaction and quote records into the words and text layouts the feed shows.
 * Nothing here keeps state between calls apart from one constant list, so each result follows from
 * its arguments and, for dates, the local time zone and locale. For a message body, the ranges
 * from mentionRanges fit the formats argument of laidOut, and layoutHeight then gives the finished
 * layout's height in whole points.
 */
#include "communications/views/ContextFeedText.h"

#include "design/sheet/PortraitViews.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/theme/Fonts.h"
#include "design/time/RecordDate.h"

#include <QDate>
#include <QLocale>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace orvo {

const QStringList &contextReactionChoices()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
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
    // A date that can't be parsed still gets a label: its first ten characters, which is the date
    // part of a text like 2024-05-01T14:03:27.
    if (!parsed)
        return createdAt.left(10);
    // The day is taken after the change to local time: 23:30 UTC already belongs to the next day
    // at UTC+2. `today` must therefore be a local date too.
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
    // Without a parsed date the time is cut from the end of the text: one ending in 14:03:27 gives
    // 14:03.
    QString text = parsed ? shortTimeText(parsed->toLocalTime().time()) : message.createdAt.right(8).left(5);
    if (message.editedAt)
        text += QStringLiteral(" · edited");
    return text;
}

namespace feed_text {

QString authorName(const ContextMessage &message)
{
    if (message.actorName)
        return *message.actorName;
    return message.actorKind == QLatin1String("member") ? QStringLiteral("Member") : QStringLiteral("Former colleague");
}

QString initials(const QString &name)
{
    // By whole characters: an emoji or accented letter is never halved.
    return portraitPreviewInitials(name);
}

QString quoteText(const ContextReference &reference)
{
    if (!reference.available)
        return QStringLiteral("Original message unavailable");
    return reference.author.value_or(QStringLiteral("Colleague")) + QStringLiteral(": ")
           + reference.excerpt.value_or(QString());
}

// A `maxLines` of 0 sets no limit. With a limit, text past the last line is left out of the layout
// and no ellipsis is added.
std::shared_ptr<QTextLayout> laidOut(const QString &text, const QFont &font, int width,
                                     const QList<QTextLayout::FormatRange> &formats, int maxLines)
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
        // A narrow feed can leave a width of zero or less; at least 1 is always passed on.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

int layoutHeight(const QTextLayout &layout)
{
    // Rounded up so a fractional last line isn't cut: 33.2 takes 34.
    return layout.lineCount() == 0 ? 0 : int(std::ceil(layout.boundingRect().height()));
}

QList<QTextLayout::FormatRange> mentionRanges(const ContextMessage &message, const QString &text)
{
    QList<QTextLayout::FormatRange> ranges;
    if (!message.mentions)
        return ranges;
    // All labels are gathered before the first search, because each search is given the whole list
    // as well as its own label.
    QStringList labels;
    for (const ContextMention &mention : *message.mentions)
        labels.append(mention.label);
    for (const ContextMention &mention : *message.mentions) {
        for (const qsizetype at : mentionPlaces(mention.label, text, labels)) {
            QTextLayout::FormatRange range;
            range.start = int(at);
            // The extra character is the @ before the label: "Ana" formats the four characters of
            // "@Ana".
            range.length = int(mention.label.size() + 1);
            range.format.setFont(interFont(13, FontWeight::Medium));
            ranges.append(range);
        }
    }
    return ranges;
}

QString mentionLine(const ContextMessage &message)
{
    // A removed message gets an empty line even if its mentions are still stored.
    if (message.removedAt || !message.mentions)
        return {};
    QStringList listed;
    for (const ContextMention &mention : *message.mentions)
        if (mention.isInline == false)
            listed.append(QLatin1Char('@') + mention.label);
    return listed.join(QLatin1Char(' '));
}


} // namespace feed_text

} // namespace orvo
