#include "editorial/EditorialText.h"

#include <QByteArray>
#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstring>

namespace orvo {

namespace {

icu::UnicodeString editorialIcuText(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString editorialQtText(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

bool isIsoRegion(const QByteArray &code)
{
    for (const char *const *region = icu::Locale::getISOCountries(); *region; ++region) {
        if (code == *region)
            return true;
    }
    return false;
}

} // namespace

QString editorialTrimmed(QStringView text)
{
    return text.trimmed().toString();
}

std::optional<QString> regionDisplayName(QStringView code, const QLocale &locale)
{
    const QByteArray region = code.toString().toUpper().toLatin1();
    if (region.size() != 2 || !isIsoRegion(region))
        return std::nullopt;
    const icu::Locale regionLocale("", region.constData());
    const icu::Locale displayLocale(locale.name().toLatin1().constData());
    icu::UnicodeString name;
    regionLocale.getDisplayCountry(displayLocale, name);
    const QString text = editorialQtText(name);
    // ICU answers the code itself when it has no name.
    if (text.isEmpty() || text == QString::fromLatin1(region))
        return std::nullopt;
    return text;
}

QString editorialFolded(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *decompose = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text.trimmed().toString().toCaseFolded();
    const icu::UnicodeString decomposed = decompose->normalize(editorialIcuText(text.trimmed()), status);
    if (U_FAILURE(status))
        return text.trimmed().toString().toCaseFolded();
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
        i += U16_LENGTH(c);
    }
    bare.foldCase();
    return editorialQtText(bare);
}

std::optional<QUrl> mailtoUrl(const std::optional<QString> &email)
{
    if (!email)
        return std::nullopt;
    const QString address = editorialTrimmed(*email);
    static const QRegularExpression kAddress(QStringLiteral("^[^@\\s?,;<>:]+@[^@\\s?,;<>:]+\\.[^@\\s?,;<>:]+$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    if (!kAddress.match(address).hasMatch())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace orvo
