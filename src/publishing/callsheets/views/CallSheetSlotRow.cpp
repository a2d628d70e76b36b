/*
 * Builds one team slot's row and keeps it in step with its inputs without replacing widgets. The
 * constructor reduces the inputs to a shape, creates the labels and buttons that shape calls for,
 * and ends each of its paths in showInputs, which fills in the texts, the link and the enabled
 * states. Later inputs may go straight to showInputs as long as shapeOf gives the same shape for
 * them; nothing there checks this or adds a widget. The labels measure themselves and cache the
 * results until their text, font or another measured property changes.
 */
#include "publishing/callsheets/views/CallSheetSlotRow.h"

#include "design/kit/AccessibleControl.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/records/CallSheetRules.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

DynamicColor slotRowInk() { return palette::entry(palette::Name::textPrimary); }
DynamicColor slotRowMuted() { return palette::entry(palette::Name::textSecondary); }

// An absent text and a blank one both come out empty, so callers need a single isEmpty test.
QString slotRowTrimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

// The texts of a row's lines that follow its inputs.
struct SlotRowLines
{
    QString role;
    QString name;
    QString phone;
    QString email;
    QString question;
};

SlotRowLines slotRowLines(const CallSheetSlotRowInputs &inputs)
{
    const CallSheetTeamSlot &slot = inputs.slot;
    // The slot's own label wins over the crew row's. Presence alone is tested, so a label that is
    // set but blank still wins.
    const std::optional<QString> custom = slot.role.label ? slot.role.label
                                          : slot.crew     ? slot.crew->roleLabel
                                                          : std::nullopt;
    SlotRowLines lines;
    lines.role = callSheetRoleLabel(slot.role.key, slot.role.slot, custom).toUpper();
    const QString savedName = slotRowTrimmed(slot.role.name);
    // An unfilled slot has at most a saved name; its phone, email and question stay empty.
    if (!slot.crew) {
        lines.name = savedName;
        return lines;
    }
    // The name saved with the slot comes first: a saved "  " trims to nothing and lets the crew
    // row's "Ana" through, while a saved "Anna" hides it.
    lines.name = savedName.isEmpty() ? slot.crew->fullName.value_or(QString()) : savedName;
    lines.phone = slotRowTrimmed(slot.crew->phone);
    // The override is a fallback here: it is read when the crew row's phone is absent or blank.
    if (lines.phone.isEmpty())
        lines.phone = slotRowTrimmed(slot.crew->phoneOverride);
    lines.email = slotRowTrimmed(slot.crew->email);
    lines.question = QStringLiteral("Remove %1 from the sheet?").arg(lines.name);
    return lines;
}

} // namespace

CallSheetDeliveryLine::CallSheetDeliveryLine(const QString &text, const QFont &font, DynamicColor color,
                                             QWidget *parent)
    : QLabel(parent)
{
    // Plain text keeps a name such as "<b>Ana" from being read as markup. measuredHere also
    // requires it, along with the word wrap set below; without either, the measures go to QLabel
    // uncached.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setThemedLabelColor(this, std::move(color));
    setWordWrap(true);
}

// Tells whether sizeForWidth may stand in for QLabel's own measure. A margin, indent, frame, buddy
// or selectable text adds space or changes how the text is laid out, which sizeForWidth does not
// reckon with. An empty text is left to QLabel too.
bool CallSheetDeliveryLine::measuredHere() const
{
    const Qt::TextInteractionFlags drawnByControl =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    return !text().isEmpty() && textFormat() == Qt::PlainText && wordWrap() && margin() == 0 && indent() < 0
           && frameWidth() == 0 && !buddy() && !(textInteractionFlags() & drawnByControl);
}

// Has to run before a cache is read. No setter is hooked, so a changed font or text is noticed
// here, by comparing with the snapshot taken last time.
void CallSheetDeliveryLine::followMeasured() const
{
    // A further property that affects the measure must join both Measured and this list, or old
    // sizes would outlive its change.
    const Measured now{text(),   font(),      contentsMargins(), margin(), indent(), wordWrap(),
                       alignment(), minimumSize(), maximumWidth()};
    if (now == m_measured)
        return;
    m_measured = now;
    m_heights.clear();
    m_oneLine.reset();
    m_hint.reset();
    m_minimumHint.reset();
}

QRect CallSheetDeliveryLine::textBox(int width) const
{
    const QFontMetrics metrics = fontMetrics();
    // Callers use just the size of the box, so centring, which would shift it, is left out.
    const int flags = int((alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextWordWrap);
    constexpr int kTallest = 2000;
    // The box is measured once at a practically unlimited width and then serves each width larger
    // than itself. With a box 120 wide, a width of 121 returns it at once, while 120 and 90 are
    // laid out afresh. Line breaks within the text still count, so the box can be several lines
    // high.
    if (!m_oneLine) {
        const QMargins contents = contentsMargins();
        m_oneLine = metrics.boundingRect(0, 0, QWIDGETSIZE_MAX - contents.left() - contents.right(), kTallest, flags,
                                         text());
    }
    // Strictly inside: a box rounded to whole pixels may be a fraction wider.
    if (m_oneLine->width() < width)
        return *m_oneLine;
    return metrics.boundingRect(0, 0, width, kTallest, flags, text());
}

// QLabel's measure of a plain wrapped text: an unbounded width tries the
// width of eighty average characters, then half and a quarter of it while
// the text stays short.
QSize CallSheetDeliveryLine::sizeForWidth(int width) const
{
    // A minimum width turns the unbounded ask into a bounded one: -1 with a minimum of 200 becomes
    // 200, and the trials below are skipped.
    if (minimumWidth() > 0)
        width = std::max(width, minimumWidth());
    const QMargins contents = contentsMargins();
    const QSize around(contents.left() + contents.right(), contents.top() + contents.bottom());
    const bool tryWidth = width < 0;
    const QFontMetrics metrics = fontMetrics();
    if (tryWidth)
        width = std::min(metrics.averageCharWidth() * 80, maximumSize().width());
    // From here the width is the text's alone; the margins come back in the returned size.
    width -= around.width();
    QRect box = textBox(width);
    if (tryWidth && box.height() < 4 * metrics.lineSpacing() && box.width() > width / 2)
        box = textBox(width / 2);
    if (tryWidth && box.height() < 2 * metrics.lineSpacing() && box.width() > width / 4)
        box = textBox(width / 4);
    return (box.size() + around).expandedTo(minimumSize());
}

QSize CallSheetDeliveryLine::sizeHint() const
{
    // Polishing can change the font through the style, so it comes before the snapshot is
    // compared.
    ensurePolished();
    if (!measuredHere())
        return QLabel::sizeHint();
    followMeasured();
    if (!m_hint)
        m_hint = sizeForWidth(-1);
    return *m_hint;
}

QSize CallSheetDeliveryLine::minimumSizeHint() const
{
    ensurePolished();
    if (!measuredHere())
        return QLabel::minimumSizeHint();
    followMeasured();
    if (!m_minimumHint) {
        // The widest word across, one line high (no higher than the hint).
        QSize minimum(sizeForWidth(0).width(), sizeForWidth(QWIDGETSIZE_MAX).height());
        // sizeHint runs followMeasured again, which finds the snapshot just taken and leaves the
        // caches alone.
        minimum.setHeight(std::min(minimum.height(), sizeHint().height()));
        m_minimumHint = minimum;
    }
    return *m_minimumHint;
}

// Remembers the heights of the four widths measured last; a fifth drops the oldest. A hit does not
// move its entry, so the order stays that of measuring.
int CallSheetDeliveryLine::heightForWidth(int width) const
{
    if (!measuredHere())
        return QLabel::heightForWidth(width);
    followMeasured();
    for (const auto &[known, height] : m_heights) {
        if (known == width)
            return height;
    }
    const int height = sizeForWidth(width).height();
    if (m_heights.size() >= 4)
        m_heights.erase(m_heights.begin());
    m_heights.emplace_back(width, height);
    return height;
}

void CallSheetDeliveryLine::showText(const QString &text)
{
    if (text != this->text())
        setText(text);
}

// Two people with the same fields filled give equal shapes, whatever their names. The question and
// the link exclude each other, and a cancelled sheet clears both. Asking or dropping the question
// on a live crew row therefore changes the shape, and a new row has to be built for it.
CallSheetSlotRowShape CallSheetSlotRow::shapeOf(const CallSheetSlotRowInputs &inputs)
{
    const CallSheetTeamSlot &slot = inputs.slot;
    CallSheetSlotRowShape shape;
    shape.crew = slot.crew.has_value();
    shape.member = slot.crew && slot.crew->memberId;
    shape.behind = slot.crew && slot.crew->isBehind.value_or(false);
    shape.savedName = !slotRowTrimmed(slot.role.name).isEmpty();
    shape.cancelled = inputs.cancelled;
    if (!slot.crew)
        return shape;
    const SlotRowLines lines = slotRowLines(inputs);
    shape.phone = !lines.phone.isEmpty();
    shape.email = !lines.email.isEmpty();
    // An unknown value counts as on set, just as an unknown isBehind counts as not behind: either
    // mark needs a stored value.
    shape.notOnSet = !slot.crew->onSet.value_or(true);
    shape.asking = !inputs.cancelled && inputs.asking;
    shape.link = !inputs.cancelled && !inputs.asking && callSheetPersonalLink(*slot.crew).has_value();
    return shape;
}

// The child widgets have the row as parent and are freed with it. Fields for widgets the shape
// leaves out stay null, which showInputs relies on to skip them.
CallSheetSlotRow::CallSheetSlotRow(const CallSheetSlotRowInputs &inputs, Actions pressed, QWidget *parent)
    : QWidget(parent)
    , m_shape(shapeOf(inputs))
    , m_inputs(inputs)
    , m_actions(std::move(pressed))
{
    const SlotRowLines lines = slotRowLines(inputs);
    const DynamicColor amber = palette::entry(palette::Name::warning);
    auto *rowColumn = new QVBoxLayout(this);
    rowColumn->setContentsMargins(20, 12, 20, 12);
    rowColumn->setSpacing(8);
    auto *head = new QHBoxLayout;
    m_role = new CallSheetDeliveryLine(lines.role, withTracking(monoFont(10), 0.6), slotRowMuted(), this);
    head->addWidget(m_role, 1);
    // The badges need no field: the shape fixes their words, and showInputs just lists them again.
    if (m_shape.member)
        head->addWidget(new CallSheetDeliveryLine(QStringLiteral("Orvo ID"), monoFont(9, FontWeight::Bold),
                                                  palette::entry(palette::Name::accent), this));
    if (m_shape.behind)
        head->addWidget(new CallSheetDeliveryLine(QStringLiteral("BEHIND"), monoFont(9, FontWeight::Bold), amber, this));
    rowColumn->addLayout(head);
    // A negative spacing keeps the layout's default; the add row passes -1, the crew row 8.
    const auto actionRow = [&](int spacing) {
        auto *row = new QHBoxLayout;
        if (spacing >= 0)
            row->setSpacing(spacing);
        return row;
    };
    if (!m_shape.crew) {
        if (m_shape.savedName) {
            m_name = new CallSheetDeliveryLine(lines.name, interFont(14, FontWeight::Bold), slotRowInk(), this);
            rowColumn->addWidget(m_name);
        }
        if (m_shape.cancelled) {
            const QString word = m_shape.savedName ? QStringLiteral("Not on the live sheet") : QStringLiteral("Unfilled");
            rowColumn->addWidget(new CallSheetDeliveryLine(word, interFont(13), slotRowMuted(), this));
        } else {
            QHBoxLayout *actions = actionRow(-1);
            m_add = addButton(QStringLiteral("[ ADD PERSON ]"));
            actions->addWidget(m_add);
            actions->addStretch(1);
            rowColumn->addLayout(actions);
            // The press reads m_inputs rather than capturing the constructor's argument, a
            // reference that may be gone by then. An action left unset makes the press do nothing.
            connect(m_add, &QAbstractButton::clicked, this, [this] {
                if (m_actions.add)
                    m_actions.add(m_inputs.slot.role);
            });
        }
        showInputs(inputs);
        return;
    }
    m_name = new CallSheetDeliveryLine(lines.name, interFont(14, FontWeight::Bold), slotRowInk(), this);
    rowColumn->addWidget(m_name);
    auto *factRow = new QHBoxLayout;
    factRow->setSpacing(16);
    if (m_shape.phone) {
        m_phone = new CallSheetDeliveryLine(lines.phone, monoFont(10), slotRowMuted(), this);
        factRow->addWidget(m_phone);
    }
    if (m_shape.email) {
        m_email = new CallSheetDeliveryLine(lines.email, monoFont(10), slotRowMuted(), this);
        factRow->addWidget(m_email);
    }
    if (m_shape.notOnSet)
        factRow->addWidget(new CallSheetDeliveryLine(QStringLiteral("Not on set"), monoFont(10), amber, this));
    factRow->addStretch(1);
    rowColumn->addLayout(factRow);
    // A cancelled sheet gives its crew rows no buttons, so m_edit and m_remove stay null.
    if (m_shape.cancelled) {
        showInputs(inputs);
        return;
    }
    QHBoxLayout *actions = actionRow(8);
    // Every row has the same buttons: each says whose it is.
    const QString whose = lines.name.isEmpty() ? nameFromCaption(lines.role) : lines.name;
    const auto named = [&whose](QAbstractButton *button, const QString &verb) {
        button->setAccessibleName(verb + u' ' + whose);
        return button;
    };
    if (m_shape.asking) {
        // The removal asks first; it is off while a crew change runs.
        m_question = new CallSheetDeliveryLine(lines.question, interFont(12), slotRowInk(), this);
        actions->addWidget(m_question);
        QAbstractButton *keep = named(addButton(QStringLiteral("[ KEEP ]")), QStringLiteral("Keep"));
        // m_remove is the confirming button here and the asking one in the other branch;
        // showInputs enables the two by different rules.
        m_remove = named(addButton(QStringLiteral("[ REMOVE ]")), QStringLiteral("Remove"));
        actions->addWidget(keep);
        actions->addWidget(m_remove);
        connect(keep, &QAbstractButton::clicked, this, [this] {
            if (m_actions.keep)
                m_actions.keep();
        });
        connect(m_remove, &QAbstractButton::clicked, this, [this] {
            if (m_actions.remove && m_inputs.slot.crew)
                m_actions.remove(m_inputs.slot.crew->id);
        });
    } else {
        m_edit = named(addButton(QStringLiteral("[ EDIT ]")), QStringLiteral("Edit"));
        m_remove = named(addButton(QStringLiteral("[ REMOVE ]")), QStringLiteral("Remove"));
        actions->addWidget(m_edit);
        actions->addWidget(m_remove);
        connect(m_edit, &QAbstractButton::clicked, this, [this] {
            if (m_actions.edit && m_inputs.slot.crew)
                m_actions.edit(*m_inputs.slot.crew);
        });
        // This press calls askRemove, not remove. The confirming press exists just in a row built
        // with asking set.
        connect(m_remove, &QAbstractButton::clicked, this, [this] {
            if (m_actions.askRemove && m_inputs.slot.crew)
                m_actions.askRemove(m_inputs.slot.crew->id);
        });
        // showInputs gates neither of these two buttons, so they keep working while writes are
        // off.
        if (m_shape.link) {
            QAbstractButton *copy = named(addButton(QStringLiteral("[ COPY LINK ]")), QStringLiteral("Copy link of"));
            QAbstractButton *open = named(addButton(QStringLiteral("[ OPEN ]")), QStringLiteral("Open link of"));
            actions->addWidget(copy);
            actions->addWidget(open);
            connect(copy, &QAbstractButton::clicked, this, [this] {
                if (m_actions.copyLink && m_link)
                    m_actions.copyLink(*m_link);
            });
            connect(open, &QAbstractButton::clicked, this, [this] {
                if (m_actions.openLink && m_link)
                    m_actions.openLink(*m_link);
            });
        }
    }
    actions->addStretch(1);
    rowColumn->addLayout(actions);
    showInputs(inputs);
}

// m_buttons keeps the order of creation, and showInputs lists the captions in that order, so
// buttons must be created as they are laid out.
QAbstractButton *CallSheetSlotRow::addButton(const QString &text)
{
    auto *button = new OrvoSecondaryButton(text, this);
    m_buttons.append(button);
    return button;
}

void CallSheetSlotRow::showInputs(const CallSheetSlotRowInputs &inputs)
{
    m_inputs = inputs;
    const SlotRowLines lines = slotRowLines(inputs);
    // Renewed with the inputs, so copy and open do not act on the link of the person shown before.
    m_link = inputs.slot.crew ? callSheetPersonalLink(*inputs.slot.crew) : std::nullopt;
    // The texts in the order they show: role, badges, person, facts, then
    // the question and the buttons.
    m_texts.clear();
    m_role->showText(lines.role);
    m_texts.append(lines.role);
    if (m_shape.member)
        m_texts.append(QStringLiteral("Orvo ID"));
    if (m_shape.behind)
        m_texts.append(QStringLiteral("BEHIND"));
    if (m_name) {
        m_name->showText(lines.name);
        m_texts.append(lines.name);
    }
    if (!m_shape.crew && m_shape.cancelled)
        m_texts.append(m_shape.savedName ? QStringLiteral("Not on the live sheet") : QStringLiteral("Unfilled"));
    // Either label is null when the shape has no such fact.
    for (CallSheetDeliveryLine *fact : {m_phone, m_email}) {
        if (!fact)
            continue;
        fact->showText(fact == m_phone ? lines.phone : lines.email);
        m_texts.append(fact->text());
    }
    if (m_shape.notOnSet)
        m_texts.append(QStringLiteral("Not on set"));
    if (m_question) {
        m_question->showText(lines.question);
        m_texts.append(lines.question);
    }
    for (const QAbstractButton *button : std::as_const(m_buttons))
        m_texts.append(button->text());

    // Why the writes are off, on each write button while they are.
    const QString why = inputs.refusal ? plainToolTip(*inputs.refusal) : QString();
    // A refusal outweighs the permission: with canWrite true and a refusal set, Edit is off and
    // carries the reason. Null stands for a button this shape does not have.
    const auto gate = [&](QAbstractButton *button, bool enabled) {
        if (!button)
            return;
        button->setEnabled(enabled && !inputs.refusal);
        if (button->toolTip() != why)
            button->setToolTip(why);
    };
    gate(m_add, inputs.canWrite);
    gate(m_edit, inputs.canWrite);
    // The shape sets asking just for a crew row on a live sheet, where the constructor made
    // m_remove, so it needs no null test.
    if (m_shape.asking) {
        // The question was asked: a guard that came since answers the press with its reason.
        m_remove->setEnabled(!inputs.saving);
    } else {
        // A running save holds back Remove, but not Add or Edit.
        gate(m_remove, inputs.canWrite && !inputs.saving);
    }
}

} // namespace orvo
