#include "events/views/forms/EventFormSheets.h"

#include "design/sheet/SheetHost.h"
#include "events/EventsState.h"
#include "workspace/WorkspaceWrites.h"
#include "events/forms/CreateEventForm.h"
#include "events/forms/EditEventForm.h"
#include "events/views/forms/CreateEventSheetView.h"
#include "events/views/forms/EditEventSheetView.h"
#include "events/views/forms/EventFormWidgets.h"

#include <QDialog>

namespace orvo {

namespace event_form_sheets_detail {

PreviewPlugins *&previewPlugins()
{
    static PreviewPlugins *plugins = nullptr;
    return plugins;
}

// A form may be what is announcing the close: it goes once that is over.
template <typename Form>
void releaseLater(QObject *context, std::shared_ptr<Form> form)
{
    if (form)
        QMetaObject::invokeMethod(context, [kept = std::move(form)] {}, Qt::QueuedConnection);
}

} // namespace event_form_sheets_detail

void EventFormSheets::setPreviewPlugins(PreviewPlugins *plugins)
{
    event_form_sheets_detail::previewPlugins() = plugins;
}

EventFormSheets::EventFormSheets(QWidget *host, EventsState &state, TenantContext context)
    : QObject(host)
    , m_state(&state)
    , m_context(std::move(context))
{
    m_createSheet = new SheetHost(
        host, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_createForm || !m_state)
                return nullptr;
            std::shared_ptr<CreateEventForm> form = m_createForm;
            auto *view = new CreateEventSheetView(form, *m_state, event_form_sheets_detail::previewPlugins(), &dialog);
            connect(view, &CreateEventSheetView::closeRequested, &dialog, &QDialog::reject);
            return view;
        },
        [this] {
            if (!m_state)
                return;
            m_state->showCreateSheet = false;
            event_form_sheets_detail::releaseLater(this, std::move(m_createForm));
            m_state->publish();
        });
    m_editSheet = new SheetHost(
        host, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_editForm)
                return nullptr;
            std::shared_ptr<EditEventForm> form = m_editForm;
            auto *view = new EditEventSheetView(form, &dialog);
            connect(view, &EditEventSheetView::closeRequested, &dialog, &QDialog::reject);
            return view;
        },
        [this] {
            if (!m_state)
                return;
            m_state->showEditSheet = false;
            event_form_sheets_detail::releaseLater(this, std::move(m_editForm));
            m_state->publish();
        });
    connect(&state, &WorkspaceStore::changed, this, &EventFormSheets::sync);
    sync();
}

EventFormSheets::~EventFormSheets()
{
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

CreateEventSheetView *EventFormSheets::createView() const
{
    return qobject_cast<CreateEventSheetView *>(m_createSheet->content());
}

EditEventSheetView *EventFormSheets::editView() const
{
    return qobject_cast<EditEventSheetView *>(m_editSheet->content());
}

void EventFormSheets::sync()
{
    if (!m_state)
        return;
    EventsState &state = *m_state;
    if (state.showCreateSheet && !m_createForm && !workspaceContextReadOnly(state.appState(), m_context))
        m_createForm = std::make_shared<CreateEventForm>(&state, m_context, QDateTime::currentDateTime());
    else if (!state.showCreateSheet && m_createForm && !m_createForm->isSaving)
        event_form_sheets_detail::releaseLater(this, std::move(m_createForm));
    m_createSheet->setRequested(state.showCreateSheet && m_createForm);

    if (state.showEditSheet && !m_editForm && state.selectedEvent && !workspaceContextReadOnly(state.appState(), m_context))
        m_editForm = std::make_shared<EditEventForm>(&state, *state.selectedEvent, m_context.tenantName,
                                                     state.editStartsAtHero, QDateTime::currentDateTime());
    else if (!state.showEditSheet && m_editForm && !m_editForm->isSaving)
        event_form_sheets_detail::releaseLater(this, std::move(m_editForm));
    m_editSheet->setRequested(state.showEditSheet && m_editForm);
}

} // namespace orvo
