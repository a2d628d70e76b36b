/*
 * Shows the desk's mirror notice in a strip with a button that reads the desk again. sync sets the
 * text and the visibility at construction and on each desk change.
 */
#include "publishing/screens/desk/EditorialSavedCopyBar.h"

#include "design/access/ConsoleKeys.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orvo {

EditorialSavedCopyBar::EditorialSavedCopyBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    m_notice = themedLabel({}, monoFont(11), palette::entry(palette::Name::textPrimary), this,
                           QStringLiteral("savedCopyNotice"));
    // The notice is shown character for character, even if it holds something like a tag.
    m_notice->setTextFormat(Qt::PlainText);
    row->addWidget(m_notice);
    row->addStretch(1);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("savedCopyRefresh"));
    takeKeysFromTabOnly(*m_refresh);
    row->addWidget(m_refresh);
    // Each press is one more read; the store keeps the latest answer.
    connect(m_refresh, &QPushButton::clicked, this, [this] { refreshEditorialDesk(m_desk); });
    connect(&desk, &EditorialDeskState::changed, this, &EditorialSavedCopyBar::sync);
    sync();
}

EditorialSavedCopyBar::~EditorialSavedCopyBar() = default;

void EditorialSavedCopyBar::sync()
{
    const std::optional<QString> &notice = m_desk.mirrorNotice();
    // Without a notice the label keeps its last text, unseen because the bar is hidden.
    if (notice)
        m_notice->setText(*notice);
    // Hiding it explicitly, even during construction, keeps the bar from appearing along with its
    // parent when that is shown.
    setVisible(notice.has_value());
}

} // namespace orvo
