#pragma once

#include "platform/json/UuidText.h" // lowerUuidText, which the records beside it use

#include <QString>
#include <QStringList>

#include <tuple>

namespace orvo {

// The keys of a record's field list joined by commas: the select list of a
// view read that asks for exactly the record's columns, in its order.
template <typename Record>
QString wireColumnList()
{
    QStringList keys;
    std::apply([&keys](const auto &...f) { (keys.append(QString::fromUtf16(f.key)), ...); }, Record::wireFields());
    return keys.join(u',');
}

} // namespace orvo
