#pragma once

#include "design/theme/Palette.h"
#include "events/records/OrvoAnyCodable.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;

namespace orvo {

class CaptionButton;

// One of the twelve dietary answers, in the fixed order chips and the editor use.
struct GuestDietaryOption
{
    QString key;
    QString label; // the editor's, shown upper-cased
    QString chip;
    enum class Tone { amber, green, secondary } tone;
};
const QList<GuestDietaryOption> &guestDietaryOptions();

struct GuestDietaryChip
{
    QString label;
    DynamicColor color;
};
// The chips of a stored object: one per dietary key held as true, in table order.
QList<GuestDietaryChip> dietaryChips(const QJsonObject &object);
// The keys to tick when the editor opens.
QSet<QString> dietarySelection(const std::optional<QJsonObject> &object);
// The stored object with the twelve answers replaced by the selection: the
// ticked keys true, the others gone, every other key (notes) as it was.
QJsonObject mergedDietary(const std::optional<QJsonObject> &stored, const QSet<QString> &selection);
// The stored object of a value, when it is one.
std::optional<QJsonObject> dietaryObject(const std::optional<OrvoAnyCodable> &value);
QString seatingPreferenceLabel(const std::optional<QString> &value);

// The chips of a stored value wrapped over as many rows as they need, or
// "None specified".
QWidget *dietaryChipList(const std::optional<QJsonObject> &object, QWidget *parent);
// A quiet bracketed caption button ("[ CANCEL ]").
CaptionButton *secondaryCaptionButton(const QString &text, qreal size, QWidget *parent);

// The checklist of the twelve answers with its save and cancel buttons. The
// host seeds the selection and keeps it across redraws (so a failed save
// keeps what the operator ticked); the editor reports every change. Its save
// is off, saying `refusal`, while the workspace takes no changes.
class DietaryEditorView final : public QWidget
{
    Q_OBJECT

public:
    DietaryEditorView(bool isSaving, const std::optional<QString> &refusal, QSet<QString> selected,
                      std::function<void(QSet<QString>)> onSelectionChanged, std::function<void()> onSave,
                      std::function<void()> onCancel, QWidget *parent);
    const QSet<QString> &selected() const { return m_selected; }

private:
    QSet<QString> m_selected;
};

} // namespace orvo
