#pragma once

#include "editorial/EditorialIdentity.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvo {

class DirectoryState;

// Builds the representation section of a person page over the store; the
// representation area offers it (the Directory does not include that area).
using DirectoryTenantRelationshipsFactory =
    std::function<QWidget *(DirectoryState &store, const EditorialIdentity &person, bool includesMemberShared,
                            QWidget *parent)>;
void setDirectoryTenantRelationshipsFactory(DirectoryState &store, DirectoryTenantRelationshipsFactory factory);

// The person's workspace relationships on a record page: the representation
// section (who represents the person, and, when asked, whom the member
// shares; whom they represent), built by the offered factory; nothing
// without one. While on screen it keeps the workspace's organisations
// loaded: once when shown and again each time the store drops its cached
// representations.
class DirectoryTenantRelationships final : public QWidget
{
    Q_OBJECT

public:
    DirectoryTenantRelationships(DirectoryState &state, EditorialIdentity person, bool includesMemberShared,
                                 QWidget *parent = nullptr);

    // The section the factory built; null without one.
    QWidget *section() const { return m_section; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadOrganisations();

    QPointer<DirectoryState> m_state;
    QWidget *m_section = nullptr;
    bool m_shown = false;
};

} // namespace orvo
