/*
 * Ties the update field to the page's draft in both directions. Typing goes to the page as draft
 * text, and each change of the page comes back through sync(), which also sets whether the field
 * may be used and posted.
 */
#include "relationships/views/page/LeadUpdateComposerView.h"

#include "design/kit/KitColors.h"
#include "design/panel/EditorialPanel.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/page/RelationshipPageState.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo {

LeadUpdateComposerView::LeadUpdateComposerView(RelationshipPageState &page, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
{
    setObjectName(QStringLiteral("leadUpdateComposer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *plate = new EditorialPanel(kit_colors::fill(), this);
    column->addWidget(plate);
    m_input = new LeadLogInput(QStringLiteral("Log a general update\u2026"));
    m_input->field()->setObjectName(QStringLiteral("leadUpdateComposerField"));
    m_input->field()->setAccessibleName(QStringLiteral("General update"));
    m_input->setSizePolicy(QSizePolicy::Expanding, m_input->sizePolicy().verticalPolicy());
    plate->setContent(m_input);
    // textEdited fires for the user's typing but not for setText(), so the text written by sync()
    // doesn't return to the page as a new edit.
    connect(m_input->field(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_page)
            m_page->setDraftText(text);
    });
    connect(m_input, &LeadLogInput::postRequested, this, [this] {
        if (m_page)
            m_page->submitGeneralUpdate();
    });
    connect(&page, &RelationshipPageState::changed, this, &LeadUpdateComposerView::sync);
    sync();
}

void LeadUpdateComposerView::sync()
{
    if (!m_page)
        return;
    QLineEdit *field = m_input->field();
    // While the user types, the draft already equals the field and nothing is written. Setting the
    // same text again would move the cursor to the end; only a draft changed elsewhere, such as
    // one that was emptied, replaces the text.
    if (field->text() != m_page->draftText())
        field->setText(m_page->draftText());
    m_input->setEnabled(m_page->composerEnabled());
    m_input->setCanPost(m_page->canPostUpdate());
}

} // namespace orvo
