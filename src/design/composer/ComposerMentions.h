#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// Someone a message may mention: the id the message names and the name the
// text shows after "@".
struct MentionCandidate
{
    QUuid id;
    QString name;

    friend bool operator==(const MentionCandidate &, const MentionCandidate &) = default;
};

// The open mention query of `text` with the caret at `caret` and no
// selection: from its "@" (included) to the caret. None when the "@" follows
// anything but white space, more than 100 characters lie from the "@" to the
// caret, or a line break lies between them.
struct MentionQuery
{
    int start = 0;  // the "@"
    int length = 0; // up to the caret
};
std::optional<MentionQuery> mentionQueryAt(const QString &text, int caret, bool hasSelection);

// The people offered for `query` (without its "@"): those whose name contains
// it, any case, in the candidates' order; the first eight.
inline constexpr int kMentionChoicesShown = 8;
QList<MentionCandidate> mentionChoices(const QList<MentionCandidate> &candidates, const QString &query);

// Where the panel of `rows` goes for a caret at `caret` (global coordinates,
// y growing downwards) in a field `fieldWidth` wide, inside the screen's
// available area: 5 points under the caret's line, else above it, never
// closer than 8 points to the area's edges.
QRect mentionPanelGeometry(int rows, int fieldWidth, const QRect &caret, const QRect &available);

// Where "@" and `name` stand in `text` as a whole word (nothing after the name
// carries it on, `wordEndsAt`): the starts of those places, in order.
QList<qsizetype> mentionTokenPlaces(const QString &name, const QString &text);

// The mentions that still stand in `text` ("@" and the label, as typed, the
// name ending there), in their order.
QList<MentionCandidate> mentionsStanding(const QList<MentionCandidate> &mentions, const QString &text);

} // namespace orvo
