#pragma once

#include "representation/RepresentationSeams.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace orvo {

class DirectoryState;

// A person's Directory record opened from the representation section, over
// a Directory store of its own; its back control (or Escape) leaves it.
class RepresentationDirectoryDestination final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 580;
    static constexpr int kHeight = 600;

    RepresentationDirectoryDestination(EditorialIdentity person,
                                       RepresentationSectionModel::DirectoryFactory makeDirectory,
                                       std::function<void()> back, RepresentationViewSeams seams,
                                       QWidget *parent = nullptr);

    bool failed() const noexcept { return m_failed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRecord(DirectoryState *store);

    EditorialIdentity m_person;
    std::function<void()> m_back;
    RepresentationViewSeams m_seams;
    QVBoxLayout *m_body = nullptr;
    bool m_failed = false;
};

} // namespace orvo
