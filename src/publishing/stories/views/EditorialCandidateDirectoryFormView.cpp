#include "publishing/stories/views/EditorialCandidateDirectoryFormView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/contactform/DirectoryCreationAdapter.h"
#include "directory/contactform/LegacyContactFormTypes.h"
#include "publishing/shared/views/EditorialDirectoryCityFields.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/stories/EditorialCandidateDirectoryForm.h"
#include "publishing/stories/views/EditorialStoryReviewParts.h"

#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvo {

namespace {

OrvoSecondaryButton *candidateDirectoryButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new OrvoSecondaryButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

EditorialCandidateDirectoryFormView::EditorialCandidateDirectoryFormView(EditorialDeskState &desk,
                                                                         const EditorialCandidate &candidate,
                                                                         EditorialStoryReviewSeams seams,
                                                                         QWidget *parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_form(new EditorialCandidateDirectoryForm(desk, candidate, this))
    , m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("candidateDirectoryForm"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_form, &EditorialCandidateDirectoryForm::closeRequested, this,
            &EditorialCandidateDirectoryFormView::closeRequested);
    connect(m_form, &EditorialCandidateDirectoryForm::stateChanged, this,
            &EditorialCandidateDirectoryFormView::showContent);
    showContent();
}

void EditorialCandidateDirectoryFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_form->comeOnScreen();
}

void EditorialCandidateDirectoryFormView::showContent()
{
    const auto content = m_form->content();
    // The contact form keeps what is typed: it is rebuilt only when the case
    // changes, or once a save was confirmed (saving then goes off).
    if (int(content) == m_shownContent && m_shownSaved == m_form->saved())
        return;
    m_shownContent = int(content);
    m_shownSaved = m_form->saved();
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    using Content = EditorialCandidateDirectoryForm::Content;
    if (content == Content::contactSheet) {
        DirectoryCreationAdapter adapter = m_form->adapter();
        EditorialDeskState *desk = &m_desk;
        adapter.recovery = [desk](QWidget *parent) { return new EditorialPendingActionsView(*desk, true, parent); };
        // The form keeps what was typed; its save and pending flags follow
        // the desk (the Directory right read again, a change pending).
        adapter.location = [desk, form = QPointer<EditorialCandidateDirectoryForm>(m_form)](LegacyContactFormModel &model,
                                                                                           QWidget *parent) {
            connect(desk, &EditorialDeskState::changed, &model, [desk, form, flagged = &model] {
                if (form)
                    flagged->setAdapterFlags(form->canSave(), desk->pending().has_value());
            });
            return new EditorialDirectoryCityFields(*desk, model, parent);
        };
        m_panel = m_seams.directoryForm ? m_seams.directoryForm(*m_form->directory(), std::move(adapter), this)
                                        : storyReviewMuted(QStringLiteral("The Directory form is unavailable."), 14, this);
        m_panel->setObjectName(QStringLiteral("contactSheet"));
        m_layout->addWidget(m_panel);
        return;
    }
    m_panel = themedPane(palette::entry(palette::Name::canvas), this);
    auto *stack = new QVBoxLayout(m_panel);
    stack->setContentsMargins(28, 28, 28, 28);
    if (content == Content::notManual) {
        m_panel->setObjectName(QStringLiteral("notManual"));
        stack->addWidget(themedLabel(
            QStringLiteral("Only an independently known manual person can be saved through this Directory flow."),
            interFont(14), palette::entry(palette::Name::textPrimary), m_panel, QStringLiteral("message")));
    } else if (content == Content::failed) {
        m_panel->setObjectName(QStringLiteral("openingFailed"));
        stack->setSpacing(16);
        QLabel *error = themedLabel(m_form->directoryError().value_or(QString()), interFont(13),
                                    palette::entry(palette::Name::textPrimary), m_panel, QStringLiteral("message"));
        error->setWordWrap(true);
        stack->addWidget(error, 0, Qt::AlignHCenter);
        auto *retry = candidateDirectoryButton(QStringLiteral("[ TRY AGAIN ]"), QStringLiteral("retry"), m_panel);
        auto *close = candidateDirectoryButton(QStringLiteral("[ CLOSE ]"), QStringLiteral("close"), m_panel);
        connect(retry, &QAbstractButton::clicked, m_form, &EditorialCandidateDirectoryForm::retryOpening);
        connect(close, &QAbstractButton::clicked, this, &EditorialCandidateDirectoryFormView::closeRequested);
        stack->addWidget(retry, 0, Qt::AlignHCenter);
        stack->addWidget(close, 0, Qt::AlignHCenter);
    } else {
        m_panel->setObjectName(QStringLiteral("opening"));
        stack->setSpacing(18);
        QProgressBar *bar = busyBar(m_panel);
        bar->setFixedSize(120, 6);
        stack->addWidget(bar, 0, Qt::AlignHCenter);
        stack->addWidget(storyReviewMuted(QStringLiteral("Opening Directory\u2026"), 12, m_panel), 0, Qt::AlignHCenter);
        auto *cancel = candidateDirectoryButton(QStringLiteral("[ CANCEL ]"), QStringLiteral("cancel"), m_panel);
        connect(cancel, &QAbstractButton::clicked, this, &EditorialCandidateDirectoryFormView::closeRequested);
        stack->addWidget(cancel, 0, Qt::AlignHCenter);
        storyReviewShortcut(m_panel, QKeySequence(Qt::Key_Escape), [this] { emit closeRequested(); });
    }
    m_layout->addWidget(m_panel);
}

} // namespace orvo
