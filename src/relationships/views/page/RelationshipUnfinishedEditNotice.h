#pragma once

#include <QPointer>
#include <QWidget>

namespace orvo {

class OrvoCompactButton;
class RelationshipPageState;

// "You have an unfinished edit.": keep editing forgets the held request,
// discarding drops the unsaved input and carries the request out. Discarding
// is off while the store must not be left. Laid out as a row padded 16 on the
// notice background; the page and the framed sub-pages place it while a leave
// is held.
class RelationshipUnfinishedEditNotice final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kText[] = "You have an unfinished edit.";

    RelationshipUnfinishedEditNotice(RelationshipPageState &page, QWidget *parent = nullptr);

    OrvoCompactButton *keepButton() const { return m_keep; }
    OrvoCompactButton *discardButton() const { return m_discard; }

private:
    void sync();

    QPointer<RelationshipPageState> m_page;
    OrvoCompactButton *m_keep = nullptr;
    OrvoCompactButton *m_discard = nullptr;
};

} // namespace orvo
