/*
 * Appends compact JSON to one growing byte buffer, with a single flag saying whether the next key
 * or value needs a comma before it. Openers, keys and values call separate() first; a finished
 * value leaves the flag set, an opener or a key leaves it clear. No stack of open levels is kept,
 * so balanced begin and end calls are the caller's duty. Values that are text and keys that need
 * escaping go through writeText, which escapes and encodes in one pass.
 */
#include "platform/json/JsonTextWriter.h"

#include "platform/json/UuidText.h"

#include <algorithm>
#include <utility>

namespace orvo {

JsonTextWriter::JsonTextWriter(qsizetype expectedBytes)
{
    if (expectedBytes > 0)
        m_out.reserve(expectedBytes);
}

void JsonTextWriter::reserveAtLeast(qsizetype bytes)
{
    if (bytes > m_out.capacity())
        m_out.reserve(bytes);
}

void JsonTextWriter::raw(QByteArrayView bytes)
{
    m_out.append(bytes);
    m_needsComma = false;
}

void JsonTextWriter::overwrite(qsizetype at, QByteArrayView bytes)
{
    // The range must lie within what is already written: this call never grows the buffer, and
    // Q_ASSERT checks nothing in builds that disable it.
    Q_ASSERT(at >= 0 && at + bytes.size() <= m_out.size());
    std::copy(bytes.begin(), bytes.end(), m_out.begin() + at);
}

void JsonTextWriter::separate()
{
    if (m_needsComma)
        m_out.append(',');
}

void JsonTextWriter::beginObject()
{
    separate();
    m_out.append('{');
    m_needsComma = false;
}

void JsonTextWriter::endObject()
{
    m_out.append('}');
    // The closed object is now a finished value of the level around it, even when it was empty, so
    // two empty objects in an array come out as [{},{}].
    m_needsComma = true;
}

void JsonTextWriter::beginArray()
{
    separate();
    m_out.append('[');
    m_needsComma = false;
}

void JsonTextWriter::endArray()
{
    m_out.append(']');
    m_needsComma = true;
}

void JsonTextWriter::key(QLatin1StringView name)
{
    // Printable ASCII reads the same in Latin-1 and UTF-8, so such a name can be copied as it is.
    // A quote, a backslash, a control character or a byte from 0x80 up takes the slower path
    // through writeText.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (!plain) {
        const QString text(name);
        key(QStringView(text));
        return;
    }
    separate();
    m_out.append('"');
    m_out.append(name.data(), name.size());
    m_out.append("\":");
    // Without this the value after the colon would get a comma of its own.
    m_needsComma = false;
}

void JsonTextWriter::key(QStringView name)
{
    separate();
    writeText(name);
    m_out.append(':');
    m_needsComma = false;
}

void JsonTextWriter::value(QStringView text)
{
    separate();
    writeText(text);
    m_needsComma = true;
}

void JsonTextWriter::value(bool flag)
{
    separate();
    m_out.append(flag ? "true" : "false");
    m_needsComma = true;
}

void JsonTextWriter::value(qint64 number)
{
    separate();
    m_out.append(QByteArray::number(number));
    m_needsComma = true;
}

void JsonTextWriter::value(const QUuid &uuid)
{
    // The temporary QString lives until the end of this full expression, so the view stays valid
    // for the whole call.
    value(QStringView(uuidText(uuid)));
}

void JsonTextWriter::null()
{
    separate();
    m_out.append("null");
    m_needsComma = true;
}

QByteArray JsonTextWriter::take()
{
    // The next document starts without a comma. The reserved room leaves with the returned bytes,
    // so a reused writer has to reserve again.
    m_needsComma = false;
    return std::exchange(m_out, QByteArray());
}

void JsonTextWriter::writeText(QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Room for the worst case (a control character as \u00XX is six bytes
    // for one unit); the unused tail is cut off again below.
    const qsizetype start = m_out.size();
    // Doubling keeps a long run of short texts from reallocating for each one. With 60 bytes
    // written and a capacity of 100, a text of 10 units needs 60 + 62 = 122, so 200 are reserved.
    if (m_out.capacity() < start + text.size() * 6 + 2)
        m_out.reserve(std::max<qsizetype>(m_out.capacity() * 2, start + text.size() * 6 + 2));
    m_out.resize(start + text.size() * 6 + 2);
    // Taken only after the resize, which may move the buffer.
    char *out = m_out.data() + start;
    *out++ = '"';
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit < end) {
        char32_t c = *unit++;
        if (c < 0x80) {
            switch (c) {
            case u'"':
                *out++ = '\\';
                *out++ = '"';
                break;
            case u'\\':
                *out++ = '\\';
                *out++ = '\\';
                break;
            case u'\b':
                *out++ = '\\';
                *out++ = 'b';
                break;
            case u'\f':
                *out++ = '\\';
                *out++ = 'f';
                break;
            case u'\n':
                *out++ = '\\';
                *out++ = 'n';
                break;
            case u'\r':
                *out++ = '\\';
                *out++ = 'r';
                break;
            case u'\t':
                *out++ = '\\';
                *out++ = 't';
                break;
            default:
                if (c < 0x20) {
                    *out++ = '\\';
                    *out++ = 'u';
                    *out++ = '0';
                    *out++ = '0';
                    *out++ = kHex[c >> 4];
                    *out++ = kHex[c & 0xf];
                } else {
                    *out++ = char(c);
                }
            }
            continue;
        }
        if (c >= 0xd800 && c < 0xe000) {
            // A high and a low half are joined into one code point: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. The low half is consumed only here; after an
            // unpaired high half the next unit is read again on its own.
            if (c < 0xdc00 && unit < end && *unit >= 0xdc00 && *unit < 0xe000)
                c = 0x10000 + ((c - 0xd800) << 10) + (char32_t(*unit++) - 0xdc00);
            else
                c = 0xfffd;
        }
        // At most three bytes come from one unit and four from a pair, so the room for six per
        // unit holds. For example, 0xE9 becomes C3 A9.
        if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        }
    }
    *out++ = '"';
    m_out.resize(out - m_out.constData());
}

} // namespace orvo
