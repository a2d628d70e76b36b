#pragma once

// Typing for the seeded walk's steps that drive a screen: a value typed key
// by key into a field, whatever its characters (accents, emoji, other
// scripts), as a keyboard would send them.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>

namespace orvo::test {

// Replaces what the field holds with `text`, one key per character (a
// surrogate pair is one key). A line edit takes no line break: it becomes a
// blank.
inline void walkTypeInto(QLineEdit *field, QString text)
{
    text.replace(u'\n', u' ');
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length - 1;
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

// The same for a text box: a line break is the Return key.
inline void walkTypeInto(QPlainTextEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length - 1;
        if (c == u'\n')
            QTest::keyClick(box, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

} // namespace orvo::test
