#include "representation/views/ManualRepresentativeFormView.h"

#include "representation/views/DirectoryCreateAndLinkSheet.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo {

ManualRepresentativeFormView::ManualRepresentativeFormView(ManualRepresentativeModel *model,
                                                           RepresentationSectionModel::DirectoryFactory makeDirectory,
                                                           RepresentationViewSeams seams, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("manualRepresentativeForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sheet = new DirectoryCreateAndLinkSheet(std::move(makeDirectory), model->adapter(), std::move(seams), this);
    layout->addWidget(m_sheet);
}

void ManualRepresentativeFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QWidget *sheet = window(); sheet != this && sheet != m_closeWatched) {
        sheet->installEventFilter(this);
        m_closeWatched = sheet;
    }
}

bool ManualRepresentativeFormView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_closeWatched || event->type() != QEvent::Close)
        return QWidget::eventFilter(watched, event);
    QWidget *form = m_sheet->findChild<QWidget *>(QStringLiteral("creationForm"));
    const QList<QLineEdit *> edits = form ? form->findChildren<QLineEdit *>() : QList<QLineEdit *>{};
    const bool typed = std::any_of(edits.cbegin(), edits.cend(), [](const QLineEdit *edit) {
        return edit->isModified() && !edit->text().isEmpty();
    });
    // A link still on its way keeps the form open, nothing typed or not:
    // its outcome is said here.
    if (m_model->linking()) {
        // Its sheet refuses and says why; a form on no sheet refuses itself.
        const auto *dialog = qobject_cast<const QDialog *>(watched);
        if (dialog && SheetHost::of(*dialog))
            return QWidget::eventFilter(watched, event);
        event->ignore();
        return true;
    }
    if (!typed)
        return QWidget::eventFilter(watched, event);
    // The form's own close request: refused while it saves, else it asks first.
    event->ignore();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form, &escape);
    return true;
}

} // namespace orvo
