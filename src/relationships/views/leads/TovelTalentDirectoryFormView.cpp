/*
 * Hosts the create-and-link sheet for a talent form, or a short notice with a close button when
 * the sheet can't be made. The constructor makes that choice once through build(), and later
 * changes of the store don't swap one for the other. Afterwards the view only watches the store
 * for a newly completed operation and passes that on to the form. Form and store are both held by
 * QPointer, since either may be destroyed first.
 */
#include "relationships/views/leads/TovelTalentDirectoryFormView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

// m_seenOperation starts at the operation already completed, so one that finished before the view
// opened doesn't count as news.
TovelTalentDirectoryFormView::TovelTalentDirectoryFormView(TovelTalentDirectoryForm &form, TovelRelationshipState &state,
                                                           CreateAndLinkSheet sheet, std::function<void()> close,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_form(&form)
    , m_state(&state)
    , m_makeSheet(std::move(sheet))
    , m_close(std::move(close))
    , m_seenOperation(state.completedOperation())
{
    setObjectName(QStringLiteral("talentDirectoryForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Comes before build(), which reads the form's context, availability and adapter. The column
    // above must also be in place, as build() adds to layout().
    form.holdIdentity();
    build();
    // A talent write left unclear closes the form once the store confirms it.
    connect(&state, &TovelRelationshipState::changed, this, [this] {
        // The store signals changed for other reasons too, so the operation id decides. If A was
        // seen and B completes, finishRecovery() runs once; further signals that still carry B
        // return here.
        if (!m_state || m_state->completedOperation() == m_seenOperation)
            return;
        // Recorded before the form is told, so a changed signal raised during finishRecovery()
        // finds the id already seen.
        m_seenOperation = m_state->completedOperation();
        if (m_form)
            m_form->finishRecovery();
    });
}

TovelTalentDirectoryFormView::~TovelTalentDirectoryFormView() = default;

void TovelTalentDirectoryFormView::build()
{
    const std::optional<TenantContext> context = m_form ? m_form->workspaceContext() : std::nullopt;
    // All four are needed: a living form, its availability, a workspace context and a sheet maker
    // that isn't empty. Missing any one leads to the fallback.
    if (m_form && m_form->available() && context && m_makeSheet) {
        QPointer<TovelRelationshipState> state = m_state;
        // The callback captures the guarded store and not this view, so it doesn't depend on the
        // view's lifetime. With the store gone it returns an empty widget, so its caller still
        // gets one to place.
        DirectoryCreationAdapter adapter = m_form->adapter([state](QWidget *parent) -> QWidget * {
            if (!state)
                return new QWidget(parent);
            return new TovelRelationshipFeedback(*state, parent);
        });
        m_sheet = m_makeSheet(*context, std::move(adapter), this);
        layout()->addWidget(m_sheet);
        return;
    }
    m_fallback = new QWidget(this);
    m_fallback->setObjectName(QStringLiteral("talentUnavailable"));
    m_fallback->setMinimumWidth(420);
    auto *stack = new QVBoxLayout(m_fallback);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(16);
    stack->addWidget(themedLabel(QString::fromUtf8(TovelTalentDirectoryForm::kUnavailableText), interFont(13),
                                 palette::entry(palette::Name::textPrimary), m_fallback,
                                 QStringLiteral("talentUnavailableLine")));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), m_fallback);
    done->setObjectName(QStringLiteral("talentClose"));
    connect(done, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    row->addWidget(done);
    stack->addLayout(row);
    layout()->addWidget(m_fallback);
}

} // namespace orvo
