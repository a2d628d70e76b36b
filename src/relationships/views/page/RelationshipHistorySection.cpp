/*
 * Stacks the history column of a relationship page: a composer when the page shows general
 * updates, the entries, a button for recording an update, and feedback. The constructor builds the
 * lasting widgets and fills them through rebuild(), which is also handed to
 * RelationshipHistoryRebuild as the callback for later refreshes. Each rebuild reads the page anew
 * and passes the result to the children, so the section keeps no copy of the page's data.
 */
#include "relationships/views/page/RelationshipHistorySection.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/page/TovelRelationshipPage.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/page/LeadUpdateComposerView.h"
#include "relationships/views/page/RelationshipHistoryList.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

RelationshipHistorySection::RelationshipHistorySection(RelationshipPageState &page, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
{
    setObjectName(QStringLiteral("relationshipHistorySection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_list = new RelationshipHistoryList(page, this);
    column->addWidget(m_list);
    m_record = new QPushButton(QStringLiteral("Record a sourced update or correction\u2026"), this);
    m_record->setObjectName(QStringLiteral("relationshipRecordUpdate"));
    m_record->setFlat(true);
    m_record->setFont(monoFont(10));
    setThemedInk(m_record, kit_colors::textSecondary());
    connect(m_record, &QPushButton::clicked, this, [this] {
        // Asked again at the moment of the click, since the page may have changed or gone since
        // the button was last updated.
        if (m_page && m_page->recordUpdateEnabled())
            m_page->navigate(TovelRelationshipPage::update(), false);
    });
    column->addWidget(m_record, 0, Qt::AlignLeft);
    m_feedback = new TovelRelationshipFeedback(page.state(), this);
    column->addWidget(m_feedback);
    new RelationshipHistoryRebuild(page, this, [this] { rebuild(); });
    // Has to come after the list and the button are made, as rebuild() uses both without checking
    // them.
    rebuild();
}

void RelationshipHistorySection::rebuild()
{
    if (!m_page)
        return;
    const bool general = m_page->generalUpdates();
    // Made the first time the general updates show: an opportunity's history has none.
    if (general && !m_composer) {
        m_composer = new LeadUpdateComposerView(*m_page, this);
        // Inserted at 0 because the composer is made after the others and still belongs on top.
        // The cast relies on the constructor having installed a QVBoxLayout.
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_composer);
    }
    // Once made, the composer is hidden and shown again rather than replaced, so it is the same
    // widget when general updates return.
    if (m_composer)
        m_composer->setVisible(general);
    m_list->setEntries(m_page->historyColumnEvents(), m_page->completedSteps());
    m_record->setVisible(!general);
    const bool recordable = m_page->recordUpdateEnabled();
    // A reason is looked up only when recording is refused; an enabled button is given none.
    setWriteControlState(*m_record, recordable, recordable ? std::nullopt : m_page->state().actionRefusal(QStringLiteral("event_add")));
}

} // namespace orvo
