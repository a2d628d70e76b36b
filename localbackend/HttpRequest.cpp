/*
 * Answers lookups of headers, query items and the JSON body on a request that has already been
 * read. Header and query lookups keep an absent item (null) apart from a present but empty one,
 * and jsonBody() keeps undefined apart from a JSON null.
 */
#include "localbackend/HttpRequest.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>

namespace orvo::localbackend {

QByteArray HttpRequest::header(QByteArrayView name) const
{
    for (const HttpHeader &h : headers) {
        if (name.compare(h.first, Qt::CaseInsensitive) == 0)
            return h.second.isNull() ? QByteArray("") : h.second;
    }
    return {};
}

bool HttpRequest::hasHeader(QByteArrayView name) const
{
    // Works because header() turns a stored null value into an empty, non-null one.
    return !header(name).isNull();
}

QString HttpRequest::queryItem(const QString &key) const
{
    if (!query.hasQueryItem(key))
        return {};
    const QString value = query.queryItemValue(key, QUrl::FullyDecoded);
    return value.isNull() ? QStringLiteral("") : value;
}

QJsonValue HttpRequest::jsonBody() const
{
    // QJsonDocument takes only objects and arrays; a one-element array wrapper
    // lets bare values through while "1, 2" still fails.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]", &error);
    // An empty body becomes [], whose size of 0 makes it undefined too.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}

} // namespace orvo::localbackend
