#pragma once

#include <QPointer>
#include <QWidget>

namespace orvo {

class DeskButtonChrome;
class TovelLeadsNavigation;
class TovelRelationshipState;

// The Leads page's two toolbar buttons: they only raise the navigation's
// flags (the brand library, a new opportunity); the page shows the sheet.
// Symbols or bracketed words, as the desk's toolbar asks.
class EditorialLeadHeaderActions final : public QWidget
{
    Q_OBJECT

public:
    EditorialLeadHeaderActions(TovelRelationshipState &state, TovelLeadsNavigation &navigation, bool icons,
                               QWidget *parent = nullptr);

    DeskButtonChrome *manageBrands() const { return m_brands; }
    DeskButtonChrome *addOpportunity() const { return m_add; }

private:
    void sync();

    QPointer<TovelRelationshipState> m_state;
    DeskButtonChrome *m_brands = nullptr;
    DeskButtonChrome *m_add = nullptr;
};

} // namespace orvo
