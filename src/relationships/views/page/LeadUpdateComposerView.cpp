#include "relationships/views/page/LeadUpdateComposerView.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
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
    setAttribute(Qt::WA_StyledBackground, false);
    setThemedPlate(this, ThemedPlate{kit_colors::fill(), kit_colors::strokeStrong(), 10});
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    m_input = new LeadLogInput(QStringLiteral("Log a general update\u2026"), this);
    m_input->field()->setObjectName(QStringLiteral("leadUpdateComposerField"));
    m_input->field()->setAccessibleName(QStringLiteral("General update"));
    column->addWidget(m_input);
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
    if (field->text() != m_page->draftText())
        field->setText(m_page->draftText());
    m_input->setEnabled(m_page->composerEnabled());
    m_input->setCanPost(m_page->canPostUpdate());
}

} // namespace orvo
