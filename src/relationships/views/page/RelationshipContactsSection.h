#pragma once

#include "relationships/RelationshipRecords.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace orvo {

class EditorialClient;
class LeadRepresentationLookup;
class OrvoCompactButton;
class RelationshipPageState;
struct LeadContact;

// "Representation & contacts": the people to reach about the opportunity,
// each on a plate with their role, mail link, phone and the EMAIL, COPY and
// DIRECTORY ↗ buttons, under "[ + LINK ]". The talent's representation is
// looked up once per talent and each raise of the page's contact refresh;
// the section lives as long as its relationship is shown.
class RelationshipContactsSection final : public QWidget
{
    Q_OBJECT

public:
    RelationshipContactsSection(RelationshipPageState &page, std::shared_ptr<EditorialClient> client,
                                QWidget *parent = nullptr);

    // Shows the lines for the opportunity now; follows the talent and the refresh count.
    void sync(const TovelOpportunity &opportunity, const TovelContinuingRelationship &relationship);

    OrvoCompactButton *linkButton() const { return m_link; }
    LeadRepresentationLookup *lookup() const { return m_lookup; }

private:
    void fill();
    QWidget *contactRow(const LeadContact &contact, QWidget *parent);

    QPointer<RelationshipPageState> m_page;
    LeadRepresentationLookup *m_lookup = nullptr;
    std::optional<TovelOpportunity> m_opportunity;
    std::optional<TovelContinuingRelationship> m_relationship;
    QVBoxLayout *m_column = nullptr;
    OrvoCompactButton *m_link = nullptr;
};

// The talent block of a talent relationship with a person: the "Talent"
// header with "[ ADD TO DIRECTORY ]" while the person is a manual entry, then
// the person's row (a Directory contact, opening the contact sub-page) or
// their portrait line with the source label. Nothing for any other relationship.
QWidget *relationshipTalentBlock(RelationshipPageState &page, const TovelContinuingRelationship &relationship,
                                 QWidget *parent);

} // namespace orvo
