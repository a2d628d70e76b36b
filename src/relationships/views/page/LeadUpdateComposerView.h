#pragma once

#include <QPointer>
#include <QWidget>

namespace orvo {

class LeadLogInput;
class RelationshipPageState;

// "Log a general update…" with "[ LOG ]" on the editorial panel. The field is
// the page's draft, so what is typed survives the page's moves between its
// sub-pages; the page says whether it may be typed in and posted.
class LeadUpdateComposerView final : public QWidget
{
    Q_OBJECT

public:
    LeadUpdateComposerView(RelationshipPageState &page, QWidget *parent = nullptr);

    LeadLogInput *input() const { return m_input; }
    // Reads the page's draft and answers again.
    void sync();

private:
    QPointer<RelationshipPageState> m_page;
    LeadLogInput *m_input = nullptr;
};

} // namespace orvo
