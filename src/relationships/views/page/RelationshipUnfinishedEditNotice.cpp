/*
 * Shows the row that asks whether to keep or drop an unfinished edit, and passes the answer to the
 * page state. It takes no decision and does not hide itself: the buttons queue keepEditing() or
 * discardEdit(), each change of the page state runs sync() to read again whether discarding is
 * allowed, and whoever places the row sets its visibility.
 */
#include "relationships/views/page/RelationshipUnfinishedEditNotice.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/page/RelationshipPageState.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvo {

namespace kc = kit_colors;

RelationshipUnfinishedEditNotice::RelationshipUnfinishedEditNotice(RelationshipPageState &page, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
{
    setObjectName(QStringLiteral("unfinishedEditNotice"));
    setThemedBackground(this, kc::fill());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(themedLabel(QString::fromLatin1(kText), interFont(12), kc::textPrimary(), this,
                               QStringLiteral("unfinishedEditText")));
    row->addStretch(1);
    m_keep = new OrvoCompactButton(QStringLiteral("[ KEEP EDITING ]"), OrvoCompactButton::Kind::secondary, this);
    m_keep->setObjectName(QStringLiteral("keepEditing"));
    row->addWidget(m_keep);
    m_discard = new OrvoCompactButton(QStringLiteral("[ DISCARD EDIT ]"), OrvoCompactButton::Kind::secondary, this);
    m_discard->setObjectName(QStringLiteral("discardEdit"));
    row->addWidget(m_discard);
    // The answers run after the click returns: they may take this notice down.
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        // The notice is the call's context, so an answer still waiting when the notice is
        // destroyed is dropped.
        QMetaObject::invokeMethod(
            this, [page = m_page] { if (page) page->keepEditing(); }, Qt::QueuedConnection);
    });
    connect(m_discard, &QAbstractButton::clicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [page = m_page] { if (page) page->discardEdit(); }, Qt::QueuedConnection);
    });
    connect(&page, &RelationshipPageState::changed, this, &RelationshipUnfinishedEditNotice::sync);
    // Without this first call the discard button would stay enabled, as buttons are by default,
    // until the page state next changes.
    sync();
}

void RelationshipUnfinishedEditNotice::sync()
{
    m_discard->setEnabled(m_page && m_page->discardEditEnabled());
}

} // namespace orvo
