#pragma once

#include "design/sheet/SheetHost.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace orvo {

class EditorialCommissionReview;
class EditorialDeskState;
class OrvoConfirmation;
class OrvoPrimaryButton;
struct EditorialCommissionIntent;

// The commission review sheet: commission, recommission or reverse (with a
// reason) one Story. Escape and "[ CANCEL ]" ask before a typed reason is
// dropped; Return sends only while the decision button is enabled. The
// presenter closes the sheet on closeRequested().
class EditorialCommissionReviewView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    EditorialCommissionReviewView(EditorialDeskState &desk, EditorialCommissionIntent intent, QWidget *parent = nullptr);

    EditorialCommissionReview &review() const { return *m_review; }
    QLineEdit *reasonField() const { return m_reason; }
    OrvoPrimaryButton *decisionButton() const { return m_decide; }
    OrvoConfirmation *confirmation() const { return m_confirmation; }

    void requestClose();
    void commit();
    bool holdsInput() const override;
    bool refusesClose() const override;

signals:
    void closeRequested();

private:
    void sync();

    EditorialDeskState &m_desk;
    EditorialCommissionReview *m_review = nullptr; // a child of the view
    OrvoConfirmation *m_confirmation = nullptr;
    QLineEdit *m_reason = nullptr;
    OrvoPrimaryButton *m_decide = nullptr;
};

} // namespace orvo
