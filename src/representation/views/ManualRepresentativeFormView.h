#pragma once

#include "representation/ManualRepresentativeModel.h"
#include "representation/RepresentationSeams.h"
#include "design/sheet/SheetHost.h"

#include <QWidget>

namespace orvo {

class DirectoryCreateAndLinkSheet;

// The manual representative form: the create-and-link sheet over the
// model's adapter, prefilled from the typed-in representative. While its
// link is on its way it refuses to close: its outcome is said here.
class ManualRepresentativeFormView final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    ManualRepresentativeFormView(ManualRepresentativeModel *model,
                                 RepresentationSectionModel::DirectoryFactory makeDirectory,
                                 RepresentationViewSeams seams, QWidget *parent = nullptr);

    ManualRepresentativeModel *model() const { return m_model; }
    DirectoryCreateAndLinkSheet *sheet() const { return m_sheet; }
    bool refusesClose() const override { return m_model && m_model->linking(); }

protected:
    void showEvent(QShowEvent *event) override;
    // The sheet's own close: refused while the form saves; asks first when
    // something was typed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ManualRepresentativeModel *m_model = nullptr;
    QWidget *m_closeWatched = nullptr;
    DirectoryCreateAndLinkSheet *m_sheet = nullptr;
};

} // namespace orvo
