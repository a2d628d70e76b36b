#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvo::localbackend::procedure_kit {

// Finds the row of a long list whose `key` holds a value (in either letter
// case) without a pass over the list: it remembers where each value was,
// checks the row found there, and looks again (rows added at the end, else
// the whole list) only when the row is not there.
class RowIndex
{
public:
    explicit RowIndex(const char *key);
    QJsonObject *find(QList<QJsonObject> &rows, const QString &value);
    const QJsonObject *find(const QList<QJsonObject> &rows, const QString &value) const;

private:
    std::optional<qsizetype> position(const QList<QJsonObject> &rows, const QString &value) const;
    std::optional<qsizetype> at(const QList<QJsonObject> &rows, const QString &value) const;
    void index(const QList<QJsonObject> &rows, qsizetype from) const;

    QString m_key;
    mutable QHash<QString, qsizetype> m_positions; // by lower-case value
    mutable qsizetype m_indexed = 0;
};

} // namespace orvo::localbackend::procedure_kit
