#include "platform/json/UuidText.h"

namespace orvo {

QString uuidText(const QUuid &uuid)
{
    // Written directly: a contact book prints tens of thousands of ids.
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    const unsigned char bytes[16] = {
        uchar(uuid.data1 >> 24), uchar(uuid.data1 >> 16), uchar(uuid.data1 >> 8), uchar(uuid.data1),
        uchar(uuid.data2 >> 8),  uchar(uuid.data2),       uchar(uuid.data3 >> 8), uchar(uuid.data3),
        uuid.data4[0], uuid.data4[1], uuid.data4[2], uuid.data4[3],
        uuid.data4[4], uuid.data4[5], uuid.data4[6], uuid.data4[7]};
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = kHex[bytes[i] >> 4];
        *out++ = kHex[bytes[i] & 0xf];
    }
    return text;
}

namespace {

// Exactly the 8-4-4-4-12 shape (no braces), read directly: large answers
// carry tens of thousands of ids.
template <typename Text>
std::optional<QUuid> parseUuidShape(const Text &text)
{
    if (text.size() != 36)
        return std::nullopt;
    unsigned char bytes[16];
    int at = 0;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (at % 2 == 0)
            bytes[at / 2] = static_cast<unsigned char>(digit << 4);
        else
            bytes[at / 2] |= static_cast<unsigned char>(digit);
        ++at;
    }
    const uint data1 = uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3];
    return QUuid(data1, ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9],
                 bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

} // namespace

std::optional<QUuid> parseUuidText(QStringView text)
{
    return parseUuidShape(text);
}

std::optional<QUuid> parseUuidText(QLatin1StringView text)
{
    return parseUuidShape(text);
}

} // namespace orvo
