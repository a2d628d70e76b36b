#include "events/views/forms/EventFormWidgets.h"

#include "events/views/hero/InvitationHeroMediaField.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/FieldText.h"
#include "design/controls/AddressAutocompleteField.h"

#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::event_form_widgets {

namespace ec = events_colors;

QLabel *sectionHeading(const QString &name, QWidget *parent)
{
    return themedLabel(QStringLiteral("// ") + name, monoFont(10, FontWeight::Bold), ec::ink(), parent,
                       QStringLiteral("section_") + name);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.2), ec::secondary(), parent,
                       QStringLiteral("caption_") + text);
}

QWidget *fieldLabel(const QString &text, bool required, bool optional, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("label_") + text);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(themedLabel(text, monoFont(10, FontWeight::Bold), ec::secondary(), row));
    if (required)
        layout->addWidget(themedLabel(QStringLiteral("*"), monoFont(10, FontWeight::Bold), ec::alertRed(), row,
                                      QStringLiteral("required")));
    if (optional)
        layout->addWidget(
            themedLabel(QStringLiteral("(OPTIONAL)"), monoFont(8), ec::tertiary(), row, QStringLiteral("optional")));
    layout->addStretch(1);
    return row;
}

QLabel *hint(const QString &text, QWidget *parent, const QString &objectName)
{
    QLabel *label = themedLabel(text, monoFont(9), ec::tertiary(), parent, objectName);
    label->setWordWrap(true);
    return label;
}

QLabel *coloured(const QString &text, const QFont &font, DynamicColor color, QWidget *parent, const QString &objectName)
{
    QLabel *label = themedLabel(text, font, color, parent, objectName);
    label->setWordWrap(true);
    return label;
}

void recolour(QLabel *label, DynamicColor color)
{
    setThemedLabelColor(label, color);
}

DynamicColor toneColour(event_form::CounterTone tone)
{
    switch (tone) {
    case event_form::CounterTone::warning:
        return ec::amber();
    case event_form::CounterTone::over:
        return ec::alertRed();
    case event_form::CounterTone::normal:
        break;
    }
    return ec::secondary();
}

QLineEdit *lineEdit(const QString &placeholder, QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setFont(interFont(13));
    edit->setMinimumHeight(28);
    return edit;
}

QCheckBox *toggle(const QString &text, QWidget *parent, const QString &objectName)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    box->setFont(interFont(12));
    return box;
}

QPlainTextEdit *editor(int minimumHeight, QWidget *parent, const QString &objectName)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setFont(interFont(12));
    edit->setMinimumHeight(minimumHeight);
    edit->setMaximumHeight(minimumHeight + 40);
    edit->setTabChangesFocus(true);
    return edit;
}

QComboBox *choices(const QList<event_form::Choice> &items, QWidget *parent, const QString &objectName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setFont(interFont(12));
    for (const event_form::Choice &item : items)
        combo->addItem(item.label, item.value);
    return combo;
}

QComboBox *companionCounts(QWidget *parent, const QString &objectName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setFont(interFont(12));
    for (int count = event_form::kMinCompanions; count <= event_form::kMaxCompanions; ++count)
        combo->addItem(QStringLiteral("+%1").arg(count), count);
    combo->setFixedWidth(80);
    return combo;
}

void selectValue(QComboBox *combo, const QVariant &value)
{
    const int index = combo->findData(value);
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
}

void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        showFieldText(*edit, text);
}

void showText(QPlainTextEdit *edit, const QString &text)
{
    if (edit->toPlainText() != text)
        edit->setPlainText(text);
}

QWidget *nameTokenButton(QWidget *parent, std::function<void()> insert)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("insertName"));
    button->setText(QStringLiteral("[ INSERT NAME ]"));
    button->setFont(withTracking(monoFont(9), 0.5));
    button->setToolTip(QStringLiteral("Insert {{name}} — replaced with each member's first name"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QToolButton::clicked, button, [insert = std::move(insert)] { insert(); });
    return button;
}

QVBoxLayout *column(QWidget *host, int spacing)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

AddressAutocompleteField *addressField(QWidget *parent, std::function<void(const QString &)> address,
                                       std::function<void(const QString &)> city)
{
    auto *field = new AddressAutocompleteField(QStringLiteral("Search address..."), parent);
    // The form's checks and its tests find the text as "address".
    field->lineEdit()->setObjectName(QStringLiteral("address"));
    field->lineEdit()->setMinimumHeight(28);
    QObject::connect(field, &AddressAutocompleteField::addressEdited, field, std::move(address));
    // A picked place names its city; an empty one leaves the typed city alone.
    QObject::connect(field, &AddressAutocompleteField::cityChanged, field, [city = std::move(city)](const QString &text) {
        if (!text.isEmpty())
            city(text);
    });
    return field;
}

InvitationHeroMediaField *heroField(QWidget *parent, std::optional<QUrl> existingURL, std::optional<QString> existingKind,
                                    TovelImageCache *images, std::function<void(const InvitationMediaChange &)> changed,
                                    std::function<void(const std::optional<QString> &)> error)
{
    auto *field = new InvitationHeroMediaField(std::move(existingURL), std::move(existingKind), images, parent);
    field->setObjectName(QStringLiteral("invitationHero"));
    QObject::connect(field, &InvitationHeroMediaField::changeChanged, field, std::move(changed));
    QObject::connect(field, &InvitationHeroMediaField::errorMessageChanged, field, std::move(error));
    return field;
}

namespace {

class EventFormAccentCard final : public QWidget
{
public:
    EventFormAccentCard(QWidget *parent, std::function<bool()> on, qreal fill, qreal border, bool dashed)
        : QWidget(parent)
        , m_on(std::move(on))
        , m_fill(fill)
        , m_border(border)
        , m_dashed(dashed)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_on()) {
            painter.setBrush(atOpacity(palette::info(), m_fill));
            painter.setPen(QPen(atOpacity(palette::info(), m_border), 1));
        } else {
            painter.setBrush(Qt::NoBrush);
            QPen pen(atOpacity(palette::border(), 0.6), 1);
            if (m_dashed)
                pen.setDashPattern({4, 3});
            painter.setPen(pen);
        }
        painter.drawRoundedRect(box, 4, 4);
    }

private:
    std::function<bool()> m_on;
    qreal m_fill;
    qreal m_border;
    bool m_dashed;
};

} // namespace

TextSection textSection(QWidget *parent, QWidget *caption, const QString &key, std::function<void()> insertToken,
                        int editorHeight, const QString &hintText, std::function<void(bool)> enabledChanged,
                        std::function<void(const QString &)> textChanged)
{
    TextSection out;
    out.host = new QWidget(parent);
    out.host->setObjectName(key + QStringLiteral("Section"));
    QVBoxLayout *rows = column(out.host, 4);
    auto *header = new QHBoxLayout();
    header->setSpacing(4);
    caption->setParent(out.host);
    header->addWidget(caption);
    header->addStretch(1);
    if (insertToken)
        header->addWidget(nameTokenButton(out.host, std::move(insertToken)));
    rows->addLayout(header);
    out.enabled = toggle(QStringLiteral("Show on invitation"), out.host, key + QStringLiteral("Enabled"));
    rows->addWidget(out.enabled);
    out.editor = editor(editorHeight, out.host, key + QStringLiteral("Text"));
    // The text area reads as its section's caption, and the toggle says
    // which section it shows.
    if (const auto *title = qobject_cast<const QLabel *>(caption)) {
        out.editor->setAccessibleName(title->text());
        out.enabled->setAccessibleName(QStringLiteral("Show %1 on invitation").arg(nameFromCaption(title->text())));
    }
    rows->addWidget(out.editor);
    out.warning = coloured(QStringLiteral("Enabled, but empty — this section will not appear."), monoFont(9),
                           events_colors::amber(), out.host, key + QStringLiteral("Warning"));
    rows->addWidget(out.warning);
    auto *footer = new QHBoxLayout();
    footer->addWidget(hint(hintText, out.host), 1);
    out.counter = coloured(QString(), monoFont(9), events_colors::secondary(), out.host, key + QStringLiteral("Counter"));
    out.counter->setWordWrap(false);
    footer->addWidget(out.counter, 0, Qt::AlignTop);
    rows->addLayout(footer);
    QObject::connect(out.enabled, &QCheckBox::toggled, out.enabled, std::move(enabledChanged));
    QPlainTextEdit *edit = out.editor;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                     [edit, changed = std::move(textChanged)] { changed(edit->toPlainText()); });
    return out;
}

QScrollArea *formColumn(QWidget *parent, QWidget *content)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("formColumn"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    setThemedBackground(scroll->viewport(), events_colors::background());
    return scroll;
}

QToolButton *closeButton(QWidget *parent, std::function<void()> pressed)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("close"));
    button->setAutoRaise(true);
    button->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), events_colors::secondary()));
    button->setToolTip(QStringLiteral("Close"));
    QObject::connect(button, &QToolButton::clicked, button, [pressed = std::move(pressed)] { pressed(); });
    return button;
}

OrvoSegmentedControl *letterGroundSwitch(QWidget *parent, std::function<void(const QString &)> chosen)
{
    auto *control = new OrvoSegmentedControl(parent);
    control->setObjectName(QStringLiteral("letterGround"));
    QList<OrvoSegmentItem> grounds;
    for (const event_form::Choice &choice : event_form::letterGrounds())
        grounds.append({QVariant(choice.value), choice.label, {}});
    control->setItems(grounds);
    control->setFillsWidth(false);
    QObject::connect(control, &OrvoSegmentedControl::selectionChanged, control,
                     [chosen = std::move(chosen)](const QVariant &value) { chosen(value.toString()); });
    return control;
}

void showTextSection(const TextSection &section, bool enabled, const QString &text, bool limited)
{
    section.enabled->setChecked(enabled);
    showText(section.editor, text);
    section.warning->setVisible(event_form::showsEmptySectionWarning(enabled, text));
    const qsizetype count = event_form::characterCount(text);
    section.counter->setText(limited ? QStringLiteral("%1/%2").arg(count).arg(event_form::kAboutLimit)
                                     : QString::number(count));
    recolour(section.counter,
             toneColour(limited ? event_form::aboutCounterTone(count) : event_form::noteCounterTone(count)));
}

CompanionRows companionRows(QWidget *parent, const CompanionLabels &labels, std::function<void(QString)> modeChosen,
                            std::function<void(int)> standardChosen, std::function<void(int)> vipChosen)
{
    CompanionRows out;
    out.host = new QWidget(parent);
    out.host->setObjectName(QStringLiteral("companionRows"));
    QVBoxLayout *rows = column(out.host, 8);
    rows->setContentsMargins(labels.indent, 0, 0, 0);
    auto row = [&out, &labels](const QString &captionText, QWidget *picker, QLabel **captionOut) {
        auto *line = new QWidget(out.host);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        QLabel *label = coloured(captionText, labels.font, labels.colour, line, {});
        label->setWordWrap(false);
        if (captionOut)
            *captionOut = label;
        layout->addWidget(label);
        picker->setParent(line);
        layout->addWidget(picker);
        layout->addStretch(1);
        return line;
    };
    out.mode = choices(labels.modes, out.host, QStringLiteral("companionMode"));
    out.mode->setFixedWidth(180);
    QComboBox *mode = out.mode;
    QObject::connect(mode, &QComboBox::activated, mode,
                     [mode, chosen = std::move(modeChosen)](int index) { chosen(mode->itemData(index).toString()); });
    out.standard = companionCounts(out.host, QStringLiteral("companionsMax"));
    out.vip = companionCounts(out.host, QStringLiteral("companionsMaxVip"));
    for (auto [combo, chosen] : {std::pair{out.standard, std::move(standardChosen)}, std::pair{out.vip, std::move(vipChosen)}})
        QObject::connect(combo, &QComboBox::activated, combo,
                         [box = combo, pick = chosen](int index) { pick(box->itemData(index).toInt()); });
    rows->addWidget(row(labels.mode, out.mode, nullptr));
    out.standardRow = row(labels.perGuest, out.standard, &out.standardCaption);
    out.vipRow = row(labels.vip, out.vip, nullptr);
    rows->addWidget(out.standardRow);
    rows->addWidget(out.vipRow);
    return out;
}

void showCompanions(const CompanionRows &rows, const CompanionLabels &labels, bool enabled, const QString &mode,
                    int standard, int vip)
{
    rows.host->setVisible(enabled);
    selectValue(rows.mode, mode);
    rows.standardRow->setVisible(event_form::showsStandardCompanions(mode));
    rows.standardCaption->setText(mode == QLatin1String("global") ? labels.perGuest : labels.standard);
    selectValue(rows.standard, standard);
    rows.vipRow->setVisible(event_form::showsVipCompanions(mode));
    selectValue(rows.vip, vip);
}

void themeFormControls(QWidget *root)
{
    const auto apply = [root] {
        QPalette colors = root->palette();
        colors.setColor(QPalette::Window, palette::canvas());
        colors.setColor(QPalette::WindowText, palette::textPrimary());
        colors.setColor(QPalette::Base, palette::surfaceInset());
        colors.setColor(QPalette::AlternateBase, palette::surfaceRaised());
        colors.setColor(QPalette::Text, palette::textPrimary());
        colors.setColor(QPalette::Button, palette::surfaceRaised());
        colors.setColor(QPalette::ButtonText, palette::textPrimary());
        colors.setColor(QPalette::PlaceholderText, palette::textSecondaryWarm());
        colors.setColor(QPalette::Highlight, palette::accent());
        colors.setColor(QPalette::HighlightedText, palette::onAccent());
        colors.setColor(QPalette::Light, palette::border());
        colors.setColor(QPalette::Midlight, palette::border());
        colors.setColor(QPalette::Mid, palette::border());
        colors.setColor(QPalette::Dark, palette::borderStrong());
        colors.setColor(QPalette::Shadow, palette::borderStrong());
        colors.setColor(QPalette::Disabled, QPalette::Text, palette::textSecondaryWarm());
        colors.setColor(QPalette::Disabled, QPalette::ButtonText, palette::textSecondaryWarm());
        colors.setColor(QPalette::Disabled, QPalette::WindowText, palette::textSecondaryWarm());
        root->setPalette(colors);
    };
    apply();
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, root, apply);
}

QWidget *accentCard(QWidget *parent, const QString &objectName, std::function<bool()> on, qreal fillOpacity,
                    qreal borderOpacity, bool dashedWhenOff)
{
    auto *card = new EventFormAccentCard(parent, std::move(on), fillOpacity, borderOpacity, dashedWhenOff);
    card->setObjectName(objectName);
    return card;
}

void showSendingButton(QAbstractButton &button, bool enabled, const QString &whyNot,
                       const std::optional<QString> &refusal)
{
    const bool on = enabled && !refusal;
    button.setEnabled(on);
    const QString tip = refusal ? *refusal : on ? QString() : whyNot;
    if (button.toolTip() != tip)
        button.setToolTip(tip);
}

} // namespace orvo::event_form_widgets
