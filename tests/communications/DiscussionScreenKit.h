#pragma once

// Presses on a discussion thread on screen, as the operator makes them: text
// typed key by key into the composer or the message editor, a row's
// controls shown under the pointer and pressed.

#include "support/SeededWalkScreen.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"

#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <optional>

namespace orvo::test {

// Replaces what the field holds with `text`, one key per character (a
// surrogate pair is one key), line breaks as Shift+Return (Return sends).
inline void walkTypeIntoText(QPlainTextEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length - 1;
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

// The row of the feed showing `message`, if it is shown.
inline std::optional<int> feedRowOf(const ContextMessageFeed &feed, const QUuid &message)
{
    const QList<ContextMessageRowValue> &rows = feed.content().rows;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).message.id == message)
            return i;
    }
    return std::nullopt;
}

// Brings the row into view under the pointer: its controls show over it.
inline void hoverFeedRow(ContextMessageFeed &feed, int row)
{
    feed.ensureVisible(0, feed.rowRect(row).center().y(), 0, feed.rowRect(row).height() / 2 + 4);
    feed.hoverRow(row);
}

// Presses one of the row's controls under the pointer; false when the
// control is not there to press.
inline bool pressRowControl(ContextMessageFeed &feed, int row, ContextMessageFeed::Control control)
{
    hoverFeedRow(feed, row);
    QToolButton *button = feed.control(control);
    return walkPress(button);
}

// The header's archive button, then its sheet's [ BACK ] (`back`) or its
// archive, pressed twice when `twice`; answers the archive presses made
// (none when the button is not there to press or the sheet does not come).
inline QCoro::Task<int> pressArchive(ContextDiscussionView &view, bool back, bool twice)
{
    if (!walkPress(view.archiveButton()))
        co_return 0;
    const QPointer<ContextDiscussionView> kept(&view);
    OrvoRemovalSheet *sheet = nullptr;
    for (int turn = 0; turn < 40 && kept && !sheet; ++turn) {
        QDialog *dialog = kept->archiveSheet()->dialog();
        sheet = dialog && dialog->isVisible() ? dialog->findChild<OrvoRemovalSheet *>() : nullptr;
        if (!sheet) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pause);
        }
    }
    if (!sheet)
        co_return 0;
    if (back) {
        walkPress(sheet->backButton());
        co_return 0;
    }
    co_return twice ? walkPressTwice(sheet->removeButton()) : int(walkPress(sheet->removeButton()));
}

} // namespace orvo::test
