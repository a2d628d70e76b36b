#include "representation/views/ManualRepresentativeFormView.h"

#include "representation/views/DirectoryCreateAndLinkSheet.h"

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

} // namespace orvo
