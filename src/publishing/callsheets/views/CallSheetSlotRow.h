#pragma once

#include "design/theme/Palette.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;

namespace orvo {

// One role slot of the delivery pane's team: a slot of the saved team, or a
// crew row's own when the team has none for it; with the crew row filling it.
struct CallSheetTeamSlot
{
    CallSheetEnabledRole role;
    std::optional<CallSheetRecipientRead> crew;

    bool operator==(const CallSheetTeamSlot &) const = default;
};

// A word-wrapped line that keeps the heights it measured, per width: a
// layout pass asks each label its height several times, and each ask lays
// the text out again. Its hints are QLabel's, with the text's box on one
// line taken once: every width the line fits in has that box, so only a
// width it wraps at lays the text out again. Any change of what the
// measures follow starts over.
class CallSheetDeliveryLine final : public QLabel
{
public:
    CallSheetDeliveryLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    // A new text only when it differs (setting the same text again would
    // still ask the layout again).
    void showText(const QString &text);

private:
    struct Measured
    {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = -1;
        bool wrap = false;
        Qt::Alignment alignment;
        QSize minimum;
        int maximumWidth = 0;

        bool operator==(const Measured &) const = default;
    };
    // The plain wrapped text these lines are made with; any other form is
    // measured by QLabel itself.
    bool measuredHere() const;
    void followMeasured() const;
    QSize sizeForWidth(int width) const;
    QRect textBox(int width) const;

    mutable Measured m_measured;
    mutable std::vector<std::pair<int, int>> m_heights;
    mutable std::optional<QRect> m_oneLine;
    mutable std::optional<QSize> m_hint;
    mutable std::optional<QSize> m_minimumHint;
};

// Everything one team row shows follows from these.
struct CallSheetSlotRowInputs
{
    CallSheetTeamSlot slot;
    bool cancelled = false;
    bool canWrite = false;
    std::optional<QString> refusal;
    bool saving = false;
    bool asking = false;

    bool operator==(const CallSheetSlotRowInputs &) const = default;
};

// Which lines and buttons a row has. A row of the same shape shows other
// inputs in place (another sheet opened), its widgets kept.
struct CallSheetSlotRowShape
{
    bool crew = false;
    bool member = false;
    bool behind = false;
    bool savedName = false;
    bool phone = false;
    bool email = false;
    bool notOnSet = false;
    bool cancelled = false;
    bool asking = false;
    bool link = false;

    bool operator==(const CallSheetSlotRowShape &) const = default;
};

// A slot's row of the delivery pane: its role, its person and facts, and the
// crew actions, each press acting on the inputs the row shows at that moment.
class CallSheetSlotRow final : public QWidget
{
public:
    struct Actions
    {
        std::function<void(const CallSheetEnabledRole &)> add;
        std::function<void(const CallSheetRecipientRead &)> edit;
        // The removal asked for, kept, or confirmed, by the crew row's id.
        std::function<void(const QUuid &)> askRemove;
        std::function<void()> keep;
        std::function<void(const QUuid &)> remove;
        std::function<void(const QUrl &)> copyLink;
        std::function<void(const QUrl &)> openLink;
    };

    CallSheetSlotRow(const CallSheetSlotRowInputs &inputs, Actions pressed, QWidget *parent);

    static CallSheetSlotRowShape shapeOf(const CallSheetSlotRowInputs &inputs);
    const CallSheetSlotRowShape &shape() const { return m_shape; }
    const CallSheetSlotRowInputs &inputs() const { return m_inputs; }
    // Shows inputs of the row's own shape.
    void showInputs(const CallSheetSlotRowInputs &inputs);

    // Its role label, then the lines and buttons it shows.
    const QStringList &texts() const { return m_texts; }
    const QList<QAbstractButton *> &buttons() const { return m_buttons; }

private:
    CallSheetDeliveryLine *addLine(const QFont &font, DynamicColor color);
    QAbstractButton *addButton(const QString &text);

    CallSheetSlotRowShape m_shape;
    CallSheetSlotRowInputs m_inputs;
    Actions m_actions;
    std::optional<QUrl> m_link;
    QStringList m_texts;
    QList<QAbstractButton *> m_buttons;
    // The lines whose texts follow the inputs, in the order of m_texts.
    CallSheetDeliveryLine *m_role = nullptr;
    CallSheetDeliveryLine *m_name = nullptr;
    CallSheetDeliveryLine *m_phone = nullptr;
    CallSheetDeliveryLine *m_email = nullptr;
    CallSheetDeliveryLine *m_question = nullptr;
    QAbstractButton *m_add = nullptr;
    QAbstractButton *m_edit = nullptr;
    QAbstractButton *m_remove = nullptr;
};

} // namespace orvo
