#include "editorial/EditorialReader.h"

#include "platform/json/JsonParse.h"

namespace orvo {

QString editorialCamelKey(QStringView key)
{
    qsizetype first = 0;
    while (first < key.size() && key[first] == u'_')
        ++first;
    if (first == key.size())
        return key.toString();
    qsizetype last = key.size() - 1;
    while (key[last] == u'_')
        --last;
    const QStringView core = key.sliced(first, last - first + 1);
    // One word (no underscore between two letters' runs): kept as it is.
    if (!core.contains(u'_'))
        return key.toString();

    // Words split on underscores (empty ones skipped): the first in lower
    // case, each later one lower case with its first letter upper case.
    QString out;
    out.reserve(key.size());
    out += key.first(first);
    bool boundary = false;
    for (const QChar c : core) {
        if (c == u'_') {
            boundary = true;
            continue;
        }
        out += boundary ? c.toLower().toUpper() : c.toLower();
        boundary = false;
    }
    out += key.sliced(last + 1);
    return out;
}

void appendEditorialCamelKey(QByteArrayView key, QByteArray &out)
{
    for (const char c : key) {
        // Beyond ASCII, or an escape: the text form of the rule.
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
            out.append(editorialCamelKey(QString::fromUtf8(key)).toUtf8());
            return;
        }
    }
    qsizetype first = 0;
    while (first < key.size() && key[first] == '_')
        ++first;
    qsizetype last = key.size() - 1;
    while (last >= first && key[last] == '_')
        --last;
    if (first > last || !key.sliced(first, last - first + 1).contains('_')) {
        out.append(key);
        return;
    }
    out.append(key.first(first));
    bool boundary = false;
    for (const char c : key.sliced(first, last - first + 1)) {
        if (c == '_') {
            boundary = true;
            continue;
        }
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        out.append(boundary && lower >= 'a' && lower <= 'z' ? char(lower - 'a' + 'A') : lower);
        boundary = false;
    }
    out.append(key.sliced(last + 1));
}

void editorialFastKeyRule(std::string_view key, std::string &out)
{
    QByteArray converted;
    appendEditorialCamelKey(QByteArrayView(key.data(), static_cast<qsizetype>(key.size())), converted);
    out.append(converted.constData(), static_cast<size_t>(converted.size()));
}

QJsonObject editorialCamelKeys(const QJsonObject &object)
{
    // Keys already in camel case (the saved copies) need no new object.
    bool snake = false;
    for (auto it = object.constBegin(); it != object.constEnd() && !snake; ++it)
        snake = it.key().contains(u'_');
    if (!snake)
        return object;
    QJsonObject out;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString converted = editorialCamelKey(it.key());
        if (out.contains(converted) && converted != it.key())
            continue; // a key already in camel case keeps its value
        out.insert(converted, it.value());
    }
    return out;
}

EditorialReader::EditorialReader(const QJsonValue &value, const QString &path)
    : m_reader(editorialCamelKeys(JsonNode(value, path).toObject()), path)
{
}

QStringList EditorialReader::strings(QStringView key) const
{
    return m_reader.list(key, [](const JsonNode &node) { return node.toString(); });
}

std::optional<QStringList> EditorialReader::optionalStrings(QStringView key) const
{
    if (!m_reader.hasValue(key))
        return std::nullopt;
    return strings(key);
}

EditorialJSON EditorialReader::jsonValue(QStringView key) const
{
    const JsonNode node = m_reader.field(key);
    if (node.isMissing())
        node.fail(QStringLiteral("missing key"));
    return EditorialJSON::fromJsonValue(node.value(), node.path());
}

EditorialJSON::Object EditorialReader::jsonObject(QStringView key) const
{
    return EditorialJSON::fromJsonObject(m_reader.object(key), m_reader.keyPath(key));
}

QJsonValue EditorialReader::parseBody(QByteArrayView body)
{
    return parseJson(body);
}

} // namespace orvo
