#pragma once

#include "editorial/EditorialIdentity.h"
#include "publishing/records/EditorialDeskRecords.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace orvo {

class ContributorStoryLink;
class EditorialDeskState;
class EditorialSelectionField;

// What the Story link sheet is filled with for a contributor: the desk's
// Stories are searched and listed by the sheet; this side says which the
// person holds and keeps the one chosen, and gives the role section and
// the footer.
struct ContributorStoryPickerInputs
{
    QString context;
    EditorialIdentity person;
    std::function<std::optional<QUuid>()> selected;
    std::function<bool()> ready;
    std::function<bool(const QUuid &)> linked;
    // A Story of the desk, by id.
    std::function<void(const QUuid &)> choose;
    std::function<void(const QString &)> queryEdited;
    std::function<void()> close;
    QWidget *extra = nullptr;
    QWidget *footer = nullptr;
};
using ContributorStoryPicker = std::function<QWidget *(ContributorStoryPickerInputs inputs, QWidget *parent)>;

// "Link Story" for a person on the desk's shortlist: the Story link sheet
// with a Story role, the desk's pending review and notice, and "[ LINK ]",
// which adds the person as a candidate of the chosen Story.
class ContributorStoryLinkView final : public QWidget
{
    Q_OBJECT

public:
    ContributorStoryLinkView(EditorialDeskState &desk, EditorialEntry entry, std::function<void()> close,
                             ContributorStoryPicker picker, QWidget *parent = nullptr);
    ~ContributorStoryLinkView() override;

    ContributorStoryLink &link() const { return *m_link; }
    EditorialSelectionField *roleField() const { return m_roleField; }
    QAbstractButton *linkButton() const { return m_save; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QWidget *footer() const { return m_footer; }
    QLabel *noticeLine() const { return m_notice; }
    QLabel *unavailableLine() const { return m_unavailable; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeExtra();
    QWidget *makeFooter();
    void sync();
    void close();

    QPointer<EditorialDeskState> m_desk;
    ContributorStoryLink *m_link = nullptr;
    std::function<void()> m_close;
    EditorialSelectionField *m_roleField = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_unavailable = nullptr;
    QWidget *m_footer = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
};

} // namespace orvo
