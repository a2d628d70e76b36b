#include "directory/views/DirectoryFormSheet.h"

#include "directory/DirectoryState.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/contactform/LegacyContactFormView.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace orvo {

namespace {

// Sends the dialog's own close requests to the form instead of letting the
// dialog reject itself under a form that still holds input or a save.
class FormSheetCloseFilter final : public QObject
{
public:
    FormSheetCloseFilter(std::shared_ptr<LegacyContactFormModel> model, QDialog &dialog)
        : QObject(&dialog)
        , m_model(std::move(model))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool escape = event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (event->type() == QEvent::Close || escape) {
            event->ignore();
            m_model->requestClose();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::shared_ptr<LegacyContactFormModel> m_model;
};

} // namespace

QWidget *legacyContactFormSheet(DirectoryState &store, std::optional<LegacyContact> contact, QDialog &dialog,
                                TovelImageCache *images, std::function<void()> closed)
{
    const bool editing = contact.has_value();
    LegacyContactFormMode mode;
    mode.contact = std::move(contact);
    std::shared_ptr<LegacyContactFormModel> model =
        LegacyContactFormModel::make(LegacyContactFormSetup::forStore(store, std::move(mode)));
    dialog.setWindowTitle(editing ? QStringLiteral("Edit contact") : QStringLiteral("New contact"));
    auto *view = new LegacyContactFormView(model, images, &dialog);
    // The record pages show the saved dietary preferences: tell them they changed.
    QPointer<DirectoryState> owner(&store);
    QObject::connect(model.get(), &LegacyContactFormModel::dietaryRecordChanged, &store, [owner] {
        if (owner)
            owner->noteLegacyDietaryChanged();
    });
    new FormSheetCloseFilter(model, dialog);
    QObject::connect(view, &LegacyContactFormView::closeRequested, &dialog, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    return view;
}

} // namespace orvo
