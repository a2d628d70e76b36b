/*
 * Turns a guest's stored dietary JSON into coloured chips, into a set of ticked keys for editing,
 * and back into JSON. One static catalogue, guestDietaryOptions(), drives all of it: its keys are
 * the JSON flags, its order is the order on screen, and its tones pick the chip colours. Editing
 * runs from dietarySelection() through DietaryEditorView, which reports each new set to its owner,
 * to mergedDietary(), which writes a set over the stored object. A flag counts as set when its
 * value is the JSON boolean true. Seating preference codes get their readable labels here too.
 */
#include "events/views/guestdetail/DietaryPreferences.h"

#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/layout/FlowLayout.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/door/DoorViewKit.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QtMath>
#include <QVBoxLayout>

namespace orvo {

namespace gc = guest_colors;

namespace dietary_detail {

DynamicColor dietaryToneColor(GuestDietaryOption::Tone tone)
{
    switch (tone) {
    case GuestDietaryOption::Tone::amber:
        return gc::amber();
    case GuestDietaryOption::Tone::green:
        return gc::green();
    case GuestDietaryOption::Tone::secondary:
        return gc::secondary();
    }
    // Reached when the tone holds a value outside the three enumerators. The switch has no
    // default, so a compiler can warn when a new tone is added without a colour.
    return gc::secondary();
}

// One chip: a label on a 12 % tint of its colour.
class DietaryChipView final : public QWidget
{
public:
    // The size is fixed here from the label's metrics, so the label must be final by now. A text
    // 20.3 wide gives 21 + 12 = 33 pixels, about 6 on either side.
    DietaryChipView(QString label, DynamicColor color, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_color(std::move(color))
    {
        setObjectName(QStringLiteral("dietaryChip"));
        // The label is painted by hand, so assistive tools need it given as a name.
        setAccessibleName(m_label);
        const QFontMetricsF metrics(chipFont());
        setFixedSize(qCeil(metrics.horizontalAdvance(m_label)) + 12, qCeil(metrics.height()) + 4);
        repaintOnThemeChange(this);
    }
    const QString &label() const { return m_label; }
    // Shared by the constructor and paintEvent: measuring in one font and painting in another
    // would clip or misplace the text.
    static QFont chipFont() { return withTracking(monoFont(8, FontWeight::Bold), 0.2); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Resolved at each paint, so the repaint after a theme change picks up the new colour.
        const QColor color = m_color.current();
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 3), atOpacity(color, 0.12));
        painter.setFont(chipFont());
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    DynamicColor m_color;
};

} // namespace dietary_detail

using namespace dietary_detail;

// Built on first use and kept for the life of the program, so the reference stays valid. Renaming
// a key cuts it off from stored data: the old flag no longer shows as a chip, and mergedDietary()
// keeps it as an unknown entry.
const QList<GuestDietaryOption> &guestDietaryOptions()
{
    using T = GuestDietaryOption::Tone;
    static const QList<GuestDietaryOption> options{
        {QStringLiteral("nut_allergy"), QStringLiteral("Nut allergy"), QStringLiteral("\u26A0 NUT"), T::amber},
        {QStringLiteral("shellfish"), QStringLiteral("Shellfish allergy"), QStringLiteral("\u26A0 SHELLFISH"), T::amber},
        {QStringLiteral("egg_free"), QStringLiteral("Egg-free"), QStringLiteral("EGG-FREE"), T::amber},
        {QStringLiteral("vegetarian"), QStringLiteral("Vegetarian"), QStringLiteral("VEG"), T::green},
        {QStringLiteral("vegan"), QStringLiteral("Vegan"), QStringLiteral("VEGAN"), T::green},
        {QStringLiteral("pescatarian"), QStringLiteral("Pescatarian"), QStringLiteral("PESCATARIAN"), T::green},
        {QStringLiteral("no_red_meat"), QStringLiteral("No red meat"), QStringLiteral("NO RED MEAT"), T::secondary},
        {QStringLiteral("no_pork"), QStringLiteral("No pork"), QStringLiteral("NO PORK"), T::secondary},
        {QStringLiteral("gluten_free"), QStringLiteral("Gluten-free"), QStringLiteral("GF"), T::secondary},
        {QStringLiteral("dairy_free"), QStringLiteral("Dairy-free"), QStringLiteral("DF"), T::secondary},
        {QStringLiteral("halal"), QStringLiteral("Halal"), QStringLiteral("HALAL"), T::secondary},
        {QStringLiteral("kosher"), QStringLiteral("Kosher"), QStringLiteral("KOSHER"), T::secondary},
    };
    return options;
}

QList<GuestDietaryChip> dietaryChips(const QJsonObject &object)
{
    QList<GuestDietaryChip> chips;
    for (const GuestDietaryOption &option : guestDietaryOptions()) {
        // A missing key gives an undefined value, which is not a boolean. The number 1 or the
        // string "true" does not count either.
        const QJsonValue value = object.value(option.key);
        if (value.isBool() && value.toBool())
            chips.append({option.chip, dietaryToneColor(option.tone)});
    }
    return chips;
}

// No object and an object without true flags both give an empty set.
QSet<QString> dietarySelection(const std::optional<QJsonObject> &object)
{
    QSet<QString> selected;
    if (!object)
        return selected;
    for (const GuestDietaryOption &option : guestDietaryOptions()) {
        const QJsonValue value = object->value(option.key);
        if (value.isBool() && value.toBool())
            selected.insert(option.key);
    }
    return selected;
}

// Entries outside the catalogue survive, and an unticked option is removed rather than stored as
// false. Stored {"vegan": true, "note": "x"} with the selection {halal} becomes {"halal": true,
// "note": "x"}. Selected keys that the catalogue lacks are not written.
QJsonObject mergedDietary(const std::optional<QJsonObject> &stored, const QSet<QString> &selection)
{
    QJsonObject merged = stored.value_or(QJsonObject());
    for (const GuestDietaryOption &option : guestDietaryOptions()) {
        if (selection.contains(option.key))
            merged.insert(option.key, true);
        else
            merged.remove(option.key);
    }
    return merged;
}

std::optional<QJsonObject> dietaryObject(const std::optional<OrvoAnyCodable> &value)
{
    if (!value)
        return std::nullopt;
    return value->jsonObject();
}

QString seatingPreferenceLabel(const std::optional<QString> &value)
{
    // Absent, empty and the explicit code all read as the same answer.
    if (!value || value->isEmpty() || *value == QLatin1String("no_preference"))
        return QStringLiteral("No preference");
    if (*value == QLatin1String("closer_to_stage"))
        return QStringLiteral("Closer to stage");
    if (*value == QLatin1String("aisle"))
        return QStringLiteral("Aisle");
    if (*value == QLatin1String("quiet_corner"))
        return QStringLiteral("Quiet corner");
    // An unlisted code is still made readable: "near_the_BAR" becomes "Near The Bar". The copy is
    // needed because replace() changes the string in place.
    QStringList words = QString(*value).replace(u'_', u' ').split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

QWidget *dietaryChipList(const std::optional<QJsonObject> &object, QWidget *parent)
{
    // An absent object becomes an empty list, so it shows the same text as an object with no flag
    // set.
    const QList<GuestDietaryChip> chips = object ? dietaryChips(*object) : QList<GuestDietaryChip>();
    if (chips.isEmpty()) {
        QLabel *none = themedLabel(QStringLiteral("None specified"), withTracking(monoFont(10), 0.2),
                                   gc::secondary(), parent, QStringLiteral("dietaryNone"));
        return none;
    }
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("dietaryChips"));
    // Keeps the box from growing taller than its chips need when the surrounding layout has room
    // to spare.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *flow = new FlowLayout(4, box);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const GuestDietaryChip &chip : chips)
        flow->addWidget(new DietaryChipView(chip.label, chip.color, box));
    return box;
}

CaptionButton *secondaryCaptionButton(const QString &text, qreal size, QWidget *parent)
{
    return new CaptionButton(text, size, gc::secondary(), parent);
}

// `onSave` is called without the selection; the callbacks receive it through `onSelectionChanged`,
// which is not called for the initial set. An owner must therefore start from the set it passed
// in. Each callback may be empty.
DietaryEditorView::DietaryEditorView(bool isSaving, const std::optional<QString> &refusal, QSet<QString> selected,
                                     std::function<void(QSet<QString>)> onSelectionChanged,
                                     std::function<void()> onSave, std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(selected))
{
    setObjectName(QStringLiteral("dietaryEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *options = new QWidget(this);
    auto *flow = new FlowLayout(4, options);
    flow->setContentsMargins(0, 0, 0, 0);
    const QFont font = withTracking(monoFont(8, FontWeight::Bold), 0.2);
    for (const GuestDietaryOption &option : guestDietaryOptions()) {
        const QString label = option.label.toUpper();
        const QFontMetricsF metrics(font);
        // Measured on the upper-case label, the text that is painted.
        const QSize size(qCeil(metrics.horizontalAdvance(label)) + 12, qCeil(metrics.height()) + 6);
        const QString key = option.key;
        // Reads m_selected at each paint instead of capturing a ticked flag, so the set is the one
        // record of what is chosen.
        auto *chip = new PaintedButton(size, [this, key, label, font](QPainter &painter, const PaintedButton &button) {
            const bool ticked = m_selected.contains(key);
            // The half-pixel inset puts the centre of the 1-pixel outline inside the widget, so
            // its outer half is not cut off at the edge.
            const QPainterPath shape = continuousRoundedRect(QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
            if (ticked) {
                painter.fillPath(shape, gc::ink().current());
            } else {
                painter.setPen(QPen(gc::border().current(), 1));
                painter.drawPath(shape);
            }
            painter.setFont(font);
            painter.setPen((ticked ? gc::background() : gc::secondary()).current());
            painter.drawText(button.rect(), Qt::AlignCenter, label);
        }, options);
        chip->setObjectName(QStringLiteral("dietaryOption-") + key);
        chip->setText(label);
        // The button keeps no checked state of its own that could drift from m_selected.
        chip->setCheckable(false);
        chip->setEnabled(!isSaving);
        connect(chip, &QAbstractButton::clicked, this, [this, key, chip, onSelectionChanged] {
            if (m_selected.contains(key))
                m_selected.remove(key);
            else
                m_selected.insert(key);
            // Changing the set does not repaint anything by itself. The set is already updated
            // here, so both the repaint and the callback see the new choice.
            chip->update();
            if (onSelectionChanged)
                onSelectionChanged(m_selected);
        });
        flow->addWidget(chip);
    }
    column->addWidget(options);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    auto *save = new CaptionButton(isSaving ? QStringLiteral("SAVING...") : QStringLiteral("[ SAVE ]"), 9, gc::green(), this);
    save->setObjectName(QStringLiteral("dietarySave"));
    setWriteControlState(*save, !isSaving, refusal);
    connect(save, &QAbstractButton::clicked, this, [onSave] {
        if (onSave)
            onSave();
    });
    CaptionButton *cancel = secondaryCaptionButton(QStringLiteral("[ CANCEL ]"), 9, this);
    cancel->setObjectName(QStringLiteral("dietaryCancel"));
    holdSheetOpenWhileSending({cancel}, isSaving);
    connect(cancel, &QAbstractButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    // Takes the spare width, which keeps both buttons at the leading edge.
    buttons->addStretch(1);
    column->addLayout(buttons);
}

} // namespace orvo
