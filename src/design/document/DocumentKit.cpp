/*
 * Builds the shared widgets document screens are put together from: headings, badges, fact plates
 * and rows, notices, text actions, input fields, the scrolling detail body and form sections.
 * Colours travel as DynamicColor pairs; labels get them through setThemedLabelColor, while the
 * painting widgets resolve them with current() inside paintEvent. Widgets that can change have a
 * setter that stores the new state and then restyles the children from it. The two input fields
 * are silent when their owner sets a value and signal when the user changes it, so an owner can
 * write back what it hears without a loop.
 */
#include "design/document/DocumentKit.h"

#include "design/kit/FieldText.h"
#include "design/kit/AccessibleControl.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/FocusRing.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/ThemeManager.h"

#include <QDateEdit>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor ink() { return palette::entry(palette::Name::textPrimary); }
DynamicColor inkMuted() { return palette::entry(palette::Name::textSecondary); }
DynamicColor tertiary() { return palette::entry(palette::Name::textMuted); }
DynamicColor line() { return palette::entry(palette::Name::border); }

// Blends the dark and the light variant separately, so the result is still a theme pair and not
// one colour fixed at the time of the call.
DynamicColor mixed(const DynamicColor &from, const DynamicColor &to, qreal t)
{
    return {mixColor(from.dark, to.dark, t), mixColor(from.light, to.light, t)};
}

QLabel *fieldCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), inkMuted(), parent);
}

// A field drawn at 70 % while it takes no input.
void dimWhileDisabled(QWidget *field, bool disabled)
{
    // A widget holds one graphics effect at a time and deletes the old one when another, or null,
    // is set. Repeated calls therefore neither stack the dimming nor leak effects.
    if (!disabled) {
        field->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(field);
    effect->setOpacity(0.7);
    field->setGraphicsEffect(effect);
}

} // namespace

// Maps a tone to its palette entry. The muted case leaves the switch and shares the final return,
// so a value that matches no case also comes out in the secondary text colour.
DynamicColor documentToneColor(DocumentTone tone)
{
    switch (tone) {
    case DocumentTone::green:
        return palette::entry(palette::Name::accent);
    case DocumentTone::amber:
        return palette::entry(palette::Name::warning);
    case DocumentTone::red:
        return palette::entry(palette::Name::danger);
    case DocumentTone::muted:
        break;
    }
    return inkMuted();
}

LORSectionLabel::LORSectionLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // Plain text keeps QLabel from detecting markup, so a title containing "<b>" shows those
    // characters.
    setTextFormat(Qt::PlainText);
    // The upper-casing happens here once; a later setText() on the label shows its text as given.
    setText(text.toUpper());
    setFont(withTracking(monoFont(10, FontWeight::Bold), 0.8));
    setWordWrap(true);
    setThemedLabelColor(this, inkMuted());
}

// The base class gets finished colours and knows nothing of tones. m_tone is kept beside them so
// that tone() can answer later.
LORStateBadge::LORStateBadge(const QString &text, DocumentTone tone, QWidget *parent)
    : CapsuleBadge(text, withTracking(monoFont(9, FontWeight::Bold), 0.4), documentToneColor(tone),
                   documentToneColor(tone).atOpacity(0.12), QSizeF(6, 2), parent)
    , m_tone(tone)
{
    setCornerRadius(3);
}

// Tone, text and both colours change together, so the badge does not show a new word in the colour
// of the old state.
void LORStateBadge::setState(const QString &text, DocumentTone tone)
{
    m_tone = tone;
    setText(text);
    setColors(documentToneColor(tone), documentToneColor(tone).atOpacity(0.12));
}

LORFactPlate::LORFactPlate(const QString &title, bool flexibleHeight, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_column(new QVBoxLayout(this))
    , m_flexible(!flexibleHeight)
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The heading's padding is the layout's: a label's own margins are reset
    // when its style changes while it is laid out smaller than them.
    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(20, 16, 20, 12);
    heading->addWidget(new LORSectionLabel(title, this));
    m_column->addLayout(heading);
    if (m_content) {
        // The plate becomes the content's parent and deletes it with itself. A null content is
        // allowed and leaves the heading alone on the plate.
        m_content->setParent(this);
        m_column->addWidget(m_content);
    }
    // This stretch has to remain the last item of the column: setFlexibleHeight() finds it as
    // count() - 1.
    m_column->addStretch(0);
    tactilePlate(this, false, false, std::nullopt, 10);
    // m_flexible was initialised to the opposite of the argument so that this first call gets past
    // the early return. With flexibleHeight false, the member starts true, the two differ, and the
    // Maximum policy is applied. It comes after addStretch() because it changes the stretch added
    // there.
    setFlexibleHeight(flexibleHeight);
}

void LORFactPlate::setFlexibleHeight(bool flexible)
{
    if (flexible == m_flexible)
        return;
    m_flexible = flexible;
    // The trailing stretch takes the height offered only on a flexible plate.
    m_column->setStretch(m_column->count() - 1, flexible ? 1 : 0);
    // Expanding asks the surrounding layout for spare height; Maximum makes the size hint the
    // upper limit, so a fixed plate stays as tall as its content.
    setSizePolicy(QSizePolicy::Preferred, flexible ? QSizePolicy::Expanding : QSizePolicy::Maximum);
    updateGeometry();
}

LORFactRow::LORFactRow(const QString &label, const std::optional<QString> &value,
                       const std::optional<QString> &fallback, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    // LORFactList repeats these margins, and the caption gap below, as kSide, kVertical and kGap.
    // Change them together or the two kinds of row stop lining up.
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(16);
    QLabel *caption = themedLabel(label.toUpper(), withTracking(monoFont(10), 0.6), inkMuted(), this);
    // The caption keeps its full width, so a narrow row makes the value wrap and leaves the
    // caption whole.
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_value = themedLabel({}, interFont(13), ink(), this);
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setMinimumWidth(0);
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(caption, 0, Qt::AlignTop);
    // This comes on top of the row's spacing of 16, which puts 24 between caption and value.
    row->addSpacing(8);
    row->addWidget(m_value, 1);
    setValue(value, fallback);
}

void LORFactRow::setValue(const std::optional<QString> &value, const std::optional<QString> &fallback)
{
    // A missing value and one of blanks alone count the same. " Ann " shows "Ann"; "  " with the
    // fallback "None" shows "None" in the muted ink; "  " with no fallback hides the row. A
    // fallback that is present but empty still keeps the row visible, since only its presence is
    // tested.
    const QString trimmed = value ? value->trimmed() : QString();
    m_fallbackShown = trimmed.isEmpty() && fallback.has_value();
    m_empty = trimmed.isEmpty() && !fallback;
    m_value->setText(!trimmed.isEmpty() ? trimmed : fallback.value_or(QString()));
    setThemedLabelColor(m_value, m_fallbackShown ? inkMuted() : ink());
    setVisible(!m_empty);
}

// Answers from m_empty and not from isVisible(), which is also false while a parent is hidden.
std::optional<QString> LORFactRow::shownText() const
{
    if (m_empty)
        return std::nullopt;
    return m_value->text();
}

void LORFactRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The rule lies inside the 12 px top margin, so it does not touch the labels.
    painter.fillRect(QRectF(0, 0, width(), 1), line().atOpacity(0.5).current());
}

LORNotice::LORNotice(DocumentTone tone, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_tone(tone)
    , m_label(themedLabel(text, interFont(12), documentToneColor(tone), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    m_label->setWordWrap(true);
    column->addWidget(m_label);
    // The size hint is the upper limit of the height, so a notice does not stretch when its column
    // has room to spare.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The wash and the bar are painted from the current theme's colours, so a theme change has to
    // trigger a repaint.
    repaintOnThemeChange(this);
}

QString LORNotice::text() const
{
    return m_label->text();
}

void LORNotice::setNotice(DocumentTone tone, const QString &text)
{
    m_tone = tone;
    m_label->setText(text);
    setThemedLabelColor(m_label, documentToneColor(tone));
    // The label looks after its own repaint, but the wash and the bar are drawn from m_tone by
    // this widget and need one too.
    update();
}

void LORNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 6, 6);
    // The clip gives both fills the rounded corners. Without it the 2 px bar, a plain rectangle,
    // would stick out at the two corners on its side.
    painter.setClipPath(box);
    const DynamicColor tone = documentToneColor(m_tone);
    painter.fillRect(rect(), tone.atOpacity(0.08).current());
    painter.fillRect(QRectF(0, 0, 2, height()), tone.atOpacity(0.45).current());
}

LORQuietAction::LORQuietAction(const QString &title, bool destructive, QWidget *parent)
    : QPushButton(parent)
    , m_destructive(destructive)
    , m_hover(new OrvoTransition(0.0, this))
{
    // The caption is the operator's own words: "&" shows as typed.
    setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setFlat(true);
    setFont(withTracking(monoFont(10, FontWeight::Bold), 0.12));
    setCursor(Qt::PointingHandCursor);
    // The caption fills the button edge to edge: a ring inside it would run
    // over its first and last letters, so it runs outside (paintEvent).
    attachFocusRing(this, {4, 3});
    // Each step of the hover animation recolours the caption. The direct call that follows sets
    // the resting ink, as no step has run yet.
    connect(m_hover, &OrvoTransition::valueChanged, this, [this] { applyInk(); });
    applyInk();
}

void LORQuietAction::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The ring outside shows the focus; the style's own would sit on the text.
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButton, option);
}

// The hover value is the blend factor: 0 gives the muted ink, 1 the full target, and 0.5 on a
// destructive action a colour halfway from muted to red.
DynamicColor LORQuietAction::currentInk() const
{
    return mixed(inkMuted(), m_destructive ? documentToneColor(DocumentTone::red) : ink(), m_hover->value());
}

void LORQuietAction::applyInk()
{
    setThemedInk(this, currentInk());
}

// One entry of the pointer can arrive as both Enter and HoverEnter. The second finds m_hovered
// already set and returns, so the animation is not started again.
void LORQuietAction::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

// Follows the pointer for the hover ink and then hands every event on to QPushButton, which still
// needs them for pressing and repainting. A disabled button entered by the pointer stays at rest,
// and one disabled while hovered fades back.
bool LORQuietAction::event(QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter)
        setHovered(isEnabled());
    else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)
        setHovered(false);
    else if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHovered(false);
    return QPushButton::event(event);
}

LORLabeledField::LORLabeledField(const QString &label, const QString &placeholder, bool disabled, QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(fieldCaption(label, this));
    // The caption is a separate label, so the edit needs a name of its own for screen readers.
    m_field->setAccessibleName(nameFromCaption(label));
    m_field->setPlaceholderText(placeholder);
    applyEditorialPlainFieldStyle(m_field);
    column->addWidget(m_field);
    // QLineEdit emits textEdited for the user's typing but not for setText(), which keeps text set
    // by the owner from coming back as an edit.
    connect(m_field, &QLineEdit::textEdited, this, &LORLabeledField::textEdited);
    setFieldDisabled(disabled);
}

QString LORLabeledField::text() const
{
    return m_field->text();
}

void LORLabeledField::setText(const QString &text)
{
    // An owner that writes the text straight back from textEdited stops here, so the caret does
    // not move while someone types.
    if (m_field->text() == text)
        return;
    showFieldText(*m_field, text);
}

void LORLabeledField::setFieldDisabled(bool disabled)
{
    m_disabled = disabled;
    m_field->setEnabled(!disabled);
    dimWhileDisabled(m_field, disabled);
}

LORDateField::LORDateField(const QString &label, bool required, const QString &hint, QWidget *parent)
    : QWidget(parent)
    , m_required(required)
    , m_clearable(!required)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(fieldCaption(label, this));
    // The word is fixed at construction like m_required; only its colour changes later, in
    // refresh().
    m_marker = themedLabel(required ? QStringLiteral("REQUIRED") : QStringLiteral("OPTIONAL"),
                           withTracking(monoFont(9, FontWeight::Bold), 0.4), inkMuted(), this);
    header->addWidget(m_marker);
    header->addStretch(1);
    column->addLayout(header);

    auto *control = new QHBoxLayout;
    control->setSpacing(8);
    m_set = new OrvoSecondaryButton(QStringLiteral("[ SET DATE ]"), this);
    m_picker = new QDateEdit(this);
    m_picker->setAccessibleName(nameFromCaption(label));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    m_clear = new OrvoSecondaryButton(QStringLiteral("[ CLEAR ]"), this);
    // Two date fields of one form read apart: each button says whose date it sets.
    const QString whose = label.simplified().toLower();
    m_set->setAccessibleName(QStringLiteral("Set ") + whose);
    m_clear->setAccessibleName(QStringLiteral("Clear ") + whose);
    control->addWidget(m_set);
    control->addWidget(m_picker);
    control->addWidget(m_clear);
    control->addStretch(1);
    column->addLayout(control);

    m_hint = themedLabel(hint, interFont(11), tertiary(), this);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    // The pressed button goes away with its state: the keys follow to what
    // the field shows now, never to the sheet behind.
    const auto keysOn = [this] { (m_date ? static_cast<QWidget *>(m_picker) : m_set)->setFocus(Qt::OtherFocusReason); };
    connect(m_set, &QAbstractButton::clicked, this, [this, keysOn] {
        // pick() has to run before keysOn(), which reads m_date to choose its target. By then
        // refresh() has shown the picker and hidden the pressed button, and the focus goes to a
        // control that is on screen.
        pick(QDate::currentDate().startOfDay(Qt::LocalTime));
        keysOn();
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this, keysOn] {
        pick(std::nullopt);
        keysOn();
    });
    // QDateEdit also emits dateChanged when refresh() fills it, and m_filling tells the two apart.
    // Suppose the owner sets 3 May 14:30: the picker moves to 3 May and signals. Without the
    // guard, pick() would replace the time with the start of the day and announce a change nobody
    // made.
    connect(m_picker, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (!m_filling)
            pick(day.startOfDay(Qt::LocalTime));
    });
    refresh();
}

void LORDateField::setDate(const std::optional<QDateTime> &date)
{
    // QDateTime compares moments in time, so the same instant given in another time zone counts as
    // unchanged.
    if (date == m_date)
        return;
    m_date = date;
    refresh();
}

void LORDateField::setHint(const QString &hint)
{
    m_hint->setText(hint);
}

void LORDateField::setClearable(bool clearable)
{
    // A required field ignores a request to become clearable, whatever the caller passes.
    m_clearable = clearable && !m_required;
    refresh();
}

DynamicColor LORDateField::markerColor() const
{
    return m_required && !m_date ? documentToneColor(DocumentTone::amber) : inkMuted().atOpacity(0.6);
}

// The path for the user's changes. The date is stored and shown before the signal goes out, so a
// listener that reads date() sees the new one, and one that calls setDate() with it returns at
// once.
void LORDateField::pick(const std::optional<QDateTime> &date)
{
    setDate(date);
    emit dateChanged(date);
}

// Derives everything visible from m_date, m_required and m_clearable, so it can be called after
// any change. Either the set button or the picker shows, not both, and the clear button needs both
// a date and permission.
void LORDateField::refresh()
{
    setThemedLabelColor(m_marker, markerColor());
    m_set->setVisible(!m_date);
    m_picker->setVisible(m_date.has_value());
    m_clear->setVisible(m_date.has_value() && m_clearable);
    if (m_date) {
        m_filling = true;
        // The picker shows a local calendar day: 3 May 23:30 UTC appears as 4 May where local time
        // is two hours ahead. The stored moment is not altered.
        m_picker->setDate(m_date->toLocalTime().date());
        m_filling = false;
    }
}

LORSpectrumHairline::LORSpectrumHairline(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LORSpectrumHairline::paintEvent(QPaintEvent *)
{
    // The brand spectrum, the same in both themes.
    struct Stop
    {
        QRgb rgb;
        qreal opacity;
    };
    // The colours have no alpha byte. QColor::fromRgb() ignores alpha and yields an opaque colour,
    // to which the opacity beside it is then applied. The loop below depends on there being five
    // stops: i / 4.0 places them at 0, 0.25, 0.5, 0.75 and 1.
    static constexpr Stop kStops[] = {
        {0xFF6B9D, 0.42}, {0xC06BFF, 0.34}, {0x6BB6FF, 0.38}, {0x6BFFB8, 0.26}, {0xFFD76B, 0.30}};
    QLinearGradient gradient(0, 0, width(), 0);
    for (int i = 0; i < 5; ++i)
        gradient.setColorAt(i / 4.0, atOpacity(QColor::fromRgb(kStops[i].rgb), kStops[i].opacity));
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}

DocumentDetailBody documentDetailBody(QWidget *owner)
{
    DocumentDetailBody made;
    made.scroll = new QScrollArea(owner);
    made.scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized with the viewport, so text wraps at the visible width and only
    // vertical scrolling is offered.
    made.scroll->setWidgetResizable(true);
    made.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content has no parent when this function returns. QScrollArea::setWidget() takes
    // ownership of the widget it is given.
    made.content = new QWidget;
    const DynamicColor ground = palette::entry(palette::Name::canvas);
    setThemedBackground(made.content, ground);
    setThemedBackground(made.scroll->viewport(), ground);
    made.body = new QVBoxLayout(made.content);
    made.body->setContentsMargins(24, 24, 24, 24);
    made.body->setSpacing(16);
    // The notices have a column of their own, so they can be added and removed without shifting
    // the positions of the other items in body. While the block is hidden, the layout gives it
    // neither height nor spacing.
    made.notices = new QWidget(made.content);
    made.noticeColumn = new QVBoxLayout(made.notices);
    made.noticeColumn->setContentsMargins(0, 0, 0, 0);
    made.noticeColumn->setSpacing(8);
    made.body->addWidget(made.notices);
    return made;
}

QWidget *lorBusyPage(const QString &caption, QWidget *parent, QLabel **label)
{
    QProgressBar *bar = busyBar(parent);
    bar->setMaximumWidth(120);
    QLabel *shown = themedLabel(caption, interFont(12), inkMuted(), parent);
    // The label pointer is optional; a caller whose caption stays the same passes null.
    if (label)
        *label = shown;
    return busyPage(bar, shown, parent, 8);
}

// Works on a copy of the palette and replaces only the window colour. The automatic fill is needed
// as well, since a plain child widget does not otherwise paint its background.
void showOnPaper(QWidget *widget)
{
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
    widget->setAutoFillBackground(true);
}

LORFormSection::LORFormSection(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new LORSectionLabel(title, this));
    // As on a fact plate, the section takes ownership of the content, and a null one leaves only
    // the heading.
    if (m_content) {
        m_content->setParent(this);
        column->addWidget(m_content);
    }
}

} // namespace orvo
