/*
 * Shows either the desk's new-Story form or a notice with a close button, and swaps them when the
 * model's changed signal brings a different availability. build() replaces the whole body at once,
 * but keeps a form that holds input when the service turns unavailable. Questions about typed
 * input and closing are passed on to the embedded form if it can answer them.
 */
#include "relationships/views/leads/LeadStoryFormView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelLeadStoryForm.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

LeadStoryFormView::LeadStoryFormView(TovelLeadStoryForm *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("leadStoryForm"));
    setThemedBackground(this, kc::ground());
    // Runs ahead of build(), which reads the model's availability, desk and request.
    m_model->prepare();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build();
    // The version gate follows the store's workspace.
    connect(m_model, &TovelLeadStoryForm::changed, this, [this] {
        if (m_model)
            build();
    });
}

void LeadStoryFormView::build()
{
    const bool available = m_model->developAvailable();
    // Without this test, a changed signal that leaves availability as it was would still delete
    // the form and what was typed in it.
    if (m_built && available == m_builtAvailable)
        return;
    // A form holding typed input stays while the service reads as too old
    // for a moment (a failed refresh); it cannot save meanwhile.
    if (m_built && !available && holdsInput())
        return;
    // Deleting the body deletes its children. m_form is a QPointer and clears itself, but
    // m_closeButton is a plain pointer and has to be nulled by hand.
    delete m_body;
    m_body = nullptr;
    m_closeButton = nullptr;
    m_built = true;
    m_builtAvailable = available;
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (available && m_model->desk()) {
        m_form = m_model->desk()->newStoryForm(m_model->request(), m_body);
        if (m_form)
            column->addWidget(m_form);
        if (TovelRelationshipState *state = m_model->state()) {
            auto *feedback = new TovelRelationshipFeedback(*state, m_body);
            feedback->setContentsMargins(24, 0, 24, 16);
            column->addWidget(feedback);
        }
    } else {
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        QLabel *text = themedLabel(TovelLeadStoryForm::updateServiceText(), interFont(13), kc::textPrimary(), m_body,
                                   QStringLiteral("leadStoryUpdateService"));
        text->setWordWrap(true);
        column->addWidget(text, 0, Qt::AlignHCenter);
        auto *close = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), m_body);
        close->setObjectName(QStringLiteral("leadStoryClose"));
        connect(close, &QAbstractButton::clicked, this, [this] {
            if (m_model)
                m_model->guardedClose();
        });
        m_closeButton = close;
        column->addWidget(close, 0, Qt::AlignHCenter);
    }
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body);
}

bool LeadStoryFormView::holdsInput() const
{
    // The form is known only as a QWidget, so it is asked through the interface; a missing form,
    // or one that is no SheetInput, counts as holding nothing.
    const auto *input = dynamic_cast<const SheetInput *>(m_form.data());
    return input && input->holdsInput();
}

bool LeadStoryFormView::refusesClose() const
{
    // Either side can refuse: the model is asked first, then the embedded form if it is a
    // SheetLock.
    if (m_model && m_model->refusesDismissal())
        return true;
    const auto *lock = dynamic_cast<const SheetLock *>(m_form.data());
    return lock && lock->refusesClose();
}

} // namespace orvo
