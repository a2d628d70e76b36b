#pragma once

#include "relationships/brands/BrandPeopleRows.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace orvo {

class TovelBrandLibrary;

// The record column of the library: a prompt while nothing is shown, else
// the organisation's heading, links, annual-partner switch, select button,
// its people in their groups with their link actions, the relationship
// history (brands) and the archive button, then the store's feedback. It is
// built again from the library when what it shows changed, so a change to
// another organisation leaves the operator's menu and focus in it alone.
class BrandOrganisationRecordView final : public QWidget
{
    Q_OBJECT

public:
    explicit BrandOrganisationRecordView(TovelBrandLibrary *library, QWidget *parent = nullptr);

    // Builds the column now (it is otherwise built on the next turn of the
    // event loop after a change).
    void rebuild();

private:
    void scheduleRebuild();
    // Everything the column shows, read from the library.
    QString shownSignature() const;
    QWidget *personRow(const BrandContactRow &row, BrandPeopleGroup group, const TovelBrand &organisation);
    QWidget *linkLine(const BrandContactRow &row, const TovelBrandAssociation &link, BrandPeopleGroup group,
                      const TovelBrand &organisation);
    void addGroup(QVBoxLayout *stack, const TovelBrand &organisation, BrandPeopleGroup group);

    TovelBrandLibrary *m_library;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    QString m_shown;
    bool m_scheduled = false;
};

} // namespace orvo
