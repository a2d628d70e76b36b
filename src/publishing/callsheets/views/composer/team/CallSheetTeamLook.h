#pragma once

// The small pieces every part of the team editor draws with.

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/callsheets/CallSheetState.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QUuid>

#include <functional>

namespace orvo::callsheetteam {

inline DynamicColor secondary() { return palette::entry(palette::Name::textSecondary); }
inline DynamicColor tertiary() { return palette::entry(palette::Name::textMuted); }

// "DIETARY REQUIREMENTS", "CALL LOCATION": mono 10 bold, tracked, secondary.
inline QLabel *caption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), secondary(), parent);
}

// The row a team widget edits, found afresh in the draft; none once removed.
inline CallSheetTeamRow *teamRow(CallSheetState &state, const QUuid &id)
{
    for (CallSheetTeamRow &row : state.draft.team) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// A column filling `owner` edge to edge, its items `spacing` apart.
inline QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *made = new QVBoxLayout(owner);
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(spacing);
    return made;
}

// Announces a change of the draft; the composer passes its own.
using Edited = std::function<void()>;

} // namespace orvo::callsheetteam
