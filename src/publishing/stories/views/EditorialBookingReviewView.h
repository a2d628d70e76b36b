#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/stories/views/EditorialStoryReviewViews.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace orvo {

class EditorialBookingReview;
class EditorialContactSelectorView;
class OrvoConfirmation;
class OrvoPrimaryButton;
class OrvoSecondaryButton;

// The booking review sheet: book a Story candidate over one contact route,
// or release a booked one with a reason. On show it holds itself in the
// desk's journal and reads the booking options; Escape and "[ CLOSE ]" ask
// whether to keep the review for later; Return decides only while the
// decision button is enabled. The Directory form and the representative
// review open over it and read the options again when they go. The
// presenter closes the sheet on closeRequested().
class EditorialBookingReviewView final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    EditorialBookingReviewView(EditorialDeskState &desk, QUuid candidateId, EditorialStoryReviewSeams seams,
                               QWidget *parent = nullptr);

    EditorialBookingReview &review() const { return *m_review; }
    QLabel *titleLabel() const { return m_title; }
    QLineEdit *reasonField() const { return m_reason; }
    EditorialContactSelectorView *selector() const { return m_selector; }
    OrvoPrimaryButton *decisionButton() const { return m_decide; }
    OrvoSecondaryButton *directoryButton() const { return m_directoryButton; }
    OrvoSecondaryButton *representativeButton() const { return m_representativeButton; }
    OrvoConfirmation *confirmation() const { return m_confirmation; }
    // The side sheet shown over the review; none while the review shows.
    QWidget *sideSheet() const { return m_side; }
    // The texts the review shows now, top to bottom (hidden rows left out).
    QStringList shownTexts() const;

    void requestClose();
    void decide();
    // Only while its decision is out: the window's close otherwise asks the
    // sheet's own question over a typed reason, and keeps the held review.
    bool refusesClose() const override;

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build(EditorialDeskState &desk);
    void sync();
    void syncContact();
    void openSide(bool directory);
    void closeSide();
    void completed();

    EditorialDeskState &m_desk;
    EditorialBookingReview *m_review = nullptr; // a child of the view
    EditorialStoryReviewSeams m_seams;
    bool m_prepared = false;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_side = nullptr;
    OrvoConfirmation *m_confirmation = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_unavailable = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_role = nullptr;
    QWidget *m_releaseSection = nullptr;
    QLabel *m_routeWarning = nullptr;
    QLineEdit *m_reason = nullptr;
    QWidget *m_bookingSection = nullptr;
    QLabel *m_checking = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_failedText = nullptr;
    QLabel *m_optionsReason = nullptr;
    QWidget *m_summary = nullptr;
    QLabel *m_summaryKind = nullptr;
    QLabel *m_summaryDetail = nullptr;
    QLabel *m_summaryAddress = nullptr;
    EditorialContactSelectorView *m_selector = nullptr;
    OrvoSecondaryButton *m_directoryButton = nullptr;
    OrvoSecondaryButton *m_representativeButton = nullptr;
    QLabel *m_previouslyReleased = nullptr;
    QLabel *m_commissionNotice = nullptr;
    QLabel *m_selectNotice = nullptr;
    QLabel *m_notice = nullptr;
    OrvoPrimaryButton *m_decide = nullptr;
};

} // namespace orvo
