#include "publishing/screens/desk/EditorialViewportTracking.h"

#include "publishing/desk/EditorialDeskViewState.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace orvo {

namespace {

class EditorialViewportFilter final : public QObject
{
public:
    EditorialViewportFilter(QWidget *desk, EditorialDeskViewState &view) : QObject(desk), m_desk(desk), m_view(&view)
    {
        desk->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_desk && m_view
            && (event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::ParentChange)) {
            // The window's content, not the desk's own frame: sheets over the
            // desk size themselves to the window they appear in.
            const QSize size = m_desk->window()->size();
            m_view->update(m_view->viewport, size);
        }
        return false;
    }

private:
    QWidget *m_desk;
    QPointer<EditorialDeskViewState> m_view;
};

} // namespace

void trackEditorialViewport(QWidget *desk, EditorialDeskViewState &view)
{
    if (desk)
        new EditorialViewportFilter(desk, view);
}

} // namespace orvo
