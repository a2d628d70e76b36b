#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo::localbackend {

// The column types the stand-in's tables tell apart. Json keeps a cell's own
// JSON type (text stays text: compared by code point, case and all); Uuid is
// PostgreSQL's uuid: any input case or form, compared as a uuid and printed
// in lower case, as the hosted database prints it.
enum class ColumnType { Json, Uuid };

// PostgreSQL's uuid input (either case; hyphens optional after any group of
// four digits; optionally braced) as its output text, 8-4-4-4-12 in lower
// case; unset when the text is no uuid.
std::optional<QString> canonicalUuid(QStringView text);
// Whether the text already is that output form (the common case, checked
// without building a copy).
bool isCanonicalUuid(QStringView text) noexcept;

// The cell as a column of the type keeps it: a uuid column's text in its
// canonical form (a text that is no uuid stays as it is), anything else
// unchanged.
QJsonValue typedCell(const QJsonValue &cell, ColumnType type);

} // namespace orvo::localbackend
