#include "app/shell/StoragePanel.h"

#include "app/launch/ScreenLabel.h"
#include "app/shell/ThemedPane.h"
#include "appstate/AppState.h"
#include "design/controls/AuthQuietButton.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvo {

QWidget *makeStoragePanel(AppState &state, QWidget *parent)
{
    auto *pane = new ThemedPane(palette::entry(palette::Name::canvas), parent);
    pane->setObjectName(QStringLiteral("storageUnavailable"));
    auto *panel = new QVBoxLayout(pane);
    panel->setSpacing(24);
    panel->addStretch(1);
    auto *text = new ScreenLabel(QStringLiteral("The saved sign-in could not be read. Sign in again to continue."),
                                 monoFont(12), palette::entry(palette::Name::textSecondary), pane);
    text->setObjectName(QStringLiteral("storageText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWrapWidth(420);
    // Centred by stretches, not by alignment: an aligned item is asked its
    // height at the column's whole width, one line, and the second was cut off.
    auto *textRow = new QHBoxLayout;
    textRow->addStretch(1);
    textRow->addWidget(text);
    textRow->addStretch(1);
    panel->addLayout(textRow);
    auto *signIn = new OrvoPrimaryButton(QStringLiteral("[ SIGN IN ]"), pane);
    signIn->setObjectName(QStringLiteral("storageSignIn"));
    QObject::connect(signIn, &QAbstractButton::clicked, pane, [&state] { state.runDetached(state.signOut()); });
    panel->addWidget(signIn, 0, Qt::AlignHCenter);
    // Signing out erases the protected input; a keychain that answers again
    // lifts the panel without it. One re-validation at a time: a second press joins.
    auto *retry = new AuthQuietButton(QStringLiteral("[ RETRY ]"), pane);
    retry->setObjectName(QStringLiteral("storageRetry"));
    QObject::connect(retry, &QAbstractButton::clicked, pane, [&state] { state.runDetached(state.activate()); });
    panel->addWidget(retry, 0, Qt::AlignHCenter);
    panel->addStretch(1);
    return pane;
}

} // namespace orvo
