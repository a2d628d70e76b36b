#pragma once

#include "publishing/stories/views/EditorialStoryReviewViews.h"

#include <QWidget>

class QVBoxLayout;

namespace orvo {

class EditorialCandidateDirectoryForm;
struct EditorialCandidate;

// The candidate's Directory sheet: the Directory's contact form under the
// form's adapter once a store is open; before that the opening progress
// with "[ CANCEL ]", or the failure with "[ TRY AGAIN ]" and "[ CLOSE ]";
// for a person who was not entered by hand only the reason.
class EditorialCandidateDirectoryFormView final : public QWidget
{
    Q_OBJECT

public:
    EditorialCandidateDirectoryFormView(EditorialDeskState &desk, const EditorialCandidate &candidate,
                                        EditorialStoryReviewSeams seams, QWidget *parent = nullptr);

    EditorialCandidateDirectoryForm &form() const { return *m_form; }
    QWidget *panel() const { return m_panel; }

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showContent();

    EditorialDeskState &m_desk;
    EditorialCandidateDirectoryForm *m_form = nullptr; // a child of the view
    EditorialStoryReviewSeams m_seams;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_panel = nullptr;
    int m_shownContent = -1;
    bool m_shownSaved = false;
};

} // namespace orvo
