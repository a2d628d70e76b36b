/*
 * Turns a tenant profile's stored texts into what a brand card shows for a slot: the ink and its
 * reading, the plate behind the artwork and the mark's notice. Everything is computed from the
 * arguments and nothing is kept between calls. The two small lookups pick the profile field for a
 * slot, and the rest builds on them. A missing profile is accepted throughout and gives each
 * function's neutral answer.
 */
#include "settings/views/OrganisationPage.h"

#include "settings/SettingsState.h"

#include <QColor>
#include <QHash>
#include <QString>

// How a brand slot's artwork reads: its ink, whether that was declared, the
// field it is previewed on and the mark's notice.

namespace orvo {

namespace {

const QColor kDarkField(0x1A, 0x1A, 0x1A);
const QColor kLightField(0xFF, 0xFF, 0xFF);

// Returns a reference into the profile, so it must not outlive it. Whatever is neither the mark
// nor the wordmark reads the dark wordmark's field.
const std::optional<QString> &inkText(const TenantProfile &p, BrandSlot slot)
{
    return slot == BrandSlot::mark ? p.logoInk : slot == BrandSlot::wordmark ? p.logoWordmarkInk : p.logoWordmarkDarkInk;
}

const std::optional<QString> &inkSourceText(const TenantProfile &p, BrandSlot slot)
{
    return slot == BrandSlot::mark       ? p.logoInkSource
           : slot == BrandSlot::wordmark ? p.logoWordmarkInkSource
                                         : p.logoWordmarkDarkInkSource;
}

// Makes an absent text and a blank one the same, so callers test for empty alone.
QString profileText(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

std::optional<InkPolarity> BrandInk::current(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile)
        return std::nullopt;
    const std::optional<QString> &ink = inkText(*profile, slot);
    return ink ? inkPolarityFromRawValue(*ink) : std::nullopt;
}

bool BrandInk::declared(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    // An empty optional never equals a text, so a missing source counts as not declared, and a
    // known ink then reads as DETECTED.
    return profile && inkSourceText(*profile, slot) == QStringLiteral("declared");
}

QString BrandInk::reading(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    const std::optional<InkPolarity> ink = current(profile, slot);
    if (!ink)
        return QStringLiteral("NOT ANALYSED");
    return inkPolarityRawValue(*ink).toUpper() + QStringLiteral(" \u00B7 ")
           + (declared(profile, slot) ? QStringLiteral("DECLARED") : QStringLiteral("DETECTED"));
}

// True when the ink would vanish on the slot's usual field: light ink for the wordmark, dark ink
// for the dark wordmark. The raw text is compared, so other casing or padding doesn't match.
bool BrandInk::needsContrastPlate(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile || slot == BrandSlot::mark)
        return false;
    const std::optional<QString> &ink = inkText(*profile, slot);
    return ink == (slot == BrandSlot::wordmark ? QStringLiteral("light") : QStringLiteral("dark"));
}

// The wordmark sits on white and the dark wordmark on the dark field, swapped when the ink needs
// contrast: a wordmark with "light" ink gets the dark field.
QColor BrandInk::plate(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    switch (slot) {
    case BrandSlot::mark: {
        // The mark gets a contrasting field only while its profile has no source URL; with one,
        // its ink isn't consulted.
        if (!profile || !profileText(profile->logoSourceUrl).isEmpty())
            return Qt::transparent;
        if (profile->logoInk == QStringLiteral("light"))
            return kDarkField;
        if (profile->logoInk == QStringLiteral("dark"))
            return kLightField;
        return Qt::transparent;
    }
    case BrandSlot::wordmark:
        return needsContrastPlate(profile, slot) ? kDarkField : kLightField;
    case BrandSlot::wordmarkDark:
        break;
    }
    return needsContrastPlate(profile, slot) ? kLightField : kDarkField;
}

std::optional<QString> BrandInk::markNotice(const std::optional<TenantProfile> &profile,
                                            const QHash<QString, QString> &processing)
{
    // An entry for the mark wins over anything derived from the profile, and is returned even when
    // there is no profile.
    const auto entry = processing.constFind(brandSlotWireValue(BrandSlot::mark));
    if (entry != processing.cend())
        return *entry;
    if (!profile)
        return std::nullopt;
    const QString url = profileText(profile->logoUrl);
    // All three must hold: an image is stored, it has no source URL, and its address doesn't begin
    // with "http", which "https" also does.
    if (!url.isEmpty() && profileText(profile->logoSourceUrl).isEmpty() && !url.startsWith(QLatin1String("http")))
        return QStringLiteral("The image was saved, but it could not be prepared.");
    return std::nullopt;
}

} // namespace orvo
