/*
 * Holds the rules for @-mentions as free functions without state: finding the query at the caret,
 * filtering the people for it, placing the panel, and finding which mentions still stand in a
 * text. Positions are QString indexes, so callers can use them directly with mid().
 */
#include "design/composer/ComposerMentions.h"

#include "platform/text/WordEdge.h"

#include "platform/text/TextLength.h"

#include <algorithm>

namespace orvo {

namespace {
// Row height, gap and margin must match kPanelRow, kPanelGap and kPanelMargin, with which the
// panel lays out its rows.
constexpr int kRowHeight = 30;
constexpr int kRowGap = 2;
constexpr int kMargin = 5;
constexpr int kEdge = 8;
constexpr int kCaretGap = 5;
constexpr int kMinWidth = 230;
constexpr int kMaxWidth = 340;
constexpr qsizetype kQueryLimit = 100;
} // namespace

std::optional<MentionQuery> mentionQueryAt(const QString &text, int caret, bool hasSelection)
{
    if (hasSelection || caret < 0 || caret > text.size())
        return std::nullopt;
    // With the caret at 0 this searches from −1, which Qt takes as the last character, so the next
    // test rejects caret 0 whatever was found.
    const int at = int(text.lastIndexOf(QLatin1Char('@'), caret - 1));
    if (caret == 0 || at < 0)
        return std::nullopt;
    const QString span = text.mid(at, caret - at);
    if (graphemeCount(span) > kQueryLimit)
        return std::nullopt;
    if (at > 0 && !text.at(at - 1).isSpace())
        return std::nullopt;
    if (span.contains(QLatin1Char('\n')) || span.contains(QChar::ParagraphSeparator) || span.contains(QChar::LineSeparator))
        return std::nullopt;
    // For "hi @Mi" with the caret at 6 this gives start 3 and length 3.
    return MentionQuery{at, caret - at};
}

QList<MentionCandidate> mentionChoices(const QList<MentionCandidate> &candidates, const QString &query)
{
    QList<MentionCandidate> out;
    for (const MentionCandidate &candidate : candidates) {
        if (query.isEmpty() || candidate.name.contains(query, Qt::CaseInsensitive))
            out.append(candidate);
        if (out.size() == kMentionChoicesShown)
            break;
    }
    return out;
}

QRect mentionPanelGeometry(int rows, int fieldWidth, const QRect &caret, const QRect &available)
{
    const int width = std::clamp(fieldWidth, kMinWidth, kMaxWidth);
    // The last row has no gap after it: 3 rows give 3 × 32 + 10 − 2 = 104.
    const int height = rows * (kRowHeight + kRowGap) + 2 * kMargin - kRowGap;
    int x = std::max(caret.left(), available.left() + kEdge);
    // QRect::right() is the last pixel inside, hence the + 1. This limit comes last, so in an area
    // too narrow for the panel the right edge wins over the left.
    x = std::min(x, available.right() + 1 - width - kEdge);
    int y = caret.bottom() + 1 + kCaretGap;
    // No room below: above the caret's line, inside the area's top.
    if (y + height > available.bottom() + 1 - kEdge) {
        y = caret.top() - kCaretGap - height;
        y = std::max(y, available.top() + kEdge);
    }
    return {x, y, width, height};
}

QList<qsizetype> mentionTokenPlaces(const QString &name, const QString &text)
{
    QList<qsizetype> places;
    if (name.isEmpty())
        return places;
    const QString token = QLatin1Char('@') + name;
    for (qsizetype at = text.indexOf(token); at >= 0; at = text.indexOf(token, at + 1)) {
        if (wordEndsAt(text, at + token.size()))
            places.append(at);
    }
    return places;
}

QList<MentionCandidate> mentionsStanding(const QList<MentionCandidate> &mentions, const QString &text)
{
    QList<MentionCandidate> out;
    for (const MentionCandidate &mention : mentions) {
        if (!mentionTokenPlaces(mention.name, text).isEmpty())
            out.append(mention);
    }
    return out;
}

} // namespace orvo
