/*
 * Lays out the sheet on which a device is named: a heading, a lead line, the name field, the
 * install id and a row with back and save. The constructor does all the work. The sheet starts
 * from a draft handed to it and writes no name anywhere itself: typing, back and save are passed
 * on to its own edited, back and save, so what they lead to is decided elsewhere. The holds
 * callback is kept for later, to answer whether the sheet has input worth keeping.
 */
#include "settings/views/VarrowRenameSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo {

// The callback is stored for the sheet's lifetime, so whatever it captures has to live at least as
// long. An empty function is allowed and reads as no input held.
VarrowRenameSheet::VarrowRenameSheet(const QString &installId, const QString &draft, std::function<bool()> holds,
                                     QWidget *parent)
    : QWidget(parent), m_holds(std::move(holds))
{
    setObjectName(QStringLiteral("renameDeviceSheet"));
    setAccessibleName(QStringLiteral("Name this device"));
    setFixedWidth(kWidth);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addWidget(themedLabel(QStringLiteral("NAME THIS DEVICE"), withTracking(monoFont(12, FontWeight::Bold), 0.2),
                                  palette::entry(palette::Name::textPrimary), this),
                      0, Qt::AlignHCenter);
    auto *body = new QVBoxLayout();
    body->setSpacing(8);
    QLabel *lead = themedLabel(
        QStringLiteral("Shown in this list so you can tell devices apart. You can change the name here."),
        interFont(12), palette::entry(palette::Name::textSecondary), this);
    // The sheet's width is fixed, so the sentence has to wrap; on one line it would be cut off.
    lead->setWordWrap(true);
    body->addWidget(lead);
    m_field = new QLineEdit(draft, this);
    m_field->setObjectName(QStringLiteral("renameField"));
    m_field->setAccessibleName(QStringLiteral("Device name"));
    m_field->setPlaceholderText(QStringLiteral("Front door"));
    applyEditorialPlainFieldStyle(m_field);
    // textEdited fires for the user's typing and not for text set by code, so the draft placed in
    // the constructor is not reported as an edit.
    connect(m_field, &QLineEdit::textEdited, this, &VarrowRenameSheet::edited);
    body->addWidget(m_field);
    // The install id is the device's own text, selectable to copy: a field
    // read-only and frameless, so a run without spaces scrolls within the
    // sheet's width rather than widening it. Tab passes it by.
    auto *install = new QLineEdit(installId, this);
    install->setObjectName(QStringLiteral("renameInstallId"));
    install->setAccessibleName(QStringLiteral("Install id"));
    install->setReadOnly(true);
    install->setFrame(false);
    install->setFocusPolicy(Qt::ClickFocus);
    // A line edit given text leaves its cursor at the end; moving it to 0 makes an id too long for
    // the field show its beginning.
    install->setCursorPosition(0);
    install->setFont(monoFont(9));
    setThemedInk(install, palette::entry(palette::Name::textMuted));
    install->setAttribute(Qt::WA_TranslucentBackground);
    install->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    body->addWidget(install);
    column->addLayout(body);
    auto *buttons = new QHBoxLayout();
    auto *backButton = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), this);
    backButton->setObjectName(QStringLiteral("renameBack"));
    auto *saveButton = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), this);
    saveButton->setObjectName(QStringLiteral("renameSave"));
    m_save = saveButton;
    buttons->addWidget(backButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    connect(backButton, &QAbstractButton::clicked, this, &VarrowRenameSheet::back);
    connect(saveButton, &QAbstractButton::clicked, this, &VarrowRenameSheet::save);
}

} // namespace orvo
