// The walks' presses on a composer a Story's document page shows (the
// letter's and the call sheet's): typed as the operator fills it, and the
// end of its send.
#pragma once

#include "support/SeededWalkScreen.h"

#include <QAbstractButton>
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

// Whether a composer's send has ended: its store is done and its button no
// longer says it sends ("[ ISSUING… ]", "[ CREATING… ]").
inline bool walkComposerSendEnded(bool storeBusy, const QPointer<QAbstractButton> &button)
{
    return !storeBusy && (!button || !button->text().contains(u'\u2026'));
}

} // namespace orvo::test
