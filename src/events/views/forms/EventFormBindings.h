#pragma once

#include "events/views/forms/EventFormWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;
class QWidget;

// The controls of the create and the edit sheet that write a form's field
// the same way: each takes the form (either model) and, on the operator's
// input, writes the field and publishes the form.
namespace orvo::event_form_widgets {

template <class Form>
void bindText(QLineEdit *edit, Form *form, QString Form::*field)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [form, field](const QString &text) {
        form->*field = text;
        form->publish();
    });
}

// A choice writes the chosen item's value.
template <class Form>
void bindChoice(QComboBox *combo, Form *form, QString Form::*field)
{
    QObject::connect(combo, &QComboBox::activated, combo, [combo, form, field](int index) {
        form->*field = combo->itemData(index).toString();
        form->publish();
    });
}

template <class Form>
void bindFlag(QCheckBox *box, Form *form, bool Form::*field)
{
    QObject::connect(box, &QCheckBox::toggled, box, [form, field](bool on) {
        form->*field = on;
        form->publish();
    });
}

// The address search field: the text typed, and a picked place's city.
template <class Form>
AddressAutocompleteField *addressField(QWidget *parent, Form *form)
{
    return addressField(
        parent,
        [form](const QString &text) {
            if (form->address == text)
                return;
            form->address = text;
            form->publish();
        },
        [form](const QString &text) {
            form->city = text;
            form->publish();
        });
}

// The personal note and the about block of the invitation, under `caption`.
template <class Form>
TextSection noteSection(QWidget *parent, QWidget *caption, int editorHeight, Form *form)
{
    return textSection(
        parent, caption, QStringLiteral("note"), [form] { form->insertNameToken(); }, editorHeight,
        QStringLiteral("Use {{name}} to address each member by first name. Recommended 150–300."),
        [form](bool on) {
            form->personalNoteEnabled = on;
            form->publish();
        },
        [form](const QString &text) {
            if (text == form->descriptionShort)
                return;
            form->descriptionShort = text;
            form->publish();
        });
}

template <class Form>
TextSection aboutSection(QWidget *parent, QWidget *caption, int editorHeight, Form *form)
{
    return textSection(
        parent, caption, QStringLiteral("about"), {}, editorHeight,
        QStringLiteral("Time, venue, seating and access belong in the event details — not in either of these fields."),
        [form](bool on) {
            form->aboutThisEventEnabled = on;
            form->publish();
        },
        [form](const QString &text) {
            if (text == form->aboutThisEvent)
                return;
            form->aboutThisEvent = text;
            form->publish();
        });
}

// The "presented as" field, its hint and its counter, added to `rows` of
// `section`. `typed` hears the text and answers what the form keeps of it.
struct PresentedAsRows
{
    QLineEdit *edit = nullptr;
    QLabel *counter = nullptr;
};
PresentedAsRows presentedAsRows(QWidget *section, QVBoxLayout *rows, const QString &placeholder,
                                std::function<QString(const QString &)> typed);
template <class Form>
PresentedAsRows presentedAsRows(QWidget *section, QVBoxLayout *rows, const QString &placeholder, Form *form)
{
    return presentedAsRows(section, rows, placeholder, [form](const QString &text) {
        form->setPresentedAs(text);
        return form->presentedAs;
    });
}

// The letter ground's switch and its hint, added to `rows` of `section`.
OrvoSegmentedControl *letterGroundRows(QWidget *section, QVBoxLayout *rows,
                                       std::function<void(const QString &)> chosen);
template <class Form>
OrvoSegmentedControl *letterGroundRows(QWidget *section, QVBoxLayout *rows, Form *form)
{
    return letterGroundRows(section, rows, [form](const QString &value) {
        form->guestGround = value;
        form->publish();
    });
}

// The companion switch and rows as the form holds them.
template <class Form>
void showCompanions(QCheckBox *enabled, const CompanionRows &rows, const CompanionLabels &labels, const Form &form)
{
    enabled->setChecked(form.companionsEnabled);
    showCompanions(rows, labels, form.companionsEnabled, form.companionsMode, form.companionsMax,
                   form.companionsMaxVip);
}

// The invitation's texts as the form holds them: both text blocks, the
// presented-as field with its counter of 40, the letter ground.
struct InvitationTextControls
{
    TextSection note;
    TextSection about;
    PresentedAsRows presentedAs;
    OrvoSegmentedControl *ground = nullptr;
};
void showInvitationTexts(const InvitationTextControls &controls, bool noteEnabled, const QString &note,
                         bool aboutEnabled, const QString &about, const QString &presentedAs,
                         const QString &ground);
template <class Form>
void showInvitationTexts(const InvitationTextControls &controls, const Form &form)
{
    showInvitationTexts(controls, form.personalNoteEnabled, form.descriptionShort, form.aboutThisEventEnabled,
                        form.aboutThisEvent, form.presentedAs, form.guestGround);
}

// The error line and the ways out while a send runs: Cancel and the close
// button stay off, saying why, until it ends.
void showSendState(QLabel &error, const std::optional<QString> &message, QAbstractButton &cancel,
                   QAbstractButton &close, bool sending);

} // namespace orvo::event_form_widgets
