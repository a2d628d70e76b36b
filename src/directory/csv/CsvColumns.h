#pragma once

// Which file column feeds which contact field, and the import rows built
// from a file's data rows with that mapping.

#include "directory/csv/CsvText.h"
#include "directory/records/ImportRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace orvo::csv {

// How a field's cell becomes the contact's value.
enum class CellReading {
    asWritten,     // trimmed
    talentType,    // normalizeTalentType
    instagram,     // the import's handle normaliser, else as written
    byTheRowItself // a name or the photo address, which the row holds apart
};

struct MappableField
{
    QString key;
    QString label;
    bool required = false;
    QStringList headerAliases;
    // The contact column the cell fills (none for the names and the photo).
    std::optional<QString> LegacyContactFields::*column = nullptr;
    CellReading reading = CellReading::asWritten;
    // The template's header (the label when empty) and its sample cell.
    const char16_t *templateHeader = u"";
    const char16_t *templateSample = u"";
};

// The fields a column can feed, in display and matching order.
const QList<MappableField> &mappableFields();

// Field key -> 0-based column index.
using ColumnMapping = QHash<QString, int>;

// Each field takes the first column whose lower-cased, trimmed header is one
// of its aliases and that no earlier field took.
ColumnMapping autoMapColumns(const QStringList &headers);
bool hasNameMapping(const ColumnMapping &mapping);
// The row's trimmed text in the mapped column; nothing when unmapped, out of
// range or empty.
std::optional<QString> mappedValue(const ColumnMapping &mapping, const QStringList &row, const QString &key);
// "First Middle  Last" -> {"First Middle", "Last"}; one word is a first name.
std::pair<QString, QString> splitFullName(const QString &text);
// A legacy talent type value for free text: the value itself, an exact
// alias, a contained alias or value, else "other"; nothing for blank text.
std::optional<QString> normalizeTalentType(const QString &text);

// Accepts an Instagram handle or refuses it (nothing); a refused handle is
// kept as written so the classification can mark its row.
using HandleNormalizer = std::function<std::optional<QString>(const QString &)>;

// One import row per data row, in order, each with a new id and the file's
// lines it was read from (`lines`, in step with the rows, when given).
QList<CSVImportRow> buildImportRows(const QList<QStringList> &rows, const ColumnMapping &mapping,
                                    const HandleNormalizer &instagram, const QList<CsvRowLines> &lines = {});

// The template offered to save: a header line and one sample line.
QString csvTemplateText();

} // namespace orvo::csv
