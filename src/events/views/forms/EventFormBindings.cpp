#include "events/views/forms/EventFormBindings.h"

#include "design/controls/OrvoSegmentedControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "events/views/EventsViewKit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo::event_form_widgets {

PresentedAsRows presentedAsRows(QWidget *section, QVBoxLayout *rows, const QString &placeholder,
                                std::function<QString(const QString &)> typed)
{
    PresentedAsRows out;
    out.edit = lineEdit(placeholder, section, QStringLiteral("presentedAs"));
    QLineEdit *edit = out.edit;
    // What the form keeps (cut to its limit) shows at once in the field.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit, typed = std::move(typed)](const QString &text) { showText(edit, typed(text)); });
    rows->addWidget(edit);
    auto *footer = new QHBoxLayout();
    footer->addWidget(hint(QStringLiteral("The name on the invitation. Orvo still shows you as the organisation. "
                                          "Manifests stay grouped by you. Mail already sent does not change."),
                           section),
                      1);
    out.counter = coloured(QString(), monoFont(9), events_colors::secondary(), section, QStringLiteral("presentedCounter"));
    out.counter->setWordWrap(false);
    footer->addWidget(out.counter, 0, Qt::AlignTop);
    rows->addLayout(footer);
    return out;
}

OrvoSegmentedControl *letterGroundRows(QWidget *section, QVBoxLayout *rows,
                                       std::function<void(const QString &)> chosen)
{
    OrvoSegmentedControl *ground = letterGroundSwitch(section, std::move(chosen));
    rows->addWidget(ground, 0, Qt::AlignLeft);
    rows->addWidget(hint(
        QStringLiteral("The invitation email and the RSVP page. Orvo ID stays dark. Mail already sent does not change."),
        section));
    return ground;
}

void showInvitationTexts(const InvitationTextControls &controls, bool noteEnabled, const QString &note,
                         bool aboutEnabled, const QString &about, const QString &presentedAs,
                         const QString &ground)
{
    showTextSection(controls.note, noteEnabled, note, false);
    showTextSection(controls.about, aboutEnabled, about, true);
    showText(controls.presentedAs.edit, presentedAs);
    controls.presentedAs.counter->setText(QStringLiteral("%1/40").arg(event_form::characterCount(presentedAs)));
    controls.ground->setSelection(ground);
}

void showSendState(QLabel &error, const std::optional<QString> &message, QAbstractButton &cancel,
                   QAbstractButton &close, bool sending)
{
    error.setVisible(message.has_value());
    error.setText(message.value_or(QString()));
    holdSheetOpenWhileSending({&cancel, &close}, sending);
}

} // namespace orvo::event_form_widgets
