#pragma once

// What the seeded walk reads off a screen: the texts it shows, and the
// readings rules 2, 4 and 6 make of them (a value the stand-in holds shown,
// a notice gone, a control off saying why, a sheet kept open while its
// change is out). Part of the screen kit, SeededWalkScreen.h.

#include "support/SeededWalkRules.h"
#include "support/WriteControls.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/sheet/SheetHost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace orvo::test {

// Every text the screen shows under `under`: labels, captions, chips'
// values, fields, and the rows of its lists (as plain text: what a label
// shows of "<b>x</b>" is those eight characters when it shows it plain).
inline QStringList walkShownTexts(const QWidget &under)
{
    QStringList texts;
    for (const QWidget *widget : under.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
            texts.append(label->text());
        else if (const auto *chip = qobject_cast<const OrvoFilterMenu *>(widget); chip && !chip->value().isEmpty())
            texts.append(chip->value());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
            texts.append(button->text());
        else if (const auto *line = qobject_cast<const QLineEdit *>(widget); line && !line->text().isEmpty())
            texts.append(line->text());
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
            texts.append(plain->toPlainText());
        else if (const auto *list = qobject_cast<const QAbstractItemView *>(widget); list && list->model()) {
            const QAbstractItemModel *model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                for (int column = 0; column < model->columnCount(list->rootIndex()); ++column)
                    texts.append(model->index(row, column, list->rootIndex()).data(Qt::DisplayRole).toString());
            }
        }
    }
    return texts;
}

// Whether some shown text holds `text` (trimmed, as the console may trim
// what it shows).
inline bool walkShows(const QWidget &under, const QString &text)
{
    const QString wanted = text.trimmed();
    const QStringList texts = walkShownTexts(under);
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &shown) { return shown.contains(wanted); });
}

// Rule 2 on the screen: what the stand-in holds is what a label, chip or
// row says (`what` names it for the failure).
inline void expectScreenShows(WalkChecks &checks, const QWidget &under, const QString &held, const QString &what)
{
    checks.expect(WalkRule::shownIsTrue, held.trimmed().isEmpty() || walkShows(under, held),
                  QStringLiteral("%1: the stand-in holds \"%2\" and the screen shows it nowhere").arg(what, held));
}

// ... and a text it must no longer say (a notice of a failure that was made
// after all, a value the stand-in no longer holds).
inline void expectScreenDoesNotShow(WalkChecks &checks, const QWidget &under, const QString &gone, const QString &what)
{
    checks.expect(WalkRule::shownIsTrue, gone.trimmed().isEmpty() || !walkShows(under, gone),
                  QStringLiteral("%1: the screen still says \"%2\"").arg(what, gone));
}

// Rule 6 on one control: off while writes are blocked, and saying why on
// itself (its tooltip or its accessible description).
inline void expectControlRefuses(WalkChecks &checks, const QAbstractButton &control, WriteBlock block,
                                 const QString &what)
{
    if (control.isEnabled()) {
        checks.fail(WalkRule::saysWhy, what + QStringLiteral(" is on while writes are blocked"));
        return;
    }
    checks.expect(WalkRule::saysWhy, controlSaysWriteBlock(control, block),
                  what + QStringLiteral(" is off without saying why on itself (tooltip: \"") + shownToolTip(control)
                      + QStringLiteral("\")"));
}

// A sheet whose change is still out refuses to be closed (Escape or the
// window's close) and says why ("Not closed yet"); one that closes anyway
// loses what the operator was waiting to see (rule 4), one that stays
// without a word leaves them guessing (rule 6). `close` makes the attempt.
inline void expectSheetStaysWhileSending(WalkChecks &checks, SheetHost &sheet, const std::function<void()> &close,
                                         const QString &what)
{
    const QPointer<SheetHost> kept = &sheet;
    if (!sheet.isShown() || !sheet.refusesClose())
        return;
    close();
    QCoreApplication::processEvents();
    if (!kept || !kept->isShown()) {
        checks.fail(WalkRule::inputKept, what + QStringLiteral(" closed while its change was still out"));
        return;
    }
    checks.expect(WalkRule::saysWhy, kept->closeRefusedNotice() != nullptr,
                  what + QStringLiteral(" stayed open while its change was out without saying why"));
}

} // namespace orvo::test
