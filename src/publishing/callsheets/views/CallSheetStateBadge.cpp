/*
 * Turns a call sheet's public state into a word and a tone and hands both to the base badge. The
 * constructor and setState go through the same two static mappings, so word and tone stay matched.
 */
#include "publishing/callsheets/views/CallSheetStateBadge.h"

namespace orvo {

CallSheetStateBadge::CallSheetStateBadge(CallSheetPublicState state, QWidget *parent)
    : LORStateBadge(stateText(state), stateTone(state), parent)
{
}

void CallSheetStateBadge::setState(CallSheetPublicState state)
{
    LORStateBadge::setState(stateText(state), stateTone(state));
}

QString CallSheetStateBadge::stateText(CallSheetPublicState state)
{
    switch (state) {
    case CallSheetPublicState::Draft:
        return QStringLiteral("DRAFT");
    case CallSheetPublicState::Active:
        return QStringLiteral("ACTIVE");
    case CallSheetPublicState::Cancelled:
        return QStringLiteral("CANCELLED");
    // Past leaves the switch for the shared return below, which also gives a value outside the
    // enumerators a word. With no default label, compilers can warn about an enumerator added
    // later.
    case CallSheetPublicState::Past:
        break;
    }
    return QStringLiteral("PAST");
}

DocumentTone CallSheetStateBadge::stateTone(CallSheetPublicState state)
{
    switch (state) {
    case CallSheetPublicState::Draft:
        return DocumentTone::muted;
    case CallSheetPublicState::Active:
        return DocumentTone::green;
    case CallSheetPublicState::Cancelled:
        return DocumentTone::red;
    // Must pair with the fallback in stateText: what reads PAST there is amber here.
    case CallSheetPublicState::Past:
        break;
    }
    return DocumentTone::amber;
}

} // namespace orvo
