#pragma once

#include "design/theme/Palette.h"
#include "events/forms/EventFormRules.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class QAbstractButton;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The building blocks of the create and edit sheets of an event: captions,
// hints, fields and pickers in the events screens' faces and colours, plain
// text only. Every widget gets an object name so tests find it.
namespace orvo {
class AddressAutocompleteField;
class InvitationHeroMediaField;
class InvitationMediaChange;
class OrvoSegmentedControl;
class TovelImageCache;
}

namespace orvo::event_form_widgets {

// "// NAME": monospaced 10 bold, primary.
QLabel *sectionHeading(const QString &name, QWidget *parent);
// A caption in the monospaced face 10 bold, tracking 0.2, secondary.
QLabel *caption(const QString &text, QWidget *parent);
// The caption row of a field: the caption, a red "*" when required,
// "(OPTIONAL)" when optional.
QWidget *fieldLabel(const QString &text, bool required, bool optional, QWidget *parent);
// A hint: monospaced 9, tertiary.
QLabel *hint(const QString &text, QWidget *parent, const QString &objectName = {});
// A line of a colour that follows the theme (warnings, counters, errors).
QLabel *coloured(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                 const QString &objectName);
void recolour(QLabel *label, DynamicColor color);
DynamicColor toneColour(event_form::CounterTone tone);

QLineEdit *lineEdit(const QString &placeholder, QWidget *parent, const QString &objectName);
QCheckBox *toggle(const QString &text, QWidget *parent, const QString &objectName);
QPlainTextEdit *editor(int minimumHeight, QWidget *parent, const QString &objectName);
QComboBox *choices(const QList<event_form::Choice> &items, QWidget *parent, const QString &objectName);
// The companion counts "+1" to "+5".
QComboBox *companionCounts(QWidget *parent, const QString &objectName);
// Selects the item holding the value; none selected when no item does.
void selectValue(QComboBox *combo, const QVariant &value);
// Sets a line edit's or editor's text unless it already shows it (a redraw
// never moves the caret of what the operator is typing).
void showText(QLineEdit *edit, const QString &text);
void showText(QPlainTextEdit *edit, const QString &text);
// "[ INSERT NAME ]": appends the name token through `insert`.
QWidget *nameTokenButton(QWidget *parent, std::function<void()> insert);
// A column of items `spacing` apart, without margins.
QVBoxLayout *column(QWidget *host, int spacing);
// The address search field, reporting its text and a picked place's city.
AddressAutocompleteField *addressField(QWidget *parent, std::function<void(const QString &)> address,
                                       std::function<void(const QString &)> city);
// The invitation hero picker, reporting the operator's decision and its refusals.
InvitationHeroMediaField *heroField(QWidget *parent, std::optional<QUrl> existingURL, std::optional<QString> existingKind,
                                    TovelImageCache *images, std::function<void(const InvitationMediaChange &)> changed,
                                    std::function<void(const std::optional<QString> &)> error);
// The personal note or about block: caption row (with the name token
// button when `insertToken` is set), "Show on invitation", the editor, the
// empty-section warning and the hint with its counter. Object names start
// with `key` ("noteText", "noteCounter", ...).
struct TextSection
{
    QWidget *host = nullptr;
    QCheckBox *enabled = nullptr;
    QPlainTextEdit *editor = nullptr;
    QLabel *warning = nullptr;
    QLabel *counter = nullptr;
};
// `enabledChanged` and `textChanged` hear the operator's edits.
TextSection textSection(QWidget *parent, QWidget *caption, const QString &key, std::function<void()> insertToken,
                        int editorHeight, const QString &hintText, std::function<void(bool)> enabledChanged,
                        std::function<void(const QString &)> textChanged);
// Shows a text, its warning and counter; `limited` counts against 4,000.
void showTextSection(const TextSection &section, bool enabled, const QString &text, bool limited);

// The companion rows under "allow companions": mode, then the standard and
// the VIP counts as the mode asks.
struct CompanionLabels
{
    QList<event_form::Choice> modes;
    QString mode;
    QString perGuest;
    QString standard;
    QString vip;
    QFont font;
    DynamicColor colour;
    int indent = 0;
};
struct CompanionRows
{
    QWidget *host = nullptr;
    QComboBox *mode = nullptr;
    QWidget *standardRow = nullptr;
    QLabel *standardCaption = nullptr;
    QComboBox *standard = nullptr;
    QWidget *vipRow = nullptr;
    QComboBox *vip = nullptr;
};
CompanionRows companionRows(QWidget *parent, const CompanionLabels &labels, std::function<void(QString)> modeChosen,
                            std::function<void(int)> standardChosen, std::function<void(int)> vipChosen);
// The companion rows bound to a create or edit form: a choice writes the
// form's field and publishes it.
template <class Form>
CompanionRows companionRows(QWidget *parent, const CompanionLabels &labels, Form *form)
{
    return companionRows(
        parent, labels,
        [form](const QString &mode) {
            form->companionsMode = mode;
            form->publish();
        },
        [form](int count) {
            form->companionsMax = count;
            form->publish();
        },
        [form](int count) {
            form->companionsMaxVip = count;
            form->publish();
        });
}
void showCompanions(const CompanionRows &rows, const CompanionLabels &labels, bool enabled, const QString &mode,
                    int standard, int vip);

// A card outlined in the accent blue (filled at `fillOpacity`) while `on`
// answers true, else outlined with a dashed hairline when `dashedWhenOff`.
QWidget *accentCard(QWidget *parent, const QString &objectName, std::function<bool()> on, qreal fillOpacity,
                    qreal borderOpacity, bool dashedWhenOff);

// The sheet's scrolling form column ("formColumn") around `content`: it
// scrolls up and down only.
QScrollArea *formColumn(QWidget *parent, QWidget *content);
// The sheet header's "xmark" button.
QToolButton *closeButton(QWidget *parent, std::function<void()> pressed);
// The letter ground's "Dark" / "Light" switch.
OrvoSegmentedControl *letterGroundSwitch(QWidget *parent, std::function<void(const QString &)> chosen);

// Gives the stock controls under `root` (fields, pickers, checkboxes,
// scroll bars) the palette's colours, now and after every theme change.
void themeFormControls(QWidget *root);
// A form's button that sends: off with the workspace's refusal while there is
// one, else on when `enabled`, and when off its own reason in the tooltip.
void showSendingButton(QAbstractButton &button, bool enabled, const QString &whyNot,
                       const std::optional<QString> &refusal);

} // namespace orvo::event_form_widgets
