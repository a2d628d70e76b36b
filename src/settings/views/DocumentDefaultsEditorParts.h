#pragma once

// The document defaults editor's small builders (inks, wrapped labels, the
// busy bar) and the line of a signature whose preview failed: shared by the
// editor's parts, included by them only.

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>

#include <optional>
#include <utility>

namespace orvo::document_defaults {

inline constexpr char kSignatureUnseen[] =
    "A signature is stored, but its preview could not be loaded. The file is still on the letterhead.";

inline DynamicColor secondaryInk() { return palette::entry(palette::Name::textSecondary); }
inline DynamicColor tertiaryInk() { return palette::entry(palette::Name::textMuted); }
inline DynamicColor amberInk() { return palette::entry(palette::Name::warning); }

inline QLabel *wrapped(const QString &text, qreal size, DynamicColor ink, QWidget *parent, const QString &name = {})
{
    QLabel *label = themedLabel(text, interFont(size), std::move(ink), parent, name);
    label->setWordWrap(true);
    return label;
}

inline QString trimmed(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

inline QProgressBar *thinBusyBar(QWidget *parent)
{
    QProgressBar *bar = orvo::busyBar(parent);
    bar->setFixedHeight(6);
    return bar;
}

} // namespace orvo::document_defaults
