#pragma once

// A row of a file as the import wizard builds it: its names, e-mail and
// photo address, a new id each time.

#include "directory/records/ImportRecords.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvo::test {

inline CSVImportRow fileRow(const QString &first, const QString &last, std::optional<QString> email = std::nullopt,
                            std::optional<QString> photo = std::nullopt)
{
    CSVImportRow row;
    row.id = QUuid::createUuid();
    row.firstName = first;
    row.lastName = last;
    row.fields.primaryEmail = std::move(email);
    row.avatarImportUrl = std::move(photo);
    return row;
}

} // namespace orvo::test
