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

std::optional<QUuid> parseUuidText(QStringView text)
{
    // QUuid::fromString also takes braces; check the exact shape first.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace orvo
