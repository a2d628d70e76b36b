#pragma once

#include "editorial/EditorialIdentity.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace orvo {

class DirectoryState;
class TovelImageCache;
class EditorialContactCard;
class EditorialDeskState;

// The contact card the story sheet opens for one person on a Story's team:
// while the desk, its Story data and the operator's read access are loaded
// and the person is available, their facts, representation (made by the
// host) and standing on the Story; otherwise a note with "[ TRY AGAIN ]". It
// re-reads the desk when shown and follows what the desk publishes.
class EditorialStoryContactDetails final : public QWidget
{
    Q_OBJECT

public:
    using Representation = std::function<QWidget *(const EditorialIdentity &identity, bool editable, QWidget *parent)>;

    EditorialStoryContactDetails(EditorialDeskState &desk, QUuid candidateId,
                                 std::function<void(EditorialIdentity)> openIdentity, std::function<void()> close,
                                 Representation representation = {}, DirectoryState *directory = nullptr,
                                 QWidget *parent = nullptr, TovelImageCache *images = nullptr);

    EditorialContactCard *card() const noexcept { return m_card; }
    bool checking() const noexcept { return m_checking; }
    // Re-reads the desk (quietly), showing "Checking contact details…" meanwhile.
    void check();

private:
    void redraw();
    QWidget *body();
    QWidget *footer();
    void openPerson();

    EditorialDeskState &m_desk;
    QUuid m_candidateId;
    std::function<void(EditorialIdentity)> m_openIdentity;
    std::function<void()> m_close;
    Representation m_representation;
    EditorialContactCard *m_card = nullptr;
    bool m_checking = true;
};

} // namespace orvo
