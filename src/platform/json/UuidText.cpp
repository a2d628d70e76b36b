/*
 * Converts between QUuid and its 36-character text with direct loops instead of Qt's own
 * conversions. All printing ends in the uuidText overload that takes a prefix. Both parseUuidText
 * overloads share one template, which answers text of any other shape with an empty optional, not
 * with a null QUuid.
 */
#include "platform/json/UuidText.h"

#include <array>

namespace orvo {

QString uuidText(const QUuid &uuid)
{
    return uuidText(uuid, QLatin1StringView());
}

QString uuidText(const QUuid &uuid, QLatin1StringView prefix)
{
    // Written directly: a contact book prints tens of thousands of ids.
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    // Shifts put the bytes in printing order whatever the machine's byte order: data1 of
    // 0x0F8FAD5B gives 0F, 8F, AD, 5B.
    const unsigned char bytes[] = {
        uchar(uuid.data1 >> 24), uchar(uuid.data1 >> 16), uchar(uuid.data1 >> 8), uchar(uuid.data1),
        uchar(uuid.data2 >> 8),  uchar(uuid.data2),       uchar(uuid.data3 >> 8), uchar(uuid.data3),
        uuid.data4[0], uuid.data4[1], uuid.data4[2], uuid.data4[3],
        uuid.data4[4], uuid.data4[5], uuid.data4[6], uuid.data4[7]};
    // The text starts uninitialized, so the loops below must fill every unit: the prefix, then 32
    // digits and 4 dashes.
    QString text(prefix.size() + 36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    // Going through uchar keeps a Latin-1 byte such as 0xE9 from being sign-extended to 0xFFE9
    // where char is signed.
    for (const char c : prefix)
        *out++ = char16_t(uchar(c));
    for (int i = 0; i < 16; ++i) {
        // Counted in bytes, not characters: a dash before bytes 4, 6, 8 and 10 lands at text
        // positions 8, 13, 18 and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = kHex[bytes[i] >> 4];
        *out++ = kHex[bytes[i] & 0xf];
    }
    return text;
}

QString lowerUuidText(const QUuid &uuid)
{
    return uuidText(uuid).toLower();
}

namespace {

// A hex digit's value, or -1.
constexpr std::array<signed char, 128> kUuidHexValues = [] {
    std::array<signed char, 128> values{};
    // Zero is a real digit value, so the entries must be set to -1 before the digits are filled
    // in.
    for (auto &value : values)
        value = -1;
    for (int c = '0'; c <= '9'; ++c)
        values[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        values[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        values[c] = static_cast<signed char>(c - 'A' + 10);
    return values;
}();

// Where the 32 digits of the 8-4-4-4-12 shape stand.
constexpr auto kUuidDigitAt = std::to_array<unsigned char>({0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11,
                                                            12, 14, 15, 16, 17, 19, 20, 21, 22, 24, 25,
                                                            26, 27, 28, 29, 30, 31, 32, 33, 34, 35});
static_assert(kUuidDigitAt.size() == 32, "a UUID's text holds 32 hex digits");

// Exactly that shape (no braces), read directly: large answers carry tens
// of thousands of ids.
template <typename Text>
std::optional<QUuid> parseUuidShape(const Text &text)
{
    // Checked first, because the reads below use fixed positions up to 35.
    if (text.size() != 36)
        return std::nullopt;
    for (const int dash : {8, 13, 18, 23}) {
        if (text[dash].unicode() != u'-')
            return std::nullopt;
    }
    const auto digit = [&text](int at) {
        const char16_t c = text[kUuidDigitAt[at]].unicode();
        // Units from 128 up lie outside the table and must be turned away before indexing.
        return c < kUuidHexValues.size() ? int(kUuidHexValues[c]) : -1;
    };
    unsigned char bytes[16];
    // Collects failures without a branch per digit: -1 has its sign bit set, and OR keeps that bit
    // once it appears. Bytes built from a bad digit are dropped by the check after the loop.
    int invalid = 0;
    for (int i = 0; i < 16; ++i) {
        const int high = digit(2 * i);
        const int low = digit(2 * i + 1);
        invalid |= high | low; // negative once any is no digit
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    if (invalid < 0)
        return std::nullopt;
    // Widened to uint first, since a byte of 0x80 or more shifted by 24 does not fit a signed int.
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
