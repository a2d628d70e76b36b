#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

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

// The lower-case text of a uuid, as editorial payloads, storage paths and
// the dietary save carry it (procedure parameters carry upper case).
inline QString lowerUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

} // namespace orvo
