#pragma once

#include "representation/ManualRepresentativeModel.h"
#include "representation/RepresentationSeams.h"

#include <QWidget>

namespace orvo {

class DirectoryCreateAndLinkSheet;

// The manual representative form: the create-and-link sheet over the
// model's adapter, prefilled from the typed-in representative.
class ManualRepresentativeFormView final : public QWidget
{
    Q_OBJECT

public:
    ManualRepresentativeFormView(ManualRepresentativeModel *model,
                                 RepresentationSectionModel::DirectoryFactory makeDirectory,
                                 RepresentationViewSeams seams, QWidget *parent = nullptr);

    ManualRepresentativeModel *model() const { return m_model; }
    DirectoryCreateAndLinkSheet *sheet() const { return m_sheet; }

private:
    ManualRepresentativeModel *m_model = nullptr;
    DirectoryCreateAndLinkSheet *m_sheet = nullptr;
};

} // namespace orvo
