#pragma once

#include "design/sheet/SheetHost.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/page/TovelRelationshipPage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QVBoxLayout;

namespace orvo {

class RelationshipPageState;
class RelationshipUnfinishedEditNotice;
struct RelationshipPageSeams;

// The sub-page sheet's content: for the page shown, the framed sheet (close
// bar, the unfinished-edit notice while a leave is held, the scrolling
// content at the page's fixed size) of an entry's detail or "Record an
// update", or the embedded page as it is (the Story work, the talent's
// Directory form, the contact card, the representative or association
// editor). A page it cannot show says so and offers a way out. Built again
// when the page changes while the sheet stays up. On the dialog, Escape is
// the page's exit command (an embedded page holding typed input leaves it to
// the sheet's discard question), and the platform's close of a framed sheet
// that may not be dismissed only asks the page to step back (which holds it).
class RelationshipSubPageHost final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    static constexpr char kUnavailableTitle[] = "This page is not available.";

    // `typedInput` answers whether the sheet holds typed input (its SheetHost's answer).
    RelationshipSubPageHost(RelationshipPageState &page, const RelationshipPageSeams &seams, QDialog &dialog,
                            std::function<bool()> typedInput = {});
    ~RelationshipSubPageHost() override;

    bool holdsInput() const override;
    bool refusesClose() const override;

    const TovelRelationshipPage &shownPage() const noexcept { return m_shown; }
    bool framed() const noexcept { return m_framed; }
    // The page's own content (inside the frame for a framed sheet).
    QWidget *content() const { return m_content; }
    RelationshipUnfinishedEditNotice *notice() const { return m_notice; }
    QWidget *closeBar() const { return m_closeBar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pageChanged();
    void build();
    bool needsBuild() const;
    void clear();
    QWidget *framedSheet(QWidget *content);
    QWidget *unframed();
    QWidget *contactCard(QWidget *parent);
    QWidget *unavailable(QWidget *parent);

    QPointer<RelationshipPageState> m_page;
    std::unique_ptr<RelationshipPageSeams> m_seams;
    QPointer<QDialog> m_dialog;
    std::function<bool()> m_typedInput;
    TovelRelationshipPage m_shown;
    RelationshipPageState::SubPageContent m_builtKind = RelationshipPageState::SubPageContent::none;
    bool m_framed = false;
    bool m_rebuildQueued = false;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_closeBar;
    QPointer<RelationshipUnfinishedEditNotice> m_notice;
};

} // namespace orvo
