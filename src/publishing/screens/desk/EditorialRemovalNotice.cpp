/*
 * Shows a notice row whose text and buttons are worked out from the desk by removalNoticeState.
 * sync runs at construction and on each desk change; the buttons act on the desk and leave the row
 * as it is until the desk signals back.
 */
#include "publishing/screens/desk/EditorialRemovalNotice.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRemoval.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace orvo {

namespace kc = kit_colors;

EditorialRemovalNotice::EditorialRemovalNotice(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
    setObjectName(QStringLiteral("shortlistNotice"));
    setThemedBackground(this, kc::surface());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    m_text = themedLabel(QString(), interFont(12), kc::textPrimary(), this, QStringLiteral("noticeText"));
    // Names in the notice are shown as typed, not read as markup.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text);
    m_undo = new OrvoCompactButton(QStringLiteral("[ UNDO ]"), OrvoCompactButton::Kind::secondary, this);
    m_undo->setObjectName(QStringLiteral("undoRemoval"));
    m_undo->setAccessibleName(QStringLiteral("Undo shortlist removal"));
    connect(m_undo, &QAbstractButton::clicked, this, [this] { undoShortlistRemoval(m_desk); });
    row->addWidget(m_undo);
    // The stretch keeps "[ UNDO ]" beside the text and pushes the dismiss button to the far edge.
    row->addStretch(1);
    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("dismissNotice"));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss shortlist notice"));
    connect(m_dismiss, &QToolButton::clicked, this, [this] { m_desk.dismissListNotice(); });
    row->addWidget(m_dismiss);
    connect(&m_desk, &EditorialDeskState::changed, this, &EditorialRemovalNotice::sync);
    // A signal emitted by this first sync has no listener yet, so an owner has to read shows()
    // after construction.
    sync();
}

EditorialRemovalNotice::~EditorialRemovalNotice() = default;

void EditorialRemovalNotice::sync()
{
    const RemovalNoticeState state = removalNoticeState(m_desk);
    const bool removal = state.kind == RemovalNoticeState::Kind::removal;
    m_text->setText(state.text);
    m_undo->setVisible(removal);
    // The button can be on show but disabled; its tooltip then has room for the desk's refusal,
    // and an empty one clears an earlier reason.
    m_undo->setEnabled(state.canUndo);
    m_undo->setToolTip(m_desk.writeRefusal().value_or(QString()));
    m_dismiss->setVisible(state.kind == RemovalNoticeState::Kind::listNotice);
    const bool shows = state.kind != RemovalNoticeState::Kind::hidden;
    setVisible(shows);
    // m_shows is kept apart from isVisible(), which is also false while a parent is hidden. The
    // signal follows setVisible, so a listener finds the row in its new state.
    if (shows != m_shows) {
        m_shows = shows;
        emit showsChanged(shows);
    }
}

} // namespace orvo
