#pragma once

// Screens that show no time, proved each time a table opens one: every text
// the operator or a screen reader is given on it (labels, buttons, fields and
// their hints, combo choices, list and table cells, tooltips, accessible
// names, values and descriptions, painted items through their accessibility)
// is read for a date or a time in any of the console's formats, and none may
// be there; nor may a field that takes a date or a time, shown or not (one
// hidden while its record holds no time shows it once the record does). A
// field's hint is no time shown. A screen declared that shows one fails, and needs a real
// shown-times row instead (`ShownTimesTable.h`); one that passes is noted
// for the census as a screen whose times are proved (`shown-time`, "shows no
// time"). The rows open the screens over the demo's records, whose dates and
// times are all set, so a time the screen would show is there to be found.

#include "support/Census.h"
#include "support/ShownNoTimeLists.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <optional>

namespace orvo::test {

namespace shown_no_time_detail {

// A date or a time as the console writes them: 07:30, 7:30 PM, 24:00,
// 2027-01-04, 01.04.2027, 4 Jan, Jan 4, March 2026, Monday, Mon 4,
// today, 5 minutes ago.
inline const QRegularExpression &timePattern()
{
    static const QString month = QStringLiteral(
        "(?:jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sept?(?:ember)?"
        "|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)");
    static const QRegularExpression pattern(
        QStringLiteral("\\b\\d{1,2}:\\d{2}\\b"
                       "|\\b\\d{1,2}\\s?[ap]\\.?m\\b"
                       "|\\b\\d{4}-\\d{2}-\\d{2}\\b"
                       "|\\b\\d{1,2}[./]\\d{1,2}[./]\\d{2,4}\\b"
                       "|\\b\\d{1,2}\\s+%1\\b"
                       "|\\b%1\\.?\\s+\\d{1,4}\\b"
                       "|\\b(?:mon|tues|wednes|thurs|fri|satur|sun)day\\b"
                       "|\\b(?:mon|tue|wed|thu|fri|sat|sun),?\\s+\\d{1,2}\\b"
                       "|\\b(?:today|yesterday|tomorrow|just now)\\b"
                       "|\\b\\d+\\s*(?:s|sec|seconds?|m|min|minutes?|h|hours?|d|days?|w|weeks?|months?|years?)\\s+ago\\b")
            .arg(month),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A rich label's text as it reads.
inline QString plain(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return text.remove(tag).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
}

// Every cell of a model, its children's too, each role a cell is read by.
inline void readModel(const QAbstractItemModel &model, const QModelIndex &parent,
                      const std::function<void(const QString &)> &read, int &budget)
{
    const int rows = model.rowCount(parent);
    const int columns = model.columnCount(parent);
    for (int r = 0; r < rows && budget > 0; ++r) {
        for (int c = 0; c < columns && budget > 0; ++c, --budget) {
            const QModelIndex index = model.index(r, c, parent);
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole),
                                   int(Qt::AccessibleDescriptionRole)})
                read(model.data(index, role).toString());
            if (c == 0 && model.hasChildren(index))
                readModel(model, index, read, budget);
        }
    }
}

inline void readAccessible(QAccessibleInterface *node, const std::function<void(const QString &)> &read, int &budget)
{
    if (!node || !node->isValid() || node->state().invisible || budget-- <= 0)
        return;
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        read(node->text(kind));
    for (int i = 0; i < node->childCount(); ++i)
        readAccessible(node->child(i), read, budget);
}

} // namespace shown_no_time_detail

// The first text on the screen that reads as a date or a time, or nothing.
inline std::optional<QString> shownTimeText(QWidget &screen)
{
    using namespace shown_no_time_detail;
    std::optional<QString> found;
    QList<QWidget *> widgets = screen.findChildren<QWidget *>();
    widgets.prepend(&screen);
    // A field's hint, which a screen reader also reads as its name.
    QSet<QString> hints;
    for (QWidget *widget : widgets) {
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            hints.insert(line->placeholderText());
        else if (auto *plainEdit = qobject_cast<QPlainTextEdit *>(widget))
            hints.insert(plainEdit->placeholderText());
        else if (auto *rich = qobject_cast<QTextEdit *>(widget))
            hints.insert(rich->placeholderText());
    }
    const auto read = [&found, &hints](const QString &text) {
        if (found || text.isEmpty() || hints.contains(text))
            return;
        if (timePattern().match(text).hasMatch())
            found = text;
    };
    for (QWidget *widget : widgets) {
        if (auto *field = qobject_cast<QDateTimeEdit *>(widget))
            return QStringLiteral("a date or time field: ") + field->text();
    }
    for (QWidget *widget : widgets) {
        if (widget != &screen && !widget->isVisibleTo(&screen))
            continue;
        read(widget->toolTip());
        read(widget->accessibleName());
        read(widget->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(widget))
            read(label->textFormat() == Qt::RichText ? plain(label->text()) : label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            read(button->text());
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            read(line->text());
        else if (auto *plainEdit = qobject_cast<QPlainTextEdit *>(widget))
            read(plainEdit->toPlainText());
        else if (auto *rich = qobject_cast<QTextEdit *>(widget))
            read(rich->toPlainText());
        else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                read(combo->itemText(i));
        } else if (auto *group = qobject_cast<QGroupBox *>(widget))
            read(group->title());
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            int budget = 20000;
            readModel(*view->model(), view->rootIndex(), read, budget);
        }
        if (found)
            return found;
    }
    int budget = 20000;
    readAccessible(QAccessible::queryAccessibleInterface(&screen), read, budget);
    return found;
}

// The first line of a printed document (its words in order, a page's
// lines joined by spaces) that reads as a date or a time, or nothing.
inline std::optional<QString> printedTimeText(const QStringList &pageTexts)
{
    for (const QString &text : pageTexts) {
        if (const QRegularExpressionMatch match = shown_no_time_detail::timePattern().match(text); match.hasMatch())
            return text.mid(std::max<qsizetype>(0, match.capturedStart() - 30), match.capturedLength() + 60);
    }
    return std::nullopt;
}

// A screen a table opened: one declared to show no time is read, fails when
// it shows one, and is noted for the census when it does not.
inline void checkShowsNoTimeWhenDeclared(QWidget &screen)
{
    const QString name = QString::fromLatin1(screen.metaObject()->className());
    if (!screensShowingNoTime().contains(name))
        return;
    const std::optional<QString> time = shownTimeText(screen);
    EXPECT_FALSE(time.has_value()) << name.toStdString() << " is declared to show no time, but shows \""
                                   << time.value_or(QString()).toStdString()
                                   << "\": give it a shown-times row and take it off the declaration";
    if (!time)
        censusRecord(QStringLiteral("shown-time"), {name, QStringLiteral("shows no time")});
}

} // namespace orvo::test
