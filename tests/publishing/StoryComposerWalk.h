// The walks' presses on a composer a Story's document page shows (the
// letter's and the call sheet's): typed as the operator fills it, and the
// end of its send.
#pragma once

#include "support/SeededWalkScreen.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

namespace orvo::test {

// Every date not set yet set first (its "[ SET DATE ]" pressed, so its
// picker shows), then every field typed key by key; what went where.
inline WalkTyped walkTypeIntoComposer(const QWidget &composer, WalkRandom &random)
{
    QList<QPointer<QAbstractButton>> sets;
    for (QAbstractButton *set : composer.findChildren<QAbstractButton *>()) {
        if (walk_screen_detail::normalised(set->text()) == walk_screen_detail::normalised(QStringLiteral("[ SET DATE ]")))
            sets.append(set);
    }
    for (const QPointer<QAbstractButton> &set : sets)
        walkPress(set);
    return walkTypeIntoEveryField(composer, random);
}

// The drawn values leave some fields blank, and a composer sends nothing
// without what it requires: blank text fields are given a name, one by one,
// until `primary` turns on, as the operator fills what the composer asks for.
inline WalkTyped walkFillBlanksUntilOn(const QWidget &composer, const QPointer<QAbstractButton> &primary,
                                        WalkRandom &random)
{
    WalkTyped typed;
    QList<QPointer<QWidget>> fields;
    for (QWidget *field : walkFields(composer))
        fields.append(field);
    for (const QPointer<QWidget> &field : fields) {
        if (!primary || primary->isEnabled())
            break;
        QString text;
        if (auto *line = qobject_cast<QLineEdit *>(field.data()))
            text = line->text();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(field.data()))
            text = plain->toPlainText();
        else
            continue;
        if (!text.trimmed().isEmpty())
            continue;
        const QString name = walk_values::name(random);
        const QString shownName = walkFieldName(*field);
        walkTypeIntoField(field, name);
        typed.append({shownName, name});
    }
    return typed;
}

// Whether a composer's send has ended: its store is done and its button no
// longer says it sends ("[ ISSUING… ]", "[ CREATING… ]").
inline bool walkComposerSendEnded(bool storeBusy, const QPointer<QAbstractButton> &button)
{
    return !storeBusy && (!button || !button->text().contains(u'\u2026'));
}

} // namespace orvo::test
