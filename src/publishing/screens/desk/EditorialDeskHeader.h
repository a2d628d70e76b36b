#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QMenu;

namespace orvo {

class DeskButtonChrome;
class EditorialDeskState;
class EditorialDeskViewState;
class EditorialPlanTabs;
class OrvoSegmentedControl;

// The desk's header: the title, the page switch (Editorial Plan,
// Contributors, Leads), the actions of the page on show with the saving
// indicator, and on the Editorial Plan the plan tabs under a divider. It
// measures its own width into the view state's toolbarWidth and picks its
// wide or fitted form from it.
class EditorialDeskHeader final : public QWidget
{
    Q_OBJECT

public:
    // Wide: the page switch over the row's centre. Fitted: the first variant
    // that fits, with labels and full captions, labels and symbols in the
    // toolbar, or symbols throughout.
    enum class Form { wide, fittedLabels, fittedCompact, fittedSymbols };

    EditorialDeskHeader(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialDeskHeader() override;

    Form form() const { return m_form; }
    bool compactToolbar() const { return m_compact; }
    // The page switch as shown now (with labels or with symbols).
    OrvoSegmentedControl *pageControl() const;
    QLabel *titleLabel() const { return m_title; }
    QWidget *savingIndicator() const { return m_saving; }
    DeskButtonChrome *agenciesButton() const { return m_agencies; }
    DeskButtonChrome *addButton() const { return m_add; }
    DeskButtonChrome *addMenuButton() const { return m_addMenuButton; }
    DeskButtonChrome *addStoryButton() const { return m_addStory; }
    // The "All issues" add menu; filled afresh each time it opens.
    QMenu *addMenu() const { return m_addMenu; }
    void rebuildAddMenu();
    void syncLeadActions(bool leads);
    EditorialPlanTabs *planTabs() const { return m_planTabs; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ToolbarButton
    {
        DeskButtonChrome *button = nullptr;
        QString caption;
        QString symbol;
        int fullWidth = 0;
        int compactWidth = 0;
    };

    void sync();
    void layoutRow();
    void applyToolbarForm(bool compact);
    int toolbarWidthFor(bool compact) const;
    void addToolbarButton(DeskButtonChrome *button, const QString &caption, const QString &symbol,
                          const QString &accessible);
    void syncPageControl(OrvoSegmentedControl *control);

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QWidget *m_row = nullptr;
    QLabel *m_title = nullptr;
    OrvoSegmentedControl *m_pageLabels = nullptr;
    OrvoSegmentedControl *m_pageSymbols = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_saving = nullptr;
    DeskButtonChrome *m_agencies = nullptr;
    DeskButtonChrome *m_add = nullptr;
    DeskButtonChrome *m_addMenuButton = nullptr;
    DeskButtonChrome *m_addStory = nullptr;
    QMenu *m_addMenu = nullptr;
    QWidget *m_leadActions = nullptr;
    bool m_leadActionsMade = false;
    QList<ToolbarButton> m_buttons;
    QWidget *m_planDivider = nullptr;
    QWidget *m_planBlock = nullptr;
    EditorialPlanTabs *m_planTabs = nullptr;
    Form m_form = Form::wide;
    bool m_compact = false;
    bool m_syncing = false;
};

} // namespace orvo
