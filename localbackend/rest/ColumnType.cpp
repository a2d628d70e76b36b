/*
 * Gives uuid text one spelling, so that equal uuids are equal as strings. typedCell tries the
 * strict check first and parses only text that fails it; both parsing functions keep no state.
 */
#include "localbackend/rest/ColumnType.h"

namespace orvo::localbackend {

bool isCanonicalUuid(QStringView text) noexcept
{
    // The loop's fixed indexes 0 to 35 rely on this length.
    if (text.size() != 36)
        return false;
    // Every uuid cell of every row set into a table passes here.
    const char16_t *const digits = text.utf16();
    for (int i = 0; i < 36; ++i) {
        const char16_t c = digits[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

std::optional<QString> canonicalUuid(QStringView text)
{
    if (isCanonicalUuid(text))
        return text.toString();
    if (text.startsWith(u'{')) {
        if (!text.endsWith(u'}'))
            return std::nullopt;
        // A lone "{" has already failed the closing test, so the size is at least 2; "{}" leaves
        // no digits and fails the count below.
        text = text.sliced(1, text.size() - 2);
    }
    QString digits;
    digits.reserve(32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'-') {
            // Only between groups of four digits, never first, last or doubled.
            if (digits.isEmpty() || digits.size() % 4 != 0 || i + 1 == text.size() || text[i + 1] == u'-')
                return std::nullopt;
            continue;
        }
        if (c >= u'0' && c <= u'9')
            digits.append(QChar(c));
        else if (c >= u'a' && c <= u'f')
            digits.append(QChar(c));
        else if (c >= u'A' && c <= u'F')
            digits.append(QChar(c + (u'a' - u'A')));
        else
            return std::nullopt;
        // Stops at the 33rd digit, so overlong input is not gathered to its end.
        if (digits.size() > 32)
            return std::nullopt;
    }
    if (digits.size() != 32)
        return std::nullopt;
    // The input's own hyphens were dropped, so "A0EEBC99-9C0B4EF8..." becomes
    // "a0eebc99-9c0b-4ef8-...".
    return digits.first(8) + u'-' + digits.sliced(8, 4) + u'-' + digits.sliced(12, 4) + u'-' + digits.sliced(16, 4)
           + u'-' + digits.sliced(20);
}

QJsonValue typedCell(const QJsonValue &cell, ColumnType type)
{
    if (type != ColumnType::Uuid || !cell.isString())
        return cell;
    const QString text = cell.toString();
    if (isCanonicalUuid(text))
        return cell;
    const std::optional<QString> canonical = canonicalUuid(text);
    // Text that does not parse raises no error here; the caller gets the cell back as it came.
    return canonical ? QJsonValue(*canonical) : cell;
}

} // namespace orvo::localbackend
