#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>
#include <QUuid>

namespace orvo {

// Compact JSON text written straight into bytes, for documents large enough
// that building a QtCore JSON tree first would cost more than the writing
// (the read cache's copy of a contact book). The caller nests the calls
// properly; separators are placed by the writer. Text is written as UTF-8
// with JSON's escapes; a lone surrogate becomes U+FFFD.
class JsonTextWriter
{
public:
    explicit JsonTextWriter(qsizetype expectedBytes = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A key of the current object; keys are names written in code.
    void key(QLatin1StringView name);
    void key(QStringView name);

    void value(QStringView text);
    void value(bool flag);
    void value(qint64 number);
    // Upper-case text, as every UUID is written.
    void value(const QUuid &uuid);
    void null();

    // Bytes written so far.
    qsizetype size() const { return m_out.size(); }
    // Makes room for `bytes` in all when less was kept; a text written past
    // the room grows it further.
    void reserveAtLeast(qsizetype bytes);
    // Bytes that are not JSON (a header, say, before documents written one
    // after another): the next value takes no separator.
    void raw(QByteArrayView bytes);
    // Writes `bytes` over what was written from `at` on, which must hold as many.
    void overwrite(qsizetype at, QByteArrayView bytes);

    // The text written so far; the writer is empty afterwards.
    QByteArray take();

private:
    void separate();
    void writeText(QStringView text);

    QByteArray m_out;
    bool m_needsComma = false;
};

} // namespace orvo
