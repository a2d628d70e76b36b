/*
 * Turns dietary keys into a line of small coloured chips, one for each tag in the order given. A
 * key gets its text from dietaryTagLabel() and its colours from dietaryTagColors(), which depend
 * on the group that dietaryTagGroup() finds. Keys that no table knows are still shown, with a
 * label made from the key and neutral colours.
 */
#include "events/views/seating/guests/SeatingDietaryTags.h"

#include "design/theme/Fonts.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/guestdetail/GuestDetailKit.h"
#include "events/views/guestdetail/DietaryPreferences.h"

#include <QHBoxLayout>
#include <QSet>

namespace orvo {

namespace {

// A key outside this set and the diet set is drawn as neutral, even if guestDietaryOptions() has a
// label for it.
const QSet<QString> &seatingAllergyTagKeys()
{
    static const QSet<QString> keys{QStringLiteral("nut_allergy"), QStringLiteral("shellfish"),
                                    QStringLiteral("egg_free")};
    return keys;
}

const QSet<QString> &seatingDietTagKeys()
{
    static const QSet<QString> keys{QStringLiteral("vegetarian"), QStringLiteral("vegan"),
                                    QStringLiteral("pescatarian")};
    return keys;
}

// The allergy chips' orange; the palette has no entry of its own for it.
DynamicColor seatingAllergyInk()
{
    const QColor orange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    return dynamicColor(orange, orange);
}

} // namespace

QString dietaryTagLabel(const QString &key)
{
    for (const GuestDietaryOption &option : guestDietaryOptions()) {
        if (option.key == key)
            return option.chip;
    }
    // A key without an option still reads well: "low_sodium" becomes "LOW SODIUM".
    return key.toUpper().replace(QLatin1Char('_'), QLatin1Char(' '));
}

DietaryTagGroup dietaryTagGroup(const QString &key)
{
    // Tested first, so a key entered in both sets would show as an allergy.
    if (seatingAllergyTagKeys().contains(key))
        return DietaryTagGroup::allergy;
    if (seatingDietTagKeys().contains(key))
        return DietaryTagGroup::diet;
    return DietaryTagGroup::neutral;
}

DietaryTagColors dietaryTagColors(const QString &key)
{
    switch (dietaryTagGroup(key)) {
    case DietaryTagGroup::allergy:
        return {seatingAllergyInk(), seatingAllergyInk().atOpacity(0.15)};
    case DietaryTagGroup::diet: {
        const DynamicColor green = palette::entry(palette::Name::accent);
        return {green, green.atOpacity(0.15)};
    }
    case DietaryTagGroup::neutral:
        break;
    }
    return {palette::entry(palette::Name::textMuted), palette::entry(palette::Name::surfaceInset)};
}

SeatingDietaryFlow::SeatingDietaryFlow(QStringList tags, QWidget *parent)
    : QWidget(parent)
    , m_tags(std::move(tags))
{
    setObjectName(QStringLiteral("seatingDietaryFlow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Tags are not merged: a key that occurs twice gives two chips with the same object name.
    for (const QString &key : std::as_const(m_tags)) {
        const DietaryTagColors colors = dietaryTagColors(key);
        auto *chip = new GuestBadge(dietaryTagLabel(key), monoFont(8, FontWeight::Semibold), colors.text,
                                           colors.background, QSize(6, 2), 3, this);
        chip->setObjectName(QStringLiteral("dietaryTag:") + key);
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width, so the chips keep their own size and stay on the left.
    row->addStretch(1);
}

} // namespace orvo
