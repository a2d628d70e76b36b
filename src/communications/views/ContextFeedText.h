#pragma once

#include "communications/discussion/ContextRecords.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

namespace orvo::feed_text {

// What the feed's rows say of a message, shared by their paint and by what
// assistive technology reads.

// The author's name, or what stands for a missing one.
QString authorName(const ContextMessage &message);
// Up to two initials of a name, for the portrait's placeholder.
QString initials(const QString &name);
// "Author: excerpt" of a quoted message, or that it is unavailable.
QString quoteText(const ContextReference &reference);
// Lays out `text` at `width`, at most `maxLines` lines (0: all).
std::shared_ptr<QTextLayout> laidOut(const QString &text, const QFont &font, int width,
                                     const QList<QTextLayout::FormatRange> &formats = {}, int maxLines = 0);
int layoutHeight(const QTextLayout &layout);
// Where each mention written in the text stands: "@" + label, every occurrence.
QList<QTextLayout::FormatRange> mentionRanges(const ContextMessage &message, const QString &text);
// The mentions not written in the text, as one line of "@" + label.
QString mentionLine(const ContextMessage &message);

} // namespace orvo::feed_text
