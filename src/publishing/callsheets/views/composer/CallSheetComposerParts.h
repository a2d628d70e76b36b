// What the call-sheet composer's files share: its captions, descriptions,
// columns and a line edit set without moving its caret. Nothing outside this
// folder includes it.
#pragma once

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace orvo::callsheet_composer {

inline DynamicColor secondary() { return palette::entry(palette::Name::textSecondary); }

inline QLabel *composerCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), secondary(), parent);
}

inline QLabel *description(const QString &text, QWidget *parent)
{
    QLabel *label = themedLabel(text, interFont(12), secondary(), parent);
    label->setWordWrap(true);
    return label;
}

inline QWidget *stack(QWidget *parent, int spacing, QVBoxLayout **layout = nullptr)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    if (layout)
        *layout = column;
    return holder;
}

inline void setLineText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace orvo::callsheet_composer
