#pragma once

// What the shoot editor's two files share; nothing outside them includes it.

#include "design/theme/Palette.h"
#include "editorial/EditorialIdentity.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <QUuid>

#include <initializer_list>
#include <optional>

class QLabel;
class QWidget;

namespace orvo::shoot_editor_parts {

DynamicColor ink();
DynamicColor muted();
bool oneOf(const QString &action, std::initializer_list<const char *> keys);
// Server text as plain text: "&" shows as typed.
QLabel *plainLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent);
QString idText(const std::optional<QUuid> &id);
// Contact id, else member id, else the name.
QString stableKey(const EditorialIdentity &identity);
std::optional<QDate> readDay(const std::optional<QString> &text);
QString dayText(const std::optional<QDate> &date);
// A column of rows, named.
QWidget *rowsBox(QWidget *parent, int spacing, const char *name);

} // namespace orvo::shoot_editor_parts
