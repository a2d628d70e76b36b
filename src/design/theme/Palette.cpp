/*
 * Resolves named colours to a QColor for the dark or the light appearance. A name indexes a table
 * built once from the macro list in the header, and the resulting pair picks its variant through
 * appearanceColorProvider. Calls without an appearance ask currentAppearance() first. Enum, table
 * size, list and name texts all expand from that one macro, so they stay in step; the values are
 * filled in by hand in entries().
 */
#include "design/theme/Palette.h"

#include "design/theme/ThemeManager.h"

#include <QHash>

#include <array>
#include <limits>

namespace orvo {

QColor DynamicColor::resolve(Appearance appearance) const
{
    return appearanceColorProvider(appearance, dark, light);
}

QColor DynamicColor::current() const
{
    // The appearance is asked for on each call. The QColor returned is a plain value, so a caller
    // that keeps it must fetch it again after a theme change.
    return resolve(currentAppearance());
}

DynamicColor DynamicColor::atOpacity(qreal factor) const
{
    return {orvo::atOpacity(dark, factor), orvo::atOpacity(light, factor)};
}

DynamicColor dynamicColor(const QColor &dark, const QColor &light)
{
    return {dark, light};
}

QColor appearanceColorProvider(Appearance appearance, const QColor &dark, const QColor &light)
{
    return appearance == Appearance::Dark ? dark : light;
}

// The colour is taken by value, so the caller's copy stays as it was. The factor scales the
// present alpha instead of replacing it: 0.5 applied to a colour at 0.5 gives 0.25.
QColor atOpacity(QColor color, qreal factor)
{
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

namespace {

// Combining marks are kept along with letters and digits. A mark left at the front is no hex
// digit, so colorFromHex stops there and gives black.
bool keepsEdge(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

int hexDigit(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

} // namespace

QColor colorFromHex(QStringView text)
{
    // Code points rather than UTF-16 units, so a character outside the basic plane is tested whole
    // and not as two surrogates.
    const QList<uint> all = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = all.size();
    while (begin < end && !keepsEdge(all[begin]))
        ++begin;
    while (end > begin && !keepsEdge(all[end - 1]))
        --end;

    // The prefix is skipped only when a hex digit follows it. A bare 0x is read as the digit 0,
    // stops at the x and gives black.
    qsizetype i = begin;
    // Hex scanners take an optional 0x prefix.
    if (end - i >= 3 && all[i] == '0' && (all[i + 1] == 'x' || all[i + 1] == 'X') && hexDigit(all[i + 2]) >= 0)
        i += 2;
    quint64 value = 0;
    bool saturated = false;
    for (; i < end; ++i) {
        const int digit = hexDigit(all[i]);
        if (digit < 0)
            break;
        // If any of the top four bits is set, the next shift would push it out. The flag remembers
        // that, since the shifted value alone no longer shows it. Leading zeros never trigger it.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            saturated = true;
        value = (value << 4) | quint64(digit);
    }
    if (saturated)
        value = std::numeric_limits<quint64>::max();

    // The low three bytes become red, green and blue. #12B866 gives 18, 184, 102; a leading FF in
    // FF12B866 is masked away; the short form fff is not widened but read as 0x000FFF, giving 0,
    // 15, 255.
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

QColor secondaryLabelColor()
{
    return secondaryLabelColor(currentAppearance());
}

QColor secondaryLabelColor(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor::fromRgbF(1, 1, 1, 0.55f) : QColor::fromRgbF(0, 0, 0, 0.5f);
}

namespace palette {
namespace {

// QColor::fromRgb(QRgb) ignores the alpha byte, so a literal such as 0x181818 gives an opaque
// colour although its top byte is zero.
QColor hex(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

QColor hexAt(QRgb rgb, float opacity)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(opacity);
    return c;
}

QColor white(float opacity)
{
    return QColor::fromRgbF(1, 1, 1, opacity);
}

QColor black(float opacity)
{
    return QColor::fromRgbF(0, 0, 0, opacity);
}

DynamicColor pair(QColor dark, QColor light)
{
    return dynamicColor(dark, light);
}

DynamicColor fixed(QRgb rgb)
{
    return {hex(rgb), hex(rgb)};
}

// Expands to 0 +1 +1 and so on, one +1 for each name in the list.
constexpr int nameCount = 0
#define ORVO_PALETTE_COUNT(n) +1
    ORVO_PALETTE_NAMES(ORVO_PALETTE_COUNT)
#undef ORVO_PALETTE_COUNT
    ;

// Built once, on first use (a function-local static is initialised exactly
// once even when first reached from two threads).
const std::array<DynamicColor, nameCount> &entries()
{
    // Order matters inside: aliases copy from t at the moment they are set, so a base entry must
    // come before them, and hoverWash before hoverFill. A name added to the list but not set here
    // keeps two default, invalid QColors.
    static const std::array<DynamicColor, nameCount> table = [] {
        std::array<DynamicColor, nameCount> t{};
        // The enumerators count up from 0 in list order, so the cast gives the slot.
        auto set = [&t](Name name, DynamicColor c) { t[size_t(name)] = c; };
        set(Name::canvas, pair(hex(0x0F0F0F), hex(0xF1EFEA)));
        set(Name::surface, pair(hex(0x181818), hex(0xFFFFFF)));
        set(Name::wordmarkChipFill, fixed(0x181818));
        set(Name::surfaceRaised, pair(hex(0x1A1A1A), hex(0xFCFBF8)));
        set(Name::surfaceInset, pair(hex(0x222222), hex(0xEBE8E1)));
        // A remote image's frame while nothing is shown.
        set(Name::mutedSurface, pair(hex(0x222222), hex(0xEBE8E1)));
        set(Name::border, pair(hex(0x3B3B3B), hex(0xD6D5CB)));
        set(Name::rule, pair(hex(0x2A2A2A), hex(0xE3E1D9)));
        set(Name::logoPlateDark, fixed(0x1A1A1A));
        set(Name::logoPlateLight, fixed(0xFFFFFF));
        set(Name::accentFill, fixed(0x12B866));
        set(Name::amberFixed, fixed(0xFBBF24));
        set(Name::onAccent, fixed(0x0F0F0F));
        set(Name::accent, pair(hex(0x12B866), hex(0x087A43)));
        set(Name::accentWash, pair(hex(0x10271B), hex(0xE4F0E8)));
        set(Name::danger, fixed(0xFF3333));
        set(Name::warning, pair(hex(0xFBBF24), hex(0x895B0A)));
        set(Name::info, fixed(0x3B82F6));
        set(Name::textPrimary, pair(hex(0xF4F4F1), hex(0x1A1A1A)));
        set(Name::textSecondary, pair(hex(0xA0A0A0), hex(0x6B6B6B)));
        set(Name::textSecondaryWarm, pair(hex(0xA4A49E), hex(0x74746E)));
        set(Name::selectionFill, pair(hex(0x10271B), hex(0xDCEBE1)));
        set(Name::deepGreenFixed, fixed(0x10A352));
        set(Name::focusRing, pair(white(0.5f), black(0.55f)));
        set(Name::seatingCanvas, pair(hex(0x111111), hex(0xE0E0E0)));
        set(Name::seatingBackdrop, pair(hex(0x0C0C0C), hex(0xF5F5F5)));
        set(Name::seatingChipSelected, pair(hex(0x222222), hex(0xD4D4D4)));
        set(Name::gridLine, pair(white(0.045f), black(0.06f)));
        set(Name::placeholderFill, pair(white(0.022f), white(0.38f)));
        set(Name::placeholderStroke, pair(white(0.04f), black(0.032f)));
        set(Name::boardBackdrop, pair(hex(0x141414), hex(0xE8E4DA)));
        set(Name::boardSlotFill, pair(hex(0x0A0A0A), hex(0xF7F5F0)));
        set(Name::seatingElementFill, pair(hex(0x222222), hex(0xFFFFFF)));
        set(Name::seatingSoftContrast, pair(white(0.35f), black(0.3f)));
        set(Name::seatingLabelPlate, pair(black(0.9f), white(0.95f)));
        set(Name::seatingShapeTint, pair(hexAt(0x181C18, 0.4f), black(0.06f)));
        // Aliases and the derived wash follow their base entries.
        set(Name::textMuted, t[size_t(Name::textSecondary)]);
        set(Name::borderStrong, t[size_t(Name::textPrimary)]);
        set(Name::hoverWash, t[size_t(Name::textPrimary)].atOpacity(0.03));
        set(Name::hoverFill, t[size_t(Name::hoverWash)]);
        return t;
    }();
    return table;
}

} // namespace

const QList<Name> &allNames()
{
    static const QList<Name> names = {
#define ORVO_PALETTE_LIST(n) Name::n,
        ORVO_PALETTE_NAMES(ORVO_PALETTE_LIST)
#undef ORVO_PALETTE_LIST
    };
    return names;
}

QString nameText(Name name)
{
    switch (name) {
#define ORVO_PALETTE_TEXT(n)                                                                       \
    case Name::n:                                                                                  \
        return QStringLiteral(#n);
        ORVO_PALETTE_NAMES(ORVO_PALETTE_TEXT)
#undef ORVO_PALETTE_TEXT
    }
    // Reached only by a value that is no enumerator, such as a bad cast from an integer.
    return {};
}

const DynamicColor &entry(Name name)
{
    // The index is not range-checked, so the name must be a real enumerator. The reference points
    // into a static table and stays valid until the program exits.
    return entries()[size_t(name)];
}

QColor color(Name name)
{
    return entry(name).current();
}

QColor color(Name name, Appearance appearance)
{
    return entry(name).resolve(appearance);
}

} // namespace palette
} // namespace orvo
